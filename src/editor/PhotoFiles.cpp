/*
 * Dialogs for a card's photo. One picks a JPEG or bitmap file to load. The other saves a copy of
 * the photo as a JPEG and warns the user when that copy fails.
 */
#include "editor/PhotoFiles.h"

#include "desktop/FileDialog.h"
#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"
#include "storage/CardPhoto.h"

namespace {

// Patterns in the dialog's own syntax: separated by blanks.
const QString kOpenTitle = QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap.");
const QString kOpenFilter = QStringLiteral("Immagine JPEG (*.jpg *.jpeg);;Immagine Bitmap (*.bmp)");
const QString kSaveTitle = QStringLiteral("Selezionare la cartella in cui si desidera salvare il file Jpeg.");
const QString kSaveFilter = QStringLiteral("File Jpeg (*.jpg)");
const QString kNotWritten
    = QStringLiteral("Attenzione: non è stato possibile salvare la foto nel file %1." PARAGRAPH_CRLF
                     "Accertarsi di possedere i privilegi di scrittura nella cartella scelta.");

} // namespace

namespace PhotoFiles {

QString askPictureToLoad(QWidget *parent)
{
    return FileDialog::getOpenFileName(parent, kOpenTitle, QString(), kOpenFilter);
}

void saveCopy(QWidget *parent, const CardPhoto &photo)
{
    const QString path = FileDialog::getSaveFileName(parent, kSaveTitle, kSaveFilter, QStringLiteral("Foto.jpg"),
                                                     QStringLiteral("jpg"));
    // An empty path means no file was chosen, so nothing is written and no message is shown.
    if (path.isEmpty())
        return;
    // Only the Failed outcome warns, with the chosen path put into the message's %1. Other
    // outcomes of saveCopy pass silently.
    if (photo.saveCopy(path) == CardPhoto::Copy::Failed)
        MessageBox::warning(parent, kNotWritten.arg(path));
}

} // namespace PhotoFiles
