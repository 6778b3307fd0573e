// The export writer and the grid's model: the file byte for byte, the rows a
// catalog gives, cells typed into the grid, and a device that fails midway.

#include "exchange/CatalogGridModel.h"
#include "exchange/ExportBytes.h"
#include "exchange/ExportSheet.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FailingDevice.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using F = TSchedaFrancobollo;

namespace {

// Each text field gets the field's name and the tag, so every cell is distinct and traceable, for
// example "Descrizione uno" for tag "uno"; the attachment fields are set afterwards so
// threeCardsByteForByte can check they never reach the file.
F card(const QString &tag, bool wanted)
{
    F c;
    for (int f = 0; f < F::TextFieldCount; ++f)
        c.setText(F::Field(f), QStringLiteral("%1 %2").arg(QLatin1String(F::info(F::Field(f)).name), tag));
    c.setMancolista(wanted);
    c.setText(F::File01, QStringLiteral("allegato.pdf"));
    c.setText(F::Desc01, QStringLiteral("Certificato"));
    return c;
}

// A failed write only logs a warning and still returns the bytes taken, so callers compare
// whatever the writer produced.
QByteArray exported(const CatalogGridModel &grid)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!ExportSheet::write(buffer, grid))
        qWarning("export failed");
    return bytes;
}

// Sets a field's stored bytes as they are, blanks and all.
void setRawField(F &c, F::Field field, const QByteArray &bytes)
{
    // The byte at the field's offset holds the length and the bytes follow unchanged, bypassing
    // setText so blanks and control bytes reach the file exactly as given.
    const F::FieldInfo &fi = F::info(field);
    c.data()[fi.offset] = char(bytes.size());
    std::memcpy(c.data() + fi.offset + 1, bytes.constData(), size_t(bytes.size()));
}

} // namespace

class TestExportSheet : public QObject
{
    Q_OBJECT

private slots:
    // Qt calls init before each test function and each data row, so every case starts with no
    // catalog file at m_path, while m_dir lives as long as the object.
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("Italia.fil"));
        QFile::remove(m_path);
    }

    void emptyOrUnreadableCatalogGivesTenEmptyRows_data();
    void emptyOrUnreadableCatalogGivesTenEmptyRows();
    void threeCardsByteForByte();
    void lengthsPastCapacityAndATornTail();
    void gridShowsPositionAndTrimmedFields();
    void cellTextsAreEscaped_data();
    void cellTextsAreEscaped();
    void typedCellIsExportedAsTyped();
    void controlCharactersBecomeBlanks_data();
    void controlCharactersBecomeBlanks();
    void pastedLineBreaksBecomeBlanks();
    void onlyEditableColumnsTakeTyping();
    void failingDeviceKeepsWhatItTook_data();
    void failingDeviceKeepsWhatItTook();
    void exportFileLivesInProgramFolder();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestExportSheet::emptyOrUnreadableCatalogGivesTenEmptyRows_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("empty file") << "empty";
    QTest::newRow("no file") << "none";
    QTest::newRow("shorter than one card") << "tail";
    QTest::newRow("a folder in its place") << "folder";
}

void TestExportSheet::emptyOrUnreadableCatalogGivesTenEmptyRows()
{
    QFETCH(QString, setup);
    if (setup == "empty")
        QVERIFY(writeBytes(m_path, {}));
    else if (setup == "tail")
        QVERIFY(writeBytes(m_path, QByteArray(3283, 'x')));
    else if (setup == "folder")
        QVERIFY(QDir().mkpath(m_path));

    CatalogGridModel grid;
    grid.fill(m_path);
    // Whatever the catalog's state, the grid shows 10 blank rows of 27 columns, and the export
    // writes ten empty rows between head and end.
    QCOMPARE(grid.rowCount(), 10);
    QCOMPARE(grid.columnCount(), 27);
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 27; ++column)
            QCOMPARE(grid.index(row, column).data().toString(), QString());
    }
    QByteArray expected = ExportBytes::head();
    for (int row = 0; row < 10; ++row)
        expected += ExportBytes::emptyRow();
    expected += ExportBytes::end();
    QCOMPARE(exported(grid), expected);
    // Filling from a missing path leaves an empty file there.
    if (setup == "none")
        QVERIFY(QFileInfo(m_path).isFile()); // created empty, as every reader does
    // init removes only files, so the folder is removed here to leave m_path free for the cases
    // that follow.
    if (setup == "folder")
        QDir(m_path).removeRecursively();
}

