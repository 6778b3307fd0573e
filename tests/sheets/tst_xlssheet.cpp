#include "exchange/CardImport.h"
#include "exchange/ColumnMapping.h"
#include "sheets/CsvSheet.h"
#include "sheets/SheetCards.h"
#include "sheets/Sheets.h"
#include "sheets/XlsSheet.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using F = TSchedaFrancobollo;

namespace {

QString cell(const QString &type, const QString &value, const QString &style = {})
{
    const QString styled = style.isEmpty() ? QString() : QStringLiteral(" table:style-name=\"%1\"").arg(style);
    if (type == u"string")
        return QStringLiteral("<table:table-cell office:value-type=\"string\"%1><text:p>%2</text:p></table:table-cell>")
            .arg(styled, value.toHtmlEscaped());
    const QString attribute = type == u"date" ? QStringLiteral("office:date-value") : QStringLiteral("office:value");
    return QStringLiteral("<table:table-cell office:value-type=\"%1\" %2=\"%3\"%4/>")
        .arg(type, attribute, value, styled);
}

QString row(const QStringList &cells)
{
    return QStringLiteral("<table:table-row>") + cells.join(QString()) + QStringLiteral("</table:table-row>");
}

// A flat OpenDocument spreadsheet of two sheets of the rows given, with a
// date style (ce1) and a two-decimal number style (ce2).
QByteArray flatSheet(const QString &first, const QString &second)
{
    const QString xml
        = QStringLiteral(
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
              "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
              "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
              "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" office:version=\"1.2\" "
              "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
              "<office:automatic-styles>"
              "<number:date-style style:name=\"N1\"><number:day number:style=\"long\"/><number:text>/</number:text>"
              "<number:month number:style=\"long\"/><number:text>/</number:text><number:year number:style=\"long\"/>"
              "</number:date-style>"
              "<number:number-style style:name=\"N2\"><number:number number:decimal-places=\"2\" "
              "number:min-integer-digits=\"1\"/></number:number-style>"
              "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>"
              "<style:style style:name=\"ce2\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
              "</office:automatic-styles><office:body><office:spreadsheet>"
              "<table:table table:name=\"Schede\">%1</table:table>"
              "<table:table table:name=\"Secondo foglio\">%2</table:table>"
              "</office:spreadsheet></office:body></office:document>\n")
              .arg(first, second);
    return xml.toUtf8();
}

// A flat OpenDocument spreadsheet of two sheets: texts with accents and
// quotes, whole numbers, decimals with a two-decimal format, a date shown
// dd/mm/yyyy, an empty cell between two full ones, an empty row.
QByteArray twoSheets()
{
    const QString empty = QStringLiteral("<table:table-cell/>");
    const QString first = row({ cell("string", "Descrizione"), cell("string", "Anno"), cell("string", "Valore"),
                                cell("string", "Data"), cell("string", "Note") })
        + row({ cell("string", "Città del Vaticano – “rara” € 5"), cell("float", "1950"), cell("float", "0.25", "ce2"),
                cell("date", "2024-03-15", "ce1"), cell("string", "Sì") })
        + row({ cell("string", "Gronchi rosa"), cell("float", "-1234567"), cell("float", "3.14159"), empty,
                cell("string", "ultima") })
        + row({ empty }) + row({ cell("string", "dopo la riga vuota") });
    const QString second = row({ cell("string", "Secondo"), cell("float", "42") });
    return flatSheet(first, second);
}

} // namespace

// Excel 97-2003 files and UTF-16 text files as LibreOffice Calc writes them,
// from files made here, read by the program's readers; and .xls files the
// reader must refuse. The LibreOffice cases skip where it is missing.
class TestXlsSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWhatLibreOfficeWrites();
    void readsUtf16TextFromLibreOffice();
    void refusesDamagedFiles_data();
    void refusesDamagedFiles();

private:
    // Converts `file` with LibreOffice into `outDir`; the converted file's
    // path, or empty.
    QString convert(const QString &file, const QString &to, const QString &outDir);
    // The .xls of twoSheets(), made once.
    QString xlsFile();

    QString m_soffice;
    QTemporaryDir m_dir;
    QString m_xls;
};

void TestXlsSheet::initTestCase()
{
    m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QVERIFY(m_dir.isValid());
}

