// The summary of a result list as printed: the title bar per window on the
// first page only, the lines in order in a monospaced font, their split over
// pages, the date line once after the last line, an empty list, texts
// printed literally, a cancelled dialog and printing twice.

#include "desktop/Clock.h"
#include "desktop/Formats.h"
#include "desktop/PrintDialogs.h"
#include "editor/EditorSupport.h"
#include "print/PrintingSupport.h"
#include "print/Report.h"
#include "search/ResultLine.h"
#include "search/ResultLineStore.h"
#include "search/SummaryReport.h"
#include "search/TfrmTrovaEuro_01.h"
#include "support/TestMain.h"
#include "wantlist/TfrmMancolista_Euro_01.h"

#include <QDir>
#include <QFontInfo>
#include <QListView>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fixed print time passed to SummaryReport::fill and returned by the Clock handlers below, so
// every date line must read exactly kDateLine.
const QDateTime kPrintedAt(QDate(2025, 3, 14), QTime(9, 5, 7));
const QString kDateLine = QStringLiteral("Stampa eseguita in data 14/03/2025");

// The page: A4 landscape, 10 mm margins, so 190 mm of height to print on.
// The title band takes 8 mm of the first page; a line takes 12.822 units of
// 1/96 inch (3.3925 mm), and 10 units (2.6458 mm) follow the last line
// before the 8 mm date band.
constexpr qreal kPrintable = 190;
constexpr qreal kTitleBand = 8;
// 12.822 units × 25.4 / 96 gives 3.3925 mm, the pitch from one result line's top to the next.
constexpr qreal kLine = 12.822 * 25.4 / 96;
constexpr qreal kBelowLines = 10 * 25.4 / 96;
// A page with room for the last line may still lack room for the gap plus the date band, 10.65 mm
// in all, which pushes the date onto a page of its own.
constexpr qreal kDateBand = 8;
constexpr int kFirstPageLines = 53; // floor((190 - 8) / 3.3925)
constexpr int kPageLines = 56; // floor(190 / 3.3925)

// Builds a want-list card whose default description pads n to five digits, so the texts of up to
// 99999 cards order the same as their numbers; value and quotation vary with n.
TSchedaFrancobollo cardNumbered(int n, const QString &description = QString())
{
    TSchedaFrancobollo card;
    card.setText(TSchedaFrancobollo::Descrizione,
                 description.isEmpty() ? QStringLiteral("Francobollo %1").arg(n, 5, 10, QLatin1Char('0'))
                                       : description);
    card.setText(TSchedaFrancobollo::Valore, QStringLiteral("%1 lire").arg(n % 500));
    card.setText(TSchedaFrancobollo::Nazione, QStringLiteral("Italia"));
    card.setText(TSchedaFrancobollo::Quotazione, QStringLiteral("%1,00").arg(n % 97));
    card.setText(TSchedaFrancobollo::Anno, QStringLiteral("1961"));
    card.setMancolista(true);
    return card;
}

// Appends each card's data with its 1-based position, then sorts, so the tests compare printed
// lines with the store's order through lines.text(row), not with the input order.
ResultLineStore linesOf(const QList<TSchedaFrancobollo> &cards)
{
    ResultLineStore lines;
    for (int i = 0; i < cards.size(); ++i)
        lines.append(cards[i].data(), i + 1);
    lines.sort();
    return lines;
}

ResultLineStore numberedLines(int count)
{
    QList<TSchedaFrancobollo> cards;
    for (int i = 1; i <= count; ++i)
        cards.append(cardNumbered(i));
    return linesOf(cards);
}

// Keeps the filled report and the printer that recorded it together in one heap object, which
// printSummary hands back to the test.
struct Summary
{
    Report report { SummaryReport::templatePath() };
    RecordingPrinter printer;
};

std::unique_ptr<Summary> printSummary(const ResultLineStore &lines,
                                      const QString &title = QStringLiteral("Catalogo francobolli"))
{
    auto summary = std::make_unique<Summary>();
    // The report is filled before it is recorded, so the recorded pages hold these lines, this
    // title and the date from kPrintedAt.
    SummaryReport::fill(summary->report, title, lines, kPrintedAt);
    record(summary->report, summary->printer);
    return summary;
}

