// The scan behind the search and want-list windows: matching and threshold,
// result lines, their order, find in list, the want-list rule and the file.

#include "search/CardScan.h"
#include "search/ResultLine.h"
#include "search/ResultLineStore.h"
#include "storage/Cp1252.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>

using F = TSchedaFrancobollo;

// One field written byte for byte: the length byte is the text's length
// unless given (to test bytes past the length or a length past the capacity).
struct RawField
{
    // A F::Field value kept as a plain int.
    int field;
    // Windows-1252 bytes copied after the length byte, cut to the field's capacity.
    QByteArray bytes;
    // Value written into the field's length byte; it may differ from bytes.size().
    int lengthByte;
};
using Fields = QList<RawField>;
using Criteria = QList<QPair<int, QString>>;
// Declared as metatypes so QTest::addColumn and QFETCH can carry these lists.
Q_DECLARE_METATYPE(Fields)
Q_DECLARE_METATYPE(Criteria)

namespace {

// A negative lengthByte takes the encoded length: raw(F::Anno, "1901") gives 4, while
// raw(F::Descrizione, "Regno Italia", 5) stores 12 bytes but marks only "Regno".
RawField raw(F::Field field, const QString &text, int lengthByte = -1)
{
    const QByteArray bytes = Cp1252::encode(text);
    return { field, bytes, lengthByte < 0 ? int(bytes.size()) : lengthByte };
}

F makeCard(const Fields &fields)
{
    F card;
    for (const RawField &f : fields) {
        const F::FieldInfo &fi = F::info(F::Field(f.field));
        // The first byte at a field's offset is its length and the text starts one byte later; the
        // length byte is written unclipped, even 255.
        card.data()[fi.offset] = char(f.lengthByte);
        // The copy stops at the field's capacity, so an overlong text never spills into the next
        // field.
        std::memcpy(card.data() + fi.offset + 1, f.bytes.constData(),
                    size_t(std::min<qsizetype>(f.bytes.size(), fi.capacity)));
    }
    return card;
}

// "Descrizione|Anno" as a card.
F describedCard(const QString &fields)
{
    // value(1) gives an empty string when there is no '|', so "Floreale" leaves Anno empty.
    const QStringList parts = fields.split(QLatin1Char('|'));
    F card;
    card.setText(F::Descrizione, parts.value(0));
    card.setText(F::Anno, parts.value(1));
    return card;
}

QStringList texts(const ResultLineStore &lines)
{
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i)
        out.append(lines.text(i));
    return out;
}

} // namespace

class TestSearchScan : public QObject
{
    Q_OBJECT

private slots:
    void matching_data();
    void matching();
    void resultLine_data();
    void resultLine();
    void sortOrder_data();
    void sortOrder();
    void sortOrderFollowsCodesOnRandomLines();
    void findInList_data();
    void findInList();
    void wantedValue_data();
    void wantedValue();
    void wantListKeepsPositions();
    void catalogFile_data();
    void catalogFile();
    void positionsAcrossReads();
};

