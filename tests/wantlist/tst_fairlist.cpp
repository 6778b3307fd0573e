// The want list for a stamp fair from the want-list window: the printed
// list (lines in catalogue order, two columns a page, the catalog's name,
// the date and the column names on every page) through the preview, the
// same list saved as a spreadsheet in each format, and the two buttons as
// the window's own.

#include "desktop/Clock.h"
#include "desktop/Formats.h"
#include "print/PrintingSupport.h"
#include "print/Report.h"
#include "sheets/Sheets.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"
#include "wantlist/TfrmMancolista_Euro_01.h"
#include "wantlist/WantListReport.h"
#include "wantlist/WantListRows.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <memory>

using F = TSchedaFrancobollo;

namespace {

const QDateTime kPrintedAt(QDate(2025, 3, 14), QTime(9, 5, 7));
const QString kTitle = QStringLiteral("Mancolista del catalogo Prova");
const QString kDateLine = QStringLiteral("Stampa eseguita in data 14/03/2025");
const QString kCaptions = QStringLiteral("Catalogo     Stato emittente   Anno    Quotazione Descrizione");
const QStringList kHeaders { "Catalogo", "Stato emittente", "Anno", "Quotazione", "Descrizione" };

// The page: A4 landscape inside 10 mm margins, 277 x 190 mm. The header
// takes 12.5 mm, the list starts 0.8 mm below it, a line takes 3.2 mm: 55
// lines a column. The right column starts 134 + 9 mm right of the left one.
constexpr int kColumnLines = 55;
constexpr qreal kLeftColumn = 10;
constexpr qreal kRightColumn = 10 + 134 + 9;
constexpr qreal kFirstLineTop = 10 + 12.5 + 0.8;
constexpr qreal kLinePitch = 3.2;

F card(const QString &catalogo, const QString &nazione, const QString &anno, const QString &quotazione,
       const QString &descrizione, bool wanted = true)
{
    F c;
    c.setText(F::Catalogo, catalogo);
    c.setText(F::Nazione, nazione);
    c.setText(F::Anno, anno);
    c.setText(F::Quotazione, quotazione);
    c.setText(F::Descrizione, descrizione);
    c.setText(F::Valore, QStringLiteral("10 lire"));
    c.setMancolista(wanted);
    return c;
}

// A few cards, in the file's order; wanted as listed: 4, 2, 5, then 1 (no
// catalogue number).
QList<F> fewCards()
{
    return {
        card("", "Italia", "1946", "", "Democratica 1 lira"),
        card("SAS 13", "San Marino", "1903", "€ 45,00", "Veduta 2 c."),
        card("SAS 2", "Vaticano", "1929", "", "Conciliazione", false),
        card("SAS 2", "Regno d'Italia", "1901", "3,50", "Floreale 1 c."),
        card("UNI 1", "Italia", "1861", "1.200,00", "Effigie di Vittorio Emanuele II"),
    };
}

// The rows of fewCards() as the list gives them.
const QList<QStringList> kFewRows {
    { "SAS 2", "Regno d'Italia", "1901", "3,50", "Floreale 1 c." },
    { "SAS 13", "San Marino", "1903", "€ 45,00", "Veduta 2 c." },
    { "UNI 1", "Italia", "1861", "1.200,00", "Effigie di Vittorio Emanuele II" },
    { "", "Italia", "1946", "", "Democratica 1 lira" },
};

// `numbered` wanted cards "U1" to "U<numbered>" in a shuffled file order,
// a card not wanted after every tenth, and `unnumbered` wanted cards without
// a catalogue number ("Senza-1", ... as their description) at the file's
// start, where a list in the file's order would show them first.
QList<F> longList(int numbered, int unnumbered)
{
    QList<F> cards;
    for (int k = 1; k <= unnumbered; ++k)
        cards.append(card("", "Italia", "1950", "1,00", QStringLiteral("Senza-%1").arg(k)));
    for (int i = 0; i < numbered; ++i) {
        const int n = (i * 97) % numbered + 1; // 97 is prime to the counts used
        cards.append(
            card(QStringLiteral("U%1").arg(n), "Italia", "1961", "12,50", QStringLiteral("Francobollo %1").arg(n)));
        if (i % 10 == 9)
            cards.append(card(QStringLiteral("U%1").arg(n), "Francia", "1961", "", "Posseduto", false));
    }
    return cards;
}

QStringList longListOrder(int numbered, int unnumbered)
{
    QStringList out;
    for (int n = 1; n <= numbered; ++n)
        out.append(QStringLiteral("U%1").arg(n));
    for (int k = 1; k <= unnumbered; ++k)
        out.append(QStringLiteral("Senza-%1").arg(k));
    return out;
}

// A word of a PDF page as pdftotext -bbox places it, in points.
struct Word
{
    int page;
    QString text;
    QRectF box;
};

QList<Word> wordsOf(const QString &pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Word> words;
    int page = -1;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.append({ page, m.captured(5), QRectF(topLeft, bottomRight) });
    }
    return words;
}