// Result lines are told from the title and the date line by the "  Valore: " text every card line
// carries; the checks skip any other text on a page.
bool isResultLine(const QString &text)
{
    return text.contains(QLatin1String("  Valore: "));
}

} // namespace

class TestSummaryReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Formats::applyProcessWide(); }
    void pagesOfAList_data();
    void pagesOfAList();
    void emptyListPrintsOnePage();
    void titlePerWindow_data();
    void titlePerWindow();
    void linesPrintLiterallyAndLineUp();
    void cancelledDialogLeavesTheWindowAsItWas();
    void failedPrintShowsItsText();
    void printingTwiceGivesTheSamePages();
    void pdfOfALongList();
};

void TestSummaryReport::pagesOfAList_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("a few lines") << 10;
    // 50 lines end at 18 + 50 × 3.3925 = 187.6 mm; with the 10.65 mm gap and band that is 198.3,
    // inside the 200 mm limit, so the date stays on page 1.
    QTest::newRow("date line just fits") << 50;
    // 52 lines end at 194.4 mm, and 205.1 with the gap and band, past 200, so a second page
    // carries the date alone.
    QTest::newRow("date line goes over") << 52;
    QTest::newRow("first page full") << kFirstPageLines;
    QTest::newRow("one line on page 2") << kFirstPageLines + 1;
    // 120 lines split 53, 56 and 11, and the date follows the 11 on page 3.
    QTest::newRow("three pages") << 120;
    // 109 lines fill page 2 down to 10 + 56 × 3.3925 = 199.98 mm, so the date needs a third page.
    QTest::newRow("second page full") << kFirstPageLines + kPageLines;
    QTest::newRow("many pages") << 2000;
}

// Lines fill each page from the top, in the list's order, one pitch apart
// at one left edge; the title is on page 1 only and the date line once,
// after the last line: on its page when the band fits, else on a new one.
void TestSummaryReport::pagesOfAList()
{
    QFETCH(int, count);
    const ResultLineStore lines = numberedLines(count);
    const auto summary = printSummary(lines);
    const RecordingPrinter &printer = summary->printer;

    // row counts result lines over all pages and must follow the store's order; lastBottom and
    // lastLinePage keep where the last line ended, for the date check.
    int row = 0;
    qreal lastBottom = 0;
    int lastLinePage = 0;
    for (int p = 0; p < printer.pages().size(); ++p) {
        const RecordingPrinter::Page &page = printer.pages()[p];
        QCOMPARE(RecordingPrinter::find(page, QStringLiteral("Catalogo francobolli")) != nullptr, p == 0);
        const int capacity = p == 0 ? kFirstPageLines : kPageLines;
        // Lines start at the 10 mm margin, and 8 mm lower on page 1, below the title band.
        const qreal firstTop = 10 + (p == 0 ? kTitleBand : 0);
        int onPage = 0;
        for (const RecordingPrinter::Text &text : page.texts) {
            if (!isResultLine(text.text))
                continue;
            QCOMPARE(text.text, lines.text(row));
            const QRectF box = textBox(printer, text);
            // 13 mm is the 10 mm margin plus 3, one left edge for every line.
            QVERIFY(qAbs(box.left() - 13) < 0.05);
            // The top is the baseline minus the ascent, in millimetres; line n of a page must sit
            // n pitches below the page's first line.
            const qreal top = printer.mm(text.baseline.y() - text.ascent);
            QVERIFY2(qAbs(top - (firstTop + onPage * kLine)) < 0.05,
                     qPrintable(QStringLiteral("page %1 line %2 at %3 mm").arg(p + 1).arg(onPage + 1).arg(top)));
            QVERIFY(box.bottom() <= 10 + kPrintable + 0.05);
            lastBottom = firstTop + (onPage + 1) * kLine;
            lastLinePage = p;
            ++row;
            ++onPage;
        }
        // row − onPage is the number of lines on earlier pages, so each page holds its full
        // capacity or all that remain; a page carrying only the date holds zero.
        QCOMPARE(onPage, std::min(capacity, count - (row - onPage)));
    }
    QCOMPARE(row, count);

    // The gap and the 8 mm band must end within the 200 mm bottom, else the date line takes an
    // extra page.
    const bool dateFits = lastBottom + kBelowLines + kDateBand <= 10 + kPrintable;
    QCOMPARE(printer.pages().size(), lastLinePage + 1 + (dateFits ? 0 : 1));
    int dateLines = 0;
    for (const RecordingPrinter::Page &page : printer.pages())
        dateLines += RecordingPrinter::find(page, kDateLine) ? 1 : 0;
    QCOMPARE(dateLines, 1);
    const RecordingPrinter::Text *date = RecordingPrinter::find(printer.pages().last(), kDateLine);
    QVERIFY(date);
    // On an extra page the date band starts at the top margin.
    const qreal bandTop = dateFits ? lastBottom + kBelowLines : 10;
    const QRectF dateBox = textBox(printer, *date);
    // The date text starts 2 mm into its band and is centred 149 mm (10 + 3 + 136) from the
    // paper's edge.
    QVERIFY(qAbs(dateBox.top() - (bandTop + 2)) < 0.2);
    QVERIFY(qAbs(dateBox.center().x() - (10 + 3 + 136)) < 0.2);
}