// Each row gives raw fields, criteria as field and typed text, and the threshold and number of
// matching criteria expected.
void TestSearchScan::matching_data()
{
    QTest::addColumn<Fields>("card");
    QTest::addColumn<Criteria>("criteria");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("matches");

    QTest::newRow("lower-case criterion finds capitals")
        << Fields { raw(F::Nazione, "ITALIA") } << Criteria { { F::Nazione, "ital" } } << 1 << 1;
    QTest::newRow("capitals find lower case")
        << Fields { raw(F::Nazione, "Repubblica Italiana") } << Criteria { { F::Nazione, "ITAL" } } << 1 << 1;
    QTest::newRow("È does not find è") << Fields { raw(F::Descrizione, "Caffè e tè") }
                                       << Criteria { { F::Descrizione, "È" } } << 1 << 0;
    QTest::newRow("è finds è") << Fields { raw(F::Descrizione, "Caffè e tè") } << Criteria { { F::Descrizione, "è" } }
                               << 1 << 1;
    QTest::newRow("é does not find É") << Fields { raw(F::Descrizione, "ÉPOCA") }
                                       << Criteria { { F::Descrizione, "época" } } << 1 << 0;
    QTest::newRow("€ is one byte like any other")
        << Fields { raw(F::Valore, "0,50 €") } << Criteria { { F::Valore, "€" } } << 1 << 1;
    QTest::newRow("character Windows-1252 cannot hold never matches")
        << Fields { raw(F::Descrizione, "Omega ?") } << Criteria { { F::Descrizione, "Ω" } } << 1 << 0;
    // With two criteria the threshold is 1: the criterion of one space does not raise it, yet it
    // counts as a match because "10 lire" holds a space.
    QTest::newRow("a criterion of spaces matches without raising the threshold")
        << Fields { raw(F::Descrizione, "Milano"), raw(F::Valore, "10 lire") }
        << Criteria { { F::Descrizione, "Roma" }, { F::Valore, " " } } << 1 << 1;
    QTest::newRow("a criterion of spaces absent from the field")
        << Fields { raw(F::Descrizione, "Milano"), raw(F::Valore, "10") }
        << Criteria { { F::Descrizione, "Roma" }, { F::Valore, " " } } << 1 << 0;
    // Spaces in a criterion are kept, so " regno" needs a space before "regno" inside the field.
    QTest::newRow("leading space must occur")
        << Fields { raw(F::Descrizione, "Regno") } << Criteria { { F::Descrizione, " regno" } } << 1 << 0;
    QTest::newRow("leading space found in a field stored with it")
        << Fields { raw(F::Descrizione, " Regno") } << Criteria { { F::Descrizione, " regno" } } << 1 << 1;
    QTest::newRow("trailing space found inside the field")
        << Fields { raw(F::Descrizione, "Regno d'Italia") } << Criteria { { F::Descrizione, "regno " } } << 1 << 1;
    QTest::newRow("trailing space missing at the field's end")
        << Fields { raw(F::Descrizione, "Regno") } << Criteria { { F::Descrizione, "regno " } } << 1 << 0;
    QTest::newRow("words must be consecutive") << Fields { raw(F::Descrizione, "Regno d'Italia") }
                                               << Criteria { { F::Descrizione, "regno italia" } } << 1 << 0;
    QTest::newRow("two criteria, one missing")
        << Fields { raw(F::Descrizione, "Posta aerea"), raw(F::Nazione, "Italia") }
        << Criteria { { F::Descrizione, "regno" }, { F::Nazione, "ital" } } << 2 << 1;
    QTest::newRow("two criteria, both found")
        << Fields { raw(F::Descrizione, "Regno - Floreale"), raw(F::Nazione, "Italia") }
        << Criteria { { F::Descrizione, "regno" }, { F::Nazione, "ital" } } << 2 << 2;
    QTest::newRow("a criterion looks in its own field only")
        << Fields { raw(F::Descrizione, "Italia") } << Criteria { { F::Nazione, "ital" } } << 1 << 0;
    // Empty criteria neither raise the threshold nor match: threshold 0 and 0 matches, so the scan
    // still lists the card because 0 reaches 0.
    QTest::newRow("no criterion lists every card")
        << Fields { raw(F::Descrizione, "Qualsiasi") }
        << Criteria { { F::Descrizione, "" }, { F::Valore, "" },      { F::Nazione, "" },    { F::Anno, "" },
                      { F::Tipologia, "" },   { F::Bozzettista, "" }, { F::Possessore, "" }, { F::Rarita, "" },
                      { F::Catalogo, "" },    { F::Note, "" } }
        << 0 << 0;
    // Length byte 5 makes only "Regno" searchable, though "Regno Italia" is stored.
    QTest::newRow("bytes past the length are not searched")
        << Fields { raw(F::Descrizione, "Regno Italia", 5) } << Criteria { { F::Descrizione, "italia" } } << 1 << 0;
    // Anno is full; a length byte past its capacity must not reach Stamperia.
    QTest::newRow("length byte past the capacity stops at the capacity")
        << Fields { raw(F::Anno, "19611962196319641965", 255), raw(F::Stamperia, "Roma") }
        << Criteria { { F::Anno, "roma" } } << 1 << 0;
}

