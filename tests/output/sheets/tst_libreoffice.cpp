#include "output/CardImport.h"
#include "output/ColumnMapping.h"
#include "output/sheets/CardRows.h"
#include "output/sheets/CsvSheet.h"
#include "output/sheets/SheetCards.h"
#include "output/sheets/Sheets.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using F = TSchedaFrancobollo;

namespace {

// LibreOffice's CSV options: semicolons, double quotes, UTF-8, from row 1,
// every column text, the year a number if asked, as a user would pick them
// in the CSV dialog (CSV itself knows no numbers, and "007" read as a number
// would become 7).
QString csvImportOptions(bool yearAsNumber)
{
    QString formats;
    for (int column = 1; column <= CardRows::ColumnCount; ++column)
        formats += QStringLiteral("%1/%2/").arg(column).arg(yearAsNumber && column == F::Anno + 1 ? 1 : 2);
    formats.chop(1);
    return "--infilter=CSV:59,34,76,1," + formats;
}

} // namespace

// LibreOffice Calc, run headless, reads the files the program writes and
// writes files for the program to read. Skips where LibreOffice is missing.
class TestLibreOffice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWhatTheProgramWrites_data();
    void readsWhatTheProgramWrites();
    void programReadsWhatLibreOfficeWrites_data();
    void programReadsWhatLibreOfficeWrites();

private:
    // Converts `file` with LibreOffice into `outDir`; the converted file's path.
    QString convert(const QString &file, const QString &to, const QString &outDir, const QStringList &extra = {});

    QString m_soffice;
    QTemporaryDir m_profile;
};

void TestLibreOffice::initTestCase()
{
    m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY(m_profile.isValid());
}

QString TestLibreOffice::convert(const QString &file, const QString &to, const QString &outDir,
                                 const QStringList &extra)
{
    QProcess soffice;
    // A profile of its own: nothing of the user's, and no clash with another
    // LibreOffice running meanwhile.
    QStringList arguments { "-env:UserInstallation=" + QUrl::fromLocalFile(m_profile.path()).toString(), "--headless",
                            "--norestore" };
    arguments << extra << "--convert-to" << to << "--outdir" << outDir << file;
    soffice.start(m_soffice, arguments);
    if (!soffice.waitForFinished(120000) || soffice.exitCode() != 0)
        return {};
    const QString suffix = to.section(u':', 0, 0);
    const QString out = outDir + u'/' + QFileInfo(file).completeBaseName() + u'.' + suffix;
    return QFile::exists(out) ? out : QString();
}

void TestLibreOffice::readsWhatTheProgramWrites_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("csv") << int(Sheets::Format::Csv);
    QTest::newRow("ods") << int(Sheets::Format::Ods);
    QTest::newRow("xlsx") << int(Sheets::Format::Xlsx);
}

void TestLibreOffice::readsWhatTheProgramWrites()
{
    QFETCH(int, format);

    QTemporaryDir dir;
    const QString catalog = dir.filePath("Prova.fil");
    const QList<F> cards = trickyCards();
    QVERIFY(writeCards(catalog, cards));
    const Sheets::Format f = Sheets::Format(format);
    const QString sheet = dir.filePath("schede." + Sheets::suffix(f));
    QString error;
    QVERIFY2(CardRows::write(catalog, *Sheets::writer(f), sheet, &error), qPrintable(error));

    // Commas, double quotes, UTF-8, text cells quoted and numbers not.
    QVERIFY(QDir().mkpath(dir.filePath("out")));
    const QStringList csvIn = f == Sheets::Format::Csv ? QStringList { csvImportOptions(false) } : QStringList {};
    const QString back
        = convert(sheet, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false", dir.filePath("out"), csvIn);
    QVERIFY2(!back.isEmpty(), "LibreOffice did not convert the file");
    const QByteArray bytes = readBytes(back);
    CsvSheetReader reader;
    reader.setBytes(bytes);
    QStringList cells;
    QVERIFY(reader.readRow(cells));
    QCOMPARE(cells.size(), CardRows::ColumnCount);
    for (int i = 0; i < CardRows::ColumnCount; ++i)
        QCOMPARE(cells[i], CardRows::columns()[i].header);
    for (const F &card : cards) {
        QVERIFY(reader.readRow(cells));
        cells.resize(CardRows::ColumnCount);
        QStringList expected = CardRows::row(card);
        // LibreOffice 7.4 drops a cell's <text:tab/> when it reads an ODS
        // file, one it wrote itself included.
        if (f == Sheets::Format::Ods)
            expected.replaceInStrings(QStringLiteral("\t"), QString());
        QCOMPARE(cells, expected);
    }
    QVERIFY(!reader.readRow(cells));

    // A year is a number in the spreadsheet (written without quotes), a year
    // with a leading zero is text.
    if (f == Sheets::Format::Csv)
        return;
    const QList<QByteArray> lines = bytes.split('\n');
    QVERIFY(lines.size() >= 3);
    QVERIFY2(lines[1].contains(",1950,"), lines[1].constData());
    QVERIFY2(lines[2].contains(",\"007\","), lines[2].constData());
}

void TestLibreOffice::programReadsWhatLibreOfficeWrites_data()
{
    QTest::addColumn<QString>("to");
    QTest::newRow("ods") << "ods";
    QTest::newRow("xlsx") << "xlsx";
}

void TestLibreOffice::programReadsWhatLibreOfficeWrites()
{
    QFETCH(QString, to);

    // A CSV file made here: the export's header, the tricky cards, a row
    // repeated (LibreOffice writes repeats once, with a count) and an empty
    // row between cards.
    QTemporaryDir dir;
    QList<QStringList> rows;
    for (const F &card : trickyCards())
        rows.append(CardRows::row(card));
    rows[1][F::Anno] = QStringLiteral("1961"); // the year column holds numbers
    rows.append(rows.last());
    const QString csv = dir.filePath("schede.csv");
    {
        CsvSheetWriter writer;
        QVERIFY(writer.open(csv, CardRows::columns()));
        for (const QStringList &row : rows)
            QVERIFY(writer.writeRow(row));
        QVERIFY(writer.writeRow(QStringList(CardRows::ColumnCount)));
        QVERIFY(writer.writeRow(rows.first()));
        QVERIFY(writer.finish());
    }
    rows.append(rows.first());

    QVERIFY(QDir().mkpath(dir.filePath("out")));
    const QString made = convert(csv, to, dir.filePath("out"), { csvImportOptions(true) });
    QVERIFY2(!made.isEmpty(), "LibreOffice did not convert the file");

    std::unique_ptr<SheetReader> reader = Sheets::readerFor(made);
    QVERIFY2(reader->open(made), qPrintable(reader->errorString()));
    QCOMPARE(reader->sheetNames(), QStringList { "schede" });
    QStringList cells;
    QVERIFY(reader->readRow(cells));
    CardImport import(ColumnMapping::guess(cells), false);
    QCOMPARE(ColumnMapping::guess(cells).column(F::Mancolista), 25);
    for (qint64 row = 2; reader->readRow(cells); ++row)
        import.addRow(row, cells);
    QVERIFY2(reader->errorString().isEmpty(), qPrintable(reader->errorString()));
    QVERIFY(import.problems().isEmpty());
    QCOMPARE(import.cardCount(), qint64(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        F card;
        import.card(i, card);
        QCOMPARE(CardRows::row(card), rows[i]);
    }
}

VELBANO_TEST_GUILESS_MAIN(TestLibreOffice)
#include "tst_libreoffice.moc"