// A card whose length bytes all say 255, then 1000 bytes of a card never
// finished: one row, each cell cut at its field's capacity.
void TestExportSheet::lengthsPastCapacityAndATornTail()
{
    // The tail of 0xFF bytes is too short to be a card and gives no row; lettersOf supplies each
    // field's text as the grid should show it.
    const F card = cardWithLengthsPastCapacity();
    QVERIFY(writeCards(m_path, { card }, QByteArray(1000, '\xFF')));
    CatalogGridModel grid;
    grid.fill(m_path);
    QCOMPARE(grid.rowCount(), 1);
    // The position column counts from 1, not from 0.
    QCOMPARE(grid.index(0, 0).data().toString(), QStringLiteral("1"));
    for (int f = 0; f <= F::Mancolista; ++f)
        QCOMPARE(grid.index(0, f + 1).data().toString(), lettersOf(card, F::Field(f)));
}

void TestExportSheet::threeCardsByteForByte()
{
    // "due più" puts a non-ASCII letter into every field of the second card, so the file can be
    // checked for its single-byte form.
    const QList<F> cards = { card("uno", true), card(QStringLiteral("due più"), false), card("tre", true) };
    // The 100 trailing bytes are shorter than a card and add no row, hence three rows.
    QVERIFY(writeCards(m_path, cards, QByteArray(100, 'z')));
    CatalogGridModel grid;
    grid.fill(m_path);
    QCOMPARE(grid.rowCount(), 3);

    const QByteArray file = exported(grid);
    QByteArray expected = ExportBytes::head();
    for (const F &c : cards)
        expected += ExportBytes::row(ExportBytes::cellsOf(c));
    expected += ExportBytes::end();
    QCOMPARE(file, expected);

    // What the comparison relies on, said outright: one line, the flag's
    // "Sì" as its single Windows-1252 byte, no position and no attachment.
    QVERIFY(!file.contains('\n') && !file.contains('\r'));
    // Two of the three cards are wanted, so the last cell reads Sì twice and No once.
    QCOMPARE(file.count("<td style=\"text-align: left;\">S\xEC</td></tr>"), 2);
    QCOMPARE(file.count("<td style=\"text-align: left;\">No</td></tr>"), 1);
    QVERIFY(file.contains("<td style=\"text-align: left;\">Descrizione due pi\xF9</td>"));
    QVERIFY(!file.contains("allegato") && !file.contains("Certificato"));
    QVERIFY(file.contains("<tr><td style=\"text-align: left;\">Descrizione uno</td>"));
}

void TestExportSheet::gridShowsPositionAndTrimmedFields()
{
    F first = card("uno", true);
    // The grid trims blanks, the tab and the \x01 at the ends of the note but keeps the double
    // blank inside; an Anno of blanks only shows as empty.
    setRawField(first, F::Note, QByteArray(" \t nota  con spazi \x01 "));
    setRawField(first, F::Anno, QByteArray("  "));
    const QList<F> cards = { first, card(QStringLiteral("città"), false) };
    QVERIFY(writeCards(m_path, cards));
    CatalogGridModel grid;
    grid.fill(m_path);

    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.index(0, 0).data().toString(), QStringLiteral("1"));
    QCOMPARE(grid.index(1, 0).data().toString(), QStringLiteral("2"));
    QCOMPARE(grid.index(0, 25).data().toString(), QStringLiteral("nota  con spazi"));
    // Column 4 is Anno, stored as two blanks.
    QCOMPARE(grid.index(0, 4).data().toString(), QString());
    QCOMPARE(grid.index(0, 26).data().toString(), QStringLiteral("Sì"));
    QCOMPARE(grid.index(1, 26).data().toString(), QStringLiteral("No"));
    // Every text field of the second card, "città" included, shows as it was stored.
    for (int f = 0; f < F::TextFieldCount; ++f)
        QCOMPARE(grid.index(1, f + 1).data().toString(), cards[1].text(F::Field(f)));

    const QByteArray file = exported(grid);
    QVERIFY(file.contains("<td style=\"text-align: left;\">nota  con spazi</td>"));
    // The empty cell after Nazione is the blank Anno field, still written as an empty cell so the
    // columns stay aligned.
    QVERIFY(file.contains("<td style=\"text-align: left;\">Nazione uno</td><td style=\"text-align: left;\"></td>"));
}

