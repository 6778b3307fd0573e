// The overview window as a user meets it: the figures of a small catalog,
// the breakdowns as tables and charts, the table of every card sorted by a
// click on its header, a double click that hands a card over, the table in
// view saved as a sheet, and its keys.

#include "desktop/PrintDialogs.h"
#include "overview/AlbumPagesWindow.h"
#include "overview/OverviewCards.h"
#include "overview/OverviewWindow.h"
#include "print/BarChart.h"
#include "print/PrintingSupport.h"
#include "search/ResultLine.h"
#include "sheets/Sheets.h"
#include "storage/CardAppend.h"
#include "storage/CatalogFile.h"
#include "storage/PhotoStore.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using F = TSchedaFrancobollo;

namespace {

// Six cards, each built from a pipe-separated line, at positions 1 to 6 in file order. The
// expected figures rest on them: the collection's 1.212,50 € is 12,50 plus 1.200 from the two
// Italian cards; the two cards with S in the fifth field count 2 and put 12,50 and 3 into the
// 15,50 € set apart; L. 500 and circa dieci are the two values left out of every sum.
const QList<F> kCards = {
    overviewCard("Italia|1950|SAS 620|€ 12,50||Lavoro"),    overviewCard("Italia|1955|SAS 13|1.200||Gronchi"),
    overviewCard("San Marino|1961|UNI 5|12.50|S|Castello"), overviewCard("San Marino|1899|SAS 2|L. 500||Antico"),
    overviewCard("Vaticano||BOL 1|circa dieci||Papa"),      overviewCard("|2001|SAS 140a|EUR 3|S|Euro"),
};

struct Fixture
{
    // Writes all six cards through CardAppend, which fills each slot by its index in kCards, and
    // closes the file before any window opens it.
    Fixture()
    {
        CatalogFile file(path);
        file.open(CatalogFile::Mode::Write);
        CardAppend::appendAll(file, kCards.size(), [](qint64 i, F &c) { c = kCards[i]; });
        file.close();
        PhotoStore::ensureFolder();
        // An empty file where PhotoStore keeps a photo for catalog Italia; the expected count of
        // cards with a photo, 1, rests on it.
        QFile photo(PhotoStore::filePath(u"Italia", u"2"));
        photo.open(QIODevice::WriteOnly);
    }

    // Text of the QLabel with that object name among the window's children.
    QString text(const char *label) const { return window->findChild<QLabel *>(QLatin1String(label))->text(); }
    QTableView *table(const char *name) const { return window->findChild<QTableView *>(QLatin1String(name)); }

    // Declared before path, whose initializer asks it for a file name: members are initialised in
    // declaration order.
    TempProgramFolder folder;
    MessageRecorder messages;
    QString path = folder.file(QStringLiteral("Italia.fil"));
    QWidget opener;
    // Declared last so it is destroyed first, while opener, its parent widget, still exists;
    // otherwise opener would delete the window and the pointer would be left to delete it again.
    std::unique_ptr<OverviewWindow> window;