qreal points(qreal mm)
{
    return mm * 72 / 25.4;
}

// The want-list window on the catalog "Prova" of a temporary program folder.
struct FairWindow
{
    TempProgramFolder folder;
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    QWidget opener;
    QString catalogPath;
    std::unique_ptr<TfrmMancolista_Euro_01> window;

    explicit FairWindow(const QList<F> &cards)
        : catalogPath(folder.file(QStringLiteral("Prova.fil")))
    {
        writeCards(catalogPath, cards);
        window = std::make_unique<TfrmMancolista_Euro_01>(&opener, catalogPath);
        window->show();
    }

    template <class T = QWidget> T *find(const QString &name) const { return window->findChild<T *>(name); }
    void click(const QString &button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    int listed() const { return find<QListView>(QStringLiteral("lstRecords"))->model()->rowCount(); }
};

QStringList linesOf(const QList<QStringList> &rows)
{
    QStringList out;
    for (const QStringList &row : rows)
        out.append(WantListReport::line(row));
    return out;
}

// The list's lines of recorded pages, in painting order.
QStringList printedLines(const QList<RecordingPrinter::Page> &pages)
{
    QStringList out;
    for (const RecordingPrinter::Page &page : pages) {
        for (const RecordingPrinter::Text &t : page.texts) {
            if (QFontInfo(t.font).fixedPitch() && !t.font.bold())
                out.append(t.text);
        }
    }
    return out;
}

} // namespace

class TestFairList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Formats::applyProcessWide(); }
    void lineOfACard_data();
    void lineOfACard();
    void pdfInTwoColumnsInCatalogueOrder();
    void everyPageHasItsHeader();
    void buttonsAsTheWindowsOwn_data();
    void buttonsAsTheWindowsOwn();
    void enterPressesAndEscCloses();
    void printShowsThePreview();
    void nothingToPrintOrSave_data();
    void nothingToPrintOrSave();
    void saveWritesEachFormat_data();
    void saveWritesEachFormat();
    void saveCancelledOrFailing();
};

void TestFairList::lineOfACard_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("line");

    QTest::newRow("fields in their columns, the value set right")
        << QStringList { "SAS 140a", "Italia", "1961", "12,50", "Floreale 10 c." }
        << "SAS 140a     Italia            1961         12,50 Floreale 10 c.";
    QTest::newRow("long fields cut at their width")
        << QStringList { "Sassone 1234567", "Repubblica di San Marino", "1950-1955 circa", "€ 1.200.000,00",
                         "Conciliazione fra la Santa Sede e lo Stato italiano" }
        << "Sassone 1234 Repubblica di San 1950-19 € 1.200.00 Conciliazione fra la Santa Sede e lo Sta";
    QTest::newRow("empty fields keep the columns")
        << QStringList { "", "", "", "", "Senza numero" } << QString(50, u' ') + "Senza numero";
    QTest::newRow("no blanks after the last field")
        << QStringList { "UNI 1", "Italia", "1961", "5,00", "" } << "UNI 1        Italia            1961          5,00";
    QTest::newRow("the column names") << kHeaders << kCaptions;
}

void TestFairList::lineOfACard()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, line);
    QCOMPARE(WantListReport::line(cells), line);
    QVERIFY(line.size() <= 90);
}

