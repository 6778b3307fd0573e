#pragma once

#include "desktop/MessageParagraphs.h"

#include <QString>

// What the windows that read the open catalog say about it, word for word
// the same in each.
namespace CatalogTexts {

inline QString accessFailure()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio." PARAGRAPH_LFCR
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
                          "programma.");
}

inline QString emptyCatalog()
{
    return QStringLiteral("L'archivio non contiene nessuna scheda.");
}

// The catalog open in this window is no longer the file it opened: another
// file took its name (a restore, a copy made by hand) or it was cut short.
// `notDone` says what was not done; the answer Yes reopens the catalog.
inline QString replacedUnder(const QString &name, const QString &notDone)
{
    return QStringLiteral("Attenzione: il catalogo \"%1\" è stato sostituito sul disco dopo essere stato aperto "
                          "(da un ripristino o da una copia fatta a mano).\r\n%2, per non scrivere sopra il catalogo "
                          "nuovo." PARAGRAPH_CRLF "Riaprire il catalogo?")
        .arg(name, notDone);
}

inline QString cardNotSaved()
{
    return QStringLiteral("La scheda non è stata salvata: resta sullo schermo e, se salvata dopo la riapertura, "
                          "sarà aggiunta al catalogo come scheda nuova");
}

inline QString importNotDone()
{
    return QStringLiteral("L'importazione non è stata fatta");
}

} // namespace CatalogTexts
