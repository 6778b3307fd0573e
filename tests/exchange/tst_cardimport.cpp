/*
 * These tests cover importing sheet rows into the catalog. ColumnMapping ties sheet columns to
 * card fields, either guessed from a header row or set by hand. CardImport checks every added row,
 * records problems and notes up to a kept limit while counting all of them, builds the cards and
 * appends them to a CatalogFile. Rows carry their sheet numbers, so data usually starts at row 2
 * below the header. The append tests require new cards after the last whole record and an
 * unchanged file when an append fails; roundTrip writes cards in every format and reads them back
 * byte for byte.
 */
#include "exchange/CardImport.h"
#include "exchange/CardRows.h"
#include "exchange/CatalogGridModel.h"
#include "exchange/ColumnMapping.h"
#include "exchange/ExportSheet.h"
#include "sheets/CsvSheet.h"
#include "sheets/SheetCards.h"
#include "sheets/Sheets.h"
#include "storage/CatalogFile.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/SmallDisk.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

using F = TSchedaFrancobollo;
using Fields = QList<int>;

namespace {

// Marks a column that maps to no field.
constexpr int N = ColumnMapping::None;

// Concatenates each card's record bytes in order: the expected contents of a catalog file holding
// those cards.
QByteArray bytesOf(const QList<F> &cards)
{
    QByteArray bytes;
    for (const F &card : cards)
        bytes += cardBytes(card);
    return bytes;
}

// Reads a sheet into an import: the first row heads the columns.
bool importSheet(SheetReader &reader, CardImport **out, bool cut = false)
{
    QStringList header;
    // readHeader returns 0 when no row has text, and sheet 0 must also be selectable. Because *out
    // is set before read, the caller owns the import even when read fails.
    if (CardImport::readHeader(reader, header) == 0 || !reader.selectSheet(0))
        return false;
    auto *import = new CardImport(ColumnMapping::guess(header), cut);
    *out = import;
    return import->read(reader);
}

} // namespace

class TestCardImport : public QObject
{
    Q_OBJECT

private slots:
    void mappingByHeader_data();
    void mappingByHeader();
    void mappingByHand();
    void checksEveryRow_data();
    void checksEveryRow();
    void longTextsCutOnRequest();
    void repeatedRowIsCountedAndKeptUpToTheList();
    void headerIsTheFirstRowWithText();
    void describesProblems();
    void appendsAfterTheLastWholeCard();
    void failedAppendLeavesCatalogAsItWas_data();
    void failedAppendLeavesCatalogAsItWas();
    void roundTrip_data();
    void roundTrip();
};

void TestCardImport::mappingByHeader_data()
{
    // The rows cover the export's own 26 headers mapped to fields 0 to 25, loose spellings, plain
    // field names, a duplicate caption mapped only the first time, and known names placed after
    // 16380 unknown columns, 16384 columns in all.
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Fields>("fields");

    QStringList exportHeader;
    Fields all;
    for (int i = 0; i < 26; ++i) {
        exportHeader.append(CardRows::columns()[i].header);
        all.append(i);
    }
    QTest::newRow("the export's own header") << exportHeader << all;
    QTest::newRow("captions, case, accents and colons ignored")
        << QStringList { "N.", "DESCRIZIONE FRANCOBOLLO:", "stato di conservazione", "Rarita", "anno emissione" }
        << Fields { N, F::Descrizione, F::Conservazione, F::Rarita, F::Anno };
    QTest::newRow("field names") << QStringList { "Nazione", "Luogo", "Mancolista", "Prezzo" }
                                 << Fields { F::Nazione, F::Luogo, F::Mancolista, N };
    QTest::newRow("a field is taken once") << QStringList { "Note", "note", "" } << Fields { F::Note, N, N };
    QStringList wide;
    Fields wideFields;
    for (int column = 0; column < 16380; ++column) {
        wide.append(QString("Colonna %1").arg(column + 1));
        wideFields.append(N);
    }
    wide += { "Note", "note", "Anno emissione", "" };
    wideFields += { F::Note, N, F::Anno, N };
    QTest::newRow("a sheet's 16,384 columns") << wide << wideFields;
}