// Through a PDF file, as the desktop's print dialog writes one, read back
// with pdftotext: the entries run down the left column, then the right one
// from the same height, then the next page, in catalogue order with the
// cards without a number last; every page has the catalog's name and the
// date in its top bar.
void TestFairList::pdfInTwoColumnsInCatalogueOrder()
{
    const int numbered = 250;
    const int unnumbered = 3;
    TempProgramFolder folder;
    const QString catalog = folder.file(QStringLiteral("Prova.fil"));
    QVERIFY(writeCards(catalog, longList(numbered, unnumbered)));
    WantListRows rows;
    QVERIFY(rows.read(catalog));
    Report report(WantListReport::templatePath());
    WantListReport::fill(report, QStringLiteral("Prova"), rows, kPrintedAt);
    const QString pdf = folder.file(QStringLiteral("mancolista.pdf"));
    QCOMPARE(pdfPageCount(printToPdf(report, pdf)), 3); // 253 entries, 110 a page

    // A program of the building machine, not of a Windows build's test run.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const QList<Word> words = wordsOf(pdf);
    QVERIFY(!words.isEmpty());
    static const QRegularExpression entry(QStringLiteral("^(U\\d+|Senza-\\d)$"));
    const qreal middle = points(297) / 2;
    QList<Word> entries;
    for (int page = 0; page < 3; ++page) {
        QStringList top;
        for (const Word &w : words) {
            if (w.page == page && w.box.bottom() < points(10 + 6.5))
                top.append(w.text);
        }
        QCOMPARE(top,
                 (QStringList { "Mancolista", "del", "catalogo", "Prova", "Stampa", "eseguita", "in", "data",
                                "14/03/2025" }));
    }
    for (const Word &w : words) {
        if (!entry.match(w.text).hasMatch())
            continue;
        entries.append(w);
        // A catalogue number starts its column.
        if (w.text.startsWith(u'U'))
            QVERIFY2(qAbs(w.box.left() - points(w.box.left() < middle ? kLeftColumn : kRightColumn)) < 1,
                     qPrintable(QStringLiteral("%1 at %2 pt").arg(w.text).arg(w.box.left())));
    }
    std::stable_sort(entries.begin(), entries.end(), [middle](const Word &a, const Word &b) {
        const bool aRight = a.box.left() > middle, bRight = b.box.left() > middle;
        if (a.page != b.page)
            return a.page < b.page;
        return aRight != bRight ? bRight : a.box.top() < b.box.top();
    });
    QStringList order;
    for (const Word &w : entries)
        order.append(w.text);
    QCOMPARE(order, longListOrder(numbered, unnumbered));

    // The first page is full: 55 entries a column, both starting at the
    // same height; the last page holds the rest in its left column.
    const auto onPage = [&entries, middle](int page, bool right) {
        QList<Word> out;
        for (const Word &w : entries) {
            if (w.page == page && (w.box.left() > middle) == right)
                out.append(w);
        }
        return out;
    };
    QCOMPARE(onPage(0, false).size(), kColumnLines);
    QCOMPARE(onPage(0, true).size(), kColumnLines);
    QVERIFY(qAbs(onPage(0, false).first().box.top() - onPage(0, true).first().box.top()) < 0.1);
    QCOMPARE(onPage(2, false).size(), numbered + unnumbered - 4 * kColumnLines);
    QVERIFY(onPage(2, true).isEmpty());
}

// Every page: the bar with the catalog's name and the date, the column
// names over both columns, and the lines in a monospaced font at their
// column, one pitch apart, cut at the column's edge.
void TestFairList::everyPageHasItsHeader()
{
    TempProgramFolder folder;
    const QString catalog = folder.file(QStringLiteral("Prova.fil"));
    QVERIFY(writeCards(catalog, longList(250, 0)));
    WantListRows rows;
    QVERIFY(rows.read(catalog));
    Report report(WantListReport::templatePath());
    WantListReport::fill(report, QStringLiteral("Prova"), rows, kPrintedAt);
    RecordingPrinter printer;
    record(report, printer);
    QCOMPARE(printer.pages().size(), 3);
    QVERIFY(printer.pageLayout().orientation() == QPageLayout::Landscape);

    QStringList expected;
    for (qsizetype i = 0; i < rows.size(); ++i)
        expected.append(WantListReport::line(rows.row(i)));
    QCOMPARE(printedLines(printer.pages()), expected);
    QCOMPARE(expected.first(), QString("U1           Italia            1961         12,50 Francobollo 1"));

    for (const RecordingPrinter::Page &page : printer.pages()) {
        const RecordingPrinter::Text *title = RecordingPrinter::find(page, kTitle);
        QVERIFY(title);
        QVERIFY(title->font.bold());
        QCOMPARE(title->color, QColor(Qt::white));
        QVERIFY(qAbs(textBox(printer, *title).left() - 12) < 0.2);
        const RecordingPrinter::Text *date = RecordingPrinter::find(page, kDateLine);
        QVERIFY(date);
        QVERIFY(qAbs(textBox(printer, *date).right() - (10 + 185 + 90)) < 0.2);
        QList<qreal> captions;
        int lineNumber = 0;
        for (const RecordingPrinter::Text &t : page.texts) {
            const QRectF box = textBox(printer, t);
            if (t.text == kCaptions) {
                QVERIFY(t.font.bold());
                captions.append(box.left());
                continue;
            }
            if (!QFontInfo(t.font).fixedPitch())
                continue;
            QCOMPARE(QFontInfo(t.font).family(), QStringLiteral("Liberation Mono"));
            QCOMPARE(t.font.pointSizeF(), 7.0);
            const bool right = box.left() > 100;
            QVERIFY(qAbs(box.left() - (right ? kRightColumn : kLeftColumn)) < 0.05);
            const int row = lineNumber++ % kColumnLines;
            const qreal top = printer.mm(t.baseline.y() - t.ascent);
            QVERIFY2(qAbs(top - (kFirstLineTop + row * kLinePitch)) < 0.05, qPrintable(t.text));
            QVERIFY(qAbs(printer.mm(t.clip).width() - 134) < 0.05);
            QVERIFY(box.right() < (right ? kRightColumn : kLeftColumn) + 134);
        }
        std::sort(captions.begin(), captions.end());
        QCOMPARE(captions.size(), 2);
        QVERIFY(qAbs(captions[0] - kLeftColumn) < 0.05);
        QVERIFY(qAbs(captions[1] - kRightColumn) < 0.05);
    }
}

