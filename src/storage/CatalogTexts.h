#pragma once

#include <QString>

// What the windows that read the open catalog say about it, word for word
// the same in each.
namespace CatalogTexts {

inline QString accessFailure()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
                          "programma.");
}

inline QString emptyCatalog()
{
    return QStringLiteral("L'archivio non contiene nessuna scheda.");
}

} // namespace CatalogTexts
