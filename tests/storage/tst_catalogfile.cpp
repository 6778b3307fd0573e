/*
 * Tests CatalogFile, which keeps cards as fixed records of TSchedaFrancobollo::Size bytes in one
 * file, addressed by position from 1. Each test writes starting bytes with writeBytes, opens a
 * CatalogFile in Read or Write mode, calls count, read, append or overwrite, then checks the
 * file's bytes with readBytes. init removes the catalog before every test, so each starts with no
 * file in the shared temporary folder. The lock test shortens the writer's lock wait through a
 * static setter and sets it back to ten seconds, so later tests see the normal wait.
 */
#include "storage/CatalogFile.h"
#include "support/FileAccess.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <vector>

namespace {

// Sets only the description and clears mancolista, so cards differ by description alone and tests
// can tell them apart after reading back.
TSchedaFrancobollo card(const QString &description)
{
    TSchedaFrancobollo c;
    c.setText(TSchedaFrancobollo::Descrizione, description);
    c.setMancolista(false);
    return c;
}

} // namespace

class TestCatalogFile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The folder lives as long as the test object, so removing the file is what gives each
        // test a missing catalog.
        m_path = m_dir.filePath(QStringLiteral("Italia.fil"));
        QFile::remove(m_path);
    }

    void missingFileIsCreatedEmpty_data();
    void missingFileIsCreatedEmpty();
    void appendAtEndOfWholeRecords_data();
    void appendAtEndOfWholeRecords();
    void overwriteChangesOnlyThatRecord();
    void readBackAndBounds();
    void unopenableFileIsNeverReplaced();
    void readerCannotWrite();
    void writeProtectedCatalog();
    void lockHeldElsewhere_data();
    void lockHeldElsewhere();
    void concurrentWritersLoseNothing();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestCatalogFile::missingFileIsCreatedEmpty_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("writer") << int(CatalogFile::Mode::Write);
    QTest::newRow("reader") << int(CatalogFile::Mode::Read);
}

void TestCatalogFile::missingFileIsCreatedEmpty()
{
    QFETCH(int, mode);
    CatalogFile file(m_path);
    // Either mode must create a missing file; after close it exists with zero bytes, so opening
    // writes no header.
    QVERIFY(file.open(CatalogFile::Mode(mode)));
    QCOMPARE(file.count(), 0);
    file.close();
    QVERIFY(QFile::exists(m_path));
    QCOMPARE(QFileInfo(m_path).size(), 0);
}

// A tail shorter than a record is not counted; the next append covers it.
void TestCatalogFile::appendAtEndOfWholeRecords_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("tail");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("three records") << 3 << 0;
    QTest::newRow("tail of 1 byte") << 2 << 1;
    QTest::newRow("tail of 3283 bytes") << 1 << 3283;
    QTest::newRow("tail alone") << 0 << 100;
}

void TestCatalogFile::appendAtEndOfWholeRecords()
{
    QFETCH(int, records);
    QFETCH(int, tail);
    QByteArray before;
    for (int i = 0; i < records; ++i)
        before += cardBytes(card(QStringLiteral("card %1").arg(i + 1)));
    // Trace of "tail of 1 byte": two cards plus one filler byte; count gives 2, append returns 3
    // as the new card's position, and the file ends as exactly three cards, because the append
    // starts at 2 × Size and covers the stray byte.
    QVERIFY(writeBytes(m_path, before + QByteArray(tail, '\x7F')));

    CatalogFile file(m_path);
    QVERIFY(file.open(CatalogFile::Mode::Write));
    QCOMPARE(file.count(), qint64(records));
    const TSchedaFrancobollo added = card(QStringLiteral("new"));
    QCOMPARE(file.append(added), qint64(records + 1));
    file.close();

    // Equality with the old records plus the new card proves the tail is gone and nothing before
    // it changed.
    QCOMPARE(readBytes(m_path), before + cardBytes(added));
}

