// The print preview in Italian: its print button survives Qt's translation,
// it opens at 100 % with neither fit button pressed, and printing from it
// reports a failure as the print window does.

#include "editor/EditorSupport.h"

#include "desktop/PrintDialogs.h"
#include "desktop/QtTranslation.h"
#include "print/CardReport.h"
#include "print/Report.h"
#include "storage/ProgramFolder.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QToolBar>

// Each test builds a card report from the built-in template and opens its preview over a bare
// widget, then checks after showPreview returns what the dialog or the print handler captured
// along the way.
class TestPreviewDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void translatedPreviewKeepsItsCommands();
    void printFromThePreviewReportsAFailure();

private:
    // Every report gets the same content: a sheet with only the catalog name set, a 40 x 40 test
    // picture and a fixed timestamp.
    static void fillCard(Report &report)
    {
        CardSheet sheet;
        sheet.catalogName = QStringLiteral("Italia");
        CardReport::fill(report, sheet, CardPhoto(testPicture(40, 40, 0)),
                         QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7)));
    }
};

void TestPreviewDialog::initTestCase()
{
    // An empty result from install counts as no translation found; skipping in initTestCase skips
    // every test of the class, since they all expect Italian texts such as "Stampa".
    if (QtTranslation::install(ProgramFolder::path()).isEmpty())
        QSKIP("Qt's Italian translation is not installed (scripts/setup installs qt6-translations-l10n)");
}

void TestPreviewDialog::translatedPreviewKeepsItsCommands()
{
    QWidget opener;
    Report report(CardReport::templatePath());
    fillCard(report);
    QStringList visible;
    QString printText;
    // fitPressed starts true and zoom at 0, so if the dialog callback never runs, the last two
    // checks fail instead of passing by default.
    bool fitPressed = true;
    qreal zoom = 0;
    whenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog *dialog) {
        zoom = dialog->findChild<QPrintPreviewWidget *>()->zoomFactor();
        fitPressed = false;
        // Only the first toolbar found in the dialog is read.
        for (QAction *action : dialog->findChild<QToolBar *>()->actions()) {
            // Hidden actions and separators are left out; the one visible action with no object
            // name is recorded as "zoom box", the name the expected list uses for it.
            if (action->isVisible() && !action->isSeparator())
                visible << (action->objectName().isEmpty() ? QStringLiteral("zoom box") : action->objectName());
            if (action->objectName() == QLatin1String("printAction"))
                printText = action->text();
            // Any checked action named fit… (fitPageAction, fitWidthAction) counts as a fit button
            // pressed.
            if (action->objectName().startsWith(QLatin1String("fit")) && action->isChecked())
                fitPressed = true;
        }
        // Rejecting closes the dialog; the captured values are checked only after showPreview
        // returns.
        dialog->reject();
    });
    report.showPreview(&opener);
    // Sorting makes the check independent of toolbar order, against an expected list kept
    // alphabetical.
    visible.sort();
    QCOMPARE(visible,
             QStringList({ "closeAction", "fitPageAction", "fitWidthAction", "fullScreenAction", "printAction",
                           "zoom box", "zoomInAction", "zoomOutAction" }));
    QCOMPARE(printText, QStringLiteral("Stampa"));
    // A zoom factor of 1.0 is the 100 % the preview must open at.
    QCOMPARE(zoom, 1.0);
    QVERIFY(!fitPressed);
}

// The preview hands its pages to a printer that cannot write: a PDF in a
// folder that does not exist.
void TestPreviewDialog::printFromThePreviewReportsAFailure()
{
    TempProgramFolder folder;
    MessageRecorder messages;
    // The subfolder "manca" is never created inside the temporary folder, so the PDF cannot be
    // written.
    const QString pdf = folder.file(QStringLiteral("manca/scheda.pdf"));
    // The PDF cannot be made in a folder that does not exist: Qt says so.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    // While toPdf lives, the handler takes every print dialog: for a preview it points the printer
    // at the PDF file and paints into it, and it returns true for every kind.
    const ScopedHandler<PrintDialogs> toPdf(
        [&](PrintDialogs::Kind kind, QPrinter &printer, const PrintDialogs::Paint &paint) {
            if (kind == PrintDialogs::Preview) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                paint(&printer);
            }
            return true;
        });
    QWidget opener;
    Report report(CardReport::templatePath());
    fillCard(report);
    report.showPreview(&opener);
    // Exactly one message is expected, an error report whose text begins with the Italian failure
    // sentence and the PDF path in native separators; the whole text is printed when the check
    // fails.
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, MessageBox::ErrorReport);
    QVERIFY2(messages.texts().first().startsWith(
                 QStringLiteral("Impossibile stampare nel file %1: ").arg(QDir::toNativeSeparators(pdf))),
             qPrintable(messages.texts().first()));
}

VELBANO_TEST_MAIN(TestPreviewDialog)
#include "tst_previewdialog.moc"
