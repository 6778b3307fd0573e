/*
 * Tests CatalogList's static helpers, called without any object: files lists a folder's catalogs
 * in order, lessAZ compares two names, isRefusedCharacter marks characters a name may not hold,
 * and staysInFolder checks that a name cannot lead out of the folder.
 */
#include "storage/CatalogList.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCatalogList : public QObject
{
    Q_OBJECT

private slots:
    void listsOnlyCatalogFilesSorted();
    void order_data();
    void order();
    void refusedCharacters();
    void staysInFolder_data();
    void staysInFolder();
};

void TestCatalogList::listsOnlyCatalogFilesSorted()
{
    QTemporaryDir dir;
    for (const char *name : { "b.fil", "a.FIL", "Zeta.Fil", "c.fil.bak", "notes.txt", "_x.fil", ".fil" }) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A directory named x.fil and a catalog inside a subfolder must both be left out, like the
    // backup and text files.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("x.fil")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    QFile inner(dir.filePath(QStringLiteral("sub/inner.fil")));
    QVERIFY(inner.open(QIODevice::WriteOnly));

    // Only plain files ending in .fil in any letter case are kept, ordered with letter case
    // ignored, so "Zeta.Fil" follows "b.fil".
    const QStringList expected = { QStringLiteral(".fil"), QStringLiteral("_x.fil"), QStringLiteral("a.FIL"),
                                   QStringLiteral("b.fil"), QStringLiteral("Zeta.Fil") };
    QCOMPARE(CatalogList::files(dir.path()), expected);
    // A missing folder gives an empty list rather than a failure.
    QCOMPARE(CatalogList::files(dir.filePath(QStringLiteral("missing"))), QStringList());
}

void TestCatalogList::order_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // Each row's a must sort strictly before b; order also checks the reverse, so a pair judged
    // equal fails.
    QTest::newRow("case of A-Z ignored") << "alfa.fil"
                                         << "BETA.fil";
    // '_' (code 95) before 'A' (65) fits only if A is compared as 'a' (97).
    QTest::newRow("other characters by code") << "_a.fil"
                                              << "A.fil";
    QTest::newRow("prefix first") << "Ita.fil"
                                  << "Italia.fil";
    QTest::newRow("accented letter after z") << "zz.fil" << QStringLiteral("è.fil");
    QTest::newRow("upper accented before lower accented") << QStringLiteral("È.fil") << QStringLiteral("è.fil");
}

void TestCatalogList::order()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY(CatalogList::lessAZ(a, b));
    QVERIFY(!CatalogList::lessAZ(b, a));
}

void TestCatalogList::refusedCharacters()
{
    const QString refused = QStringLiteral("\"*/:<>?\\°ÇÑçñ");
    // Counting first makes sure the literal holds thirteen separate characters, so the loop checks
    // each of them.
    QCOMPARE(refused.size(), 13);
    for (QChar c : refused)
        QVERIFY2(CatalogList::isRefusedCharacter(c), qPrintable(QString(c)));
    // The pipe, apostrophe, dot, dash, space and most accented vowels stay allowed.
    for (QChar c : QStringLiteral("|.- aZ9_àèéìòùÀ'"))
        QVERIFY2(!CatalogList::isRefusedCharacter(c), qPrintable(QString(c)));
}

void TestCatalogList::staysInFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "Italia 1946.vecchio" << true;
    QTest::newRow("dots only") << ".." << true; // becomes "...fil" in the folder
    // Names with either separator, an absolute path or a drive prefix must fail.
    QTest::newRow("parent") << "../fuori" << false;
    QTest::newRow("backslash") << "..\\fuori" << false;
    QTest::newRow("absolute") << "/tmp/x" << false;
    QTest::newRow("drive") << "C:x" << false;
}

void TestCatalogList::staysInFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QCOMPARE(CatalogList::staysInFolder(name), ok);
}

VELBANO_TEST_GUILESS_MAIN(TestCatalogList)
#include "tst_cataloglist.moc"