void TestSearchScan::matching()
{
    QFETCH(Fields, card);
    QFETCH(Criteria, criteria);
    QFETCH(int, threshold);
    QFETCH(int, matches);

    // The threshold is derived from the criteria added, so it is checked before any card is looked
    // at.
    CardScan::Criteria c;
    for (const auto &[field, typed] : criteria)
        c.add(F::Field(field), typed);
    QCOMPARE(c.threshold(), threshold);
    const F record = makeCard(card);
    // matches works on the raw record bytes, without decoding the card.
    QCOMPARE(c.matches(record.data()), matches);

    // The scan of a catalog holding the card lists it exactly when its
    // matches reach the threshold.
    QTemporaryDir dir;
    const QString path = dir.filePath("Prova.fil");
    QVERIFY(writeCards(path, { record }));
    ResultLineStore lines;
    QVERIFY(CardScan::search(path, c, c.threshold(), lines));
    // A card is listed exactly when matches >= threshold; with threshold 0 a card with no match is
    // still listed.
    QCOMPARE(lines.size(), matches >= threshold ? 1 : 0);
}

void TestSearchScan::resultLine_data()
{
    QTest::addColumn<Fields>("card");
    QTest::addColumn<QString>("expected");

    // Reference layout: description cut or padded to 50, Valore to 18, Stato (Nazione) to 22,
    // Quotazione to 15, each after its label, and Anno uncut at the end.
    const auto line = [](const QString &d, const QString &v, const QString &n, const QString &q, const QString &a) {
        return d.leftJustified(50, ' ', true) + "  Valore: " + v.leftJustified(18, ' ', true) + "  Stato: "
            + n.leftJustified(22, ' ', true) + "  Quotazione: " + q.leftJustified(15, ' ', true) + "  Anno: " + a;
    };
    // A description of at most 70 characters, only the first 50 of which reach the line.
    const QString seventy = QString("Regno d'Italia - Vittorio Emanuele III - effigie volta a sinistra 20 c").left(70);

    QTest::newRow("short fields are padded")
        << Fields { raw(F::Descrizione, "Floreale"), raw(F::Valore, "10 c."), raw(F::Nazione, "Italia"),
                    raw(F::Quotazione, "5,00 €"), raw(F::Anno, "1901") }
        << line("Floreale", "10 c.", "Italia", "5,00 €", "1901");
    QTest::newRow("a description of 70 characters keeps 50")
        << Fields { raw(F::Descrizione, seventy), raw(F::Anno, "1906") } << line(seventy.left(50), "", "", "", "1906");
    QTest::newRow("an empty year ends the line in its label") << Fields { raw(F::Descrizione, "Floreale") }
                                                              << QString("Floreale").leftJustified(50) + "  Valore: "
            + QString(18, ' ') + "  Stato: " + QString(22, ' ') + "  Quotazione: " + QString(15, ' ') + "  Anno: ";
    // Blanks, the tab included, are trimmed before padding.
    QTest::newRow("blanks around fields are trimmed")
        << Fields { raw(F::Descrizione, "  Floreale\t"), raw(F::Valore, " 10 c. "), raw(F::Anno, " 1901  ") }
        << line("Floreale", "10 c.", "", "", "1901");
    // Each of these texts is longer than its column, so the line keeps 18, 22 and 15 characters.
    QTest::newRow("long value, state and valuation are cut")
        << Fields { raw(F::Valore, "Lire centocinquanta e centesimi"),
                    raw(F::Nazione, "Regno Lombardo-Veneto (Austria)"), raw(F::Quotazione, "Milleduecento euro circa") }
        << line("", "Lire centocinquanta e centesimi", "Regno Lombardo-Veneto (Austria)", "Milleduecento euro circa",
                "");
    QTest::newRow("the year keeps its whole length")
        << Fields { raw(F::Anno, "1961-1965 (serie)") } << line("", "", "", "", "1961-1965 (serie)");
    // Characters outside ASCII, such as à, – and €, are stored as Windows-1252 bytes and must come
    // back decoded.
    QTest::newRow("Windows-1252 characters decoded") << Fields { raw(F::Descrizione, "Città del Vaticano – Natività"),
                                                                 raw(F::Quotazione, "2 €"), raw(F::Anno, "1970") }
                                                     << line("Città del Vaticano – Natività", "", "", "2 €", "1970");
}

void TestSearchScan::resultLine()
{
    QFETCH(Fields, card);
    QFETCH(QString, expected);

    const F record = makeCard(card);
    QCOMPARE(ResultLine::text(record), expected);
    // The label "  Anno: " must end the fixed part: 50 + 10 + 18 + 9 + 22 + 14 + 15 + 8 gives a
    // FixedLength of 146.
    QVERIFY(expected.size() >= ResultLine::FixedLength);
    QCOMPARE(expected.mid(ResultLine::FixedLength - 8, 8), QString("  Anno: "));

    ResultLineStore lines;
    // The position 7 is arbitrary; the store keeps it beside the line.
    lines.append(record.data(), 7);
    QCOMPARE(lines.text(0), expected);
    QCOMPARE(lines.position(0), qint64(7));
}

