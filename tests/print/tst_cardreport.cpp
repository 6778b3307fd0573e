// The card page as printed: every object's text in its box at its place,
// the picture, the boxes, an empty card, texts printed literally and cut at
// the object's edge, the printing line, fonts and the PDF file.

#include "desktop/Formats.h"
#include "editor/EditorSupport.h"
#include "print/CardReport.h"
#include "print/PrintingSupport.h"
#include "print/Report.h"
#include "storage/Text.h"
#include "support/TestMain.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The euro sign: vector shapes where Qt Svg draws it, a picture of its own
// where the build rendered it ahead.
constexpr int kDrawnAsPictures = VELBANO_HAS_SVG ? 0 : 1;

// The moment used by every print here that is not given its own. kPrintingLine is what the card
// must show for it: day, month, hours, minutes and seconds each take two digits, so 9:05:07 on 14
// March prints as 14/03/2025 and 09:05:07.
const QDateTime kPrintedAt(QDate(2025, 3, 14), QTime(9, 5, 7));
const QString kPrintingLine = QStringLiteral("Stampa eseguita in data 14/03/2025 alle ore 09:05:07");

// The 25 value objects in the order the card fills them; each is filled
// from the catalog window's control of the same name.
const QStringList kFields = {
    "txtDescrizione",  "txtValore",      "txtNazione",    "txtAnno",       "txtStamperia",
    "txtPeriodo",      "txtTiratura",    "txtTipologia",  "txtCarta",      "txtQuotazione",
    "txtVignetta",     "txtBozzettista", "txtCatalogo",   "txtLuogo",      "txtColori",
    "txtDentellatura", "txtPossessore",  "txtSerie",      "txtTimbro",     "txtConservazione",
    "txtRarita",       "txtForma",       "txtDimensioni", "txtCentratura", "txtNote",
};

// The field grid: eleven rows, left and right value objects.
const char *const kGrid[11][2] = {
    { "txtValore", "txtNazione" },        { "txtAnno", "txtStamperia" },       { "txtPeriodo", "txtTiratura" },
    { "txtTipologia", "txtCarta" },       { "txtVignetta", "txtBozzettista" }, { "txtCatalogo", "txtLuogo" },
    { "txtColori", "txtDentellatura" },   { "txtSerie", "txtTimbro" },         { "txtConservazione", "txtForma" },
    { "txtDimensioni", "txtCentratura" }, { "txtPossessore", "txtRarita" },
};
// Laid out like kGrid: kCaptions[r][side] is printed at the top of row r (103 + 14r), and the
// value object kGrid[r][side] sits 6 mm below it.
const char *const kCaptions[11][2] = {
    { "VALORE FACCIALE:", "STATO EMITTENTE:" },
    { "ANNO EMISSIONE:", "STAMPERIA:" },
    { "PERIODO DI CIRCOLAZIONE:", "TIRATURA:" },
    { "TIPOLOGIA:", "CARTA:" },
    { "VIGNETTA:", "BOZZETTISTA:" },
    { "CATALOGO:", "LUOGO DI CONSERVAZIONE:" },
    { "COLORI:", "DENTELLATURA:" },
    { "SERIE:", "TIMBRO:" },
    { "STATO DI CONSERVAZIONE:", "FORMA:" },
    { "DIMENSIONI:", "CENTRATURA:" },
    { "POSSESSORE:", "RARITA':" },
};

// Returns the value object's expected place as left, top, width and height. For grid objects, the
// left column starts at 2 and the right at 98, 6 mm under the row's caption. For example,
// txtTimbro is in row 7, side 1, so it gives {98, 207, 89.6, 4}. Any name not in the grid and not
// the description or the quotation falls through to the notes place.
Place valuePlace(const QString &name)
{
    for (int r = 0; r < 11; ++r) {
        for (int side = 0; side < 2; ++side) {
            if (name == QLatin1String(kGrid[r][side]))
                return { side == 0 ? 2.0 : 98.0, 103.0 + 14 * r + 6, 89.6, 4.0 };
        }
    }
    if (name == QLatin1String("txtDescrizione"))
        return { 3.0, 5.9, 184.0, 4.8 };
    if (name == QLatin1String("txtQuotazione"))
        return { 99.0, 93.8, 40.8, 5.0 };
    return { 2.0, 264.0, 185.9, 4.0 }; // txtNote
}