QString TestXlsSheet::convert(const QString &file, const QString &to, const QString &outDir)
{
    if (m_soffice.isEmpty())
        return {};
    QProcess soffice;
    // A profile of its own: nothing of the user's, and no clash with another
    // LibreOffice running meanwhile.
    const QStringList arguments { "-env:UserInstallation="
                                      + QString::fromLatin1(QUrl::fromLocalFile(m_dir.filePath("profile")).toEncoded()),
                                  "--headless",
                                  "--norestore",
                                  "--convert-to",
                                  to,
                                  "--outdir",
                                  outDir,
                                  file };
    soffice.start(m_soffice, arguments);
    if (!soffice.waitForFinished(120000) || soffice.exitCode() != 0)
        return {};
    const QString out = outDir + u'/' + QFileInfo(file).completeBaseName() + u'.' + to.section(u':', 0, 0);
    return QFile::exists(out) ? out : QString();
}

QString TestXlsSheet::xlsFile()
{
    if (m_xls.isEmpty() && !m_soffice.isEmpty()) {
        const QString fods = m_dir.filePath("libro.fods");
        if (writeBytes(fods, twoSheets()) && QDir().mkpath(m_dir.filePath("xls")))
            m_xls = convert(fods, QStringLiteral("xls"), m_dir.filePath("xls"));
    }
    return m_xls;
}

void TestXlsSheet::readsWhatLibreOfficeWrites()
{
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    const QString xls = xlsFile();
    QVERIFY2(!xls.isEmpty(), "LibreOffice did not convert the file");
    QVERIFY(readBytes(xls).startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));

    std::unique_ptr<SheetReader> reader = Sheets::readerFor(xls);
    QVERIFY(dynamic_cast<XlsSheetReader *>(reader.get()));
    QVERIFY2(reader->open(xls), qPrintable(reader->errorString()));
    QCOMPARE(reader->sheetNames(), QStringList({ "Schede", "Secondo foglio" }));
    // Numbers as FreeXL gives them: the value, without its format's
    // decimals ("0,25" where the sheet shows 0,25, "3,14159" where it shows
    // 3,14).
    const Rows first { { "Descrizione", "Anno", "Valore", "Data", "Note" },
                       { "Città del Vaticano – “rara” € 5", "1950", "0,25", "15/03/2024", "Sì" },
                       { "Gronchi rosa", "-1234567", "3,14159", "", "ultima" },
                       {},
                       { "dopo la riga vuota" } };
    QCOMPARE(readAll(*reader), first);
    QVERIFY(reader->errorString().isEmpty());

    QVERIFY(reader->selectSheet(1));
    QCOMPARE(readAll(*reader), Rows({ { "Secondo", "42" } }));
    // Back to the first sheet, from its first row.
    QVERIFY(reader->selectSheet(0));
    QCOMPARE(readAll(*reader), first);
    QVERIFY(!reader->selectSheet(2));

    // And into cards, through the one reading loop of the import.
    QVERIFY(reader->selectSheet(0));
    ColumnMapping mapping;
    mapping.setField(0, F::Descrizione);
    mapping.setField(1, F::Anno);
    mapping.setField(2, F::Valore);
    mapping.setField(4, F::Note);
    CardImport import(mapping, false);
    QVERIFY(import.read(*reader));
    QVERIFY(import.problems().isEmpty());
    QCOMPARE(import.cardCount(), 3);
    F card;
    import.card(0, card);
    QCOMPARE(card.text(F::Descrizione), QString("Città del Vaticano – “rara” € 5"));
    QCOMPARE(card.text(F::Anno), QString("1950"));
    QCOMPARE(card.text(F::Valore), QString("0,25"));

    // A name no 8-bit code page spells (on Windows FreeXL then reads a copy).
    const QString named = m_dir.filePath(QStringLiteral("Città ☃.xls"));
    QVERIFY(QFile::copy(xls, named));
    XlsSheetReader byName;
    QVERIFY2(byName.open(named), qPrintable(byName.errorString()));
    QCOMPARE(readAll(byName), first);
}

