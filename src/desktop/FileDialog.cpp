/*
 * Wraps Qt's file dialogs so that a test handler can answer in place of the user; the handler gets
 * the dialog's kind, caption and filter. The save variant with a default suffix loops. It asks for
 * a name and adds the suffix when the name has none. For an existing file it asks the program's
 * own replace question, and a No reopens the dialog on that name.
 */
#include "desktop/FileDialog.h"

#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
FileDialog::Handler &fileDialogHandler()
{
    static FileDialog::Handler h;
    return h;
}
QString withSuffix(const QString &path, const QString &suffix)
{
    // With suffix fil, Vini becomes Vini.fil, while Vini.txt and an empty path are returned
    // unchanged.
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + suffix;
}

QString replaceQuestion(const QString &path)
{
    return QStringLiteral("Attenzione: il file %1 esiste già." PARAGRAPH_CRLF "Si vuole sostituire il file esistente?")
        .arg(QFileInfo(path).fileName());
}

QString askSaveName(QWidget *parent, const QString &caption, const QString &filter, const QString &start,
                    const QString &suffix)
{
    // A test handler answers without any dialog, so start and suffix are not passed to it;
    // withSuffix still adds the suffix afterwards.
    if (fileDialogHandler())
        return fileDialogHandler()(FileDialog::Save, caption, filter);
    // No folder is given here; selectFile(start) decides where the dialog opens.
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    // The program asks itself, in its own words, once the suffix is added.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(start);
    // Cancel gives an empty text, which the caller's loop returns at once.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

void FileDialog::setHandler(Handler h)
{
    fileDialogHandler() = std::move(h);
}

QString FileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    if (fileDialogHandler())
        return fileDialogHandler()(Open, caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString FileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    if (fileDialogHandler())
        return fileDialogHandler()(Save, caption, filter);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QString FileDialog::getExistingDirectory(QWidget *parent, const QString &caption, const QString &folder)
{
    if (fileDialogHandler())
        return fileDialogHandler()(Folder, caption, QString());
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

QString FileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                                    const QString &fileName, const QString &defaultSuffix)
{
    QString start = fileName;
    for (;;) {
        const QString chosen = withSuffix(askSaveName(parent, caption, filter, start, defaultSuffix), defaultSuffix);
        // An empty answer (Cancel), a name not yet taken, or a Yes to the replace question ends
        // the loop.
        if (chosen.isEmpty() || !QFileInfo::exists(chosen) || MessageBox::confirm(parent, replaceQuestion(chosen)))
            return chosen;
        // The dialog reopens on the name just refused, with the suffix already added.
        start = chosen;
    }
}
