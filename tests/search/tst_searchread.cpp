// How the search and the want list read the catalog: afresh at every search,
// large catalogs in two halves at once with the same lines in the same order
// as one read, and the lines of the second half taken over as they are.

#include "search/CardScan.h"
#include "search/ResultLine.h"
#include "search/ResultLineStore.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

using F = TSchedaFrancobollo;

namespace {

F card(const QString &descrizione, bool wanted = false)
{
    F c;
    c.setText(F::Descrizione, descrizione);
    c.setMancolista(wanted);
    return c;
}

// Every line's position and description, in the list's order.
QStringList listed(const ResultLineStore &lines)
{
    QStringList out;
    for (qsizetype row = 0; row < lines.size(); ++row)
        out.append(QString::number(lines.position(row)) + QLatin1Char(' ') + lines.text(row).left(50).trimmed());
    return out;
}

// The lines of the cards `take` accepts, added one by one in file order and
// sorted: what one read of the whole file gives.
ResultLineStore oneByOne(const QList<F> &cards, const std::function<bool(const F &)> &take)
{
    ResultLineStore lines;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (take(cards[i]))
            lines.append(cards[i].data(), i + 1);
    }
    lines.sort();
    return lines;
}

// Catalogs of this many cards or more are read in two halves: small enough
// for small files, large enough that each half spans more than one chunk.
constexpr qint64 kSplit = 4 * CardScan::ChunkCards + 44;

CardScan::Criteria descrizione(const QString &typed)
{
    CardScan::Criteria c;
    c.add(F::Descrizione, typed);
    return c;
}

} // namespace

class TestSearchRead : public QObject
{
    Q_OBJECT

private slots:
    void changedCatalogIsReadAfresh_data();
    void changedCatalogIsReadAfresh();
    void twoHalvesGiveTheLinesOfOneRead_data();
    void twoHalvesGiveTheLinesOfOneRead();
    void catalogCutWhileReadFails_data();
    void catalogCutWhileReadFails();
    void linesTakenOverFollowInOrder_data();
    void linesTakenOverFollowInOrder();
};

void TestSearchRead::changedCatalogIsReadAfresh_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("wanted");

    // Before the change: 1 "Roma 1900" (wanted), 2 "Milano", 3 "Roma 1950".
    QTest::newRow("card added") << "append" << QStringList { "1 Roma 1900", "3 Roma 1950", "4 Roma 2000" }
                                << QStringList { "1 Roma 1900", "4 Roma 2000" };
    QTest::newRow("card changed") << "overwrite" << QStringList { "1 Roma 1900", "2 Roma 1925" }
                                  << QStringList { "1 Roma 1900", "2 Roma 1925" };
    QTest::newRow("file cut short") << "cut" << QStringList { "1 Roma 1900" } << QStringList { "1 Roma 1900" };
    QTest::newRow("file emptied") << "empty" << QStringList {} << QStringList {};
}

void TestSearchRead::changedCatalogIsReadAfresh()
{
    QFETCH(QString, change);
    QFETCH(QStringList, found);
    QFETCH(QStringList, wanted);

    QTemporaryDir dir;
    const QString path = dir.filePath("Prova.fil");
    QList<F> cards = { card("Roma 1900", true), card("Milano"), card("Roma 1950") };
    QVERIFY(writeCards(path, cards));
    const CardScan::Criteria roma = descrizione("roma");
    ResultLineStore before;
    QVERIFY(CardScan::search(path, roma, roma.threshold(), before));
    QCOMPARE(listed(before), (QStringList { "1 Roma 1900", "3 Roma 1950" }));
    ResultLineStore wantedBefore;
    QVERIFY(CardScan::wantList(path, wantedBefore));
    QCOMPARE(listed(wantedBefore), QStringList { "1 Roma 1900" });

    if (change == "append")
        cards.append(card("Roma 2000", true));
    else if (change == "overwrite")
        cards = { cards[0], card("Roma 1925", true), card("Torino") };
    else if (change == "cut")
        cards = { cards[0], cards[1] };
    else
        cards.clear();
    QVERIFY(writeCards(path, cards));

    ResultLineStore after;
    QVERIFY(CardScan::search(path, roma, roma.threshold(), after));
    QCOMPARE(listed(after), found);
    ResultLineStore wantedAfter;
    QVERIFY(CardScan::wantList(path, wantedAfter));
    QCOMPARE(listed(wantedAfter), wanted);
}

void TestSearchRead::twoHalvesGiveTheLinesOfOneRead_data()
{
    QTest::addColumn<QString>("question");

    QTest::newRow("every card") << "all";
    QTest::newRow("one criterion") << "criterion";
    QTest::newRow("want list") << "wanted";
}

