// The layout loader: the built-in templates read whole, and a template with
// a number no page can hold (a length past any paper, a font of no size, a
// line pitch so small that a page would hold billions of lines) is refused
// whole instead of converted.

#include "output/ReportTemplate.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A one-object page, with `object` and `page` pieces of JSON spliced in.
QByteArray layout(const QByteArray &object, const QByteArray &page = "\"paper\": [210, 297], \"margin\": 10")
{
    // Builds a report named "Prova" with one MasterData band, 28 high, that holds one text object,
    // txtRiga. The default page piece is A4, 210 by 297, with a margin of 10.
    return "{\"report\": \"Prova\", " + page
        + ", \"bands\": [{\"name\": \"MasterData\", \"height\": 28, "
          "\"objects\": [{\"name\": \"txtRiga\", \"kind\": \"text\", "
        + object + "}]}]}";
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
};

void TestReportTemplate::builtInTemplatesLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("card") << ":/printing/scheda_francobollo.json"
                          << "Scheda Francobollo";
    QTest::newRow("summary") << ":/printing/riepilogo_dati.json"
                             << "Riepilogo dati";
}

void TestReportTemplate::builtInTemplatesLoad()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    // The built-in templates are read from Qt resource paths, so this checks the templates
    // compiled into the program.
    const ReportTemplate t = ReportTemplate::load(path);
    QCOMPARE(t.name, name);
    // A template may place its objects either directly or inside bands, so either list being
    // non-empty counts as loaded.
    QVERIFY(!t.objects.isEmpty() || !t.bands.isEmpty());
}

void TestReportTemplate::numbersOutOfRangeAreRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("loads");

    QTest::newRow("ordinary") << layout("\"rect\": [2, 1, 180, 4], \"lineHeight\": 3.4, \"size\": 8") << true;
    // An object without a size still loads; the row name records that it is then given 8 points.
    QTest::newRow("no size: 8 points") << layout("\"rect\": [2, 1, 180, 4]") << true;
    // The 277 mm between A4's margins divided by a pitch of 1e-300 would be an absurd number of
    // lines, so the template must be refused.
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
    // Two margins of 150 mm take 300 mm, more than the paper's 210 mm width, leaving no room to
    // print.
    QTest::newRow("margins wider than the paper")
        << layout("\"rect\": [2, 1, 180, 4]", "\"paper\": [210, 297], \"margin\": 150") << false;
    // Written out in full because layout() always adds an object; this case tests the band's own
    // height.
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
    // Whether a template loaded is judged by its name alone; a refused template comes back with an
    // empty name.
    QCOMPARE(!t.name.isEmpty(), loads);
    if (loads) {
        QCOMPARE(t.bands.size(), 1);
        // A page of a template that loads can be laid out.
        PreparedReport prepared(t, QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7)));
        QVERIFY(prepared.pageCount() >= 1);
    } else {
        // Refusal is whole: nothing from the file is kept, not even its valid parts.
        QVERIFY(t.objects.isEmpty() && t.bands.isEmpty());
    }
}

VELBANO_TEST_GUILESS_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"