// Every kFields entry gets value(name), in kFields order. The photo defaults to a null image, and
// the sheet's photo is separate from the one printCard hands to fill, so callers pass the same
// image to both.
CardSheet sheetWith(const QString &catalogName, const std::function<QString(const QString &)> &value,
                    const QImage &photo = QImage())
{
    CardSheet sheet;
    sheet.catalogName = catalogName;
    for (const QString &name : kFields)
        sheet.fields.append({ name, value(name) });
    sheet.photo = CardPhoto(photo);
    return sheet;
}

// Blanks and control characters around every text, as a control may hold them.
QString valueOf(const QString &name)
{
    // mid(3) drops the three-letter prefix, so "txtAnno" gives " \tAnno di prova\t ". The tests
    // expect it printed as Text::trimmed makes it.
    return QStringLiteral(" \t%1 di prova\t ").arg(name.mid(3));
}

// Holds the report for as long as its recording is inspected. page() takes the first recorded
// page, so at least one page must have been recorded.
struct Printed
{
    std::unique_ptr<Report> report;
    RecordingPrinter printer;
    const RecordingPrinter::Page &page() const { return printer.pages().first(); }
};

// Loads the card template, fills it for the given moment, and records one print of it.
std::unique_ptr<Printed> printCard(const CardSheet &sheet, const QImage &photo, const QDateTime &at = kPrintedAt)
{
    auto printed = std::make_unique<Printed>();
    printed->report = std::make_unique<Report>(CardReport::templatePath());
    CardReport::fill(*printed->report, sheet, CardPhoto(photo), at);
    record(*printed->report, printed->printer);
    return printed;
}

// The text stands in its object: starting at its left edge (or centred in
// it), from its top (or centred), inside its height, and clipped to it.
void verifyInPlace(const RecordingPrinter &printer, const RecordingPrinter::Text &text, const Place &place,
                   bool centred = false, bool middle = false)
{
    // Both rectangles are in millimetres. Left and top may be off by 0.2 mm and the vertical
    // centre by 0.3 mm. The bottom may overshoot by only 0.05 mm. The clip must match the object
    // within 0.05 mm on every side, and that clip is what cuts a text longer than its object.
    const QRectF box = textBox(printer, text);
    const QRectF object = place.onSheet();
    if (centred)
        QVERIFY2(qAbs(box.center().x() - object.center().x()) < 0.2, qPrintable(text.text));
    else
        QVERIFY2(qAbs(box.left() - object.left()) < 0.2, qPrintable(text.text));
    if (middle)
        QVERIFY2(qAbs(box.center().y() - object.center().y()) < 0.3, qPrintable(text.text));
    else
        QVERIFY2(qAbs(box.top() - object.top()) < 0.2, qPrintable(text.text));
    QVERIFY2(box.bottom() <= object.bottom() + 0.05, qPrintable(text.text));
    const QRectF clip = printer.mm(text.clip);
    QVERIFY2(qAbs(clip.left() - object.left()) < 0.05 && qAbs(clip.right() - object.right()) < 0.05
                 && qAbs(clip.top() - object.top()) < 0.05 && qAbs(clip.bottom() - object.bottom()) < 0.05,
             qPrintable(text.text));
}

} // namespace

class TestCardReport : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs initTestCase once, before any test function, so every print below happens after
    // this call.
    void initTestCase() { Formats::applyProcessWide(); }

    void valuesStandInTheirBoxes_data();
    void valuesStandInTheirBoxes();
    void captionsAndFixedTexts_data();
    void captionsAndFixedTexts();
    void boxesAndPicture();
    void emptyCard();
    void literalAndCutTexts_data();
    void literalAndCutTexts();
    void printingLine_data();
    void printingLine();
    void printingTwiceGivesTheSamePage();
    void fontsResolveToTheirLookAlikes_data();
    void fontsResolveToTheirLookAlikes();
    void pdfCarriesItsFonts();
};

void TestCardReport::valuesStandInTheirBoxes_data()
{
    QTest::addColumn<QString>("object");
    for (const QString &name : kFields)
        QTest::newRow(qPrintable(name)) << name;
    // The catalog name has no entry in kFields. Its row is checked against its own place, {1, 0.6,
    // 188, 4}.
    QTest::newRow("catalog name") << QStringLiteral("txtNomeCatalogo");
}

