/*
 * Tests the reading and writing of delimited text sheets and of the program's HTML export file.
 * CsvSheetReader works out the separator and encoding from the bytes it gets through setBytes() or
 * open(), then gives one row per readRow() call into the caller's list, marks the cells that held
 * stray bytes, refuses data with NUL bytes, and stops at the sheet limits with a message that
 * errorString() repeats. Sheets::readerFor() picks between it and ExportFileSheetReader by a
 * file's first bytes. CsvSheetWriter writes a BOM, a header of column names and rows ending in CR
 * LF, and the file only appears once finish() succeeds.
 */
#include "exchange/CardImport.h"
#include "exchange/CatalogGridModel.h"
#include "exchange/ExportSheet.h"
#include "sheets/CsvSheet.h"
#include "sheets/ExportFileSheet.h"
#include "sheets/SheetCards.h"
#include "sheets/Sheets.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

class TestCsvSheet : public QObject
{
    Q_OBJECT

private slots:
    void readsCsv_data();
    void readsCsv();
    void readsEncodings_data();
    void readsEncodings();
    void refusesNulBytes_data();
    void refusesNulBytes();
    void strayBytesAreImportNotes();
    void limitsHold_data();
    void limitsHold();
    void writesCsv_data();
    void writesCsv();
    void failedWriteLeavesFileAsItWas();
    void readsTheExportFile();
    void readerFollowsTheFirstBytes_data();
    void readerFollowsTheFirstBytes();
    void plainNumbers_data();
    void plainNumbers();
    void columnNames();
};

