// The overview's reading of a catalog: values as collectors type them, the
// natural order of catalogue numbers and years, the figures and breakdowns of
// a small catalog, and the table's sorting.

#include "overview/CollectionFigures.h"
#include "overview/OverviewCards.h"
#include "overview/OverviewRows.h"
#include "overview/QuoteValue.h"
#include "storage/CardAppend.h"
#include "storage/CatalogFile.h"
#include "storage/Cp1252.h"
#include "storage/NaturalOrder.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using F = TSchedaFrancobollo;
using Kind = QuoteValue::Kind;
// Tests QuoteValue's reading and formatting of values, NaturalOrder's comparison of Cp1252 bytes,
// and CollectionFigures and OverviewRows over a written catalog. The figure tests point
// ProgramFolder at a temporary folder and write cards with CatalogFile and CardAppend. They then
// create empty photo files through PhotoStore, so photo counts depend on file names alone.
// CollectionFigures::read fills the figures and, when given one, the rows table. Its callback can
// stop the read, and an optional last argument splits it, with 2 giving halves. The metatype
// declaration lets Kind serve as a data column.
Q_DECLARE_METATYPE(QuoteValue::Kind)

namespace {

QList<F> fixture()
{
    // The comments give each card's position. Cards 1, 2, 3, 6 and 8 hold euro values, card 4
    // lire, card 5 words and card 7 nothing; cards 3 and 6 are wanted.
    return {
        overviewCard("Italia|1950|SAS 620|€ 12,50||Lavoro"), // 1
        overviewCard(" italia |1955|Sassone 700|1.200||Gronchi"), // 2
        overviewCard("San Marino|1961|UNI 5|12.50|S|Castello"), // 3
        overviewCard("SanMarino|1899|Yvert 3|L. 500||Antico"), // 4
        overviewCard("Vaticano||BOL 1|circa dieci||Papa"), // 5
        overviewCard("|2001|Michel 7|EUR 3|S|Euro"), // 6
        overviewCard("Italia|1951|XYZ 1|||Senza valore"), // 7
        overviewCard("Italia|1952||1.200,00 €||Alto valore"), // 8
    };
}

using Groups = QList<QPair<QString, QPair<qint64, qint64>>>;

// Reduces each group to its label, card count and cents so a whole breakdown compares as one list.
Groups groups(const QList<CollectionFigures::Group> &list)
{
    Groups out;
    for (const CollectionFigures::Group &g : list)
        out.append({ g.label, { g.cards, g.cents } });
    return out;
}

} // namespace

class TestOverview : public QObject
{
    Q_OBJECT

private slots:
    void valuesAsCollectorsTypeThem_data();
    void valuesAsCollectorsTypeThem();
    void amountsAreShownTheItalianWay();
    void naturalOrder_data();
    void naturalOrder();
    void figuresOfASmallCatalog_data();
    void figuresOfASmallCatalog();
    void tableSortsEveryColumn();
    void stopAndUnreadableFile();
};

void TestOverview::valuesAsCollectorsTypeThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<qint64>("cents");
    const auto euro = [](const char *name, const char *text, qint64 cents) {
        QTest::newRow(name) << QString::fromUtf8(text) << Kind::Euro << cents;
    };
    euro("euro sign first", "€ 12,50", 1250);
    euro("euro sign after", "12,50 €", 1250);
    euro("bare comma", "12,50", 1250);
    // A point followed by three digits groups thousands, so "1.200" is 1200 euro, 120000 cents;
    // with two digits, as in "12.50", the point is decimal.
    euro("point groups thousands", "1.200", 120000);
    euro("thousands and cents", "1.200,00 €", 120000);
    euro("EUR before", "EUR 3", 300);
    euro("decimal point", "12.50", 1250);
    euro("one decimal", "1,5", 150);
    euro("one decimal after a point", "1.5", 150);
    euro("millions", "1.200.000", 120000000);
    euro("glued sign", "€12,50", 1250);
    euro("Euro word", "3 Euro", 300);
    euro("whole with dash", "12,-", 1200);
    euro("blanks around", "  7  ", 700);
    // Three decimals round to cents: 12.5 cents rounds up to 13.
    euro("more decimals rounded", "0,125", 13);
    // A comma then a point reads English style: 1200.50 euro.
    euro("English thousands", "1,200.50", 120050);
    euro("zero", "0,00", 0);
    const auto other = [](const char *name, const char *text, Kind kind) {
        QTest::newRow(name) << QString::fromUtf8(text) << kind << qint64(0);
    };
    other("empty", "", Kind::Empty);
    other("blanks", "   ", Kind::Empty);
    // Every non-euro row expects 0 cents.
    other("lire with L.", "L. 500", Kind::Lire);
    other("lire word", "Lire 500", Kind::Lire);
    other("lire after", "500 lire", Kind::Lire);
    other("lire glued", "L.500", Kind::Lire);
    other("lira sign", "£ 500", Kind::Lire);
    other("words", "circa dieci", Kind::Unreadable);
    other("two amounts", "12,50 - 15,00", Kind::Unreadable);
    other("amount and words", "12,50 usato", Kind::Unreadable);
    // Groups of two digits are not thousands groups, so this value is not read.
    other("groups of two", "1.20.00", Kind::Unreadable);
    // Four digits after a single point fit neither a decimal part nor a thousands group.
    other("four after a point", "1.2345", Kind::Unreadable);
    other("sign alone", "€", Kind::Unreadable);
    other("two commas", "1,2,3", Kind::Unreadable);
    // Thirteen digits are refused outright.
    other("too many digits", "1234567890123", Kind::Unreadable);
}

void TestOverview::valuesAsCollectorsTypeThem()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(qint64, cents);
    const QuoteValue::Reading reading = QuoteValue::read(text);
    QCOMPARE(reading.kind, kind);
    QCOMPARE(reading.cents, cents);
}

void TestOverview::amountsAreShownTheItalianWay()
{
    // Points group thousands, a comma comes before two cent digits, and the sign follows:
    // 123456789 cents is "1.234.567,89 €".
    QCOMPARE(QuoteValue::format(0), QStringLiteral("0,00 €"));
    QCOMPARE(QuoteValue::format(1250), QStringLiteral("12,50 €"));
    QCOMPARE(QuoteValue::format(120000), QStringLiteral("1.200,00 €"));
    QCOMPARE(QuoteValue::format(123456789), QStringLiteral("1.234.567,89 €"));
}

void TestOverview::naturalOrder_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("2 before 13") << "SAS 2"
                                 << "SAS 13";
    QTest::newRow("13 before 140") << "SAS 13"
                                   << "SAS 140";
    QTest::newRow("140 before 140a") << "SAS 140"
                                     << "SAS 140a";
    QTest::newRow("a letter before a later catalogue") << "SAS 140a"
                                                       << "UNI 1";
    QTest::newRow("case does not count") << "sas 3"
                                         << "SAS 4";
    // Digit runs compare as numbers, so 987 precedes 1950 even though the character "9" follows
    // "1".
    QTest::newRow("years as numbers") << "987"
                                      << "1950";
    // Leading zeros do not raise a number: 007 counts as 7, below 8.
    QTest::newRow("leading zeros") << "SAS 007"
                                   << "SAS 8";
    // Digit runs longer than any integer type still compare by value.
    QTest::newRow("longer than any integer") << "99999999999999999999998"
                                             << "99999999999999999999999";
    QTest::newRow("empty first") << ""
                                 << "1";
}

void TestOverview::naturalOrder()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Compares Cp1252 bytes with explicit lengths. Each pair is checked both ways and against
    // itself, so the order must be antisymmetric, and equal text must give 0.
    const QByteArray a = Cp1252::encode(before), b = Cp1252::encode(after);
    QVERIFY(NaturalOrder::compare(a.constData(), int(a.size()), b.constData(), int(b.size())) < 0);
    QVERIFY(NaturalOrder::compare(b.constData(), int(b.size()), a.constData(), int(a.size())) > 0);
    QCOMPARE(NaturalOrder::compare(a.constData(), int(a.size()), a.constData(), int(a.size())), 0);
}

void TestOverview::figuresOfASmallCatalog_data()
{
    QTest::addColumn<qint64>("splitCards");
    QTest::newRow("read whole") << qint64(1000);
    // Halves of four cards: San Marino and the 1950s met in both.
    QTest::newRow("read in two halves at once") << qint64(2);
}