void TestSummaryReport::emptyListPrintsOnePage()
{
    // An empty store still has a title and a date line, so one page is printed.
    const auto summary = printSummary(ResultLineStore());
    const RecordingPrinter &printer = summary->printer;
    QCOMPARE(printer.pages().size(), 1);
    QCOMPARE(RecordingPrinter::texts(printer.pages().first()),
             QStringList({ QStringLiteral("Catalogo francobolli"), kDateLine }));
    // Title band, then 10 units of the empty list, then the date band.
    const QRectF dateBox = textBox(printer, *RecordingPrinter::find(printer.pages().first(), kDateLine));
    // Expected top: 10 + 8 + 2.6458 + 2 = 22.65 mm.
    QVERIFY(qAbs(dateBox.top() - (10 + kTitleBand + kBelowLines + 2)) < 0.2);
}

void TestSummaryReport::titlePerWindow_data()
{
    QTest::addColumn<bool>("wantList");
    QTest::addColumn<QString>("title");
    QTest::newRow("search") << false << "Catalogo francobolli";
    QTest::newRow("want list") << true << "Mancolista francobolli";
}

// "Stampa" in each window prints its list under its title, in a slate grey
// bar across the top of the first page, and leaves the window open.
void TestSummaryReport::titlePerWindow()
{
    QFETCH(bool, wantList);
    QFETCH(QString, title);
    EditorFixture f;
    QList<TSchedaFrancobollo> cards;
    for (int i = 1; i <= 7; ++i)
        cards.append(cardNumbered(i));
    f.writeCatalog(cards);
    // The clock returns kPrintedAt while this handler is in scope, so the window's date line is
    // known.
    const ScopedHandler<Clock> clock([] { return kPrintedAt; });
    PrintRecorder printer;
    std::unique_ptr<QDialog> window;
    // The want-list window lists its cards as soon as it opens; the search window needs btnCerca
    // clicked to fill its list before printing.
    if (wantList) {
        window = std::make_unique<TfrmMancolista_Euro_01>(&f.window, f.catalogPath);
        window->show();
    } else {
        window = std::make_unique<TfrmTrovaEuro_01>(&f.window, f.catalogPath);
        window->show();
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnCerca")), Qt::LeftButton);
    }
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnStampa")), Qt::LeftButton);

    // Exactly one request, a direct landscape print and not a preview, and seven lines fit on one
    // page.
    QCOMPARE(printer.requests().size(), 1);
    const PrintRecorder::Request &request = printer.requests().first();
    QVERIFY(!request.preview);
    QVERIFY(request.landscape);
    QCOMPARE(request.pages.size(), 1);
    const RecordingPrinter::Page &page = request.pages.first();
    const RecordingPrinter::Text *titleText = RecordingPrinter::find(page, title);
    QVERIFY(titleText);
    QCOMPARE(titleText->color, QColor(Qt::white));
    QVERIFY(titleText->font.bold());
    QCOMPARE(QFontInfo(titleText->font).family(), QStringLiteral("DejaVu Sans"));
    // The title's box in printer units, from baseline, ascent, descent and width; the checks below
    // convert it to millimetres.
    const QRectF box = QRectF(titleText->baseline.x(), titleText->baseline.y() - titleText->ascent, titleText->width,
                              titleText->ascent + titleText->descent);
    // Centre 148.5 mm = 10 + 2 + 136.5, the same as the bar's: 12 + 273 / 2.
    QVERIFY(qAbs(printer.mm(box.center().x()) - (10 + 2 + 136.5)) < 0.2);
    QVERIFY(qAbs(printer.mm(box.top()) - (10 + 1)) < 0.2);
    bool bar = false;
    // Looks for the bar among the page's rectangles: fill 0x708090, 12 mm from the left, 11 mm
    // down, 273 × 5 mm, each to 0.05 mm.
    for (const RecordingPrinter::Rect &r : page.rects) {
        const QRectF mm(printer.mm(r.rect.x()), printer.mm(r.rect.y()), printer.mm(r.rect.width()),
                        printer.mm(r.rect.height()));
        bar |= r.fill == QColor(0x708090) && qAbs(mm.left() - 12) < 0.05 && qAbs(mm.top() - 11) < 0.05
            && qAbs(mm.width() - 273) < 0.05 && qAbs(mm.height() - 5) < 0.05;
    }
    QVERIFY(bar);
    QStringList printedLines;
    for (const RecordingPrinter::Text &t : page.texts) {
        if (isResultLine(t.text))
            printedLines << t.text;
    }
    // The expected order is the lines' texts sorted without regard to case, whatever order the
    // cards were written to the catalog in.
    QStringList expected;
    for (const TSchedaFrancobollo &card : cards)
        expected << ResultLine::text(card);
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(printedLines, expected);
    // Printing leaves the window open with all seven rows still in its list.
    QVERIFY(window->isVisible());
    QCOMPARE(window->findChild<QListView *>(QStringLiteral("lstRecords"))->model()->rowCount(), 7);
}