// A catalog just large enough to be read in two halves, whose halves hold
// identical lines: those keep the order of their cards in the file.
void TestSearchRead::twoHalvesGiveTheLinesOfOneRead()
{
    QFETCH(QString, question);

    const int total = int(kSplit) + 7;
    QList<F> cards;
    cards.reserve(total);
    for (int i = 0; i < total; ++i) {
        const QString text = i % 5 == 0 ? QStringLiteral("Uguale") : QStringLiteral("Scheda %1").arg(total - i);
        cards.append(card(text, i % 3 == 0));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("Prova.fil");
    QVERIFY(writeCards(path, cards));

    ResultLineStore lines;
    ResultLineStore expected;
    if (question == "all") {
        QVERIFY(CardScan::search(path, CardScan::Criteria(), 0, lines, kSplit));
        expected = oneByOne(cards, [](const F &) { return true; });
    } else if (question == "criterion") {
        const CardScan::Criteria c = descrizione("UGUALE");
        QVERIFY(CardScan::search(path, c, c.threshold(), lines, kSplit));
        expected = oneByOne(cards, [](const F &c) { return c.text(F::Descrizione) == QLatin1String("Uguale"); });
    } else {
        QVERIFY(CardScan::wantList(path, lines, kSplit));
        expected = oneByOne(cards, [](const F &c) { return c.mancolista() == true; });
    }
    QVERIFY(expected.size() > 50);
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype row = 0; row < lines.size(); ++row) {
        QCOMPARE(lines.position(row), expected.position(row));
        QCOMPARE(lines.text(row), expected.text(row));
    }
}

void TestSearchRead::catalogCutWhileReadFails_data()
{
    QTest::addColumn<int>("total");

    QTest::newRow("one read after another") << int(CardScan::ChunkCards) * 3;
    QTest::newRow("two halves at once") << int(kSplit) + 7;
}

// Another program cuts the catalog to one card while it is being read: the
// scan says it failed, and only cards read before the cut are listed, each
// with its own position.
void TestSearchRead::catalogCutWhileReadFails()
{
    QFETCH(int, total);

    QList<F> cards;
    cards.reserve(total);
    for (int i = 1; i <= total; ++i)
        cards.append(card(QStringLiteral("Scheda %1").arg(i, 6, 10, QLatin1Char('0'))));
    QTemporaryDir dir;
    const QString path = dir.filePath("Prova.fil");
    QVERIFY(writeCards(path, cards));

    std::once_flag cut;
    const CardScan::Accept cutting = [&](const char *) {
        std::call_once(cut, [&] { QFile::resize(path, F::Size); });
        return true;
    };
    ResultLineStore lines;
    QVERIFY(!CardScan::scan(path, cutting, lines, kSplit));
    QVERIFY(lines.size() < total);
    for (qsizetype row = 0; row < lines.size(); ++row) {
        const qint64 position = lines.position(row);
        QCOMPARE(lines.text(row), ResultLine::text(cards[position - 1]));
    }
}

void TestSearchRead::linesTakenOverFollowInOrder_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("third");

    QTest::newRow("nothing taken over") << 3 << 0 << 2;
    QTest::newRow("taken over into an empty list") << 0 << 5 << 2;
    QTest::newRow("within the first block") << 10 << 20 << 3;
    QTest::newRow("across blocks, then more added") << 5000 << 9000 << 4100;
}

// Lists A and B made apart, B taken over by A, then more lines added to A:
// rows follow the adding order, and sorting keeps identical lines in it.
void TestSearchRead::linesTakenOverFollowInOrder()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, third);

    const F same = card("Uguale");
    ResultLineStore a;
    ResultLineStore b;
    qint64 position = 0;
    for (int i = 0; i < first; ++i)
        a.append(same.data(), ++position);
    for (int i = 0; i < second; ++i)
        b.append(same.data(), ++position);
    a.appendAll(std::move(b));
    QCOMPARE(b.size(), qsizetype(0));
    const F other = card("Altra");
    for (int i = 0; i < third; ++i)
        a.append(i % 2 ? same.data() : other.data(), ++position);

    QCOMPARE(a.size(), qsizetype(first + second + third));
    for (qsizetype row = 0; row < a.size(); ++row)
        QCOMPARE(a.position(row), row + 1);
    QCOMPARE(a.text(first + second - 1), ResultLine::text(same));

    a.sort();
    QList<qint64> others;
    QList<qint64> sames;
    for (qsizetype row = 0; row < a.size(); ++row)
        (a.text(row) == ResultLine::text(other) ? others : sames).append(a.position(row));
    QCOMPARE(others.size(), qsizetype((third + 1) / 2));
    QVERIFY(std::is_sorted(others.begin(), others.end()));
    QVERIFY(std::is_sorted(sames.begin(), sames.end()));
    if (!others.isEmpty() && !sames.isEmpty())
        QCOMPARE(a.position(0), others.first()); // "Altra" before "Uguale"
}

VELBANO_TEST_GUILESS_MAIN(TestSearchRead)
#include "tst_searchread.moc"