void TestCardImport::mappingByHeader()
{
    QFETCH(QStringList, header);
    QFETCH(Fields, fields);

    const ColumnMapping mapping = ColumnMapping::guess(header);
    // columnCount must equal the header's length, even when captions are empty or unknown.
    QCOMPARE(mapping.columnCount(), header.size());
    for (int column = 0; column < header.size(); ++column)
        QCOMPARE(mapping.field(column), fields[column]);
}

void TestCardImport::mappingByHand()
{
    ColumnMapping mapping = ColumnMapping::guess({ "Descrizione", "Colonna B" });
    // Mapping column 1 also frees column 0, so a field sits in at most one column, and column()
    // gives the reverse lookup.
    mapping.setField(1, F::Descrizione); // moves the field to column B
    QCOMPARE(mapping.field(0), N);
    QCOMPARE(mapping.field(1), int(F::Descrizione));
    QCOMPARE(mapping.column(F::Descrizione), 1);
    mapping.setField(1, N);
    QVERIFY(mapping.isEmpty());
    QCOMPARE(mapping.field(7), N); // a column past the header is left out
}

void TestCardImport::checksEveryRow_data()
{
    using P = CardImport::Problem;
    // Each problem is listed as row, column and kind, with rows numbered from 2. The rows show a
    // description limit of 120 characters after trimming, a year limit of 20, a want-list of Sì or
    // No in any case, and € œ Ž and curly quotes accepted. Rows with problems still make cards;
    // blank rows make none.
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<QList<int>>>("problems"); // row, column, kind
    QTest::addColumn<int>("cards");

    QTest::newRow("good rows") << QList<QStringList> { { "Gronchi", "1961", "Sì" }, { "Tre", "", "no" } }
                               << QList<QList<int>> {} << 2;
    QTest::newRow("empty rows are no cards")
        << QList<QStringList> { { "", " ", "" }, {}, { "a" } } << QList<QList<int>> {} << 1;
    QTest::newRow("description of 121 characters")
        << QList<QStringList> { { QString(120, u'a') }, { QString(121, u'a') } }
        << QList<QList<int>> { { 3, 0, P::TooLong } } << 2;
    QTest::newRow("blanks around do not count")
        << QList<QStringList> { { "  " + QString(120, u'a') + "  " } } << QList<QList<int>> {} << 1;
    QTest::newRow("year of 21 characters")
        << QList<QStringList> { { "x", QString(21, u'9') } } << QList<QList<int>> { { 2, 1, P::TooLong } } << 1;
    QTest::newRow("characters outside Windows-1252")
        << QList<QStringList> { { "€ œ Ž “ok”" }, { "Ελλάδα" }, { "x", "", "" }, { "🙂" } }
        << QList<QList<int>> { { 3, 0, P::NotWindows1252 }, { 5, 0, P::NotWindows1252 } } << 4;
    QTest::newRow("want-list value neither yes nor no")
        << QList<QStringList> { { "a", "", "forse" }, { "b", "", "Sì" } } << QList<QList<int>> { { 2, 2, P::NotYesNo } }
        << 2;
    // A cell the same as the one above is the same problem again.
    QTest::newRow("the same cell in rows one after the other")
        << QList<QStringList> { { QString(121, u'a') }, { QString(121, u'a') }, { "b" }, { QString(121, u'a') } }
        << QList<QList<int>> { { 2, 0, P::TooLong }, { 3, 0, P::TooLong }, { 5, 0, P::TooLong } } << 4;
    QTest::newRow("every problem of a row") << QList<QStringList> { { QString(130, u'ж'), QString(30, u'1'), "?" } }
                                            << QList<QList<int>> { { 2, 0, P::NotWindows1252 },
                                                                   { 2, 0, P::TooLong },
                                                                   { 2, 1, P::TooLong },
                                                                   { 2, 2, P::NotYesNo } }
                                            << 1;
}