// Brackets in a line stay brackets (only the date line's [DATE] is the
// engine's); a monospaced font keeps the columns in line.
void TestSummaryReport::linesPrintLiterallyAndLineUp()
{
    // The first description holds the [DATE] token that the engine fills in the date line, plus
    // another bracketed text; "iiii" and "WWWW" are narrow and wide letters of the same count.
    const ResultLineStore lines
        = linesOf({ cardNumbered(1, QStringLiteral("Quotazione [DATE] [50]")), cardNumbered(2, QStringLiteral("iiii")),
                    cardNumbered(3, QStringLiteral("WWWW")) });
    const auto summary = printSummary(lines);
    const RecordingPrinter::Page &page = summary->printer.pages().first();
    // The printed text must equal ResultLine::text unchanged, so neither bracket pair was
    // replaced.
    const QString bracketed = ResultLine::text(cardNumbered(1, QStringLiteral("Quotazione [DATE] [50]")));
    QVERIFY(RecordingPrinter::find(page, bracketed));
    QVERIFY(RecordingPrinter::find(page, kDateLine));
    QList<qreal> widths;
    for (const RecordingPrinter::Text &t : page.texts) {
        if (!isResultLine(t.text))
            continue;
        QVERIFY(QFontInfo(t.font).fixedPitch());
        QCOMPARE(QFontInfo(t.font).family(), QStringLiteral("Liberation Mono"));
        QCOMPARE(t.font.pointSizeF(), 8.0);
        widths << t.width;
    }
    QCOMPARE(widths.size(), 3);
    // In a proportional font the "iiii" and "WWWW" lines would differ in width; equal widths show
    // the fixed pitch at work.
    QCOMPARE(widths[1], widths[0]);
    QCOMPARE(widths[2], widths[0]);
}

void TestSummaryReport::cancelledDialogLeavesTheWindowAsItWas()
{
    EditorFixture f;
    f.writeCatalog({ cardNumbered(1), cardNumbered(2) });
    // Built with false, the recorder answers the dialog as cancelled: a request is recorded, but
    // no pages are.
    PrintRecorder printer(false);
    TfrmMancolista_Euro_01 window(&f.window, f.catalogPath);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnStampa")), Qt::LeftButton);
    QCOMPARE(printer.requests().size(), 1);
    QVERIFY(printer.requests().first().pages.isEmpty());
    QVERIFY(window.isVisible());
    QCOMPARE(window.findChild<QListView *>(QStringLiteral("lstRecords"))->model()->rowCount(), 2);
    // A cancel is not an error, so no message box appears.
    QVERIFY(f.messages.shown().isEmpty());
}