void TestCsvSheet::readsCsv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<char>("separator");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<Rows>("rows");

    // The UTF-8 byte order mark is dropped, not read as part of the first cell.
    QTest::newRow("semicolons, BOM, CR LF") << QByteArray("\xEF\xBB\xBF"
                                                          "Rarit\xC3\xA0;S\xC3\xAC\r\nc;d\r\n")
                                            << ';' << true << Rows { { "Rarità", "Sì" }, { "c", "d" } };
    QTest::newRow("commas, UTF-8 without BOM, LF") << QByteArray("Nazione,Anno\nItalia \xE2\x82\xAC,1950\n") << ','
                                                   << true << Rows { { "Nazione", "Anno" }, { "Italia €", "1950" } };
    // With tabs as the separator, semicolons stay inside the cells; rows may differ in how many
    // cells they have.
    QTest::newRow("tabs") << QByteArray("a\tb;c\td\n1\t2\t3\t4\n") << '\t' << true
                          << Rows { { "a", "b;c", "d" }, { "1", "2", "3", "4" } };
    // Bytes that are not valid UTF-8 make the whole file read as Windows-1252, and isUtf8() is
    // then false.
    QTest::newRow("Windows-1252") << QByteArray("Rarit\xE0;S\xEC;\x80 \x93x\x94\r\n") << ';' << false
                                  << Rows { { "Rarità", "Sì", "€ “x”" } };
    // An overlong sequence is not taken as UTF-8, so the file falls back to Windows-1252.
    QTest::newRow("overlong UTF-8 is Windows-1252")
        << QByteArray("\xC0\xAF;x\n") << ';' << false << Rows { { "À¯", "x" } };
    // A lead byte with nothing after it at the end of the data is not UTF-8 either.
    QTest::newRow("UTF-8 cut short at the end is Windows-1252")
        << QByteArray("a;\xC3") << ';' << false << Rows { { "a", "Ã" } };
    // A doubled quote inside a quoted cell gives one quote, and a CR LF inside quotes stays in the
    // cell instead of ending the row.
    QTest::newRow("quoted separators, quotes and line breaks")
        << QByteArray("\"a;b\";\"say \"\"hi\"\"\";\"line1\r\nline2\"\r\nx;y;z\r\n") << ';' << true
        << Rows { { "a;b", "say \"hi\"", "line1\r\nline2" }, { "x", "y", "z" } };
    // Separator detection ignores quoted text: the two commas inside the quotes do not outweigh
    // the one semicolon outside them.
    QTest::newRow("separators inside quotes do not count")
        << QByteArray("\"a,b,c\";d\n") << ';' << true << Rows { { "a,b,c", "d" } };
    // A CR alone ends a row, and the last row needs no line end.
    QTest::newRow("CR line ends, no end at the last row")
        << QByteArray("a;b\rc;d") << ';' << true << Rows { { "a", "b" }, { "c", "d" } };
    // An empty line is a row of one empty cell, not a skipped row, and trailing separators give
    // empty cells.
    QTest::newRow("empty cells and an empty row")
        << QByteArray("a;;\n\n;b\n") << ';' << true << Rows { { "a", "", "" }, { "" }, { "", "b" } };
    QTest::newRow("one column") << QByteArray("Descrizione\nGronchi rosa\n") << ';' << true
                                << Rows { { "Descrizione" }, { "Gronchi rosa" } };
    // A quote that does not open a cell is an ordinary character.
    QTest::newRow("a quote inside an unquoted cell is a character")
        << QByteArray("5\" x 3;b\n") << ';' << true << Rows { { "5\" x 3", "b" } };
    // Text after a closing quote joins the cell, up to the next separator.
    QTest::newRow("text after a closing quote is kept")
        << QByteArray("\"ab\"cd;e\n") << ';' << true << Rows { { "abcd", "e" } };
    // With no closing quote, separators and line breaks are cell text up to the end of the data.
    QTest::newRow("a quote never closed runs to the end")
        << QByteArray("\"ab;c\nd") << ';' << true << Rows { { "ab;c\nd" } };
    // A long row followed by short ones checks that reusing the caller's list leaves no cells or
    // characters from an earlier row.
    QTest::newRow("a long row, then shorter rows and cells")
        << QByteArray("a;bbbbbbbbbbbbbbbbbbbbbbbb;c\nd\n\"eeeeeeeeeeee\";f\n") << ';' << true
        << Rows { { "a", "bbbbbbbbbbbbbbbbbbbbbbbb", "c" }, { "d" }, { "eeeeeeeeeeee", "f" } };
    // The accent comes only after plain bytes, so the encoding cannot be settled on the first
    // bytes alone; a BOM inside a cell stays as U+FEFF, while one at a cell's start is dropped.
    QTest::newRow("accents after eight plain bytes, a BOM inside a cell and opening one")
        << QByteArray("Repubblica pi\xC3\xB9;x\xEF\xBB\xBF;\xEF\xBB\xBFy\n") << ';' << true
        << Rows { { "Repubblica più", "x\uFEFF", "y" } };
    // With no data there are no rows, and the reader still reports a semicolon and UTF-8.
    QTest::newRow("empty file") << QByteArray() << ';' << true << Rows {};
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << ';' << true << Rows {};
}

void TestCsvSheet::readsCsv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(char, separator);
    QFETCH(bool, utf8);
    QFETCH(Rows, rows);

    CsvSheetReader reader;
    reader.setBytes(bytes);
    QCOMPARE(reader.separator(), separator);
    QCOMPARE(reader.isUtf8(), utf8);
    QCOMPARE(readAll(reader), rows);
    // Reading up to the end is not an error.
    QVERIFY(reader.errorString().isEmpty());

    // Again with each row's cells not kept: the reader then writes the next
    // row over the same strings.
    QVERIFY(reader.selectSheet(0));
    QStringList cells;
    for (const QStringList &row : rows) {
        QVERIFY(reader.readRow(cells));
        QCOMPARE(cells, row);
    }
    // Past the last row, readRow returns false and leaves the list empty.
    QVERIFY(!reader.readRow(cells));
    QVERIFY(cells.isEmpty());
}