void TestCardImport::checksEveryRow()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<QList<int>>, problems);
    QFETCH(int, cards);

    // Three columns, mapped to description, year and want-list. cut is false, so an over-long text
    // is a problem rather than a note.
    ColumnMapping mapping(3);
    mapping.setField(0, F::Descrizione);
    mapping.setField(1, F::Anno);
    mapping.setField(2, F::Mancolista);
    CardImport import(mapping, false);
    // Each row is added with its sheet number, i + 2, as if row 1 held the header.
    for (int i = 0; i < rows.size(); ++i)
        import.addRow(i + 2, rows[i]);
    QList<QList<int>> got;
    for (const CardImport::Problem &p : import.problems())
        got.append({ int(p.row), p.column, p.kind });
    QCOMPARE(got, problems);
    QCOMPARE(import.cardCount(), qint64(cards));
}

void TestCardImport::longTextsCutOnRequest()
{
    // With cut true, a description of 122 characters is cut to its first 120 (119 a's and b)
    // without any problem, and the want-list is set from Sì.
    ColumnMapping mapping(2);
    mapping.setField(0, F::Descrizione);
    mapping.setField(1, F::Mancolista);
    CardImport import(mapping, true);
    import.addRow(2, { QString(119, u'a') + "bcd", "Sì" });
    QVERIFY(import.problems().isEmpty());
    F card;
    import.card(0, card);
    F expected;
    expected.setText(F::Descrizione, QString(119, u'a') + "b");
    expected.setMancolista(true);
    QCOMPARE(cardBytes(card), cardBytes(expected));
}

// A row a million times: every problem and note counted, the first
// thousand of each kept, every card made.
void TestCardImport::repeatedRowIsCountedAndKeptUpToTheList()
{
    // Each row gives one problem (forse is neither yes nor no) and one note (a year of 21
    // characters cut to 20). The last kept note describes row 1001, which is row kKept + 1. The
    // row's want-list still ends up as No.
    ColumnMapping mapping(3);
    mapping.setField(0, F::Descrizione);
    mapping.setField(1, F::Anno);
    mapping.setField(2, F::Mancolista);
    CardImport import(mapping, true);
    const QStringList row { "Gronchi", QString(21, u'9'), "forse" };
    constexpr qint64 kRows = 1000000;
    for (qint64 i = 0; i < kRows; ++i)
        import.addRow(i + 2, row);
    QCOMPARE(import.cardCount(), kRows);
    QCOMPARE(import.problemCount(), kRows);
    QCOMPARE(import.noteCount(), kRows);
    QCOMPARE(import.problems().size(), CardImport::kKept);
    QCOMPARE(import.notes().size(), CardImport::kKept);
    QCOMPARE(import.problems().last().row, qint64(CardImport::kKept + 1));
    QCOMPARE(CardImport::describe(import.notes().last(), "Anno"),
             QString("Riga 1001, colonna B (Anno): testo di 21 caratteri, tagliato ai primi 20."));
    F card, expected = F();
    import.card(kRows - 1, card);
    expected.setText(F::Descrizione, u"Gronchi");
    expected.setText(F::Anno, QString(20, u'9'));
    expected.setMancolista(false);
    QCOMPARE(cardBytes(card), cardBytes(expected));
}

void TestCardImport::headerIsTheFirstRowWithText()
{
    CsvSheetReader reader;
    // Rows are separated by semicolons. The empty line and the line of blanks are skipped, so row
    // 3 is the header and Gronchi is on row 4, where the 21-digit year in column 1 is a problem.
    reader.setBytes("\n; ;\nDescrizione francobollo;Anno emissione\nGronchi;123456789012345678901\n");
    CardImport *raw = nullptr;
    QVERIFY(importSheet(reader, &raw));
    std::unique_ptr<CardImport> import(raw);
    QCOMPARE(import->cardCount(), qint64(1));
    QCOMPARE(import->problems().size(), 1);
    QCOMPARE(import->problems()[0].row, qint64(4));
    QCOMPARE(import->problems()[0].column, 1);

    CsvSheetReader empty;
    // A sheet with no text makes readHeader return 0 and clears the header it was given.
    empty.setBytes("\n;;\n");
    QStringList header { "x" };
    QCOMPARE(CardImport::readHeader(empty, header), qint64(0));
    QVERIFY(header.isEmpty());
}