void TestFairList::buttonsAsTheWindowsOwn_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::newRow("print") << "btnStampaFiera"
                           << "Stampa per la fiera"
                           << "Stampa per la fiera l'elenco compatto della mancolista, in ordine di catalogo, su due "
                              "colonne.";
    QTest::newRow("save") << "btnSalvaFiera"
                          << "Salva per la fiera…"
                          << "Salva per la fiera l'elenco della mancolista, in ordine di catalogo, in un file XLSX, "
                             "ODS o CSV.";
}

// Push buttons like "Stampa" and "Chiudi", in their row, with a picture and
// the hint; "Stampa" and "Chiudi" keep their places.
void TestFairList::buttonsAsTheWindowsOwn()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    FairWindow f(fewCards());
    auto *b = f.find<QPushButton>(button);
    QVERIFY(b);
    auto *stampa = f.find<QPushButton>(QStringLiteral("btnStampa"));
    QCOMPARE(stampa->geometry(), QRect(675, 488, 150, 30));
    QCOMPARE(f.find<QPushButton>(QStringLiteral("btnChiudi"))->geometry(), QRect(8, 488, 150, 30));
    QCOMPARE(f.window->size(), QSize(862, 560));

    QCOMPARE(b->text(), text);
    QCOMPARE(b->statusTip(), hint);
    QCOMPARE(b->accessibleName(), hint.chopped(1));
    QVERIFY(!b->icon().isNull());
    QCOMPARE(b->icon().pixmap(b->iconSize()).size(), QSize(18, 18));
    QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!b->autoDefault() && !b->isDefault());
    QCOMPARE(b->font(), stampa->font());
    QCOMPARE(b->y(), stampa->y());
    QCOMPARE(b->height(), stampa->height());
    QVERIFY(b->isVisible() && b->isEnabled());
    QVERIFY(b->focusPolicy() & Qt::TabFocus);
    QVERIFY(b->fontMetrics().horizontalAdvance(text) + b->iconSize().width() < b->width() - 16);
    QWidget *panel = b->parentWidget();
    QVERIFY(panel->rect().contains(b->geometry()));
    for (QWidget *other : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != b && other->isVisible())
            QVERIFY2(!other->geometry().intersects(b->geometry()), qPrintable(other->objectName()));
    }
}

// Enter on a focused button presses it, as everywhere in the program; Esc
// closes the window.
void TestFairList::enterPressesAndEscCloses()
{
    FairWindow f(fewCards());
    PrintRecorder printer;
    QApplication::setActiveWindow(f.window.get());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto *stampa = f.find<QPushButton>(QStringLiteral("btnStampaFiera"));
    stampa->setFocus(Qt::TabFocusReason);
    QTest::keyClick(stampa, Qt::Key_Return);
    QCOMPARE(printer.requests().size(), 1);
    auto *salva = f.find<QPushButton>(QStringLiteral("btnSalvaFiera"));
    salva->setFocus(Qt::TabFocusReason);
    QTest::keyClick(salva, Qt::Key_Enter);
    QCOMPARE(f.dialogs.asked().size(), 1);
    QVERIFY(f.messages.shown().isEmpty());
    QTest::keyClick(salva, Qt::Key_Escape);
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.window->result(), int(QDialog::Rejected));
}

// The preview shows the list at once, in landscape, read afresh from the
// catalog; the window stays as it was.
void TestFairList::printShowsThePreview()
{
    FairWindow f(fewCards());
    const ScopedHandler<Clock> clock([] { return kPrintedAt; });
    PrintRecorder printer;
    f.click(QStringLiteral("btnStampaFiera"));
    QCOMPARE(printer.requests().size(), 1);
    const PrintRecorder::Request &request = printer.requests().first();
    QVERIFY(request.preview);
    QVERIFY(request.landscape);
    QCOMPARE(request.pages.size(), 1);
    QCOMPARE(printedLines(request.pages), linesOf(kFewRows));
    QVERIFY(RecordingPrinter::find(request.pages.first(), kTitle));
    QVERIFY(RecordingPrinter::find(request.pages.first(), kDateLine));
    QVERIFY(f.messages.shown().isEmpty());
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.listed(), 4);
}

