/*
 * Finds Qt's Italian translation file, looking first in the program folder and then in Qt's own
 * translations folder, and installs it into the application together with a small translator for
 * texts that file leaves in English. install() runs file() only on its first call and keeps the
 * result in a function-local static, so later calls return that first result even when given
 * another folder. Qt asks the most recently installed translator first, so MissingTexts, installed
 * after the file, answers its own few texts and returns nothing for the rest.
 */
#include "desktop/QtTranslation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
const QString kFile = QStringLiteral("qtbase_it.qm");
const QString kShippedFolder = QStringLiteral("translations/");

// The few texts of Qt's print and file dialogs that Debian's qtbase_it.qm
// (Qt 6.4) leaves in English. Asked before Qt's own translation, it answers
// only these.
class MissingTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    // A QTranslator with no file loaded reports itself empty; this one holds its texts in code, so
    // it reports that it is not empty.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // Context: a class name, or its beginning for the print dialogs
        // (QPrintDialog, QPrintSettingsOutput, QPrintPropertiesDialog and
        // their forms).
        static const struct
        {
            const char *context;
            const char *source;
            const char *text;
        } texts[] = {
            { "QPrint", "Pages", "Pagine" },
            { "QPrint", "Double Sided Printing", "Stampa fronte e retro" },
            { "QPrint", "Off", "No" },
            { "QPrint", "Long side binding", "Rilegatura sul lato lungo" },
            { "QPrint", "Short side binding", "Rilegatura sul lato corto" },
            { "QPrint", "Advanced", "Avanzate" },
            { "QAbstractFileIconProvider", "Folder", "Cartella" },
            { "QAbstractFileIconProvider", "File Folder", "Cartella di file" },
            { "QAbstractFileIconProvider", "Drive", "Unità" },
            { "QAbstractFileIconProvider", "Shortcut", "Collegamento" },
            { "QAbstractFileIconProvider", "Unknown", "Sconosciuto" },
        };
        for (const auto &t : texts) {
            // The context is matched only on its beginning and the source on the whole text: for
            // example, context "QPrintPropertiesDialog" with source "Advanced" matches the entry
            // starting "QPrint" and gives "Avanzate".
            if (qstrncmp(context, t.context, qstrlen(t.context)) == 0 && qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.text);
        }
        // A null text means this translator has no answer, so the lookup goes on to Qt's
        // translation and, failing that, to the source text.
        return QString();
    }
};
} // namespace

QString QtTranslation::file(const QString &programFolder)
{
    // `programFolder` already ends with "/", while Qt's path does not, hence the added slash; the
    // shipped copy is listed first, so it wins when both exist.
    const QStringList candidates { programFolder + kShippedFolder + kFile,
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QLatin1Char('/') + kFile };
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

QString QtTranslation::install(const QString &programFolder)
{
    // Initialised once, on the first call; the captured folder is used only then.
    static QString loaded = [&programFolder] {
        auto *translator = new QTranslator(QCoreApplication::instance());
        const QString path = file(programFolder);
        // With no file found or a failed load, neither translator is installed, and the empty
        // result stays cached for the life of the process.
        if (path.isEmpty() || !translator->load(path)) {
            delete translator;
            return QString();
        }
        QCoreApplication::installTranslator(translator);
        QCoreApplication::installTranslator(new MissingTexts(QCoreApplication::instance()));
        return path;
    }();
    return loaded;
}