// The lines the window lists, from rows: a problem keeps the start of its
// cell, the cell's length and the characters the archive cannot hold.
void TestCardImport::describesProblems()
{
    // Column letters run A to Z and then AA, AB, so column 24 is Y and column 27 is AB. Problems
    // are kept in the order rows are added, so row 12 comes before row 3.
    ColumnMapping mapping(28);
    mapping.setField(0, F::Descrizione);
    mapping.setField(24, F::Note);
    mapping.setField(27, F::Mancolista);
    CardImport import(mapping, false);
    QStringList row(28);
    row[24] = QString(32767, u'a');
    import.addRow(12, row);
    row = QStringList(28);
    // Each character the archive cannot hold is named once, in order of first use, so λ appears
    // only once. é is in Windows-1252 and is not named.
    row[0] = u"Ελλάς é 🙂"_qs;
    row[27] = QString(300, u'x');
    import.addRow(3, row);
    // Three hundred different characters the archive cannot hold: the first
    // hundred are named.
    QString chinese;
    for (char16_t c = 0x4E00; c < 0x4E00 + 300; ++c)
        chinese.append(QChar(c));
    row = QStringList(28);
    row[0] = chinese;
    import.addRow(4, row);
    QStringList lines;
    for (const CardImport::Problem &p : import.problems()) {
        // A quoted value or character list keeps at most 100 characters plus the closing ellipsis.
        QVERIFY(p.value.size() <= 101);
        lines.append(CardImport::describe(p, p.column == 24 ? "Note" : p.column == 27 ? "Mancolista" : QString()));
    }
    QCOMPARE(
        lines,
        QStringList({ "Riga 12, colonna Y (Note): testo di 32767 caratteri, il campo ne contiene al massimo 250.",
                      "Riga 3, colonna A: caratteri che l'archivio non può contenere (Ελάς🙂).",
                      "Riga 3, colonna AB (Mancolista): \"" + QString(100, u'x')
                          + "…\" non è un valore della mancolista (Sì o No).",
                      "Riga 4, colonna A: caratteri che l'archivio non può contenere (" + chinese.left(100) + "…).",
                      "Riga 4, colonna A: testo di 300 caratteri, il campo ne contiene al massimo 120." }));
}

void TestCardImport::appendsAfterTheLastWholeCard()
{
    QTemporaryDir dir;
    // The file is written as the tricky cards followed by 100 bytes of 'x'. The expected bytes
    // show the append dropping that tail and putting the two new cards right after the whole
    // records, with an unmapped want-list stored as No.
    const QString path = dir.filePath("Prova.fil");
    const QList<F> before = trickyCards();
    QVERIFY(writeCards(path, before, QByteArray(100, 'x')));

    ColumnMapping mapping(1);
    mapping.setField(0, F::Descrizione);
    CardImport import(mapping, false);
    import.addRow(2, { "Uno" });
    import.addRow(3, { "Due" });
    CatalogFile catalog(path);
    QVERIFY(catalog.open(CatalogFile::Mode::Write));
    QCOMPARE(import.append(catalog), qint64(3));
    catalog.close();

    F one, two;
    one.setText(F::Descrizione, u"Uno");
    one.setMancolista(false);
    two.setText(F::Descrizione, u"Due");
    two.setMancolista(false);
    QCOMPARE(readBytes(path), bytesOf(before) + cardBytes(one) + cardBytes(two));
}

void TestCardImport::failedAppendLeavesCatalogAsItWas_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("whole cards") << QByteArray();
    QTest::newRow("an incomplete tail") << QByteArray(1000, '\x7F');
}

