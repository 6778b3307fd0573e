// The layout loader: the built-in templates read whole, and a template with
// a number no page can hold (a length past any paper, a font of no size, a
// line pitch so small that a page would hold billions of lines) is refused
// whole instead of converted. The layout of a long text in columns under a
// header on every page.

#include "print/ReportTemplate.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A one-object page, with `object` and `page` pieces of JSON spliced in.
QByteArray layout(const QByteArray &object, const QByteArray &page = "\"paper\": [210, 297], \"margin\": 10")
{
    return "{\"report\": \"Prova\", " + page
        + ", \"bands\": [{\"name\": \"MasterData\", \"height\": 28, "
          "\"objects\": [{\"name\": \"txtRiga\", \"kind\": \"text\", "
        + object + "}]}]}";
}

// A page of 190 x 80 mm inside its margins: a header of 10 mm on every page,
// a text of lines `pitch` mm apart in two columns 80 mm wide and 10 mm
// apart, 2 mm below it, and a closing band of 6 mm.
QByteArray columnsLayout(int pitch)
{
    return "{\"report\": \"Prova\", \"paper\": [210, 100], \"margin\": 10, \"bands\": ["
           "{\"name\": \"Testa\", \"everyPage\": true, \"height\": 10, \"objects\": ["
           "{\"name\": \"txtTesta\", \"kind\": \"text\", \"rect\": [0, 0, 190, 5]}]},"
           "{\"name\": \"MasterData\", \"height\": 8, \"objects\": ["
           "{\"name\": \"txtRighe\", \"kind\": \"text\", \"rect\": [5, 2, 80, 4], \"lineHeight\": "
        + QByteArray::number(pitch)
        + ", \"columns\": 2, \"columnGap\": 10}]},"
          "{\"name\": \"Fine\", \"height\": 6, \"objects\": ["
          "{\"name\": \"txtFine\", \"kind\": \"text\", \"rect\": [0, 0, 190, 5]}]}]}";
}

} // namespace

class TestReportTemplate : public QObject
{
    Q_OBJECT

private slots:
    void builtInTemplatesLoad_data();
    void builtInTemplatesLoad();
    void numbersOutOfRangeAreRefused_data();
    void numbersOutOfRangeAreRefused();
    void columnsUnderAHeaderOnEveryPage_data();
    void columnsUnderAHeaderOnEveryPage();
};

void TestReportTemplate::builtInTemplatesLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("card") << ":/printing/scheda_francobollo.json"
                          << "Scheda Francobollo";
    QTest::newRow("summary") << ":/printing/riepilogo_dati.json"
                             << "Riepilogo dati";
    QTest::newRow("want list for a fair") << ":/printing/mancolista_fiera.json"
                                          << "Mancolista per la fiera";
}

void TestReportTemplate::builtInTemplatesLoad()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    const ReportTemplate t = ReportTemplate::load(path);
    QCOMPARE(t.name, name);
    QVERIFY(!t.objects.isEmpty() || !t.bands.isEmpty());
}

void TestReportTemplate::numbersOutOfRangeAreRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("loads");

    QTest::newRow("ordinary") << layout("\"rect\": [2, 1, 180, 4], \"lineHeight\": 3.4, \"size\": 8") << true;
    QTest::newRow("no size: 8 points") << layout("\"rect\": [2, 1, 180, 4]") << true;
    QTest::newRow("line pitch 1e-300") << layout("\"rect\": [2, 1, 180, 4], \"lineHeight\": 1e-300") << false;
    QTest::newRow("line pitch negative") << layout("\"rect\": [2, 1, 180, 4], \"lineHeight\": -3") << false;
    QTest::newRow("rect past any paper") << layout("\"rect\": [2, 1e308, 180, 4]") << false;
    QTest::newRow("rect negative") << layout("\"rect\": [-5, 1, 180, 4]") << false;
    QTest::newRow("rect of three") << layout("\"rect\": [2, 1, 180]") << false;
    QTest::newRow("rect as text") << layout("\"rect\": [\"2\", 1, 180, 4]") << false;
    QTest::newRow("font of no size") << layout("\"rect\": [2, 1, 180, 4], \"size\": 0") << false;
    QTest::newRow("font of 1e9 points") << layout("\"rect\": [2, 1, 180, 4], \"size\": 1e9") << false;
    QTest::newRow("paper of 1e12 mm") << layout("\"rect\": [2, 1, 180, 4]", "\"paper\": [1e12, 297], \"margin\": 10")
                                      << false;
    QTest::newRow("margins wider than the paper")
        << layout("\"rect\": [2, 1, 180, 4]", "\"paper\": [210, 297], \"margin\": 150") << false;
    QTest::newRow("two columns 6 mm apart")
        << layout("\"rect\": [2, 1, 80, 4], \"lineHeight\": 3.4, \"columns\": 2, \"columnGap\": 6") << true;
    QTest::newRow("no column") << layout("\"rect\": [2, 1, 80, 4], \"lineHeight\": 3.4, \"columns\": 0") << false;
    QTest::newRow("half a column") << layout("\"rect\": [2, 1, 80, 4], \"lineHeight\": 3.4, \"columns\": 1.5") << false;
    QTest::newRow("a million columns") << layout("\"rect\": [2, 1, 80, 4], \"lineHeight\": 3.4, \"columns\": 1e6")
                                       << false;
    QTest::newRow("columns overlapping") << layout(
        "\"rect\": [2, 1, 80, 4], \"lineHeight\": 3.4, \"columns\": 2, \"columnGap\": -5")
                                         << false;
    QTest::newRow("band height 1e300") << QByteArray("{\"report\": \"Prova\", \"paper\": [210, 297], \"margin\": 10, "
                                                     "\"bands\": [{\"name\": \"MasterData\", \"height\": 1e300}]}")
                                       << false;
}