void TestCatalogFile::overwriteChangesOnlyThatRecord()
{
    QByteArray before;
    for (int i = 0; i < 7; ++i)
        before += cardBytes(card(QStringLiteral("card %1").arg(i + 1)));
    QVERIFY(writeBytes(m_path, before));

    const TSchedaFrancobollo changed = card(QStringLiteral("changed"));
    {
        CatalogFile file(m_path);
        QVERIFY(file.open(CatalogFile::Mode::Write));
        // Position 4 is the fourth record, at byte offset 3 × Size, hence the replace below; 8 is
        // past the seven records and 0 is below the first, so both are refused and write nothing.
        QVERIFY(file.overwrite(4, changed));
        QVERIFY(!file.overwrite(8, changed));
        QVERIFY(!file.overwrite(0, changed));
    } // closed by the destructor

    QByteArray expected = before;
    expected.replace(3 * TSchedaFrancobollo::Size, TSchedaFrancobollo::Size, cardBytes(changed));
    QCOMPARE(readBytes(m_path), expected);
}

void TestCatalogFile::readBackAndBounds()
{
    // Two cards plus a two-byte tail: count ignores the tail, so only positions 1 and 2 are valid;
    // reading 2 before 1 shows positions are reached directly, not in sequence.
    QVERIFY(writeBytes(m_path, cardBytes(card(QStringLiteral("one"))) + cardBytes(card(QStringLiteral("two"))) + "xx"));
    CatalogFile file(m_path);
    QVERIFY(file.open(CatalogFile::Mode::Read));
    QCOMPARE(file.count(), 2);
    TSchedaFrancobollo c;
    QVERIFY(file.read(2, c));
    QCOMPARE(c.text(TSchedaFrancobollo::Descrizione), QStringLiteral("two"));
    QVERIFY(file.read(1, c));
    QCOMPARE(c.text(TSchedaFrancobollo::Descrizione), QStringLiteral("one"));
    // The incomplete tail is never read.
    QVERIFY(!file.read(3, c));
    QVERIFY(!file.read(0, c));
}

// Something that exists but cannot be opened as a catalog stays as it is:
// only a missing file is created.
void TestCatalogFile::unopenableFileIsNeverReplaced()
{
    // A directory with a child at the catalog's path exists but cannot be opened; both modes must
    // fail and leave it and its contents as they are.
    QVERIFY(QDir().mkpath(m_path + QStringLiteral("/inside")));
    CatalogFile file(m_path);
    QVERIFY(!file.open(CatalogFile::Mode::Write));
    QVERIFY(!file.open(CatalogFile::Mode::Read));
    QVERIFY(QFileInfo(m_path).isDir());
    QVERIFY(QFileInfo::exists(m_path + QStringLiteral("/inside")));
    // init only removes files, so the directory must go here or the next test would find it in
    // place.
    QVERIFY(QDir(m_path).removeRecursively());
}

void TestCatalogFile::readerCannotWrite()
{
    QVERIFY(writeBytes(m_path, cardBytes(card(QStringLiteral("one")))));
    CatalogFile file(m_path);
    QVERIFY(file.open(CatalogFile::Mode::Read));
    // A reader's append returns 0, the failure value, and overwrite returns false; the size
    // staying one card proves neither wrote.
    QCOMPARE(file.append(card(QStringLiteral("two"))), 0);
    QVERIFY(!file.overwrite(1, card(QStringLiteral("two"))));
    file.close();
    QCOMPARE(QFileInfo(m_path).size(), TSchedaFrancobollo::Size);
}

