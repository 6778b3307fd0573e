// The want list for a fair as read from a catalog: which cards are wanted,
// the five fields as the card holds them, catalogue order with the cards
// without a number last, and a catalog that cannot be read or a reading that
// is stopped.

#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "wantlist/WantListRows.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using F = TSchedaFrancobollo;

namespace {

// Builds a card that is on the want list: only Catalogo and Descrizione are filled, and
// setMancolista(true) sets the flag that every list row needs.
F wantedCard(const QString &catalogo, const QString &descrizione)
{
    F card;
    card.setText(F::Catalogo, catalogo);
    card.setText(F::Descrizione, descrizione);
    card.setMancolista(true);
    return card;
}

// The Mancolista field holding exactly these bytes.
F cardFlagged(const QByteArray &mancolista)
{
    F card = wantedCard(QStringLiteral("SAS 1"), QStringLiteral("prova"));
    const F::FieldInfo &fi = F::info(F::Mancolista);
    // The field is written by hand as a count byte at fi.offset followed by fi.capacity bytes
    // padded with zeros, so the exact bytes can be tested, not just what setMancolista writes.
    card.data()[fi.offset] = char(mancolista.size());
    for (int i = 0; i < fi.capacity; ++i)
        card.data()[fi.offset + 1 + i] = i < mancolista.size() ? mancolista[i] : '\0';
    return card;
}

// Collects one column's text for every row, in the order the rows are listed, so one comparison
// can check the order.
QStringList column(const WantListRows &rows, int column)
{
    QStringList out;
    for (qsizetype i = 0; i < rows.size(); ++i)
        out.append(rows.text(i, column));
    return out;
}

} // namespace

class TestWantListRows : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves every test; each test writes Prova.fil again before reading it.
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("Prova.fil")); }

private slots:
    void catalogueOrder_data();
    void catalogueOrder();
    void wantedCardsOnly_data();
    void wantedCardsOnly();
    void fieldsAsTheCardHoldsThem();
    void unreadableCatalog();
    void stoppedReading();
};

void TestWantListRows::catalogueOrder_data()
{
    QTest::addColumn<QStringList>("numbers"); // Catalogo of the cards, in the file's order
    QTest::addColumn<QList<int>>("order"); // the cards' places in the file, as listed

    // Digit runs compare by value: SAS 2 (4), SAS 13 (2), SAS 140 (3), then SAS 140a (1) because
    // it is longer, and UNI 1 (0) last by its letters.
    QTest::newRow("numbers as numbers, letters after")
        << QStringList { "UNI 1", "SAS 140a", "SAS 13", "SAS 140", "SAS 2" } << QList<int> { 4, 2, 3, 1, 0 };
    // The empty and blank-only numbers (0, 2, 4) follow SAS 1 (3) and SAS 5 (1), keeping their
    // file order.
    QTest::newRow("without a number last, in the file's order")
        << QStringList { "", "SAS 5", "   ", "SAS 1", "" } << QList<int> { 3, 1, 0, 2, 4 };
    // Sas 9 (2) comes first; the three spellings of SAS 10 compare equal, so they keep file order
    // 0, 1, 3.
    QTest::newRow("A-Z equal to a-z, equal numbers in the file's order")
        << QStringList { "sas 10", "SAS 10", "Sas 9", "SaS 10" } << QList<int> { 2, 0, 1, 3 };
    // 0010 counts as 10, so the order is 9, 10, then the 20-digit number and then the 21-digit
    // one, which no 64-bit integer can hold.
    QTest::newRow("leading zeros and numbers past 64 bits")
        << QStringList { "SAS 0010", "SAS 123456789012345678901", "SAS 9", "SAS 99999999999999999999" }
        << QList<int> { 2, 0, 3, 1 };
    // 1 (3) and 10 (1) come before the letters; A (0) comes before a1 (2) because case is ignored
    // and the shorter text comes first.
    QTest::newRow("digits before letters") << QStringList { "A", "10", "a1", "1" } << QList<int> { 3, 1, 0, 2 };
    // Trimmed, SAS 2 (1) sorts before SAS 3 (0).
    QTest::newRow("blanks around do not count") << QStringList { "  SAS 3", "SAS 2  " } << QList<int> { 1, 0 };
}

void TestWantListRows::catalogueOrder()
{
    QFETCH(QStringList, numbers);
    QFETCH(QList<int>, order);
    QList<F> cards;
    for (int i = 0; i < numbers.size(); ++i)
        cards.append(wantedCard(numbers[i], QStringLiteral("carta %1").arg(i)));
    QVERIFY(writeCards(path(), cards));

    WantListRows rows;
    QVERIFY(rows.read(path()));
    QStringList expected;
    for (int i : order)
        expected.append(QStringLiteral("carta %1").arg(i));
    QCOMPARE(column(rows, WantListRows::Descrizione), expected);
}

