// Qt's own dialogs speak Italian once the program has loaded Qt's
// translation: the standard buttons, the file dialog and the print dialog.

#include "desktop/QtTranslation.h"
#include "storage/ProgramFolder.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// Each slot runs as its own test in the declared order, and initTestCase runs first, so a skip
// there skips the whole class.
class TestQtTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadedOnce();
    void standardButtons_data();
    void standardButtons();
    void fileDialogSpeaksItalian();
    void printDialogSpeaksItalian();
    void programFolderCopyComesFirst();
};

namespace {
// Every visible text of a dialog's labels and buttons.
QStringList visibleTexts(QWidget *dialog)
{
    // The texts are collected widget by widget, with buttons first, then labels, group-box titles
    // and tab titles. The result is compared by content only, so the order never matters to the
    // checks.
    QStringList texts;
    // findChildren searches recursively by default, so buttons nested in layouts and sub-widgets
    // are found, hidden ones included.
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        texts << button->text();
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    for (QGroupBox *box : dialog->findChildren<QGroupBox *>())
        texts << box->title();
    for (QTabWidget *tabs : dialog->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    }
    // A null QString compares equal to an empty one, so this drops every empty text, such as that
    // of an icon-only button.
    texts.removeAll(QString());
    return texts;
}
} // namespace

void TestQtTranslation::initTestCase()
{
    // install reports the path of the file it loaded, or an empty string when none was found; the
    // tests below assume a loaded translation.
    if (QtTranslation::install(ProgramFolder::path()).isEmpty())
        QSKIP("Qt's Italian translation is not installed (scripts/setup installs qt6-translations-l10n)");
}

void TestQtTranslation::loadedOnce()
{
    // initTestCase has already installed once, so this is at least the second call; a repeated
    // call is expected to report the same file again.
    const QString first = QtTranslation::install(ProgramFolder::path());
    QVERIFY(first.endsWith(QStringLiteral("qtbase_it.qm")));
    QCOMPARE(QtTranslation::install(ProgramFolder::path()), first);
}

void TestQtTranslation::standardButtons_data()
{
    // The button is held as an int so the column needs no metatype declaration; it is cast back to
    // StandardButton when used.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << "OK";
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << "Annulla";
    // The ampersand marks the mnemonic, so the button reads "Sì" with an underlined S.
    QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << "&Sì";
    QTest::newRow("No") << int(QDialogButtonBox::No) << "&No";
    QTest::newRow("Close") << int(QDialogButtonBox::Close) << "Chiudi";
    QTest::newRow("Save") << int(QDialogButtonBox::Save) << "Salva";
}

void TestQtTranslation::standardButtons()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    // The box is built with just the one standard button, which button() then returns.
    QDialogButtonBox box { QDialogButtonBox::StandardButton(button) };
    QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text(), text);
}

void TestQtTranslation::fileDialogSpeaksItalian()
{
    QFileDialog dialog(nullptr, QStringLiteral("Selezionare il file da allegare:"));
    // Without this the platform may show a native dialog that has no Qt child widgets, and
    // visibleTexts would find nothing to check.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("Tutti i file (*.*)"));
    const QStringList texts = visibleTexts(&dialog);
    // Each English text must be gone; on failure the message names the text that was found.
    for (const char *english : { "Look in:", "File name:", "Files of type:", "&Open", "Cancel" })
        QVERIFY2(!texts.contains(QString::fromLatin1(english)), english);
    // On failure the message lists every text found, separated by '|', to show what the dialog
    // actually says.
    QVERIFY2(texts.contains(QStringLiteral("Annulla")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("&Apri")), qPrintable(texts.join(u'|')));
    // The kind of a folder in the list.
    QFileIconProvider icons;
    // The icon provider supplies the kind text shown in the file list; the temporary folder is
    // used because it surely exists and is a folder.
    QCOMPARE(icons.type(QFileInfo(QDir::tempPath())), QStringLiteral("Cartella"));
}

void TestQtTranslation::printDialogSpeaksItalian()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Stampa"));
    const QStringList texts = visibleTexts(&dialog);
    // Every text of the dialog, the options below "Opzioni >>" included.
    for (const char *english : { "&Print", "Print", "Cancel", "P&roperties", "&Options >>", "Printer", "Pages",
                                 "Double Sided Printing", "Off", "Long side binding", "Short side binding", "Copies" })
        QVERIFY2(!texts.contains(QString::fromLatin1(english)), english);
    QVERIFY2(texts.contains(QStringLiteral("Pagine")), qPrintable(texts.join(u'|')));
}

// A program folder that carries a translation of its own is asked first, so
// a copied installation speaks with the Qt it was built with.
void TestQtTranslation::programFolderCopyComesFirst()
{
    // This is the translation inside Qt's own installation, the fallback when the program folder
    // has none.
    const QString qtOwn = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_it.qm");
    TempProgramFolder folder;
    // A fresh program folder has no translations subfolder, so the lookup falls back to Qt's own
    // file.
    QCOMPARE(QtTranslation::file(folder.path()), qtOwn);
    QVERIFY(QDir().mkpath(folder.file(QStringLiteral("translations"))));
    const QString shipped = folder.file(QStringLiteral("translations/qtbase_it.qm"));
    // The copy is the same file, so only the path that file() reports shows which location won.
    QVERIFY(QFile::copy(qtOwn, shipped));
    QCOMPARE(QtTranslation::file(folder.path()), shipped);
}

VELBANO_TEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