    // Opens the window over opener, on the fixture's file with the catalog name Italia, and waits
    // until it is exposed so that clicks and grabs reach a painted window.
    void open()
    {
        window = std::make_unique<OverviewWindow>(&opener, path, QStringLiteral("Italia"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
};

// Display texts of column c, top row first, in the order the view's model gives them, so after a
// header click it reads the sorted order.
QStringList column(const QAbstractItemModel *model, int c)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts.append(model->index(r, c).data().toString());
    return texts;
}

} // namespace

class TestOverviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void figuresOfTheCatalog();
    void breakdownsAsTablesAndCharts();
    void headerClickSortsNaturally();
    void doubleClickHandsTheCardOver_data();
    void doubleClickHandsTheCardOver();
    void tableInViewSavedAsASheet();
    void printsFiguresAndChartsAfterThePreview();
    void albumButtonOpensTheAlbumWindow();
    void escCloses();
};

void TestOverviewWindow::figuresOfTheCatalog()
{
    Fixture f;
    f.open();
    QCOMPARE(f.window->windowTitle(), QStringLiteral(" Panoramica della collezione"));
    QCOMPARE(f.text("lblSchede"), QStringLiteral("6"));
    QCOMPARE(f.text("lblMancolista"), QStringLiteral("2"));
    QCOMPARE(f.text("lblConFoto"), QStringLiteral("1"));
    QCOMPARE(f.text("lblValore"), QStringLiteral("1.212,50 €"));
    QCOMPARE(f.text("lblValoreMancolista"), QStringLiteral("15,50 €"));
    QCOMPARE(f.text("lblSenzaQuotazione"), QStringLiteral("0"));
    QCOMPARE(f.text("lblDaCorreggere"), QStringLiteral("Quotazioni non sommate (in lire o senza un importo): 2"));
    // The two unsummed values are listed by description with their reason: Antico for L. 500, in
    // lire, and Papa for circa dieci, with no amount. No card lacks a value text, so the count
    // without a valuation above is 0.
    const QAbstractItemModel *unread = f.table("grdDaCorreggere")->model();
    QCOMPARE(column(unread, 1), (QStringList { "Antico", "Papa" }));
    QCOMPARE(column(unread, 3), (QStringList { "in lire", "senza un importo" }));
    // No message box shows while the window opens and works out these figures.
    QVERIFY(f.messages.shown().isEmpty());
}

void TestOverviewWindow::breakdownsAsTablesAndCharts()
{
    Fixture f;
    f.open();
    // The card with an empty country is counted under Senza stato emittente. Only Italia has a
    // summed value: one San Marino card is in lire and the other is on the S list.
    const QAbstractItemModel *countries = f.table("grdStati")->model();
    QCOMPARE(column(countries, 0), (QStringList { "Italia", "San Marino", "Vaticano", "Senza stato emittente" }));
    QCOMPARE(column(countries, 1), (QStringList { "2", "2", "1", "1" }));
    QCOMPARE(column(countries, 2), (QStringList { "1.212,50 €", "0,00 €", "0,00 €", "0,00 €" }));
    // SAS numbers four cards (620, 13, 2 and 140a), and UNI and BOL one each.
    QCOMPARE(column(f.table("grdCataloghi")->model(), 0), (QStringList { "SAS", "UNI", "BOL" }));
    QCOMPARE(column(f.table("grdCataloghi")->model(), 1), (QStringList { "4", "1", "1" }));
    // 1899, 1950 and 1955, 1961 and 2001 fall into their decades, and the Vaticano card without a
    // year goes under Senza anno.
    QCOMPARE(column(f.table("grdDecenni")->model(), 0),
             (QStringList { "1890-1899", "1950-1959", "1960-1969", "2000-2009", "Senza anno" }));
    // The country chart has one bar per row of grdStati, Italia first with its 2 cards.
    auto *chart = f.window->findChild<BarChartView *>(QStringLiteral("chtStati"));
    QCOMPARE(chart->bars().size(), 4);
    QCOMPARE(chart->bars().first().label, QStringLiteral("Italia"));
    QCOMPARE(chart->bars().first().value, 2);
    // The chart paints bars of the program's slate blue on its page.
    f.window->findChild<QTabWidget *>(QStringLiteral("tabPagine"))->setCurrentIndex(1);
    // The chart is grabbed once its page is shown, and only pixels of exactly that colour are
    // counted; the failure message prints the count.
    const QImage shot = chart->grab().toImage();
    int slate = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            slate += shot.pixel(x, y) == qRgb(0x6A, 0x5A, 0xCD);
    }
    QVERIFY2(slate > 200, qPrintable(QString::number(slate)));
}