void TestCardImport::failedAppendLeavesCatalogAsItWas()
{
    QFETCH(QByteArray, tail);

    QTemporaryDir dir;
    const QString folder = dir.filePath("disco");
    QVERIFY(QDir().mkpath(folder));
    SmallDisk disk;
    // Mounts a 2 MiB file system at folder; the test is skipped when that is not permitted.
    if (!disk.mount(folder, 2 * 1024 * 1024))
        QSKIP("mounting a small disk needs root");
    const QString path = folder + "/Prova.fil";
    const QByteArray original = bytesOf(trickyCards()) + tail;
    QVERIFY(writeBytes(path, original));

    // Room for some 40 cards; the import brings 1000.
    ColumnMapping mapping(1);
    mapping.setField(0, F::Descrizione);
    CardImport import(mapping, false);
    for (int i = 0; i < 1000; ++i)
        import.addRow(i + 2, { QString("Scheda %1").arg(i) });
    // The disk is filled only after the rows are added and emptied again before the file is read
    // back.
    QVERIFY(disk.fill(128 * 1024));
    CatalogFile catalog(path);
    QVERIFY(catalog.open(CatalogFile::Mode::Write));
    // The append returns 0 when it fails. The file must then equal original, including the
    // 1000-byte tail when there is one.
    QCOMPARE(import.append(catalog), qint64(0));
    catalog.close();
    QVERIFY(disk.unfill());
    QCOMPARE(readBytes(path), original);
}

void TestCardImport::roundTrip_data()
{
    // format is a Sheets::Format value, or -1 for the HTML export written by ExportSheet.
    QTest::addColumn<int>("format");
    QTest::newRow("csv") << int(Sheets::Format::Csv);
    QTest::newRow("ods") << int(Sheets::Format::Ods);
    QTest::newRow("xlsx") << int(Sheets::Format::Xlsx);
    QTest::newRow("export file") << -1;
}

void TestCardImport::roundTrip()
{
    QFETCH(int, format);

    QTemporaryDir dir;
    const QString original = dir.filePath("Originale.fil");
    QList<F> cards = trickyCards();
    // The export file keeps no control character inside a text.
    if (format < 0)
        cards[1].setText(F::Timbro, u"a b  c");
    // Fifty plain cards follow, with years 1900 to 1949 and every third card on the want-list.
    for (int i = 0; i < 50; ++i) {
        F card;
        card.setText(F::Descrizione, QString("Scheda %1").arg(i));
        card.setText(F::Anno, QString::number(1900 + i));
        card.setMancolista(i % 3 == 0);
        cards.append(card);
    }
    QVERIFY(writeCards(original, cards));

    QString sheet;
    // The export is written from a CatalogGridModel filled from the catalog file. The other
    // formats write rows straight from the file through each format's writer.
    if (format < 0) {
        sheet = dir.filePath(ExportSheet::fileName());
        CatalogGridModel grid;
        grid.fill(original);
        QFile file(sheet);
        QVERIFY(file.open(QIODevice::WriteOnly) && ExportSheet::write(file, grid));
    } else {
        const Sheets::Format f = Sheets::Format(format);
        sheet = dir.filePath("schede." + Sheets::suffix(f));
        QString error;
        QVERIFY2(CardRows::write(original, *Sheets::writer(f), sheet, &error), qPrintable(error));
    }

    std::unique_ptr<SheetReader> reader = Sheets::readerFor(sheet);
    QVERIFY2(reader->open(sheet), qPrintable(reader->errorString()));
    CardImport *raw = nullptr;
    // The mapping is guessed from the header the export wrote, so every field has to map back for
    // the copy to match.
    QVERIFY2(importSheet(*reader, &raw), qPrintable(reader->errorString()));
    std::unique_ptr<CardImport> import(raw);
    QVERIFY(import->problems().isEmpty());

    const QString copy = dir.filePath("Copia.fil");
    CatalogFile catalog(copy);
    QVERIFY(catalog.open(CatalogFile::Mode::Write));
    // Appending into an empty file must reproduce the original catalog byte for byte, so no field
    // was changed on the way out or back.
    QCOMPARE(import->append(catalog), qint64(1));
    catalog.close();
    QCOMPARE(readBytes(copy), readBytes(original));
}

VELBANO_TEST_GUILESS_MAIN(TestCardImport)
#include "tst_cardimport.moc"