void TestSummaryReport::failedPrintShowsItsText()
{
    EditorFixture f;
    f.writeCatalog({ cardNumbered(1), cardNumbered(2) });
    const QString pdf = f.folder.file(QStringLiteral("manca/riepilogo.pdf"));
    // The PDF cannot be made in a folder that does not exist: Qt says so.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    // The dialog accepts at once, sends the output to the PDF path and paints, so the failure
    // comes from the painter, not from a cancel.
    const ScopedHandler<PrintDialogs> toPdf(
        [&](PrintDialogs::Kind, QPrinter &printer, const PrintDialogs::Paint &paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            paint(&printer);
            return true;
        });
    TfrmMancolista_Euro_01 window(&f.window, f.catalogPath);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnStampa")), Qt::LeftButton);
    // One error report, whose text starts with the path in native separators, followed by the
    // reason.
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().first().kind, MessageBox::ErrorReport);
    QVERIFY(f.messages.texts().first().startsWith(
        QStringLiteral("Impossibile stampare nel file %1: ").arg(QDir::toNativeSeparators(pdf))));
    QVERIFY(window.isVisible());
    QCOMPARE(window.findChild<QListView *>(QStringLiteral("lstRecords"))->model()->rowCount(), 2);
}

void TestSummaryReport::printingTwiceGivesTheSamePages()
{
    EditorFixture f;
    QList<TSchedaFrancobollo> cards;
    for (int i = 1; i <= 70; ++i)
        cards.append(cardNumbered(i));
    f.writeCatalog(cards);
    const ScopedHandler<Clock> clock([] { return kPrintedAt; });
    PrintRecorder printer;
    TfrmMancolista_Euro_01 window(&f.window, f.catalogPath);
    window.show();
    auto *stampa = window.findChild<QPushButton *>(QStringLiteral("btnStampa"));
    QTest::mouseClick(stampa, Qt::LeftButton);
    // The same button on the same open window, clicked twice in a row.
    QTest::mouseClick(stampa, Qt::LeftButton);
    QCOMPARE(printer.requests().size(), 2);
    // Flattens the pages into "page:text@x,y" strings, so two layouts compare as lists, positions
    // included.
    const auto layout = [](const QList<RecordingPrinter::Page> &pages) {
        QStringList all;
        for (int p = 0; p < pages.size(); ++p) {
            for (const RecordingPrinter::Text &t : pages[p].texts)
                all << QStringLiteral("%1:%2@%3,%4").arg(p).arg(t.text).arg(t.baseline.x()).arg(t.baseline.y());
        }
        return all;
    };
    // 70 lines: 53 on page 1, then 17 and the date line on page 2.
    QCOMPARE(printer.requests()[0].pages.size(), 2);
    // The second print must match the first, so nothing from the first print carries over into the
    // second.
    QCOMPARE(layout(printer.requests()[1].pages), layout(printer.requests()[0].pages));
}

// Through a PDF file, as the desktop's dialog writes one: the pages and the
// embedded fonts.
void TestSummaryReport::pdfOfALongList()
{
    QTemporaryDir folder;
    Report report(SummaryReport::templatePath());
    // The same 120 lines as the three-page data row above.
    SummaryReport::fill(report, QStringLiteral("Catalogo francobolli"), numberedLines(120), kPrintedAt);
    const QByteArray pdf = printToPdf(report, folder.filePath(QStringLiteral("riepilogo.pdf")));
    QCOMPARE(pdfPageCount(pdf), 3);
    // Fonts are found by name in the PDF bytes; /FontFile2 is the PDF key under which a TrueType
    // font program is embedded.
    QVERIFY(pdf.contains("LiberationMono"));
    QVERIFY(pdf.contains("DejaVuSans-Bold"));
    QVERIFY(pdf.contains("/FontFile2"));
}

VELBANO_TEST_MAIN(TestSummaryReport)
#include "tst_summaryreport.moc"