namespace {

QByteArray utf16(const QString &text, QStringEncoder::Encoding encoding, bool bom)
{
    // WriteBom puts the byte order mark first; Default leaves it out.
    QStringEncoder encoder(encoding, bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder.encode(text);
}

} // namespace

void TestCsvSheet::readsEncodings_data()
{
    using E = CsvSheetReader::Encoding;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<E>("encoding");
    QTest::addColumn<char>("separator");
    QTest::addColumn<Rows>("rows");
    // For each row, the columns read with stray bytes.
    QTest::addColumn<QList<QList<int>>>("stray");

    // 𝄞 lies outside the Basic Multilingual Plane, so UTF-16 stores it as a surrogate pair that
    // must come back as one character.
    const QString text = QStringLiteral("Descrizione\tNazione\r\nRarità €\tCittà del Vaticano 𝄞\r\n");
    const Rows rows { { "Descrizione", "Nazione" }, { "Rarità €", "Città del Vaticano 𝄞" } };
    const QList<QList<int>> none { {}, {} };
    QTest::newRow("UTF-16 LE with BOM, tabs")
        << utf16(text, QStringEncoder::Utf16LE, true) << E::Utf16LE << '\t' << rows << none;
    QTest::newRow("UTF-16 BE with BOM, tabs")
        << utf16(text, QStringEncoder::Utf16BE, true) << E::Utf16BE << '\t' << rows << none;
    // Without a BOM, UTF-16 is recognised by its NUL bytes, and the reader must still tell LE from
    // BE.
    QTest::newRow("UTF-16 LE without BOM, by its NUL bytes")
        << utf16(text, QStringEncoder::Utf16LE, false) << E::Utf16LE << '\t' << rows << none;
    QTest::newRow("UTF-16 BE without BOM, by its NUL bytes")
        << utf16(text, QStringEncoder::Utf16BE, false) << E::Utf16BE << '\t' << rows << none;
    QTest::newRow("UTF-16 LE with BOM, semicolons and quotes")
        << utf16(QStringLiteral("a;\"b;c\"\nè;ù\n"), QStringEncoder::Utf16LE, true) << E::Utf16LE << ';'
        << Rows { { "a", "b;c" }, { "è", "ù" } } << none;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << E::Utf8 << '\t' << rows << none;
    QTest::newRow("UTF-8 without BOM") << text.toUtf8() << E::Utf8 << '\t' << rows << none;
    // A word pasted from a Windows-1252 file into a UTF-8 one: the rest keeps
    // its accents, the stray bytes read as Windows-1252, their cells named.
    QTest::newRow("UTF-8 with a stray Windows-1252 byte")
        << QByteArray("Descrizione;Nazione;Note\nRarit\xC3\xA0;Citt\xE0;S\xC3\xAC\n"
                      "Gronchi;Perù;\xC3\xA8 \x80 5\n")
        << E::Utf8WithStrayBytes << ';'
        << Rows { { "Descrizione", "Nazione", "Note" }, { "Rarità", "Città", "Sì" }, { "Gronchi", "Perù", "è € 5" } }
        << QList<QList<int>> { {}, { 1 }, { 2 } };
    // Both cells of the only row hold stray bytes, yet the BOM keeps the file as UTF-8 with stray
    // bytes.
    QTest::newRow("UTF-8 BOM settles it whatever the share of stray bytes")
        << QByteArray("\xEF\xBB\xBF"
                      "Citt\xE0;\xE8\n")
        << E::Utf8WithStrayBytes << ';' << Rows { { "Città", "è" } } << QList<QList<int>> { { 0, 1 } };
    // With no BOM, two stray bytes against one valid pair leave the file as Windows-1252, so the
    // pair reads as two characters.
    QTest::newRow("Windows-1252 with one chance UTF-8 pair stays Windows-1252")
        << QByteArray("Citt\xE0;\xC3\xA9;\xE8\n") << E::Windows1252 << ';' << Rows { { "Città", "Ã©", "è" } }
        << QList<QList<int>> { {} };
}

void TestCsvSheet::readsEncodings()
{
    using E = CsvSheetReader::Encoding;
    QFETCH(QByteArray, bytes);
    QFETCH(E, encoding);
    QFETCH(char, separator);
    QFETCH(Rows, rows);
    QFETCH(QList<QList<int>>, stray);

    QTemporaryDir dir;
    const QString path = dir.filePath("dati.txt");
    QVERIFY(writeBytes(path, bytes));
    // readerFor chooses by the contents, since the .txt name tells nothing; the cast checks that
    // it chose the CSV reader.
    std::unique_ptr<SheetReader> sheet = Sheets::readerFor(path);
    auto *reader = dynamic_cast<CsvSheetReader *>(sheet.get());
    QVERIFY(reader);
    QVERIFY(reader->open(path));
    QCOMPARE(reader->encoding(), encoding);
    QCOMPARE(reader->separator(), separator);
    Rows read;
    QList<QList<int>> strayRead;
    QStringList cells;
    while (reader->readRow(cells)) {
        read.append(cells);
        // cellsWithStrayBytes() describes the row just read, so it is collected after each
        // readRow.
        strayRead.append(reader->cellsWithStrayBytes());
    }
    QCOMPARE(read, rows);
    QCOMPARE(strayRead, stray);
    QVERIFY(reader->errorString().isEmpty());
}

void TestCsvSheet::refusesNulBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Each literal holds NUL bytes, so its length is given; without it the QByteArray constructor
    // would stop at the first NUL.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20);
    QTest::newRow("text with one NUL") << QByteArray("Descrizione;Anno\nGronchi\0;1961\n", 31);
    // Neither a BOM nor a later stray byte makes a NUL acceptable.
    QTest::newRow("the same after a UTF-8 byte-order mark, then a stray byte")
        << QByteArray("\xEF\xBB\xBF"
                      "Descrizione;Anno\nGronchi\0;1961\xE8\n",
                      35);
    QTest::newRow("UTF-8 BOM then NULs and a byte of no sequence") << QByteArray("\xEF\xBB\xBF"
                                                                                 "a\0b\0\xFF",
                                                                                 8);
    // The NULs fall on both sides of the character pairs, so the text fits neither UTF-16 byte
    // order and is refused.
    QTest::newRow("NULs on both sides of the pairs") << QByteArray("a\0\0b;\0c\0d\n", 10);
}