void TestSearchScan::sortOrder_data()
{
    QTest::addColumn<QStringList>("cards"); // "Descrizione|Anno" in file order
    QTest::addColumn<QStringList>("expected"); // in list order
    QTest::addColumn<bool>("caseTies"); // the order of case-only ties is free

    QTest::newRow("A-Z equal to a-z") << QStringList { "Banana", "cherry", "apple" }
                                      << QStringList { "apple", "Banana", "cherry" } << false;
    // È and è sort by their codes, both above z; È's code is lower, so "Èra" precedes "èra".
    QTest::newRow("accented letters by their code, after z")
        << QStringList { "zebra", "èra", "Èra", "era" } << QStringList { "era", "zebra", "Èra", "èra" } << false;
    // In Windows-1252 the bytes for € and Š are lower than ÿ's, yet the expected order follows the
    // character codes, where ÿ comes first and € last.
    QTest::newRow("by character code, not by byte")
        << QStringList { "€uro", "ÿes", "Šà" } << QStringList { "ÿes", "Šà", "€uro" } << false;
    // Letters compare as lower case, so "Zeta" acts as "zeta" and follows "_x"; '(' precedes the
    // digits, and "10" precedes "2" digit by digit.
    QTest::newRow("digits and punctuation by code")
        << QStringList { "Zeta", "2 lire", "_x", "10 lire", "(bis)" }
        << QStringList { "(bis)", "10 lire", "2 lire", "_x", "Zeta" } << false;
    // The description is padded with spaces: "Roma" then has a space where "Roma antica" has 'a',
    // and the space in "Roma antica" comes before the '!' of "Roma!".
    QTest::newRow("a shorter description is followed by spaces")
        << QStringList { "Roma!", "Roma antica", "Roma" } << QStringList { "Roma", "Roma antica", "Roma!" } << false;
    QTest::newRow("long shared beginnings")
        << QStringList { "Repubblica - Serie Castelli 200 lire", "Repubblica - Serie Siracusana",
                         "Repubblica - Serie Castelli 100 lire" }
        << QStringList { "Repubblica - Serie Castelli 100 lire", "Repubblica - Serie Castelli 200 lire",
                         "Repubblica - Serie Siracusana" }
        << false;
    // With no year the line ends at "  Anno: ", a prefix of the others, so it comes first.
    QTest::newRow("equal up to the year") << QStringList { "Floreale|1910", "Floreale|1901", "Floreale|" }
                                          << QStringList { "Floreale|", "Floreale|1901", "Floreale|1910" } << false;
    QTest::newRow("lines equal but for case stay together")
        << QStringList { "roma", "Milano", "ROMA", "Napoli" } << QStringList { "Milano", "Napoli", "roma", "ROMA" }
        << true;
}

void TestSearchScan::sortOrder()
{
    QFETCH(QStringList, cards);
    QFETCH(QStringList, expected);
    QFETCH(bool, caseTies);

    ResultLineStore lines;
    for (int i = 0; i < cards.size(); ++i)
        lines.append(describedCard(cards[i]).data(), i + 1);
    lines.sort();
    QStringList want;
    for (const QString &fields : expected)
        want.append(ResultLine::text(describedCard(fields)));
    QStringList got = texts(lines);
    // Case-only ties may come in either order, so both sides are lowered with Text::lowerAZ before
    // comparing.
    if (caseTies) {
        for (QString &s : got)
            s = Text::lowerAZ(s);
        for (QString &s : want)
            s = Text::lowerAZ(s);
    }
    QCOMPARE(got, want);
    // Each line still names its own card.
    for (qsizetype row = 0; row < lines.size(); ++row)
        QCOMPARE(lines.text(row), ResultLine::text(describedCard(cards[int(lines.position(row)) - 1])));
}

