// Long work shows a progress window with "Annulla": a cancelled export
// leaves no file behind and asks nothing more; a cancelled print prints
// nothing further and reports no failure.

#include "desktop/PrintDialogs.h"
#include "desktop/ProgressWindow.h"
#include "output/ExportSheet.h"
#include "output/Report.h"
#include "output/TfrmExpEuro_01.h"
#include "search/ResultLineStore.h"
#include "search/SummaryReport.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPrinter>
#include <QTest>

namespace {
// The confirmation the export asks before it starts, with its CRLF line breaks as shown; the test
// expects it to be the only message recorded.
const QString kAskExport = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di schede presenti in "
    "archivio.\r\n\r\nSi vuole esportare i dati adesso?");

// Cards numbered from 1 in their description, all of one country and none in the want list; a
// count of 0 or less gives an empty list.
QList<TSchedaFrancobollo> manyCards(int count)
{
    QList<TSchedaFrancobollo> cards;
    for (int i = 1; i <= count; ++i) {
        TSchedaFrancobollo card;
        card.setText(TSchedaFrancobollo::Descrizione, QStringLiteral("Francobollo %1").arg(i));
        card.setText(TSchedaFrancobollo::Nazione, QStringLiteral("Italia"));
        card.setMancolista(false);
        cards.append(card);
    }
    return cards;
}

// Presses "Annulla" in the next progress window; tells what it showed.
std::shared_ptr<QString> cancelNextProgress()
{
    // Shared so that the label text, set inside the handler after this function has returned,
    // still reaches the caller.
    auto shown = std::make_shared<QString>();
    // The label is read before Annulla is pressed, so the text the window showed at that moment is
    // what the test compares.
    whenModal<ProgressWindow>([shown](ProgressWindow *progress) {
        *shown = progress->findChild<QLabel *>(QStringLiteral("lblOperazione"))->text();
        QTest::mouseClick(progress->findChild<QAbstractButton *>(QStringLiteral("btnAnnulla")), Qt::LeftButton);
    });
    return shown;
}
} // namespace

class TestProgress : public QObject
{
    Q_OBJECT

private slots:
    // Immediate mode is switched on before each test and off after it, so no other test inherits
    // it.
    void init() { ProgressWindow::setImmediateForTesting(true); }
    void cleanup() { ProgressWindow::setImmediateForTesting(false); }
    void cancelledExportLeavesNoFile();
    void cancelledPrintPrintsNothingFurther();
};

void TestProgress::cancelledExportLeavesNoFile()
{
    TempProgramFolder folder;
    MessageRecorder messages;
    OpenRecorder opened;
    const QString catalog = folder.file(QStringLiteral("Italia.fil"));
    // 3000 cards give the export enough work to show the progress window.
    QVERIFY(writeCards(catalog, manyCards(3000)));
    QWidget catalogWindow;
    TfrmExpEuro_01 window(&catalogWindow, catalog);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The handler must be armed before the click, because the progress window opens while the
    // click is being handled.
    const auto shown = cancelNextProgress();
    QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("cmdEsporta")), Qt::LeftButton);

    QCOMPARE(*shown, QStringLiteral("Esportazione delle schede in corso..."));
    // Only the confirmation was recorded, so neither a failure message nor an offer to open the
    // file came after the cancel.
    QCOMPARE(messages.texts(), QStringList{kAskExport}); // no failure, no offer to open
    QVERIFY(!QFileInfo::exists(ExportSheet::filePath()));
    QCOMPARE(opened.opened, QList<QUrl>());
    QVERIFY(window.isVisible());
}

void TestProgress::cancelledPrintPrintsNothingFurther()
{
    QTemporaryDir dir;
    TSchedaFrancobollo card = manyCards(1).first();
    ResultLineStore lines;
    // The same card stored 3000 times at positions 1 to 3000, enough for a report of more than 10
    // pages.
    for (int i = 1; i <= 3000; ++i)
        lines.append(card.data(), i);
    Report report(SummaryReport::templatePath());
    SummaryReport::fill(report, QStringLiteral("Catalogo francobolli"), lines, QDateTime(QDate(2025, 3, 14), QTime(9, 5)));
    QVERIFY(report.pageCount() > 10);
    QString pdf;
    // Stands in for the print dialog and prints to the PDF path held in pdf; that path is captured
    // by reference, so each print below writes to whatever file pdf names at that moment.
    const ScopedHandler<PrintDialogs> toPdf(
        [&pdf](PrintDialogs::Kind, QPrinter &printer, const PrintDialogs::Paint &paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            paint(&printer);
            return true;
        });
    QWidget opener;
    QString failure;

    // An uncancelled print first, to get the full file size that the cancelled print is measured
    // against.
    pdf = dir.filePath(QStringLiteral("intero.pdf"));
    QVERIFY(report.print(&opener, &failure));
    QCOMPARE(failure, QString());
    const qint64 whole = QFileInfo(pdf).size();
    QVERIFY(whole > 0);

    pdf = dir.filePath(QStringLiteral("annullato.pdf"));
    const auto shown = cancelNextProgress();
    // A cancelled print still returns true and leaves failure empty; its file comes out smaller
    // than the whole one because printing stops at the cancel.
    QVERIFY(report.print(&opener, &failure));
    QCOMPARE(*shown, QStringLiteral("Stampa in corso..."));
    QCOMPARE(failure, QString());
    QVERIFY(QFileInfo(pdf).size() < whole);
}

VELBANO_TEST_MAIN(TestProgress)
#include "tst_progress.moc"