void TestOverview::figuresOfASmallCatalog()
{
    QFETCH(qint64, splitCards);
    QTemporaryDir folder;
    ProgramFolder::setForTesting(folder.path() + u'/');
    const QString path = folder.filePath(QStringLiteral("Italia.fil"));
    const QList<F> cards = fixture();
    CatalogFile file(path);
    QVERIFY(file.open(CatalogFile::Mode::Write));
    QCOMPARE(CardAppend::appendAll(file, cards.size(), [&](qint64 i, F &c) { c = cards[i]; }), 1);
    file.close();
    // Photos of cards 1 and 3, one of another catalog, one past the end.
    QVERIFY(PhotoStore::ensureFolder());
    for (const QString &name : { PhotoStore::fileName(u"Italia", u"1"), PhotoStore::fileName(u"Italia", u"3"),
                                 PhotoStore::fileName(u"Italia 2", u"2"), PhotoStore::fileName(u"Italia", u"99") }) {
        QFile photo(PhotoStore::folder() + u'/' + name);
        QVERIFY(photo.open(QIODevice::WriteOnly));
    }

    CollectionFigures f;
    OverviewRows rows;
    QVERIFY(CollectionFigures::read(path, QStringLiteral("Italia"), f, &rows, {}, splitCards));
    QCOMPARE(f.cards, 8);
    QCOMPARE(f.wanted, 2);
    // Only the photos named for Italia cards 1 and 3 count; the one for catalog "Italia 2" and the
    // one for position 99 do not.
    QCOMPARE(f.withPhoto, 2);
    // Cards 1 (1250), 2 and 8 (120000 each) are summed. Wanted cards 3 and 6 go to wantedCents
    // instead: 1250 + 300.
    QCOMPARE(f.collectionCents, 1250 + 120000 + 120000);
    QCOMPARE(f.wantedCents, 1250 + 300);
    // Card 7 has no value and card 4 is in lire. Cards 4 and 5 are listed as unread in file order,
    // with the lire one flagged.
    QCOMPARE(f.withoutValue, 1);
    QCOMPARE(f.lire, 1);
    QCOMPARE(f.unread.size(), 2);
    QCOMPARE(f.unread[0].position, 4);
    QCOMPARE(f.unread[0].quotazione, QStringLiteral("L. 500"));
    QVERIFY(f.unread[0].lire);
    QCOMPARE(f.unread[1].position, 5);
    QCOMPARE(f.unread[1].description, QStringLiteral("Papa"));
    QVERIFY(!f.unread[1].lire);

    // Values count only the cards in the collection.
    QCOMPARE(groups(f.byCountry),
             (Groups { { "Italia", { 4, 1250 + 120000 + 120000 } },
                       { "San Marino", { 2, 0 } },
                       { "Vaticano", { 1, 0 } },
                       { "Senza stato emittente", { 1, 0 } } }));
    // Country groups join " italia " with Italia and "SanMarino" with San Marino. Years group by
    // decade, and card 5 without a year falls under "Senza anno". Only the 1950s hold collection
    // value.
    QCOMPARE(groups(f.byDecade),
             (Groups { { "1890-1899", { 1, 0 } },
                       { "1950-1959", { 4, 1250 + 120000 + 120000 } },
                       { "1960-1969", { 1, 0 } },
                       { "2000-2009", { 1, 0 } },
                       { "Senza anno", { 1, 0 } } }));
    // "Sassone 700" counts under SAS, "Yvert 3" under YVE and "Michel 7" under MIC. "XYZ 1" falls
    // to Altri, and card 8, which has no catalogue, falls to "Senza catalogo" with its 120000
    // cents.
    QCOMPARE(groups(f.byCatalogue),
             (Groups { { "SAS", { 2, 1250 + 120000 } },
                       { "UNI", { 1, 0 } },
                       { "BOL", { 1, 0 } },
                       { "YVE", { 1, 0 } },
                       { "MIC", { 1, 0 } },
                       { "Altri", { 1, 0 } },
                       { "Senza catalogo", { 1, 120000 } } }));
    QCOMPARE(rows.size(), 8);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QCOMPARE(rows.position(r), r + 1);
        QCOMPARE(rows.text(r, OverviewRows::Descrizione), cards[r].text(F::Descrizione));
    }
    // Rows show the country trimmed but not recased: " italia " appears as "italia".
    QCOMPARE(rows.text(1, OverviewRows::Nazione), QStringLiteral("italia"));
}