void TestCardReport::valuesStandInTheirBoxes()
{
    QFETCH(QString, object);
    // The catalog name is given with blanks and a tab around it and must print as "Italia 1861".
    const auto printed = printCard(sheetWith(QStringLiteral("  Italia 1861 \t"), valueOf), QImage());
    const bool isName = object == QLatin1String("txtNomeCatalogo");
    const QString expected = isName ? QStringLiteral("Italia 1861") : Text::trimmed(valueOf(object));
    const RecordingPrinter::Text *text = RecordingPrinter::find(printed->page(), expected);
    QVERIFY2(text, qPrintable(RecordingPrinter::texts(printed->page()).join(QLatin1Char('|'))));
    const bool isDescription = object == QLatin1String("txtDescrizione");
    // Only the description is centred, both across and down. Every other value starts at its
    // object's left and top edges.
    verifyInPlace(printed->printer, *text, isName ? Place { 1.0, 0.6, 188.0, 4.0 } : valuePlace(object), isDescription,
                  isDescription);
    QCOMPARE(text->color, QColor(Qt::black));
    // Sizes are 10 points for the description, 11 for the quotation and 8 for every other value,
    // the catalog name included.
    const qreal points = isDescription ? 10 : object == QLatin1String("txtQuotazione") ? 11 : 8;
    QCOMPARE(text->font.pointSizeF(), points);
    QVERIFY(!text->font.bold());
}

void TestCardReport::captionsAndFixedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("centred");
    for (int r = 0; r < 11; ++r) {
        const double top = 103 + 14 * r;
        // Left captions are 74 mm wide, except in rows 7 to 9 (SERIE, STATO DI CONSERVAZIONE,
        // DIMENSIONI), which are 75. Right captions are always 86 mm wide from 97; row 3, for
        // example, has its top at 145.
        const double leftWidth = (r >= 7 && r <= 9) ? 75 : 74;
        QTest::newRow(kCaptions[r][0]) << QString::fromUtf8(kCaptions[r][0]) << 1.0 << top << leftWidth << 4.0 << false;
        QTest::newRow(kCaptions[r][1]) << QString::fromUtf8(kCaptions[r][1]) << 97.0 << top << 86.0 << 4.0 << false;
    }
    // These two fixed texts lie outside the grid. NOTE: is centred across its object but aligned
    // to its top.
    QTest::newRow("titImporto") << QStringLiteral("Quotazione:") << 61.0 << 93.8 << 28.8 << 5.0 << false;
    QTest::newRow("titRaccomandazioni") << QStringLiteral("NOTE:") << 2.0 << 258.0 << 185.8 << 4.2 << true;
}

void TestCardReport::captionsAndFixedTexts()
{
    QFETCH(QString, text);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, centred);
    // The values only fill the card; each row looks up its caption by its exact text.
    const auto printed = printCard(sheetWith(QStringLiteral("Italia"), valueOf), QImage());
    const RecordingPrinter::Text *found = RecordingPrinter::find(printed->page(), text);
    QVERIFY(found);
    verifyInPlace(printed->printer, *found, { left, top, width, height }, centred);
}