void TestWantListRows::wantedCardsOnly_data()
{
    QTest::addColumn<QByteArray>("mancolista");
    QTest::addColumn<bool>("wanted");
    // Only the first row's bytes mark a card as wanted. The blank, unaccented, lower-case, No and
    // empty variants do not.
    QTest::newRow("Sì") << QByteArray("S\xEC") << true;
    QTest::newRow("a blank and S") << QByteArray(" S") << false;
    QTest::newRow("Si without the accent") << QByteArray("Si") << false;
    QTest::newRow("sì in lower case") << QByteArray("s\xEC") << false;
    QTest::newRow("No") << QByteArray("No") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestWantListRows::wantedCardsOnly()
{
    QFETCH(QByteArray, mancolista);
    QFETCH(bool, wanted);
    QVERIFY(writeCards(path(), { wantedCard("SAS 9", "sempre"), cardFlagged(mancolista) }));
    WantListRows rows;
    QVERIFY(rows.read(path()));
    // The first card is always wanted, so the count is 2 only when the flagged card is wanted as
    // well.
    QCOMPARE(rows.size(), wanted ? 2 : 1);
}

void TestWantListRows::fieldsAsTheCardHoldsThem()
{
    // The blanks around the catalogue number are in the card but not in the row.
    F card = wantedCard(QStringLiteral(" Unificato 12 "), QStringLiteral("Conciliazione – 25 c. «Pio XI»"));
    card.setText(F::Nazione, QStringLiteral("Città del Vaticano"));
    card.setText(F::Anno, QStringLiteral("1929"));
    card.setText(F::Quotazione, QStringLiteral("€ 12,50"));
    card.setText(F::Valore, QStringLiteral("25 c."));
    card.setText(F::Note, QStringLiteral("non in elenco"));
    QVERIFY(writeCards(path(), { card }, QByteArray(100, 'x')));

    WantListRows rows;
    QVERIFY(rows.read(path()));
    QCOMPARE(rows.size(), 1);
    // Each row holds Catalogo, Nazione, Anno, Quotazione and Descrizione in that order; Valore and
    // Note are set on the card but left out.
    QCOMPARE(
        rows.row(0),
        QStringList({ "Unificato 12", "Città del Vaticano", "1929", "€ 12,50", "Conciliazione – 25 c. «Pio XI»" }));
    // The column title differs from the field's name.
    QCOMPARE(WantListRows::header(WantListRows::Nazione), QString("Stato emittente"));
}

// A catalog "file" that is a folder cannot be opened; the rows of the
// catalog read before go.
void TestWantListRows::unreadableCatalog()
{
    // The folder is made under a .fil name so that reading it fails when opening.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Cartella.fil")));
    QVERIFY(writeCards(path(), { wantedCard("SAS 9", "letta prima") }));
    WantListRows rows;
    QVERIFY(rows.read(path()));
    QVERIFY(!rows.isEmpty());
    // The failed read also drops the rows kept from the earlier good read.
    QVERIFY(!rows.read(folder.filePath(QStringLiteral("Cartella.fil"))));
    QVERIFY(rows.isEmpty());
}

// Stopped half way, nothing is kept: a list without its later cards would
// look whole.
void TestWantListRows::stoppedReading()
{
    QList<F> cards;
    for (int i = 0; i < 300; ++i)
        cards.append(wantedCard(QStringLiteral("SAS %1").arg(i), QString()));
    QVERIFY(writeCards(path(), cards));
    WantListRows rows;
    QList<QPair<qint64, qint64>> heard;
    // The callback gets the cards done and the total; it says to go on only while done is 0, so
    // the second call stops the reading.
    QVERIFY(!rows.read(path(), [&heard](qint64 done, qint64 total) {
        heard.append({ done, total });
        return done == 0;
    }));
    QVERIFY(rows.isEmpty());
    // Exactly two calls are made: (0, 300) before any card, then the one that stops the read.
    QCOMPARE(heard.size(), 2);
    QCOMPARE(heard.first(), (QPair<qint64, qint64>(0, 300)));
    QCOMPARE(heard.last().second, qint64(300));

    // The same object reads the whole file after a stopped read.
    QVERIFY(rows.read(path(), [](qint64, qint64) { return true; }));
    QCOMPARE(rows.size(), 300);
}

VELBANO_TEST_GUILESS_MAIN(TestWantListRows)
#include "tst_wantlistrows.moc"