void TestCsvSheet::refusesNulBytes()
{
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath("dati.csv");
    QVERIFY(writeBytes(path, bytes));
    CsvSheetReader reader;
    // The refusal comes at open(), with limitMessage() naming the NUL bytes and errorString() the
    // same; no row can be read afterwards.
    QVERIFY(!reader.open(path));
    QVERIFY(reader.limitMessage().contains(QStringLiteral("byte nulli")));
    QCOMPARE(reader.errorString(), reader.limitMessage());
    QStringList cells;
    QVERIFY(!reader.readRow(cells));
}

// The import lists each mapped cell read with stray bytes as a note, by row
// and column, apart from the problems, and reads every row as a card.
void TestCsvSheet::strayBytesAreImportNotes()
{
    CsvSheetReader reader;
    // Column C's stray byte is in a column with no field mapped, so it gives no note; the accents
    // in the Descrizione cells are valid UTF-8.
    QVERIFY(reader.setBytes("Descrizione francobollo;Nazione;Altro\n"
                            "Rarit\xC3\xA0 \xC3\xA8;Citt\xE0;x\xE8\n"
                            "Gronchi \xC3\xB9 \xC3\xA8;Italia;y\n"));
    ColumnMapping mapping;
    mapping.setField(0, TSchedaFrancobollo::Descrizione);
    mapping.setField(1, TSchedaFrancobollo::Nazione);
    CardImport import(mapping, false);
    QVERIFY(import.read(reader));
    QCOMPARE(import.cardCount(), 2);
    QCOMPARE(import.problemCount(), 0);
    QCOMPARE(import.noteCount(), 1); // column C is not imported
    const CardImport::Problem note = import.notes().first();
    // The row counts the file's lines from 1, header included, and the column counts from 0;
    // describe() turns column 1 into the letter B.
    QCOMPARE(note.row, 2);
    QCOMPARE(note.column, 1);
    QCOMPARE(note.kind, CardImport::Problem::NotUtf8);
    QCOMPARE(note.value, QString("Città"));
    QCOMPARE(CardImport::describe(note, "Nazione"),
             QString("Riga 2, colonna B (Nazione): \"Città\" contiene byte che non sono UTF-8 come il resto del "
                     "file (qui letti come Windows-1252)."));
    // The stray cell's text still reaches the card, decoded as Windows-1252.
    TSchedaFrancobollo card;
    import.card(0, card);
    QCOMPARE(card.text(TSchedaFrancobollo::Descrizione), QString("Rarità è"));
    QCOMPARE(card.text(TSchedaFrancobollo::Nazione), QString("Città"));
}