void TestCardReport::boxesAndPicture()
{
    // A 2:1 picture in an area 76 mm high is expected to come out 152 by 76 mm.
    const QImage photo = testPicture(400, 200, qRgb(0, 0, 0));
    const auto printed = printCard(sheetWith(QStringLiteral("Italia"), valueOf, photo), photo);
    const RecordingPrinter &printer = printed->printer;
    QCOMPARE(printer.pages().size(), 1);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);

    // Outlined in black, one 1/96 inch wide; filled only where a fill is given.
    const auto findBox = [&](const Place &place) -> const RecordingPrinter::Rect * {
        for (const RecordingPrinter::Rect &r : printed->page().rects) {
            const QRectF mm = printer.mm(r.rect);
            const QRectF want = place.onSheet();
            if (r.pen.isValid() && qAbs(mm.left() - want.left()) < 0.05 && qAbs(mm.top() - want.top()) < 0.05
                && qAbs(mm.width() - want.width()) < 0.05 && qAbs(mm.height() - want.height()) < 0.05)
                return &r;
        }
        return nullptr;
    };
    // A default QColor() means the box has no fill. The grid boxes added below start at 108 + 14r,
    // 1 mm above their value object at 109 + 14r, and are 6 mm high. Left boxes span 1 to 93 and
    // right boxes 97 to 189, so each value object lies inside its box.
    QList<QPair<Place, QColor>> boxes = {
        { { 1, 4.8, 188, 7 }, QColor(0xB0C4DE) },   { { 50, 92, 92, 8 }, QColor() },
        { { 1, 257, 188, 5.8 }, QColor(0xE6E6FA) }, { { 1, 263, 188, 6 }, QColor() },
        { { 1, 270, 188, 5.8 }, QColor(0xFFD700) },
    };
    for (int r = 0; r < 11; ++r) {
        boxes.append({ { 1, 108.0 + 14 * r, 92, 6 }, QColor() });
        boxes.append({ { 97, 108.0 + 14 * r, 92, 6 }, QColor() });
    }
    for (const auto &[place, fill] : boxes) {
        const RecordingPrinter::Rect *box = findBox(place);
        QVERIFY2(box, qPrintable(QStringLiteral("box at %1, %2").arg(place.left).arg(place.top)));
        QCOMPARE(box->pen, QColor(Qt::black));
        // 25.4 / 96 mm is about 0.265 mm, checked to within 0.001 mm.
        QVERIFY(qAbs(printer.mm(box->penWidth) - 25.4 / 96) < 1e-3);
        QCOMPARE(box->fill, fill);
    }

    // The photo fills the height of its area, proportions kept, centred,
    // on white; the euro sign is drawn in its square.
    QCOMPARE(printed->page().pictures.size(), 1 + kDrawnAsPictures);
    const RecordingPrinter::Picture &picture = printed->page().pictures.first();
    const QRectF target = printer.mm(picture.target);
    QVERIFY(qAbs(target.height() - 76) < 0.05);
    QVERIFY(qAbs(target.width() - 152) < 0.05);
    // The expected centre is 105, which is 10 added to 95, the middle of the 1 to 189 span. The
    // expected top is 10 added to 14.
    QVERIFY(qAbs(target.center().x() - (10 + 1 + 94)) < 0.05);
    QVERIFY(qAbs(target.top() - (10 + 14)) < 0.05);
    // The printed image must equal the source pixel for pixel once both are in RGB32.
    QCOMPARE(picture.image.convertToFormat(QImage::Format_RGB32), photo);
    QList<QRectF> euro = printed->page().shapes;
    if (kDrawnAsPictures)
        euro = { printed->page().pictures.last().target };
    // Without this check, an empty list would pass the loop below without testing anything.
    QVERIFY(!euro.isEmpty());
    for (const QRectF &shape : euro)
        QVERIFY(QRectF(102, 103.8, 5, 5).adjusted(-0.05, -0.05, 0.05, 0.05).contains(printer.mm(shape)));
}

void TestCardReport::emptyCard()
{
    // The catalog window's blank picture stands for a card without a photo.
    QImage blank(308, 308, QImage::Format_RGB32);
    blank.fill(qRgb(250, 250, 250));
    const auto printed = printCard(sheetWith(
                                       QStringLiteral("Italia"), [](const QString &) { return QString(); }, blank),
                                   blank);
    const QStringList texts = RecordingPrinter::texts(printed->page());
    // With every value empty, none of these four texts may appear on the page.
    QVERIFY(!texts.contains(QStringLiteral("Descrizione")));
    QVERIFY(!texts.contains(QStringLiteral("0,00")));
    QVERIFY(!texts.contains(QStringLiteral("NOME CATALOGO")));
    QVERIFY(!texts.contains(QStringLiteral("Data e ora stampa")));
    // The catalog name, 22 captions, "Quotazione:", "NOTE:" and the printing line.
    QCOMPARE(texts.size(), 26);
    QVERIFY(texts.contains(QStringLiteral("Italia")));
    QVERIFY(texts.contains(kPrintingLine));
    QCOMPARE(printed->page().pictures.size(), 1 + kDrawnAsPictures);
    // The near-white picture is still printed exactly as given, not left out.
    QCOMPARE(printed->page().pictures.first().image.convertToFormat(QImage::Format_RGB32), blank);
}