void TestExportSheet::cellTextsAreEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("cell");
    QTest::newRow("markup and ampersand")
        << "Cartolina <rara> & bella" << QByteArray("Cartolina &lt;rara&gt; &amp; bella");
    // The closing tag is escaped, so a cell's text cannot end the table early.
    QTest::newRow("end of the table") << "vedi </table> sotto" << QByteArray("vedi &lt;/table&gt; sotto");
    // The ampersand of an existing entity is escaped again, so a spreadsheet shows the text as it
    // was typed.
    QTest::newRow("an entity stays text") << "a &amp; b" << QByteArray("a &amp;amp; b");
    QTest::newRow("nothing but markup characters") << "<&>" << QByteArray("&lt;&amp;&gt;");
    // Accented letters are written as single Windows-1252 bytes.
    QTest::newRow("accents as single bytes") << QStringLiteral("Città è") << QByteArray("Citt\xE0 \xE8");
}

void TestExportSheet::cellTextsAreEscaped()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, cell);
    F c = card("uno", false);
    c.setText(F::Descrizione, text);
    QVERIFY(writeCards(m_path, { c }));
    CatalogGridModel grid;
    grid.fill(m_path);
    // The grid shows the text unescaped; escaping happens only when writing.
    QCOMPARE(grid.index(0, 1).data().toString(), text);

    QByteArrayList cells = ExportBytes::cellsOf(c);
    // ExportBytes::cellsOf has no position cell, so index 0 is Descrizione and, in general, index
    // n is grid column n + 1.
    cells[0] = cell;
    QCOMPARE(exported(grid), ExportBytes::head() + ExportBytes::row(cells) + ExportBytes::end());
}

void TestExportSheet::typedCellIsExportedAsTyped()
{
    const QList<F> cards = { card("uno", true), card("due", false) };
    QVERIFY(writeCards(m_path, cards));
    const QByteArray before = readBytes(m_path);
    CatalogGridModel grid;
    grid.fill(m_path);

    // Column 25 is Note; the grid keeps the blanks at both ends as typed, while the export trims
    // them and escapes the markup.
    QVERIFY(grid.setData(grid.index(1, 25), QStringLiteral("  nota <nuova> più  ")));
    QCOMPARE(grid.index(1, 25).data().toString(), QStringLiteral("  nota <nuova> più  "));

    QByteArrayList second = ExportBytes::cellsOf(cards[1]);
    second[24] = "nota &lt;nuova&gt; pi\xF9";
    QCOMPARE(exported(grid),
             ExportBytes::head() + ExportBytes::row(ExportBytes::cellsOf(cards[0])) + ExportBytes::row(second)
                 + ExportBytes::end());
    // Editing the grid never writes to the catalog file.
    QCOMPARE(readBytes(m_path), before);
}

void TestExportSheet::controlCharactersBecomeBlanks_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("cell");
    QTest::newRow("CR LF inside") << QByteArray("riga uno\r\nriga due") << QByteArray("riga uno  riga due");
    // The explicit length keeps the NUL and the "b" after it, which a plain literal would cut off.
    QTest::newRow("NUL inside") << QByteArray("a\0b", 3) << QByteArray("a b");
    // The literal is split after \x7F and \x81 because a C++ hex escape takes every following hex
    // digit, and "c" and "d" are hex digits.
    QTest::newRow("tab, DEL and an undefined byte") << QByteArray("a\tb\x7F"
                                                                  "c\x81"
                                                                  "d")
                                                    << QByteArray("a b c d");
    QTest::newRow("controls at the ends are trimmed") << QByteArray("\x7F\x90 nota \x9D\n", 10) << QByteArray("nota");
    // The line feed becomes a blank and the markup characters around it are still escaped.
    QTest::newRow("markup beside a line feed") << QByteArray("<b>\n&") << QByteArray("&lt;b&gt; &amp;");
}

// Whatever a card holds, the file stays one line: control characters inside
// a cell are written as blanks.
void TestExportSheet::controlCharactersBecomeBlanks()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, cell);
    F c = card("uno", false);
    setRawField(c, F::Note, stored);
    QVERIFY(writeCards(m_path, { c }));
    CatalogGridModel grid;
    grid.fill(m_path);
    const QByteArray file = exported(grid);
    // Only Note was changed by setRawField, so a fresh card gives every other cell; index 24 is
    // the Note cell.
    QByteArrayList cells = ExportBytes::cellsOf(card("uno", false));
    cells[24] = cell;
    QCOMPARE(file, ExportBytes::head() + ExportBytes::row(cells) + ExportBytes::end());
    QVERIFY(!file.contains('\r') && !file.contains('\n') && !file.contains('\0'));
}