// Readers open for reading and writing too, so a catalog without write
// permission fails the same way in every window.
void TestCatalogFile::writeProtectedCatalog()
{
    const QByteArray before = cardBytes(card(QStringLiteral("one")));
    QVERIFY(writeBytes(m_path, before));
    VELBANO_SKIP_UNLESS_PROTECTED(m_path);
    CatalogFile file(m_path);
    QVERIFY(!file.open(CatalogFile::Mode::Read));
    QVERIFY(!file.open(CatalogFile::Mode::Write));
    QCOMPARE(readBytes(m_path), before);
    // Gives the owner read and write again so later tests can remove and rewrite the file.
    QFile(m_path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A writer waits for another program's lock, within the bound, then gives up.
void TestCatalogFile::lockHeldElsewhere_data()
{
    QTest::addColumn<double>("heldSeconds");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("opens");
    // The first row frees the lock after 0.3 s of a 10 s wait, so open succeeds; the second holds
    // it 60 s against 400 ms, so open gives up.
    QTest::newRow("released during the wait") << 0.3 << 10000 << true;
    QTest::newRow("held past the bound") << 60.0 << 400 << false;
}

void TestCatalogFile::lockHeldElsewhere()
{
    QFETCH(double, heldSeconds);
    QFETCH(int, waitMs);
    QFETCH(bool, opens);
    const QByteArray before = cardBytes(card(QStringLiteral("one")));
    QVERIFY(writeBytes(m_path, before));
    LockHolder other;
    if (!other.hold(m_path, heldSeconds))
        QFAIL("the writer lock could not be taken");
    CatalogFile::setLockWaitForTesting(std::chrono::milliseconds(waitMs));

    int waitingCalls = 0;
    QElapsedTimer clock;
    clock.start();
    CatalogFile file(m_path);
    // Both rows must wait, so the callback is expected exactly once in each.
    const bool opened = file.open(CatalogFile::Mode::Write, [&] { ++waitingCalls; });
    const qint64 elapsed = clock.elapsed();
    // Reset right after open, before any check can return early, so a failing row cannot leave the
    // short wait for later tests.
    CatalogFile::setLockWaitForTesting(std::chrono::seconds(10));

    QCOMPARE(opened, opens);
    QCOMPARE(waitingCalls, 1);
    // Allows 5 s of slack over the wait, e.g. under 5400 ms in the second row.
    QVERIFY2(elapsed < waitMs + 5000, qPrintable(QString::number(elapsed)));
    if (opens) {
        // Returns 2 because the card written before the lock is position 1.
        QCOMPARE(file.append(card(QStringLiteral("two"))), 2);
    } else {
        QVERIFY2(elapsed >= waitMs, qPrintable(QString::number(elapsed)));
        QVERIFY(!file.isOpen());
        QCOMPARE(readBytes(m_path), before);
    }
}

// Two writers, each opening, appending and closing over and over: every card
// lands in a position of its own, none is written over another.
void TestCatalogFile::concurrentWritersLoseNothing()
{
    constexpr int perWriter = 200;
    auto writer = [this](const QString &prefix, bool *ok) {
        for (int i = 0; i < perWriter; ++i) {
            // Every pass opens a new CatalogFile and closes it at the end of the pass, so the two
            // threads interleave whole open, append, close cycles.
            CatalogFile file(m_path);
            if (!file.open(CatalogFile::Mode::Write) || file.append(card(prefix + QString::number(i))) == 0) {
                *ok = false;
                return;
            }
        }
        *ok = true;
    };
    bool okA = false, okB = false;
    std::thread a(writer, QStringLiteral("A"), &okA);
    std::thread b(writer, QStringLiteral("B"), &okB);
    a.join();
    b.join();
    QVERIFY(okA && okB);

    CatalogFile file(m_path);
    QVERIFY(file.open(CatalogFile::Mode::Read));
    // 400 records holding 400 distinct descriptions, A0 to A199 and B0 to B199, show no append
    // landed on another's position.
    QCOMPARE(file.count(), 2 * perWriter);
    QSet<QString> seen;
    TSchedaFrancobollo c;
    for (qint64 p = 1; p <= file.count(); ++p) {
        QVERIFY(file.read(p, c));
        seen.insert(c.text(TSchedaFrancobollo::Descrizione));
    }
    QCOMPARE(seen.size(), 2 * perWriter);
}

VELBANO_TEST_GUILESS_MAIN(TestCatalogFile)
#include "tst_catalogfile.moc"