// Rows, columns and a cell's length: the sheets' own limits, whatever the
// text holds; the reading stops at the limit with the sentence naming it.
void TestCsvSheet::limitsHold_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("rows"); // read before the limit
    QTest::addColumn<QString>("limit");

    // 32767 characters is the longest cell accepted, so both rows are read with no message.
    QTest::newRow("the longest cell") << "a;b\n" + QByteArray(32767, 'x') + ";\n" << qint64(2) << QString();
    // One more character stops the reading after row 1; cellTooLong takes the row from 1 and the
    // column from 0.
    QTest::newRow("a cell one longer") << "a;b\nc;" + QByteArray(32768, 'x') + "\n"
                                       << qint64(1) << SheetLimits::cellTooLong(2, 1);
    // The doubled quote counts as one character, so 32767 x plus the quote make 32768.
    QTest::newRow("a quoted cell one longer") << "a;b\n\"" + QByteArray(32767, 'x') + "\"\"\"\n"
                                              << qint64(1) << SheetLimits::cellTooLong(2, 0);
    // An unclosed quote is cut off at the cell limit rather than read on to the end.
    QTest::newRow("a quote never closed")
        << "a;b\n\"" + QByteArray(200000, 'x') << qint64(1) << SheetLimits::cellTooLong(2, 0);
    // 16,383 separators give 16,384 columns, which is allowed; one more separator rejects the
    // first row, so no row is read.
    QTest::newRow("16,384 columns") << "a" + QByteArray(16383, ';') + "\n" << qint64(1) << QString();
    QTest::newRow("one more") << "a" + QByteArray(16384, ';') + "\n" << qint64(0) << SheetLimits::tooManyColumns(1);
    // Each newline is one empty row: 1,048,576 rows is the most allowed, and the next one stops
    // the reading with tooManyRows.
    QTest::newRow("a sheet's rows") << QByteArray(1048576, '\n') << qint64(1048576) << QString();
    QTest::newRow("one more row") << QByteArray(1048577, '\n') << qint64(1048576) << SheetLimits::tooManyRows();
    // The program's own export file, read by its own reader.
    QTest::newRow("export file: the longest cell")
        << "<html><table><tr><td>&amp;" + QByteArray(32766, 'x') + "</td></tr></table>" << qint64(1) << QString();
    QTest::newRow("export file: a cell one longer")
        << "<html><table><tr><td>a</td></tr><tr><td>b</td><td>&amp;" + QByteArray(32767, 'x') + "</td></tr></table>"
        << qint64(1) << SheetLimits::cellTooLong(2, 1);
    // 16,385 cells in the first row, one over the column limit.
    QTest::newRow("export file: one column more") << "<html><table><tr>" + QByteArray("<td>1</td>").repeated(16385)
            + "</tr></table>" << qint64(0) << SheetLimits::tooManyColumns(1);
}