void TestExportSheet::pastedLineBreaksBecomeBlanks()
{
    QVERIFY(writeCards(m_path, { card("uno", false) }));
    CatalogGridModel grid;
    grid.fill(m_path);
    // CR and LF each become a blank: "\r\n" gives two and the trailing "\n" one, which the grid
    // keeps and the export trims.
    QVERIFY(grid.setData(grid.index(0, 25), QStringLiteral("prima riga\r\nseconda riga\n")));
    QCOMPARE(grid.index(0, 25).data().toString(), QStringLiteral("prima riga  seconda riga "));
    QByteArrayList cells = ExportBytes::cellsOf(card("uno", false));
    cells[24] = "prima riga  seconda riga";
    QCOMPARE(exported(grid), ExportBytes::head() + ExportBytes::row(cells) + ExportBytes::end());
}

void TestExportSheet::onlyEditableColumnsTakeTyping()
{
    QVERIFY(writeCards(m_path, { card("uno", true) }));
    CatalogGridModel grid;
    grid.fill(m_path);
    // By the header order these are Tiratura, Vignetta to Catalogo and Luogo di conservazione to
    // Note; the position, the first six fields, Tipologia, Carta, Quotazione, Colori and
    // Mancolista stay read-only.
    const QList<int> editable = { 7, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25 };
    for (int column = 0; column < 27; ++column) {
        const QModelIndex cell = grid.index(0, column);
        const QString before = cell.data().toString();
        const bool takes = editable.contains(column);
        QCOMPARE(bool(grid.flags(cell) & Qt::ItemIsEditable), takes);
        // setData returns false on a read-only column and leaves its text unchanged.
        QCOMPARE(grid.setData(cell, QStringLiteral("scritto")), takes);
        QCOMPARE(cell.data().toString(), takes ? QStringLiteral("scritto") : before);
    }
}

void TestExportSheet::failingDeviceKeepsWhatItTook_data()
{
    QTest::addColumn<int>("limit");
    // The sizes of the head and of one row let the limits fall on exact boundaries: right after
    // the head, or 7 bytes into the second row.
    const int head = int(ExportBytes::head().size());
    const int row = int(ExportBytes::row(ExportBytes::cellsOf(card("1", true))).size());
    QTest::newRow("nothing taken") << 0;
    QTest::newRow("inside the head") << 100;
    QTest::newRow("right after the head") << head;
    QTest::newRow("inside a row") << head + row + 7;
    QTest::newRow("past the first block") << 70000;
    // -1 stands for the whole export's size minus one, known only after the test has built it.
    QTest::newRow("all but the last byte") << -1;
}

void TestExportSheet::failingDeviceKeepsWhatItTook()
{
    QFETCH(int, limit);
    QList<F> cards;
    for (int i = 1; i <= 120; ++i)
        cards << card(QString::number(i), i % 2);
    QVERIFY(writeCards(m_path, cards));
    CatalogGridModel grid;
    grid.fill(m_path);
    const QByteArray whole = exported(grid);
    // 120 cards make the export longer than 70000 bytes, so the "past the first block" limit falls
    // inside it.
    QVERIFY(whole.size() > 70000);
    if (limit < 0)
        limit = int(whole.size()) - 1;

    // The writer must report the failure, and the device must hold exactly the first limit bytes
    // of the full export, so nothing before the failure is skipped or reordered.
    FailingDevice device(limit);
    QVERIFY(!ExportSheet::write(device, grid));
    QCOMPARE(device.taken, whole.left(limit));

    // A device with room for exactly the whole file succeeds, so the writer needs no bytes beyond
    // the export itself.
    FailingDevice roomy(whole.size());
    QVERIFY(ExportSheet::write(roomy, grid));
    QCOMPARE(roomy.taken, whole);
}

void TestExportSheet::exportFileLivesInProgramFolder()
{
    QCOMPARE(ExportSheet::fileName(), QStringLiteral("Archivio_Francobolli.xls"));
    QVERIFY(ExportSheet::filePath().endsWith(QStringLiteral("/Archivio_Francobolli.xls")));
}

VELBANO_TEST_GUILESS_MAIN(TestExportSheet)
#include "tst_exportsheet.moc"
