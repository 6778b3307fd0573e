#pragma once

#include "storage/TSchedaFrancobollo.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// Whole-file reads and writes for fixtures; header-only so that tests of the
// core need nothing but the core.
inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray cardBytes(const TSchedaFrancobollo &card)
{
    return QByteArray(card.data(), TSchedaFrancobollo::Size);
}

// A catalog file holding these cards, then `tail` (an incomplete record).
inline bool writeCards(const QString &path, const QList<TSchedaFrancobollo> &cards, const QByteArray &tail = {})
{
    QByteArray bytes;
    bytes.reserve(cards.size() * TSchedaFrancobollo::Size + tail.size());
    for (const TSchedaFrancobollo &card : cards)
        bytes += cardBytes(card);
    return writeBytes(path, bytes + tail);
}

// A card whose bytes are the letters a to z over and over and whose every
// length byte is 255, past the largest capacity (250): a reader must stop at
// each field's capacity and never run into the next field.
inline TSchedaFrancobollo cardWithLengthsPastCapacity()
{
    TSchedaFrancobollo card;
    for (int i = 0; i < TSchedaFrancobollo::Size; ++i)
        card.data()[i] = char('a' + i % 26);
    for (int f = 0; f < TSchedaFrancobollo::FieldCount; ++f)
        card.data()[TSchedaFrancobollo::info(TSchedaFrancobollo::Field(f)).offset] = char(0xFF);
    return card;
}

// The text a reader shows for a field of that card: its capacity's letters.
inline QString lettersOf(const TSchedaFrancobollo &card, TSchedaFrancobollo::Field field)
{
    const TSchedaFrancobollo::FieldInfo &fi = TSchedaFrancobollo::info(field);
    return QString::fromLatin1(card.data() + fi.offset + 1, fi.capacity);
}