void TestCsvSheet::limitsHold()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, rows);
    QFETCH(QString, limit);

    std::unique_ptr<SheetReader> reader;
    // looksLikeHtml picks the reader from the bytes; only the CSV reader's setBytes result is
    // checked.
    if (ExportFileSheetReader::looksLikeHtml(bytes)) {
        auto html = std::make_unique<ExportFileSheetReader>();
        html->setBytes(bytes);
        reader = std::move(html);
    } else {
        auto csv = std::make_unique<CsvSheetReader>();
        QVERIFY(csv->setBytes(bytes));
        reader = std::move(csv);
    }
    QStringList cells;
    qint64 read = 0;
    while (reader->readRow(cells))
        ++read;
    QCOMPARE(read, rows);
    // The limit message is empty when no limit is reached, and errorString matches it either way.
    QCOMPARE(reader->limitMessage(), limit);
    QCOMPARE(reader->errorString(), limit);
}

void TestCsvSheet::writesCsv_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QByteArray>("bytes");

    // Output starts with a UTF-8 BOM, then the header from the column names, with each row ending
    // in CR LF.
    QTest::newRow("plain") << Rows { { "a", "b" }, { "1950", "Sì" } }
                           << QByteArray("\xEF\xBB\xBF"
                                         "H1;H2\r\na;b\r\n1950;S\xC3\xAC\r\n");
    // Only cells with a semicolon, a quote or a line break are quoted; commas and markup stay
    // bare, and the LF inside a cell is written unchanged.
    QTest::newRow("quoted only where needed")
        << Rows { { "a;b", "say \"hi\"", "x\ny", "<rara> & bella", "a,b" } }
        << QByteArray("\xEF\xBB\xBF"
                      "H1;H2\r\n\"a;b\";\"say \"\"hi\"\"\";\"x\ny\";<rara> & bella;a,b\r\n");
    QTest::newRow("empty cells") << Rows { { "", "" } }
                                 << QByteArray("\xEF\xBB\xBF"
                                               "H1;H2\r\n;\r\n");
}

void TestCsvSheet::writesCsv()
{
    QFETCH(Rows, rows);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath("schede.csv");
    CsvSheetWriter writer;
    // Only the names appear in the file; the numbers beside them do not reach the CSV bytes.
    QVERIFY(writer.open(path, { { "H1", 100 }, { "H2", 200 } }));
    for (const QStringList &row : rows)
        QVERIFY(writer.writeRow(row));
    QVERIFY(!QFile::exists(path)); // nothing there before the end
    // After finish() the file exists and holds exactly the expected bytes.
    QVERIFY(writer.finish());
    QCOMPARE(readBytes(path), bytes);

    // What the writer wrote, the reader reads back.
    CsvSheetReader reader;
    QVERIFY(reader.open(path));
    Rows back = readAll(reader);
    // The header row comes back as the first row read.
    QCOMPARE(back.takeFirst(), QStringList({ "H1", "H2" }));
    QCOMPARE(back, rows);
}

void TestCsvSheet::failedWriteLeavesFileAsItWas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("schede.csv");
    QVERIFY(writeBytes(path, "prima"));
    {
        CsvSheetWriter writer;
        QVERIFY(writer.open(path, { { "H", 10 } }));
        QVERIFY(writer.writeRow({ "nuova" }));
        // Dropped before finish(), as after a failure further on.
    }
    // The old content stays, because nothing replaced it before finish().
    QCOMPARE(readBytes(path), QByteArray("prima"));

    CsvSheetWriter writer;
    // open() fails at once when the folder is missing, and gives a reason.
    QVERIFY(!writer.open(dir.filePath("manca/schede.csv"), { { "H", 10 } }));
    QVERIFY(!writer.errorString().isEmpty());
}

