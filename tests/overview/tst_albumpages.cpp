// Album pages printed from chosen cards: how many pages a number of cards
// takes in each layout, a page for each country and period, the titles, the
// captions under the photos and the empty frames, the footer, read back from
// a PDF file, and the photos at their own proportions on the page.

#include "desktop/Formats.h"
#include "overview/AlbumPages.h"
#include "print/PrintingSupport.h"
#include "storage/PhotoStore.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const QDateTime kAlbumPrintedAt(QDate(2025, 3, 14), QTime(9, 5, 7));
const QString kCatalog = QStringLiteral("Prova");

AlbumCard albumCard(qint64 position, const QString &country, const QString &period, const QString &catalogue,
                    const QString &value = QString(), const QString &year = QString())
{
    return { position, country, period, catalogue, value, year };
}

// Cards numbered from 1 in groups of the given sizes, group k being
// "Paese <k>" of the period "Periodo <k>".
QList<AlbumCard> groupedCards(const QList<int> &groupSizes)
{
    QList<AlbumCard> cards;
    for (int g = 0; g < groupSizes.size(); ++g) {
        for (int i = 0; i < groupSizes[g]; ++i)
            cards.append(albumCard(cards.size() + 1, QStringLiteral("Paese %1").arg(g + 1),
                                   QStringLiteral("Periodo %1").arg(g + 1), QStringLiteral("SAS %1").arg(i + 1)));
    }
    return cards;
}

// The card's photo in the photo folder: a JPEG of one colour.
bool writePhoto(qint64 position, const QSize &size, const QColor &colour)
{
    if (!PhotoStore::ensureFolder())
        return false;
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(colour);
    return photo.save(PhotoStore::filePath(kCatalog, QString::number(position)), "JPG", 95);
}

bool printPdf(const AlbumPages &pages, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    pages.setUpPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return pages.paint(&printer);
}

// The text of every page, as pdftotext lays it out.
QStringList pdfTexts(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(
        QStringLiteral("pdftotext"),
        { QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), path, QStringLiteral("-") });
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

constexpr int kAlbumDpi = 150;

QImage renderAlbumPage(const AlbumPages &pages, int page)
{
    return renderSheet(false, kAlbumDpi, [&pages, page](QPainter &painter) { pages.paintPage(painter, page); });
}

// The smallest rectangle around the pixels near `colour` (JPEG shifts a
// colour a little), in pixels.
QRect inkOf(const QImage &image, const QColor &colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qAbs(qRed(p) - colour.red()) < 40 && qAbs(qGreen(p) - colour.green()) < 40
                && qAbs(qBlue(p) - colour.blue()) < 40)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QRectF pixelsOf(const QRectF &mm)
{
    const qreal scale = kAlbumDpi / 25.4;
    return { mm.x() * scale, mm.y() * scale, mm.width() * scale, mm.height() * scale };
}

} // namespace

class TestAlbumPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Formats::applyProcessWide(); }
    void pagesForCardsAndGroups_data();
    void pagesForCardsAndGroups();
    void pdfTitlesCaptionsAndFooter();
    void photosKeepTheirProportions_data();
    void photosKeepTheirProportions();
    void cardWithoutPhotoGetsAnEmptyFrame();
    void photosDecodedForTheirCell_data();
    void photosDecodedForTheirCell();
};