void TestOverview::tableSortsEveryColumn()
{
    OverviewRows rows;
    const QList<F> cards = { overviewCard("b|1950|SAS 13|12,50|S|x"), overviewCard("A|987|SAS 2|L. 5||y"),
                             overviewCard("a|1950|SAS 140a|3|S|z"), overviewCard("c|2001|SAS 140|1.200||w") };
    for (qsizetype i = 0; i < cards.size(); ++i)
        rows.append(cards[i].data(), i + 1);
    const auto order = [&rows] {
        QList<qint64> positions;
        for (qsizetype r = 0; r < rows.size(); ++r)
            positions.append(rows.position(r));
        return positions;
    };
    rows.sort(OverviewRows::Catalogo, Qt::AscendingOrder);
    // SAS 2, 13, 140, 140a sit at positions 2, 1, 4, 3; descending reverses this exactly.
    QCOMPARE(order(), (QList<qint64> { 2, 1, 4, 3 }));
    rows.sort(OverviewRows::Catalogo, Qt::DescendingOrder);
    QCOMPARE(order(), (QList<qint64> { 3, 4, 1, 2 }));
    // Equal years keep the file's order, both ways.
    rows.sort(OverviewRows::Anno, Qt::AscendingOrder);
    QCOMPARE(order(), (QList<qint64> { 2, 1, 3, 4 }));
    rows.sort(OverviewRows::Anno, Qt::DescendingOrder);
    // Descending still lists the 1950 tie as 1 before 3.
    QCOMPARE(order(), (QList<qint64> { 4, 1, 3, 2 }));
    // "A" and "a" are equal; amounts as amounts, lire after them.
    rows.sort(OverviewRows::Nazione, Qt::AscendingOrder);
    // "A" and "a" tie and keep file order, 2 then 3, ahead of b and c.
    QCOMPARE(order(), (QList<qint64> { 2, 3, 1, 4 }));
    rows.sort(OverviewRows::Quotazione, Qt::AscendingOrder);
    // 3 (card 3), 12,50 (card 1), 1.200 (card 4), then the lire card 2 last.
    QCOMPARE(order(), (QList<qint64> { 3, 1, 4, 2 }));
    // Cells show the value as typed and the want flag as "Sì".
    QCOMPARE(rows.text(0, OverviewRows::Quotazione), QStringLiteral("3"));
    QCOMPARE(rows.text(0, OverviewRows::Mancolista), QStringLiteral("Sì"));
}

void TestOverview::stopAndUnreadableFile()
{
    QTemporaryDir folder;
    ProgramFolder::setForTesting(folder.path() + u'/');
    const QString path = folder.filePath(QStringLiteral("Grande.fil"));
    CatalogFile file(path);
    QVERIFY(file.open(CatalogFile::Mode::Write));
    // One thousand identical cards, so the read reports progress many times before ending.
    QCOMPARE(CardAppend::appendAll(file, 1000, [](qint64, F &c) { c = overviewCard("Italia|1950|SAS 1|1||x"); }), 1);
    file.close();
    CollectionFigures f;
    qint64 heard = 0;
    // Returning false once done reaches 500 stops the read, and heard keeps the last count
    // reported.
    QVERIFY(!CollectionFigures::read(path, QStringLiteral("Grande"), f, nullptr, [&heard](qint64 done, qint64 total) {
        heard = done;
        return total == 1000 && done < 500;
    }));
    // The stop lands between 500 and the end, neither at the first report nor after all 1000
    // cards.
    QVERIFY(heard >= 500 && heard < 1000);
    // Read in halves and stopped at once: the other half stops too.
    QVERIFY(!CollectionFigures::read(
        path, QStringLiteral("Grande"), f, nullptr, [](qint64, qint64) { return false; }, 2));
    // A missing file fails the read with no rows table and no callback.
    QVERIFY(!CollectionFigures::read(folder.filePath(QStringLiteral("manca/Nessuno.fil")), QStringLiteral("Nessuno"), f,
                                     nullptr));
}

VELBANO_TEST_GUILESS_MAIN(TestOverview)
#include "tst_overview.moc"