// Many lines over an alphabet with case pairs, accented letters and bytes
// whose code differs from their value, against a plain QString sort.
void TestSearchScan::sortOrderFollowsCodesOnRandomLines()
{
    // The fixed seed makes every run build the same 3000 lines.
    const QString alphabet = QStringLiteral("aAbBzZ èÈ€Šÿ_1(");
    QRandomGenerator rng(4);
    QStringList cardTexts;
    for (int i = 0; i < 3000; ++i) {
        QString d;
        // Lengths run from 0 to 59, so some descriptions are cut at 50 columns.
        const int length = int(rng.bounded(0, 60));
        for (int k = 0; k < length; ++k)
            d += alphabet[int(rng.bounded(alphabet.size()))];
        // About half the cards get a year from 1850 to 2019; the rest end the line at the year's
        // label.
        cardTexts.append(d + "|" + (rng.bounded(2) ? QString::number(rng.bounded(1850, 2020)) : QString()));
    }
    ResultLineStore lines;
    QStringList want;
    for (int i = 0; i < cardTexts.size(); ++i) {
        const F card = describedCard(cardTexts[i]);
        lines.append(card.data(), i + 1);
        want.append(ResultLine::text(card));
    }
    lines.sort();
    // Reference order: the lines lowered by Text::lowerAZ first, and for lines equal once lowered,
    // plain QString comparison.
    std::sort(want.begin(), want.end(), [](const QString &a, const QString &b) {
        const QString la = Text::lowerAZ(a);
        const QString lb = Text::lowerAZ(b);
        return la != lb ? la < lb : a < b;
    });
    QCOMPARE(texts(lines), want);
}

void TestSearchScan::findInList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("testStart");
    QTest::addColumn<int>("found");

    // The list: 0 Alfa italia, 1 Beta, 2 Caffè, 3 Delta, 4 Gamma ITALIA, 5 Perché? No
    QTest::newRow("a new text tests the first line") << "alfa" << 0 << true << 0;
    QTest::newRow("a new text goes down from the top") << "delta" << 0 << true << 3;
    QTest::newRow("the same text skips the selected line") << "italia" << 0 << false << 4;
    QTest::newRow("the same text wraps to the top") << "italia" << 4 << false << 0;
    QTest::newRow("the selected line alone holds it") << "beta" << 1 << false << 1;
    QTest::newRow("not found") << "zeta" << 2 << false << -1;
    QTest::newRow("capitals find lower case") << "CAFF" << 0 << true << 2;
    QTest::newRow("È does not find è") << "FFÈ" << 0 << true << -1;
    QTest::newRow("spaces count") << "a i" << 1 << false << 4;
    // The lines hold single spaces, so a double space matches nowhere.
    QTest::newRow("two spaces are not one") << "alfa  italia" << 0 << true << -1;
    QTest::newRow("an empty text finds nothing") << "" << 0 << true << -1;
    QTest::newRow("a character Windows-1252 cannot hold finds nothing") << "Ω" << 0 << true << -1;
}

void TestSearchScan::findInList()
{
    QFETCH(QString, typed);
    QFETCH(int, start);
    QFETCH(bool, testStart);
    QFETCH(int, found);

    ResultLineStore lines;
    const QStringList cards = { "Gamma ITALIA", "Perché? No", "Delta", "Alfa italia", "Caffè", "Beta" };
    for (int i = 0; i < cards.size(); ++i)
        lines.append(describedCard(cards[i]).data(), i + 1);
    lines.sort();
    // The global findInList is called, not the test slot of the same name.
    QCOMPARE(::findInList(lines, typed, start, testStart), qsizetype(found));
}

void TestSearchScan::wantedValue_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("wanted");

    // The value counts as wanted only as capital S followed by the byte of a lower-case ì, with
    // blanks allowed around it; any other letter, or a further byte such as 'x', rejects it.
    QTest::newRow("Sì") << QByteArray("S\xEC") << true;
    QTest::newRow("Sì with trailing spaces") << QByteArray("S\xEC  ") << true;
    QTest::newRow("Sì with leading blanks") << QByteArray(" \tS\xEC") << true;
    QTest::newRow("sì") << QByteArray("s\xEC") << false;
    QTest::newRow("SI") << QByteArray("SI") << false;
    QTest::newRow("Si") << QByteArray("Si") << false;
    QTest::newRow("SÌ") << QByteArray("S\xCC") << false;
    QTest::newRow("No") << QByteArray("No") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("Sì followed by more") << QByteArray("S\xECx") << false;
}

void TestSearchScan::wantedValue()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, wanted);
    // isWantedValue is given a pointer and a length.
    QCOMPARE(CardScan::isWantedValue(value.constData(), int(value.size())), wanted);
}

