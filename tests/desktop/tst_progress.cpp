// Long work shows a progress window with "Annulla" (Esc too): a stopped
// filling of the export grid closes the export window, a cancelled export
// leaves no file behind and asks nothing more; a cancelled print prints
// nothing further and reports no failure; work on a worker hears
// "Annulla" through its report, unless the window has it greyed out.

#include "desktop/PrintDialogs.h"
#include "desktop/ProgressWindow.h"
#include "exchange/ExportSheet.h"
#include "exchange/TfrmExpEuro_01.h"
#include "overview/OverviewWindow.h"
#include "print/Report.h"
#include "search/ResultLineStore.h"
#include "search/SummaryReport.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QThread>

#include <optional>

namespace {
const QString kAskExport = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di schede presenti in "
    "archivio.\r\n\r\nSi vuole esportare i dati adesso?");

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

// Presses "Annulla" in the next progress window as soon as it shows: the
// work takes the click at its next step, however quick the work is. Tells
// what the window showed.
class CancelNextProgress : public QObject
{
public:
    // By "Annulla", or by Esc when `escape`.
    explicit CancelNextProgress(bool escape = false)
        : m_escape(escape)
    {
        qApp->installEventFilter(this);
    }
    QString shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *progress = qobject_cast<ProgressWindow *>(watched);
        if (!progress || event->type() != QEvent::Show || !shown.isNull())
            return false;
        shown = progress->findChild<QLabel *>(QStringLiteral("lblOperazione"))->text();
        QTimer::singleShot(0, progress, [progress, escape = m_escape] {
            if (escape)
                QTest::keyClick(progress, Qt::Key_Escape);
            else
                QTest::mouseClick(progress->findChild<QAbstractButton *>(QStringLiteral("btnAnnulla")), Qt::LeftButton);
        });
        return false;
    }

private:
    bool m_escape;
};

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT

private slots:
    void init() { ProgressWindow::setImmediateForTesting(true); }
    void cleanup() { ProgressWindow::setImmediateForTesting(false); }
    void fillingTheGrid_data();
    void fillingTheGrid();
    void stoppedOverviewCloses();
    void cancelledExportLeavesNoFile();
    void cancelledPrintPrintsNothingFurther();
    void workOnAWorker_data();
    void workOnAWorker();
};

void TestProgress::fillingTheGrid_data()
{
    QTest::addColumn<QString>("stop"); // how the user stops the filling
    QTest::newRow("whole") << "";
    QTest::newRow("Annulla") << "Annulla";
    QTest::newRow("Esc") << "Esc";
}

// Stopped, the grid would export only some cards: the window closes with
// its grid as it was before the filling, nothing was written, and the next
// export window fills as before.
void TestProgress::fillingTheGrid()
{
    QFETCH(QString, stop);
    TempProgramFolder folder;
    MessageRecorder messages;
    const QString catalog = folder.file(QStringLiteral("Italia.fil"));
    QVERIFY(writeCards(catalog, manyCards(3000)));
    const QByteArray before = readBytes(catalog);
    QWidget catalogWindow;
    const auto gridOf
        = [](TfrmExpEuro_01 &window) { return window.findChild<QTableView *>(QStringLiteral("grdRecords"))->model(); };

    {
        TfrmExpEuro_01 window(&catalogWindow, catalog);
        std::optional<CancelNextProgress> cancel;
        if (!stop.isEmpty())
            cancel.emplace(stop == "Esc");
        window.show();
        if (cancel) {
            QCOMPARE(cancel->shown, QStringLiteral("Lettura delle schede in corso..."));
            QTRY_VERIFY(!window.isVisible());
            QCOMPARE(gridOf(window)->rowCount(), 10);
            QCOMPARE(gridOf(window)->index(0, 1).data().toString(), QString());
        }
    }
    TfrmExpEuro_01 window(&catalogWindow, catalog);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(gridOf(window)->rowCount(), 3000);
    QCOMPARE(gridOf(window)->index(2999, 1).data().toString(), QStringLiteral("Francobollo 3000"));
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(readBytes(catalog), before);
}