void TestReportTemplate::numbersOutOfRangeAreRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prova.json"));
    QVERIFY(writeBytes(path, json));
    const ReportTemplate t = ReportTemplate::load(path);
    QCOMPARE(!t.name.isEmpty(), loads);
    if (loads) {
        QCOMPARE(t.bands.size(), 1);
        // A page of a template that loads can be laid out.
        PreparedReport prepared(t, QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7)));
        QVERIFY(prepared.pageCount() >= 1);
    } else {
        QVERIFY(t.objects.isEmpty() && t.bands.isEmpty());
    }
}

void TestReportTemplate::columnsUnderAHeaderOnEveryPage_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pitch"); // mm
    // Each object placed, by page: "page name left,top", millimetres on the
    // sheet; a text's lines on that page as [first+count].
    QTest::addColumn<QStringList>("placed");

    // A page holds 13 lines a column below the header and the text's own
    // 2 mm; the closing band follows the longest column of the text's last
    // page, on a new page when it does not fit.
    QTest::newRow("a few lines, one column")
        << 5 << 5 << QStringList { "0 txtTesta 10,10", "0 txtRighe 15,22 [0+5]", "0 txtFine 10,49" };
    QTest::newRow("the first column full")
        << 13 << 5
        << QStringList { "0 txtTesta 10,10", "0 txtRighe 15,22 [0+13]", "1 txtTesta 10,10", "1 txtFine 10,20" };
    QTest::newRow("on into the second column")
        << 20 << 5
        << QStringList { "0 txtTesta 10,10", "0 txtRighe 15,22 [0+13]", "0 txtRighe 105,22 [13+7]", "1 txtTesta 10,10",
                         "1 txtFine 10,20" };
    QTest::newRow("one line on the next page")
        << 27 << 5 << QStringList { "0 txtTesta 10,10", "0 txtRighe 15,22 [0+13]", "0 txtRighe 105,22 [13+13]",
                                    "1 txtTesta 10,10", "1 txtRighe 15,22 [26+1]", "1 txtFine 10,29" };
    QTest::newRow("three pages") << 60 << 5
                                 << QStringList {
                                        "0 txtTesta 10,10", "0 txtRighe 15,22 [0+13]",  "0 txtRighe 105,22 [13+13]",
                                        "1 txtTesta 10,10", "1 txtRighe 15,22 [26+13]", "1 txtRighe 105,22 [39+13]",
                                        "2 txtTesta 10,10", "2 txtRighe 15,22 [52+8]",  "2 txtFine 10,64"
                                    };
    // Below the header no line fits; each goes on a page of its own, cut.
    QTest::newRow("lines taller than the page")
        << 2 << 75
        << QStringList { "0 txtTesta 10,10",       "1 txtTesta 10,10", "1 txtRighe 15,22 [0+1]", "2 txtTesta 10,10",
                         "2 txtRighe 15,22 [1+1]", "3 txtTesta 10,10", "3 txtFine 10,20" };
}

void TestReportTemplate::columnsUnderAHeaderOnEveryPage()
{
    QFETCH(int, lines);
    QFETCH(int, pitch);
    QFETCH(QStringList, placed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("colonne.json"));
    QVERIFY(writeBytes(path, columnsLayout(pitch)));
    ReportTemplate t = ReportTemplate::load(path);
    QCOMPARE(t.name, QString("Prova"));
    ReportObject *text = t.object(QStringLiteral("txtRighe"));
    QVERIFY(text);
    QCOMPARE(text->columns, 2);
    text->lines.clear();
    for (int i = 0; i < lines; ++i)
        text->lines.append(QString::number(i));

    const PreparedReport prepared(t, QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7)));
    QStringList got;
    for (qsizetype page = 0; page < prepared.pageCount(); ++page) {
        for (const PlacedObject &o : prepared.page(page)) {
            QString entry
                = QStringLiteral("%1 %2 %3,%4").arg(page).arg(o.object->name).arg(o.topLeft.x()).arg(o.topLeft.y());
            if (o.object->lineHeight > 0)
                entry += QStringLiteral(" [%1+%2]").arg(o.firstLine).arg(o.lineCount);
            got.append(entry);
        }
    }
    QCOMPARE(got, placed);
}

VELBANO_TEST_GUILESS_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"