void TestCardReport::literalAndCutTexts_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("boxRight"); // the right edge of the box under the object, 0 for none
    // Brackets and tokens such as [DATE] or [Page#] must print literally. The long rows give
    // boxRight from the box grid: 93 is the left boxes' right edge (1 + 92), and 189 is the right
    // edge of the right boxes and of the description box (1 + 188).
    QTest::newRow("valuation in brackets") << QStringLiteral("txtQuotazione") << QStringLiteral("[50]") << 0.0;
    QTest::newRow("engine variables stay text")
        << QStringLiteral("txtNote") << QStringLiteral("Valutata [DATE] alle [TIME], pagina [Page#]") << 0.0;
    QTest::newRow("long value") << QStringLiteral("txtVignetta") << QString(120, QLatin1Char('W')) << 93.0;
    QTest::newRow("long right value") << QStringLiteral("txtTimbro")
                                      << QStringLiteral("Annullo ").repeated(20).trimmed() << 189.0;
    QTest::newRow("long description") << QStringLiteral("txtDescrizione") << QString(150, QLatin1Char('M')) << 189.0;
}

// A text prints as typed; one longer than its object starts at the object's
// left edge and is cut at its right edge, in its design font.
void TestCardReport::literalAndCutTexts()
{
    QFETCH(QString, object);
    QFETCH(QString, text);
    QFETCH(double, boxRight);
    // Only the object under test gets the text and every other value is empty, so find can match
    // only that object.
    const auto printed = printCard(
        sheetWith(QStringLiteral("Italia"), [&](const QString &name) { return name == object ? text : QString(); }),
        QImage());
    const RecordingPrinter::Text *found = RecordingPrinter::find(printed->page(), text);
    QVERIFY2(found, qPrintable(RecordingPrinter::texts(printed->page()).join(QLatin1Char('|'))));
    const Place place = valuePlace(object);
    const bool tooLong = boxRight > 0;
    // A description that is too long starts at the left edge instead of being centred, but it
    // stays centred down.
    verifyInPlace(printed->printer, *found, place, !tooLong && object == QLatin1String("txtDescrizione"),
                  object == QLatin1String("txtDescrizione"));
    // The font keeps its design size however long the text is; it is never shrunk to fit.
    QCOMPARE(found->font.pointSizeF(),
             object == QLatin1String("txtDescrizione")      ? 10.0
                 : object == QLatin1String("txtQuotazione") ? 11.0
                                                            : 8.0);
    if (!tooLong)
        return;
    // The unclipped text must run more than 10 mm past the object, so that the cut is actually put
    // to the test.
    QVERIFY(textBox(printed->printer, *found).right() > place.onSheet().right() + 10);
    // On paper: ink up to the object's right edge, nothing between it and
    // the box around it.
    const int dpi = 300;
    const QImage page = renderPage(*printed->report, 0, dpi);
    const QRectF object_ = place.onSheet();
    // The description sits on its box's light blue fill (0xB0C4DE); every other value sits on
    // white.
    const QRgb background = object == QLatin1String("txtDescrizione") ? qRgb(0xB0, 0xC4, 0xDE) : qRgb(255, 255, 255);
    // Some ink must fall in the object's last 3 mm, so the text reaches the edge where it is cut.
    QVERIFY(pixelsOtherThan(page, dpi, QRectF(object_.right() - 3, object_.top(), 3, object_.height()), background)
            > 0);
    // Nothing may be drawn between the object's edge and its box. For txtVignetta, adding 10 as
    // for the picture, the object ends at 101.6 and the box at 103. The strip checked therefore
    // runs from 101.8 to 102.6 and stays 0.3 mm clear of the top and bottom.
    QCOMPARE(pixelsOtherThan(page, dpi,
                             QRectF(object_.right() + 0.2, object_.top() + 0.3, 10 + boxRight - object_.right() - 0.6,
                                    object_.height() - 0.6),
                             background),
             0);
}

void TestCardReport::printingLine_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("line");
    // The year-end and midnight rows check the 24-hour clock and the zero padding in every field.
    QTest::newRow("morning") << kPrintedAt << kPrintingLine;
    QTest::newRow("last second of the year") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))
                                             << QStringLiteral("Stampa eseguita in data 31/12/2024 alle ore 23:59:59");
    QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0))
                              << QStringLiteral("Stampa eseguita in data 02/01/2026 alle ore 00:00:00");
}