void TestOverviewWindow::headerClickSortsNaturally()
{
    Fixture f;
    f.open();
    QTableView *cards = f.table("grdSchede");
    // Before any click the rows keep file order.
    QCOMPARE(column(cards->model(), 0), (QStringList { "SAS 620", "SAS 13", "UNI 5", "SAS 2", "BOL 1", "SAS 140a" }));
    QHeaderView *header = cards->horizontalHeader();
    // A click 10 pixels into the first section of the header, at half its height, sorts by catalog
    // number.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    // Natural order compares the digits as numbers, so SAS 2 < SAS 13 < SAS 140a < SAS 620, where
    // plain text order would put SAS 13 first.
    QCOMPARE(column(cards->model(), 0), (QStringList { "BOL 1", "SAS 2", "SAS 13", "SAS 140a", "SAS 620", "UNI 5" }));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    // A second click on the same header reverses the order.
    QCOMPARE(column(cards->model(), 0), (QStringList { "UNI 5", "SAS 620", "SAS 140a", "SAS 13", "SAS 2", "BOL 1" }));
    // Years as numbers, cards without one first.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
    QCOMPARE(column(cards->model(), 2), (QStringList { "", "1899", "1950", "1955", "1961", "2001" }));
}

void TestOverviewWindow::doubleClickHandsTheCardOver_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<qint64>("position");
    // Positions are 1-based. Row 1 of grdDaCorreggere is Papa, the fifth card; row 2 of the card
    // table on page 4, still in file order, is UNI 5, the third.
    QTest::newRow("a value to mend") << "grdDaCorreggere" << 0 << 1 << qint64(5);
    QTest::newRow("any card") << "grdSchede" << 4 << 2 << qint64(3);
}

void TestOverviewWindow::doubleClickHandsTheCardOver()
{
    QFETCH(QString, table);
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(qint64, position);
    Fixture f;
    f.open();
    // Shows the page that holds the table, so its cells have a place to be clicked.
    f.window->findChild<QTabWidget *>(QStringLiteral("tabPagine"))->setCurrentIndex(page);
    QSignalSpy chosen(f.window.get(), &OverviewWindow::cardChosen);
    QTableView *view = f.table(table.toLatin1().constData());
    // Centre of the row's cell in the second column.
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // Exactly one cardChosen, carrying the card's position and the result line that ResultLine
    // builds from the same card.
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].toLongLong(), position);
    QCOMPARE(chosen[0][1].toString(), ResultLine::text(kCards[position - 1]));
    // QTRY_VERIFY keeps the event loop running until the window has hidden.
    QTRY_VERIFY(!f.window->isVisible());
}

void TestOverviewWindow::tableInViewSavedAsASheet()
{
    Fixture f;
    // Answers the next file dialog with Stati.ods in the temporary folder.
    FileDialogAnswers dialogs;
    const QString sheet = f.folder.file(QStringLiteral("Stati.ods"));
    dialogs.answer(sheet);
    f.open();
    // Page 1 holds grdStati, so cmdSalva saves the country table.
    f.window->findChild<QTabWidget *>(QStringLiteral("tabPagine"))->setCurrentIndex(1);
    QTest::mouseClick(f.window->findChild<QAbstractButton *>(QStringLiteral("cmdSalva")), Qt::LeftButton);
    // One message confirms the save, giving the path with native separators.
    QCOMPARE(
        f.messages.texts(),
        QStringList { QStringLiteral("La tabella è stata salvata nel file %1.").arg(QDir::toNativeSeparators(sheet)) });
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(sheet);
    QVERIFY(reader->open(sheet));
    QVERIFY(reader->selectSheet(0));
    QList<QStringList> rows;
    QStringList cells;
    while (reader->readRow(cells))
        rows.append(cells);
    // The header row plus the four country rows, with the values written as the view formats them.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0], (QStringList { "Stato emittente", "Schede", "Valore" }));
    QCOMPARE(rows[1], (QStringList { "Italia", "2", "1.212,50 €" }));
    // The save asked for a file only once.
    QCOMPARE(dialogs.asked().size(), 1);
}