void TestAlbumPages::pagesForCardsAndGroups_data()
{
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("firstCards"); // the position of each page's first card

    QTest::newRow("no cards") << QList<int> {} << 2 << 3 << 0 << QList<int> {};
    QTest::newRow("one card at 2 x 3") << QList<int> { 1 } << 2 << 3 << 1 << QList<int> { 1 };
    QTest::newRow("six cards fill a page at 2 x 3") << QList<int> { 6 } << 2 << 3 << 1 << QList<int> { 1 };
    QTest::newRow("seven cards at 2 x 3") << QList<int> { 7 } << 2 << 3 << 2 << QList<int> { 1, 7 };
    QTest::newRow("twelve cards at 2 x 3") << QList<int> { 12 } << 2 << 3 << 2 << QList<int> { 1, 7 };
    QTest::newRow("twelve cards fill a page at 3 x 4") << QList<int> { 12 } << 3 << 4 << 1 << QList<int> { 1 };
    QTest::newRow("25 cards at 3 x 4") << QList<int> { 25 } << 3 << 4 << 3 << QList<int> { 1, 13, 25 };
    QTest::newRow("25 cards at 2 x 3") << QList<int> { 25 } << 2 << 3 << 5 << QList<int> { 1, 7, 13, 19, 25 };
    QTest::newRow("two small groups never share a page") << QList<int> { 2, 3 } << 3 << 4 << 2 << QList<int> { 1, 3 };
    QTest::newRow("a group's last page, then the next group")
        << QList<int> { 7, 1, 6 } << 2 << 3 << 4 << QList<int> { 1, 7, 8, 9 };
    QTest::newRow("groups at 3 x 4") << QList<int> { 13, 12, 1 } << 3 << 4 << 4 << QList<int> { 1, 13, 14, 26 };
}

void TestAlbumPages::pagesForCardsAndGroups()
{
    QFETCH(QList<int>, groups);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(QList<int>, firstCards);

    TempProgramFolder folder;
    const AlbumPages album(kCatalog, groupedCards(groups), { columns, rows }, kAlbumPrintedAt);
    QCOMPARE(album.pageCount(), pages);
    QList<int> firsts;
    for (qsizetype page = 0; page < album.pageCount(); ++page) {
        const QList<AlbumCard> on = album.cardsOn(page);
        QVERIFY(!on.isEmpty());
        QVERIFY(on.size() <= columns * rows);
        firsts.append(int(on.first().position));
        // One country and period a page, named in its title.
        for (const AlbumCard &card : on)
            QCOMPARE(album.title(page), card.country + QStringLiteral(" - ") + card.period);
    }
    QCOMPARE(firsts, firstCards);
    if (pages == 0)
        return;
    const QString pdf = folder.file(QStringLiteral("album.pdf"));
    QVERIFY(printPdf(album, pdf));
    QCOMPARE(pdfPageCount(readBytes(pdf)), pages);
}

// Two groups, a photo for some cards: every page's title, each card's
// caption on its page (a card without a photo too), and the footer with the
// catalog's name, the page's number and the date.
void TestAlbumPages::pdfTitlesCaptionsAndFooter()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    TempProgramFolder folder;
    const QList<AlbumCard> cards {
        albumCard(1, "Italia", "Regno", "SAS 2", "3,50", "1901"),
        albumCard(2, "Italia", "Regno", "SAS 13", "€ 45,00", "1903"),
        albumCard(3, "Italia", "Regno", "SAS 140a", "", "1910"),
        albumCard(4, "San Marino", "", "UNI 1", "1.200,00", ""),
        albumCard(5, "San Marino", "", "UNI 5", "12,50", "1961"),
    };
    QVERIFY(writePhoto(1, { 300, 200 }, Qt::red));
    QVERIFY(writePhoto(4, { 200, 300 }, Qt::blue));
    const AlbumPages album(kCatalog, cards, { 2, 3 }, kAlbumPrintedAt);
    QCOMPARE(album.pageCount(), 2);
    const QString pdf = folder.file(QStringLiteral("album.pdf"));
    QVERIFY(printPdf(album, pdf));
    const QStringList pages = pdfTexts(pdf);
    QCOMPARE(pages.size(), 2);

    const auto lines = [](const QString &page) {
        QStringList out;
        for (const QString &line : page.split(u'\n')) {
            if (!line.trimmed().isEmpty())
                out.append(line.simplified());
        }
        return out;
    };
    const QStringList first = lines(pages[0]), second = lines(pages[1]);
    QCOMPARE(first.first(), QStringLiteral("Italia - Regno"));
    QCOMPARE(second.first(), QStringLiteral("San Marino"));
    for (const QString &caption : QStringList { "SAS 2", "Quotazione 3,50 - Anno 1901", "SAS 13",
                                                "Quotazione € 45,00 - Anno 1903", "SAS 140a", "Anno 1910" })
        QVERIFY2(pages[0].contains(caption), qPrintable(caption));
    for (const QString &caption :
         QStringList { "UNI 1", "Quotazione 1.200,00", "UNI 5", "Quotazione 12,50 - Anno 1961" })
        QVERIFY2(pages[1].contains(caption), qPrintable(caption));
    QVERIFY(!pages[0].contains(QStringLiteral("UNI")));
    QVERIFY(!pages[1].contains(QStringLiteral("SAS")));
    QCOMPARE(first.last(), QStringLiteral("Catalogo Prova Pagina 1 di 2 Stampa eseguita in data 14/03/2025"));
    QCOMPARE(second.last(), QStringLiteral("Catalogo Prova Pagina 2 di 2 Stampa eseguita in data 14/03/2025"));
}