// The field holds two bytes: what counts is the first two significant ones.
void TestSearchScan::wantListKeepsPositions()
{
    // Wanted are Zeta (1), Alfa (3, length byte 9) and Beta (6); sì, SI, No and an "S" of length 1
    // are not.
    const QList<F> cards = {
        makeCard({ raw(F::Descrizione, "Zeta"), raw(F::Mancolista, "Sì") }),
        makeCard({ raw(F::Descrizione, "Eta"), raw(F::Mancolista, "No") }),
        makeCard({ raw(F::Descrizione, "Alfa"), raw(F::Mancolista, "Sì", 9) }),
        makeCard({ raw(F::Descrizione, "Gamma"), raw(F::Mancolista, "sì") }),
        makeCard({ raw(F::Descrizione, "Delta"), raw(F::Mancolista, "SI") }),
        makeCard({ raw(F::Descrizione, "Beta"), raw(F::Mancolista, "Sì") }),
        makeCard({ raw(F::Descrizione, "Epsilon"), raw(F::Mancolista, "S", 1) }),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("Prova.fil");
    QVERIFY(writeCards(path, cards));
    ResultLineStore lines;
    QVERIFY(CardScan::wantList(path, lines));
    QList<qint64> positions;
    for (qsizetype row = 0; row < lines.size(); ++row)
        positions.append(lines.position(row));
    // The lines are sorted by description, so Alfa, Beta, Zeta give positions 3, 6, 1.
    QCOMPARE(positions, (QList<qint64> { 3, 6, 1 }));
    // The first row is Alfa's, the third card in the file.
    QCOMPARE(lines.text(0), ResultLine::text(cards[2]));
}

void TestSearchScan::catalogFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("listed");

    QTest::newRow("missing catalog is created empty") << "missing" << true << 0;
    QTest::newRow("empty catalog") << "empty" << true << 0;
    QTest::newRow("incomplete last card is not read") << "tail" << true << 2;
    QTest::newRow("a catalog that cannot be opened") << "folder" << false << 0;
}

void TestSearchScan::catalogFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, ok);
    QFETCH(int, listed);

    QTemporaryDir dir;
    const QString path = dir.filePath("Prova.fil");
    // "missing" writes nothing; "folder" puts a directory at the catalog path, so the file cannot
    // be opened as a catalog.
    if (kind == "empty")
        QVERIFY(writeCards(path, {}));
    else if (kind == "tail")
        QVERIFY(writeCards(path, { describedCard("Uno"), describedCard("Due") }, QByteArray(1000, 'x')));
    else if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir("Prova.fil"));

    CardScan::Criteria none;
    ResultLineStore found;
    // No criteria with threshold 0 lists every whole card read.
    QCOMPARE(CardScan::search(path, none, 0, found), ok);
    QCOMPARE(found.size(), qsizetype(listed));
    ResultLineStore wanted;
    QCOMPARE(CardScan::wantList(path, wanted), ok);
    // No card here is marked wanted, so the want list stays empty in every case.
    QCOMPARE(wanted.size(), qsizetype(0));
    // Checked after both calls: the file the search creates for a missing catalog is empty.
    if (kind == "missing") {
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QFileInfo(path).size(), qint64(0));
    }
}

// A catalog longer than one read: every line keeps its own card's position.
void TestSearchScan::positionsAcrossReads()
{
    // Three whole chunks plus 5 cards, so the reads span several chunks and a partial last one.
    const int total = int(CardScan::ChunkCards) * 3 + 5;
    QList<F> cards;
    for (int position = 1; position <= total; ++position)
        cards.append(describedCard(QString("Scheda %1").arg(total + 1 - position, 4, 10, QLatin1Char('0'))));
    QTemporaryDir dir;
    const QString path = dir.filePath("Prova.fil");
    QVERIFY(writeCards(path, cards));
    ResultLineStore lines;
    // Empty criteria with threshold 0 list every card.
    QVERIFY(CardScan::search(path, CardScan::Criteria(), 0, lines));
    QCOMPARE(lines.size(), qsizetype(total));
    for (int row = 0; row < total; ++row) {
        QCOMPARE(lines.position(row), qint64(total - row));
        QCOMPARE(lines.text(row), ResultLine::text(cards[total - row - 1]));
    }
}

VELBANO_TEST_GUILESS_MAIN(TestSearchScan)
#include "tst_searchscan.moc"
