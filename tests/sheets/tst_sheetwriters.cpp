/*
 * Writes a text with each sheet writer (CSV, ODS, XLSX) and reads the file back with the reader
 * Sheets chooses for its path. The text must return unchanged, except that ODS drops control
 * characters. textsComeBack_data crosses every format with every text, and textsComeBack writes a
 * header, the text and a closing row. foldersWithAccents points the temporary-directory variables
 * at a folder with an accented name. It writes and reads a file there, restores the variables, and
 * requires the temporary folder to be left empty.
 */
#include "sheets/SheetCards.h"
#include "sheets/Sheets.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Every writer's file read back by the program's own reader of the format:
// the texts come back as they went in, but for what a format cannot carry.
class TestSheetWriters : public QObject
{
    Q_OBJECT

private slots:
    void textsComeBack_data();
    void textsComeBack();
    void foldersWithAccents_data();
    void foldersWithAccents();
};

void TestSheetWriters::textsComeBack_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    // What ODS gives back: XML 1.0 cannot carry control characters other
    // than tab, line feed and carriage return, so they are left out.
    QTest::addColumn<QString>("ods");

    // Each tuple is the row name, the text written and what ODS gives back. The texts beginning
    // with _x look like the _xHHHH_ escapes that XLSX uses for control characters, so they test
    // that written text and escapes are kept apart.
    const QList<std::tuple<const char *, QString, QString>> texts {
        { "blanks", u"  a  b "_qs, u"  a  b "_qs },
        { "tab and line breaks", u"a\tb\nc\r\nd"_qs, u"a\tb\nc\nd"_qs },
        { "control after a blank", u"Gronchi \x01rosa"_qs, u"Gronchi rosa"_qs },
        { "control before a blank", u"a\x01 b"_qs, u"a b"_qs },
        { "control after a tab", u"a\t\x02"_qs, u"a\t"_qs },
        { "control after a line break",
          u"a\n\x0B"_qs
          "b",
          u"a\nb"_qs },
        { "control first", u"\x01 a"_qs, u" a"_qs },
        { "control last", u"a \x1F"_qs, u"a "_qs },
        { "controls alone", u"\x01\x02"_qs, QString() },
        { "escape-like text", u"_x0041_ _x000B_"_qs, u"_x0041_ _x000B_"_qs },
        { "escape-like texts end to end", u"_x005F_x0041_"_qs, u"_x005F_x0041_"_qs },
        { "NUL", u"a\0b"_qs, u"ab"_qs },
        { "escape-like text before a NUL", u"_x005F\0"_qs, u"_x005F"_qs },
        // The control character's own escape, written right after, must not
        // close an escape the text only seems to begin.
        { "escape-like text before a control", u"Gronchi _x005F\x02"_qs, u"Gronchi _x005F"_qs },
        { "escape of a letter before a control", u"_x0041\x1F"_qs, u"_x0041"_qs },
        { "escape-like text before a carriage return", u"_x00aB\r"_qs, u"_x00aB\n"_qs },
        { "commas alone", u"1,2,3"_qs, u"1,2,3"_qs },
    };
    // One row per format and text, named by the format's suffix and the text's name.
    for (const auto format : { Sheets::Format::Csv, Sheets::Format::Ods, Sheets::Format::Xlsx }) {
        for (const auto &[name, text, ods] : texts) {
            QTest::addRow("%s: %s", qPrintable(Sheets::suffix(format)), name) << int(format) << text << ods;
        }
    }
}

void TestSheetWriters::textsComeBack()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(QString, ods);

    QTemporaryDir dir;
    const auto f = Sheets::Format(format);
    const QString path = dir.filePath("foglio." + Sheets::suffix(f));
    std::unique_ptr<SheetWriter> writer = Sheets::writer(f);
    // The header row is written first, so the text is row 1 of what comes back.
    QVERIFY(writer->open(path, { { "Testo", 80 } }));
    QVERIFY(writer->writeRow({ text }));
    QVERIFY(writer->writeRow({ "fine" }));
    QVERIFY2(writer->finish(), qPrintable(writer->errorString()));

    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    QVERIFY2(reader->open(path), qPrintable(reader->errorString()));
    const Rows rows = readAll(*reader);
    QVERIFY2(reader->errorString().isEmpty(), qPrintable(reader->errorString()));
    // Exactly three rows, with "fine" last: a text that broke across rows would change the count
    // or the last row.
    QCOMPARE(rows.size(), 3);
    // Only ODS is allowed to lose control characters; CSV and XLSX must give back the exact text.
    QCOMPARE(rows[1].value(0), f == Sheets::Format::Ods ? ods : text);
    QCOMPARE(rows[2], QStringList { "fine" });
}

void TestSheetWriters::foldersWithAccents_data()
{
    QTest::addColumn<int>("format");
    for (const auto format : { Sheets::Format::Csv, Sheets::Format::Ods, Sheets::Format::Xlsx })
        QTest::newRow(qPrintable(Sheets::suffix(format))) << int(format);
}

// A collector's folders carry their name ("C:\\Users\\Nicolò"): the file
// and the writers' temporary files go there and come back.
void TestSheetWriters::foldersWithAccents()
{
    QFETCH(int, format);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"Nicolò/Temp"_qs));
    const QString temp = dir.filePath(u"Nicolò/Temp"_qs);
    // Saved so they can be restored below. A variable whose saved value is null is unset again
    // rather than set to empty.
    const QByteArray saved[] = { qgetenv("TMP"), qgetenv("TEMP"), qgetenv("TMPDIR") };
    for (const char *name : { "TMP", "TEMP", "TMPDIR" })
        qputenv(name, QFile::encodeName(QDir::toNativeSeparators(temp)));
    const auto f = Sheets::Format(format);
    const QString path = dir.filePath(u"Nicolò/Città schede."_qs + Sheets::suffix(f));
    std::unique_ptr<SheetWriter> writer = Sheets::writer(f);
    const bool opened = writer->open(path, { { u"Città"_qs, 80 } });
    // Rows are written only if open succeeded. Nothing is verified until the environment is
    // restored, so a failure cannot leave TMP, TEMP and TMPDIR pointing at the test folder.
    const bool written = opened && writer->writeRow({ u"Perù"_qs }) && writer->finish();
    int i = 0;
    for (const char *name : { "TMP", "TEMP", "TMPDIR" }) {
        if (saved[i].isNull())
            qunsetenv(name);
        else
            qputenv(name, saved[i]);
        ++i;
    }
    QVERIFY2(written, qPrintable(writer->errorString()));
    // The writer is destroyed before the folder is listed, so anything it still held is released.
    // Any file left in Temp then fails the comparison with the empty list.
    writer.reset();
    QCOMPARE(QDir(temp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());

    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    QVERIFY2(reader->open(path), qPrintable(reader->errorString()));
    QCOMPARE(readAll(*reader), Rows({ { u"Città"_qs }, { u"Perù"_qs } }));
}

VELBANO_TEST_GUILESS_MAIN(TestSheetWriters)
#include "tst_sheetwriters.moc"