void TestAlbumPages::photosKeepTheirProportions_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");

    QTest::newRow("wide at 2 x 3") << QSize(400, 200) << 2 << 3;
    QTest::newRow("tall at 2 x 3") << QSize(150, 300) << 2 << 3;
    QTest::newRow("square at 3 x 4") << QSize(240, 240) << 3 << 4;
    QTest::newRow("long strip at 3 x 4") << QSize(600, 100) << 3 << 4;
    QTest::newRow("tall at 3 x 4") << QSize(200, 320) << 3 << 4;
}

// The photo fills its cell's photo area along one side, centred, at its
// own proportions, wherever its cell stands on the page.
void TestAlbumPages::photosKeepTheirProportions()
{
    QFETCH(QSize, photo);
    QFETCH(int, columns);
    QFETCH(int, rows);

    TempProgramFolder folder;
    const QColor colour(0, 160, 0);
    // The last cell of a full page: its place counts as much as its size.
    const int cells = columns * rows;
    QList<AlbumCard> cards = groupedCards({ cells });
    QVERIFY(writePhoto(cells, photo, colour));
    const AlbumPages album(kCatalog, cards, { columns, rows }, kAlbumPrintedAt);
    QCOMPARE(album.pageCount(), 1);
    const QRect ink = inkOf(renderAlbumPage(album, 0), colour);
    QVERIFY(!ink.isEmpty());

    const QRectF cell = pixelsOf(album.cellMm(cells - 1));
    QVERIFY2(cell.contains(QRectF(ink)), "the photo stays in its cell");
    const qreal expected = qreal(photo.width()) / photo.height();
    const qreal measured = qreal(ink.width()) / ink.height();
    QVERIFY2(
        qAbs(measured - expected) / expected < 0.04,
        qPrintable(
            QStringLiteral("%1 x %2 pixels printed, %3 expected").arg(ink.width()).arg(ink.height()).arg(expected)));
    // Fitted: as wide as the cell allows, or as tall, less room for the
    // caption; centred across.
    const qreal widthShare = ink.width() / cell.width(), heightShare = ink.height() / cell.height();
    QVERIFY2(qMax(widthShare, heightShare) > 0.75, qPrintable(QString::number(qMax(widthShare, heightShare))));
    QVERIFY(qAbs(ink.center().x() - cell.center().x()) < 3);
}

