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