void TestProgress::cancelledExportLeavesNoFile()
{
    TempProgramFolder folder;
    MessageRecorder messages;
    OpenRecorder opened;
    const QString catalog = folder.file(QStringLiteral("Italia.fil"));
    QVERIFY(writeCards(catalog, manyCards(3000)));
    QWidget catalogWindow;
    TfrmExpEuro_01 window(&catalogWindow, catalog);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    CancelNextProgress cancel;
    QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("cmdEsporta")), Qt::LeftButton);

    QCOMPARE(cancel.shown, QStringLiteral("Esportazione delle schede in corso..."));
    QCOMPARE(messages.texts(), QStringList { kAskExport }); // no failure, no offer to open
    QVERIFY(!QFileInfo::exists(ExportSheet::filePath()));
    QCOMPARE(opened.opened, QList<QUrl>());
    QVERIFY(window.isVisible());
}

void TestProgress::cancelledPrintPrintsNothingFurther()
{
    QTemporaryDir dir;
    TSchedaFrancobollo card = manyCards(1).first();
    ResultLineStore lines;
    for (int i = 1; i <= 3000; ++i)
        lines.append(card.data(), i);
    Report report(SummaryReport::templatePath());
    SummaryReport::fill(report, QStringLiteral("Catalogo francobolli"), lines,
                        QDateTime(QDate(2025, 3, 14), QTime(9, 5)));
    QVERIFY(report.pageCount() > 10);
    QString pdf;
    const ScopedHandler<PrintDialogs> toPdf(
        [&pdf](PrintDialogs::Kind, QPrinter &printer, const PrintDialogs::Paint &paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            paint(&printer);
            return true;
        });
    QWidget opener;
    QString failure;

    pdf = dir.filePath(QStringLiteral("intero.pdf"));
    QVERIFY(report.print(&opener, &failure));
    QCOMPARE(failure, QString());
    const qint64 whole = QFileInfo(pdf).size();
    QVERIFY(whole > 0);

    pdf = dir.filePath(QStringLiteral("annullato.pdf"));
    CancelNextProgress cancel;
    QVERIFY(report.print(&opener, &failure));
    QCOMPARE(cancel.shown, QStringLiteral("Stampa in corso..."));
    QCOMPARE(failure, QString());
    QVERIFY(QFileInfo(pdf).size() < whole);
}

void TestProgress::workOnAWorker_data()
{
    QTest::addColumn<bool>("cancellable");
    QTest::addColumn<bool>("escape");
    QTest::newRow("Annulla") << true << false;
    QTest::newRow("Esc") << true << true;
    QTest::newRow("Annulla greyed out") << false << false;
    QTest::newRow("Esc with Annulla greyed out") << false << true;
}

void TestProgress::workOnAWorker()
{
    QFETCH(bool, cancellable);
    QFETCH(bool, escape);
    QWidget opener;
    opener.show();
    ProgressWindow progress(&opener, QStringLiteral("Prova in corso..."));
    progress.setCancellable(cancellable);
    CancelNextProgress cancel(escape);
    QThread *worker = nullptr;
    bool goOn = false;
    progress.runOnWorker([&](const ProgressWindow::Report &report) {
        worker = QThread::currentThread();
        goOn = report(5, 10);
    });
    QCOMPARE(cancel.shown, QString("Prova in corso..."));
    QVERIFY(worker && worker != qApp->thread());
    QCOMPARE(goOn, !cancellable);
    QCOMPARE(progress.cancelled(), cancellable);
    QCOMPARE(progress.isVisible(), !cancellable);
    // What the worker reported reached the bar before the work was over.
    auto *bar = progress.findChild<QProgressBar *>();
    QCOMPARE(bar->maximum(), 10);
    QCOMPARE(bar->value(), 5);
}

VELBANO_TEST_MAIN(TestProgress)
// The overview reads on a worker: stopped, it closes without a message, and
// the next one reads the whole catalog.
void TestProgress::stoppedOverviewCloses()
{
    TempProgramFolder folder;
    MessageRecorder messages;
    const QString catalog = folder.file(QStringLiteral("Italia.fil"));
    QVERIFY(writeCards(catalog, manyCards(3000)));
    QWidget opener;
    {
        OverviewWindow window(&opener, catalog, QStringLiteral("Italia"));
        CancelNextProgress cancel;
        window.show();
        QCOMPARE(cancel.shown, QStringLiteral("Lettura delle schede in corso..."));
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }
    OverviewWindow window(&opener, catalog, QStringLiteral("Italia"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.figures().cards, 3000);
    QCOMPARE(window.findChild<QTableView *>(QStringLiteral("grdSchede"))->model()->rowCount(), 3000);
    QCOMPARE(messages.texts(), QStringList());
}

#include "tst_progress.moc"