void TestXlsSheet::readsUtf16TextFromLibreOffice()
{
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    const QString xls = xlsFile();
    QVERIFY2(!xls.isEmpty(), "LibreOffice did not convert the file");
    // "Unicode text": tabs (9), double quotes (34), character set 65535
    // (UTF-16).
    QVERIFY(QDir().mkpath(m_dir.filePath("txt")));
    const QString txt
        = convert(xls, QStringLiteral("txt:Text - txt - csv (StarCalc):9,34,65535"), m_dir.filePath("txt"));
    QVERIFY2(!txt.isEmpty(), "LibreOffice did not convert the file");
    const QByteArray bytes = readBytes(txt);
    QVERIFY2(bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"), bytes.left(16).toHex().constData());

    std::unique_ptr<SheetReader> reader = Sheets::readerFor(txt);
    auto *csv = dynamic_cast<CsvSheetReader *>(reader.get());
    QVERIFY(csv);
    QVERIFY2(csv->open(txt), qPrintable(csv->errorString()));
    QCOMPARE(csv->separator(), '\t');
    QStringList cells;
    QVERIFY(csv->readRow(cells));
    QCOMPARE(cells, QStringList({ "Descrizione", "Anno", "Valore", "Data", "Note" }));
    QVERIFY(csv->readRow(cells));
    QCOMPARE(cells.value(0), QString("Città del Vaticano – “rara” € 5"));
    QCOMPARE(cells.value(1), QString("1950"));
    QCOMPARE(cells.value(4), QString("Sì"));
}

void TestXlsSheet::refusesDamagedFiles_data()
{
    QTest::addColumn<QString>("damage");

    QTest::newRow("signature only") << "signature";
    QTest::newRow("signature and rubbish") << "rubbish";
    QTest::newRow("a real file cut in half") << "half";
    QTest::newRow("a real file with its sector table overwritten") << "fat";
    // LibreOffice writes it; FreeXL gives up on the record and answers OK
    // without a workbook.
    QTest::newRow("a text past Excel's 32,767 characters") << "long";
    // Found by fuzzing: FreeXL reads past a buffer on the stack. Its reader
    // runs in a process of its own, which stops or fails; this one goes on.
    QTest::newRow("a file FreeXL reads past a buffer with") << "found";
}

void TestXlsSheet::refusesDamagedFiles()
{
    QFETCH(QString, damage);

    const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    QByteArray bytes;
    if (damage == u"signature") {
        bytes = signature;
    } else if (damage == u"found") {
        bytes = readBytes(QStringLiteral(VELBANO_TEST_DATA "/fuzz/fuzz_sheets/found-freexl-reads-past-a-buffer"));
        QVERIFY(bytes.startsWith(signature));
    } else if (damage == u"rubbish") {
        bytes = signature + QByteArray(4096, '\xAB');
    } else if (damage == u"long") {
        if (m_soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        const QString fods = m_dir.filePath("lungo.fods");
        QVERIFY(writeBytes(fods, flatSheet(row({ cell("string", QString(40000, u'x')) }), row({}))));
        QVERIFY(QDir().mkpath(m_dir.filePath("lungo")));
        const QString xls = convert(fods, QStringLiteral("xls"), m_dir.filePath("lungo"));
        QVERIFY2(!xls.isEmpty(), "LibreOffice did not convert the file");
        bytes = readBytes(xls);
    } else {
        if (m_soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        bytes = readBytes(xlsFile());
        QVERIFY(bytes.size() > 2048);
        if (damage == u"half")
            bytes.truncate(bytes.size() / 2);
        else
            bytes.replace(512, 512, QByteArray(512, '\x07'));
    }
    const QString path = m_dir.filePath("rotto.xls");
    QVERIFY(writeBytes(path, bytes));
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    QVERIFY(dynamic_cast<XlsSheetReader *>(reader.get()));
    QStringList cells;
    QVERIFY(!reader->open(path));
    // What FreeXL says of the found file depends on what lay past the buffer.
    QVERIFY2(damage == u"found" ? !reader->errorString().isEmpty()
                                : reader->errorString().contains(QStringLiteral("danneggiato")),
             qPrintable(reader->errorString()));
    QVERIFY(reader->limitMessage().isEmpty());
    QVERIFY(!reader->readRow(cells));
}

VELBANO_TEST_GUILESS_MAIN(TestXlsSheet)
#include "tst_xlssheet.moc"
