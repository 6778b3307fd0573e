#pragma once

#include "storage/TSchedaFrancobollo.h"

#include <QString>
#include <QStringList>

#include <functional>

// What "Salva" does with the card on screen, without the window: the checks
// on the texts as typed, then the card written into its catalog (appended, or
// over the card it came from), then its photo named after its position.
namespace CardSave {

struct Request
{
    QString catalogPath;
    // The text of the position label: empty for a card not in the file yet.
    QString position;
    // The 25 text fields as the form holds them, in record order.
    QStringList texts;
    // The card as it will be stored (texts trimmed and encoded).
    TSchedaFrancobollo card;
    // Called while another program holds the catalog for writing.
    std::function<void()> waiting;
    // Writes the photo on screen for the card now at `position`.
    std::function<bool(qint64 position)> savePhoto;
};

struct Outcome
{
    enum Kind {
        MissingRequired, // `field` is a required field left empty
        NotStorable, // `field` holds a character the catalog cannot store
        AccessFailure, // the catalog could not be opened or written
        Inserted, // appended as the card at `position`
        Saved, // written over the card at `position`
    };
    Kind kind = AccessFailure;
    int field = -1;
    qint64 position = 0;
    // False when the card was written but its photo was not.
    bool photoSaved = true;
};

Outcome save(const Request &request);

// The four fields a card cannot be saved without, in the order they are
// checked: description, face value, issuing state, year. Returns the index of
// the first one whose text is empty once trimmed, or -1 when all are there.
int firstMissingRequired(const QStringList &requiredTexts);

} // namespace CardSave