// The page as the preview shows it and the preview's button prints it: the
// figures and the charts' titles, labels and counts as text.
void TestOverviewWindow::printsFiguresAndChartsAfterThePreview()
{
    Fixture f;
    const QString pdf = f.folder.file(QStringLiteral("panoramica.pdf"));
    QList<PrintDialogs::Kind> asked;
    // Each print dialog records its kind, points the printer at the PDF file, paints at once and
    // answers yes.
    ScopedHandler<PrintDialogs> dialogs(
        [&](PrintDialogs::Kind kind, QPrinter &printer, const PrintDialogs::Paint &paint) {
            asked.append(kind);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            paint(&printer);
            return true;
        });
    f.open();
    QTest::mouseClick(f.window->findChild<QAbstractButton *>(QStringLiteral("cmdStampa")), Qt::LeftButton);
    // Only a preview dialog was asked, and its painting wrote the PDF.
    QCOMPARE(asked, QList<PrintDialogs::Kind> { PrintDialogs::Preview });
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The figures and all three charts fit on one page.
    QCOMPARE(pdfPageCount(file.readAll()), 1);
    // The text where pdftotext is at hand (not in the Windows build's run).
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess pdftotext;
        pdftotext.start(
            QStringLiteral("pdftotext"),
            { QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // Each expected string must appear in the extracted text, and a failure names the missing
        // one.
        for (const char *expected : { "Panoramica della collezione", "Catalogo: Italia", "Valore della collezione:",
                                      "1.212,50 €", "15,50 €", "Schede per stato emittente", "San Marino",
                                      "Schede per decennio di emissione", "1950-1959", "Schede per catalogo", "SAS" })
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
    QVERIFY(f.messages.shown().isEmpty());
}

// "Pagine d'album" beside the print button opens its window over the
// overview, on the overview's catalog, and the overview stays.
void TestOverviewWindow::albumButtonOpensTheAlbumWindow()
{
    Fixture f;
    f.open();
    auto *album = f.window->findChild<QAbstractButton *>(QStringLiteral("cmdAlbum"));
    QVERIFY(album);
    // The button is checked by accessible name, status tip and icon. It shares its top edge with
    // cmdStampa and does not overlap it.
    QCOMPARE(album->accessibleName(), QStringLiteral("Pagine d'album"));
    QVERIFY(album->statusTip().startsWith(QStringLiteral("Pagine d'album")));
    QVERIFY(!album->icon().isNull());
    const QRect stampa = f.window->findChild<QAbstractButton *>(QStringLiteral("cmdStampa"))->geometry();
    QVERIFY(!album->geometry().intersects(stampa));
    QCOMPARE(album->geometry().top(), stampa.top());

    QList<AlbumCards::Choice> choices;
    PrintRecorder printed;
    // When the album window shows modally, its choice is noted, its preview is asked for and the
    // window is cancelled.
    whenModal<AlbumPagesWindow>([&](AlbumPagesWindow *window) {
        choices.append(window->choice());
        QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("cmdAnteprima")), Qt::LeftButton);
        QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("cmdAnnulla")), Qt::LeftButton);
    });
    // The click returns once the modal album window has closed, so the checks below see what it
    // did.
    QTest::mouseClick(album, Qt::LeftButton);
    QCOMPARE(choices, QList<AlbumCards::Choice> { AlbumCards::Choice::All });
    // Every card of the overview's catalog: Italia, San Marino, Vaticano and
    // the card without a country, each on its page.
    QCOMPARE(printed.requests().size(), 1);
    QCOMPARE(printed.requests().first().pages.size(), 4);
    // The overview is still open after the album window closes.
    QVERIFY(f.window->isVisible());
}

void TestOverviewWindow::escCloses()
{
    Fixture f;
    f.open();
    // Escape sent to the window itself closes it.
    QTest::keyClick(f.window.get(), Qt::Key_Escape);
    QTRY_VERIFY(!f.window->isVisible());
}

VELBANO_TEST_MAIN(TestOverviewWindow)
#include "tst_overviewwindow.moc"