void TestFairList::nothingToPrintOrSave_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("message");
    const QString accessFailure
        = QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                         "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
                         "programma.");
    QTest::newRow("print, no card wanted")
        << "btnStampaFiera" << true << "Stampa non applicabile: la mancolista non contiene nessuna scheda.";
    QTest::newRow("save, no card wanted")
        << "btnSalvaFiera" << true << "Salvataggio non applicabile: la mancolista non contiene nessuna scheda.";
    QTest::newRow("print, catalog unreadable") << "btnStampaFiera" << false << accessFailure;
    QTest::newRow("save, catalog unreadable") << "btnSalvaFiera" << false << accessFailure;
}

// Nothing to list: a plain message, as the window's find says so, and
// neither preview nor file dialog.
void TestFairList::nothingToPrintOrSave()
{
    QFETCH(QString, button);
    QFETCH(bool, readable);
    QFETCH(QString, message);
    FairWindow f({ card("SAS 1", "Italia", "1950", "", "Posseduto", false) });
    if (!readable) {
        QVERIFY(QFile::remove(f.catalogPath));
        QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("Prova.fil")));
    }
    PrintRecorder printer;
    f.click(button);
    QCOMPARE(f.messages.texts(), QStringList { message });
    QCOMPARE(f.messages.shown().first().kind, MessageBox::Plain);
    QVERIFY(printer.requests().isEmpty());
    QVERIFY(f.dialogs.asked().isEmpty());
    QVERIFY(f.window->isVisible());
}

void TestFairList::saveWritesEachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("csv") << "fiera.csv";
    QTest::newRow("ods") << "fiera.ods";
    QTest::newRow("xlsx") << "fiera.xlsx";
}

// The file read back by the program's own readers: the column names, then
// the wanted cards in catalogue order.
void TestFairList::saveWritesEachFormat()
{
    QFETCH(QString, name);
    FairWindow f(fewCards());
    const QString path = f.folder.file(name);
    f.dialogs.answer(path);
    f.click(QStringLiteral("btnSalvaFiera"));
    QCOMPARE(f.dialogs.asked().size(), 1);
    QCOMPARE(f.dialogs.asked()[0].kind, FileDialog::Save);
    QCOMPARE(f.dialogs.asked()[0].caption, QString("Salva la mancolista come"));
    QCOMPARE(f.dialogs.asked()[0].filter, Sheets::saveFilter());
    QCOMPARE(f.messages.texts(),
             QStringList { "La mancolista è stata salvata nel file " + QDir::toNativeSeparators(path) + "." });
    QCOMPARE(f.messages.shown().first().kind, MessageBox::Information);

    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    QVERIFY(reader->open(path));
    QList<QStringList> read;
    QStringList cells;
    while (reader->readRow(cells)) {
        cells.resize(WantListRows::ColumnCount);
        read.append(cells);
    }
    QVERIFY(reader->errorString().isEmpty());
    QCOMPARE(read, QList<QStringList> { kHeaders } + kFewRows);
    QVERIFY(f.window->isVisible());
}

// Cancelled in the dialog, nothing is written; a file that cannot be made
// says so.
void TestFairList::saveCancelledOrFailing()
{
    FairWindow f(fewCards());
    const QStringList before = QDir(f.folder.path()).entryList(QDir::Files | QDir::Hidden);
    f.click(QStringLiteral("btnSalvaFiera"));
    QCOMPARE(f.dialogs.asked().size(), 1);
    QVERIFY(f.messages.shown().isEmpty());
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files | QDir::Hidden), before);

    f.dialogs.answer(f.folder.file(QStringLiteral("manca/fiera.xlsx")));
    f.click(QStringLiteral("btnSalvaFiera"));
    QCOMPARE(f.messages.texts(),
             QStringList { "Attenzione: il sistema non permette di salvare il file.\n\r\n\r"
                           "Accertarsi che il file non sia già aperto in un altro programma." });
    QCOMPARE(f.messages.shown().first().kind, MessageBox::Warning);
    QVERIFY(!QFileInfo::exists(f.folder.file(QStringLiteral("manca"))));
}

VELBANO_TEST_MAIN(TestFairList)
#include "tst_fairlist.moc"