void TestCsvSheet::readsTheExportFile()
{
    QTemporaryDir dir;
    const QString catalog = dir.filePath("Prova.fil");
    TSchedaFrancobollo a, b;
    a.setText(TSchedaFrancobollo::Descrizione, u"Cartolina <rara> & bella");
    // A literal &amp; in the note, which the export must escape and the reader must give back
    // unchanged.
    a.setText(TSchedaFrancobollo::Note, u"\"citazione\"; Rarità &amp; €");
    a.setMancolista(true);
    b.setText(TSchedaFrancobollo::Anno, u"1950");
    b.setMancolista(false);
    QVERIFY(writeCards(catalog, { a, b }));
    CatalogGridModel grid;
    grid.fill(catalog);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    // ExportSheet writes the grid into the in-memory buffer, whose bytes are then read back.
    QVERIFY(ExportSheet::write(file, grid));

    ExportFileSheetReader reader;
    reader.setBytes(file.data());
    const Rows rows = readAll(reader);
    // A header plus one row per card, with 26 columns in each.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].size(), 26);
    QCOMPARE(rows[0][19], QString("Stato conservazione"));
    QCOMPARE(rows[0][20], QString("Rarità"));
    QCOMPARE(rows[1][0], a.text(TSchedaFrancobollo::Descrizione));
    QCOMPARE(rows[1][24], a.text(TSchedaFrancobollo::Note));
    // The last column gives the want-list flag as Sì or No.
    QCOMPARE(rows[1][25], QString("Sì"));
    QCOMPARE(rows[2][3], QString("1950"));
    QCOMPARE(rows[2][25], QString("No"));
}

void TestCsvSheet::readerFollowsTheFirstBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("html");

    QTest::newRow("export file") << QByteArray("<html xmlns:o=\"x\"><table><tr><td>a</td></tr>") << true;
    // Leading blanks and capital letters still mark HTML.
    QTest::newRow("HTML after blanks") << QByteArray("\r\n  <HTML><tr><td>a</td></tr>") << true;
    QTest::newRow("CSV") << QByteArray("Descrizione;Anno\r\n") << false;
    // A CSV whose first cell looks like a tag stays CSV.
    QTest::newRow("CSV starting with a tag-like text") << QByteArray("<rara>;x\n") << false;
}

void TestCsvSheet::readerFollowsTheFirstBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, html);

    QTemporaryDir dir;
    const QString path = dir.filePath("dati.txt");
    QVERIFY(writeBytes(path, bytes));
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    QCOMPARE(dynamic_cast<ExportFileSheetReader *>(reader.get()) != nullptr, html);
    // Whichever reader was chosen must open the file and give a non-empty first row.
    QVERIFY(reader->open(path));
    QStringList cells;
    QVERIFY(reader->readRow(cells));
    QVERIFY(!cells.isEmpty());
}

void TestCsvSheet::plainNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");

    // The rows accept an optional minus and 1 to 15 ASCII digits, with no leading zero and no -0;
    // any other text counts as not a number.
    QTest::newRow("year") << "1950" << true;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("negative") << "-12" << true;
    QTest::newRow("fifteen digits") << "123456789012345" << true;
    QTest::newRow("sixteen digits") << "1234567890123456" << false;
    QTest::newRow("leading zero") << "007" << false;
    QTest::newRow("minus zero") << "-0" << false;
    QTest::newRow("decimal comma") << "1,50" << false;
    QTest::newRow("decimal point") << "1.5" << false;
    QTest::newRow("plus sign") << "+5" << false;
    QTest::newRow("blank inside") << "19 50" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("minus alone") << "-" << false;
    QTest::newRow("Arabic-Indic digits") << "١٩٥٠" << false;
}

void TestCsvSheet::plainNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(SheetCells::isPlainNumber(text), number);
}

void TestCsvSheet::columnNames()
{
    // Names count in bijective base 26: indexes 0–25 give A–Z, the 676 two-letter names follow, so
    // 26 + 676 = 702 names cover 0–701 (ZZ), and 702 begins AAA.
    QCOMPARE(SheetCells::columnName(0), QString("A"));
    QCOMPARE(SheetCells::columnName(25), QString("Z"));
    QCOMPARE(SheetCells::columnName(26), QString("AA"));
    QCOMPARE(SheetCells::columnName(701), QString("ZZ"));
    QCOMPARE(SheetCells::columnName(702), QString("AAA"));
}

VELBANO_TEST_GUILESS_MAIN(TestCsvSheet)
#include "tst_csvsheet.moc"