void TestCardReport::printingLine()
{
    QFETCH(QDateTime, at);
    QFETCH(QString, line);
    // The text is checked twice: first as CardReport::printingLine formats it, then printed at {2,
    // 271, 185.8, 4.2}, inside the gold box {1, 270, 188, 5.8}.
    QCOMPARE(CardReport::printingLine(at), line);
    const auto printed = printCard(sheetWith(QStringLiteral("Italia"), valueOf), QImage(), at);
    const RecordingPrinter::Text *found = RecordingPrinter::find(printed->page(), line);
    QVERIFY(found);
    verifyInPlace(printed->printer, *found, { 2, 271, 185.8, 4.2 }, true);
}

void TestCardReport::printingTwiceGivesTheSamePage()
{
    const QImage photo = testPicture(120, 160, qRgb(20, 40, 60));
    Report report(CardReport::templatePath());
    const CardSheet sheet = sheetWith(QStringLiteral("Italia"), valueOf, photo);
    const auto positions = [](const RecordingPrinter &printer) {
        QStringList all;
        for (const RecordingPrinter::Text &t : printer.pages().first().texts)
            all << QStringLiteral("%1@%2,%3").arg(t.text).arg(t.baseline.x()).arg(t.baseline.y());
        return all;
    };
    // The same Report is filled and recorded twice. The second recording must have one page, the
    // same texts at the same baselines, and as many rectangles as the first, so a second fill must
    // not add to what the first left.
    CardReport::fill(report, sheet, CardPhoto(photo), kPrintedAt);
    RecordingPrinter first;
    record(report, first);
    CardReport::fill(report, sheet, CardPhoto(photo), kPrintedAt);
    RecordingPrinter second;
    record(report, second);
    QCOMPARE(second.pages().size(), 1);
    QCOMPARE(positions(second), positions(first));
    QCOMPARE(second.pages().first().rects.size(), first.pages().first().rects.size());
}

// Where the families of the same measures are installed, Arial, Verdana
// and Courier New resolve to them; which family the machine picks otherwise
// is the machine's affair.
void TestCardReport::fontsResolveToTheirLookAlikes_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("lookAlike");
    // Each row pairs a family with the one expected to stand in for it.
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("Verdana") << "Verdana"
                             << "DejaVu Sans";
    QTest::newRow("Courier New") << "Courier New"
                                 << "Liberation Mono";
}

void TestCardReport::fontsResolveToTheirLookAlikes()
{
    QFETCH(QString, asked);
    QFETCH(QString, lookAlike);
    // The comparison runs only where the family itself is missing and its look-alike is installed;
    // otherwise the row is skipped.
    if (QFontDatabase::families().contains(asked))
        QSKIP("the family itself is installed here");
    if (!QFontDatabase::families().contains(lookAlike))
        QSKIP("the family of the same measures is not installed here");
    QCOMPARE(QFontInfo(QFont(asked)).family(), lookAlike);
}

// A PDF file carries the fonts it uses: the one Arial resolves to here.
void TestCardReport::pdfCarriesItsFonts()
{
    QTemporaryDir folder;
    Report report(CardReport::templatePath());
    CardReport::fill(report, sheetWith(QStringLiteral("Italia"), valueOf), CardPhoto(testPicture(50, 50, 0)),
                     kPrintedAt);
    const QByteArray pdf = printToPdf(report, folder.filePath(QStringLiteral("scheda.pdf")));
    // A PDF file starts with the "%PDF" header.
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(pdfPageCount(pdf), 1);
    const QString arial = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    // PDF font names carry no spaces, so "Liberation Sans", for example, is looked for as
    // "LiberationSans".
    QVERIFY2(pdf.contains(arial.toLatin1().replace(' ', "")), qPrintable(arial));
    // /FontFile2 is the PDF key under which a TrueType font program is embedded.
    QVERIFY(pdf.contains("/FontFile2"));
}

// The moc include supplies the meta-object code that Q_OBJECT needs for a class declared in this
// .cpp file.
VELBANO_TEST_MAIN(TestCardReport)
#include "tst_cardreport.moc"