// A card without a photo (none in the folder, or a file that is no picture)
// keeps its caption under a frame of the photo's place: no photo's colour
// there, only the frame's grey.
void TestAlbumPages::cardWithoutPhotoGetsAnEmptyFrame()
{
    TempProgramFolder folder;
    QVERIFY(writePhoto(1, { 300, 300 }, Qt::red));
    QVERIFY(PhotoStore::ensureFolder());
    QFile broken(PhotoStore::filePath(kCatalog, u"3"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();
    const QList<AlbumCard> cards {
        albumCard(1, "Italia", "Regno", "SAS 1"),
        albumCard(2, "Italia", "Regno", "SAS 2", "5,00", "1902"),
        albumCard(3, "Italia", "Regno", "SAS 3", "6,00", "1903"),
    };
    const AlbumPages album(kCatalog, cards, { 2, 3 }, kAlbumPrintedAt);
    const QImage page = renderAlbumPage(album, 0);
    QVERIFY(!inkOf(page, Qt::red).isEmpty());
    for (int index : { 1, 2 }) {
        const QRect cell = pixelsOf(album.cellMm(index)).toAlignedRect();
        const QImage inside = page.copy(cell);
        QVERIFY(inkOf(inside, Qt::red).isEmpty());
        const QRect frame = inkOf(inside, QColor(0xA0, 0xA0, 0xA0));
        QVERIFY2(frame.width() > cell.width() * 0.8 && frame.height() > cell.height() * 0.6,
                 qPrintable(QStringLiteral("frame %1 x %2").arg(frame.width()).arg(frame.height())));
    }

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const QString pdf = folder.file(QStringLiteral("album.pdf"));
    QVERIFY(printPdf(album, pdf));
    const QStringList texts = pdfTexts(pdf);
    QCOMPARE(texts.size(), 1);
    for (const QString &caption :
         QStringList { "SAS 2", "Quotazione 5,00 - Anno 1902", "SAS 3", "Quotazione 6,00 - Anno 1903" })
        QVERIFY2(texts[0].contains(caption), qPrintable(caption));
}

void TestAlbumPages::photosDecodedForTheirCell_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("preview");

    QTest::newRow("large photo on paper at 2 x 3") << QSize(3000, 2000) << 2 << 3 << false;
    QTest::newRow("large photo on paper at 3 x 4") << QSize(1600, 2400) << 3 << 4 << false;
    QTest::newRow("small photo never enlarged") << QSize(200, 100) << 2 << 3 << false;
    QTest::newRow("large photo in the preview") << QSize(3000, 2000) << 2 << 3 << true;
}

// On paper a photo is decoded at 300 dpi for its cell, whatever its own
// size, and never enlarged; in the preview, which keeps its pages, at 150.
void TestAlbumPages::photosDecodedForTheirCell()
{
    QFETCH(QSize, photo);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(bool, preview);

    TempProgramFolder folder;
    QVERIFY(writePhoto(2, photo, Qt::red));
    const AlbumPages album(kCatalog, groupedCards({ 3 }), { columns, rows }, kAlbumPrintedAt);
    RecordingPrinter printer;
    album.setUpPrinter(printer);
    if (preview) {
        // The preview records each page as a picture of its painting.
        QPicture page;
        {
            QPainter painter(&page);
            album.paintPage(painter, 0);
        }
        QPainter painter(&printer);
        page.play(&painter);
    } else {
        QVERIFY(album.paint(&printer));
    }
    QCOMPARE(printer.pages().size(), 1);
    const QList<RecordingPrinter::Picture> &pictures = printer.pages().first().pictures;
    QCOMPARE(pictures.size(), 1);
    const qreal dpi = preview ? AlbumPages::kPreviewPhotoDpi : 300;
    const QSize bound = (album.photoAreaMm(1).size() * dpi / 25.4).toSize();
    const QSize expected = photo.width() <= bound.width() && photo.height() <= bound.height()
        ? photo
        : photo.scaled(bound, Qt::KeepAspectRatio);
    const QSize decoded = pictures.first().image.size();
    QVERIFY2(qAbs(decoded.width() - expected.width()) <= 2 && qAbs(decoded.height() - expected.height()) <= 2,
             qPrintable(QStringLiteral("%1 x %2 decoded, %3 x %4 expected")
                            .arg(decoded.width())
                            .arg(decoded.height())
                            .arg(expected.width())
                            .arg(expected.height())));
}

VELBANO_TEST_MAIN(TestAlbumPages)
#include "tst_albumpages.moc"
