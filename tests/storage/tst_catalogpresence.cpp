// A catalog open in another copy of the program, as separate processes: a
// restore leaves it alone, a copy whose catalog was replaced under it writes
// nothing over the new file, and a restore and a copy taking the catalog into
// use never both think they have it.
#include "SharingCard.h"

#include "app/IniFile.h"
#include "desktop/DurableFile.h"
#include "desktop/FileLock.h"
#include "storage/Backup.h"
#include "storage/CatalogFile.h"
#include "storage/CatalogPresence.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kPasswords = QStringLiteral("unins000.dll");
const QString kPhotos = QStringLiteral("Foto_Francobolli");

QByteArray cards(int count, char fill)
{
    return QByteArray(qsizetype(count) * TSchedaFrancobollo::Size, fill);
}

BackupScope scopeOf(const QString &folder)
{
    return { QDir(folder).absolutePath() + QLatin1Char('/'), { kPasswords }, { kPhotos } };
}

// A second copy of the program with a catalog open in its catalog window.
class SecondCopy
{
public:
    explicit SecondCopy(const QString &path)
    {
        m_process.start(QStringLiteral(VELBANO_SHARING_WORKER), { QStringLiteral("open"), path });
    }
    ~SecondCopy()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }
    // The next line it says; empty when it says nothing within `ms`.
    QByteArray answer(int ms = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine()) {
            const int left = ms - int(timer.elapsed());
            if (left <= 0 || !m_process.waitForReadyRead(left))
                return m_process.canReadLine() ? m_process.readLine().trimmed() : QByteArray();
        }
        return m_process.readLine().trimmed();
    }
    QByteArray ask(const QByteArray &command)
    {
        m_process.write(command + '\n');
        m_process.waitForBytesWritten();
        return answer();
    }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
};

} // namespace

class TestCatalogPresence : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_source = m_dir->filePath(QStringLiteral("programma"));
        m_target = m_dir->filePath(QStringLiteral("ripristino"));
        QVERIFY(QDir().mkpath(m_source) && QDir().mkpath(m_target));
        m_backup = m_dir->filePath(Backup::fileName(QDate(2026, 12, 18)));
    }

    void restoreLeavesACatalogOpenInAnotherCopyAlone();
    void copyNoticesItsCatalogReplaced_data();
    void copyNoticesItsCatalogReplaced();
    void copyTakingACatalogWaitsForItsReplacement();
    void passwordFileStaysWholeWhileRestored();
    void readOnlyFileIsReplacedAndStaysReadOnly_data();
    void readOnlyFileIsReplacedAndStaysReadOnly();

private:
    BackupResult restore(QStringList *busy, QString *error)
    {
        BackupReader reader;
        if (!reader.open(m_backup, scopeOf(m_target))) {
            *error = reader.errorString();
            return BackupResult::Failed;
        }
        return reader.restore(scopeOf(m_target), {}, busy, error);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QString m_target;
    QString m_backup;
};

// The restore names the catalog and restores the rest; the copy that has it
// open then saves its card into the file it opened.
void TestCatalogPresence::restoreLeavesACatalogOpenInAnotherCopyAlone()
{
    QVERIFY(writeBytes(QDir(m_source).filePath(QStringLiteral("Italia.fil")), cards(3, 'I')));
    QVERIFY(writeBytes(QDir(m_source).filePath(QStringLiteral("Spagna.fil")), cards(2, 'S')));
    QString error;
    QCOMPARE(Backup::write(scopeOf(m_source), m_backup, {}, &error), BackupResult::Done);
    const QString open = QDir(m_target).filePath(QStringLiteral("Italia.fil"));
    QVERIFY(writeBytes(open, cards(5, 'N')));

    SecondCopy copy(open);
    QCOMPARE(copy.answer(), QByteArray("open 5"));
    QVERIFY(BackupReader::catalogInUse(open));
    QStringList busy;
    QVERIFY2(restore(&busy, &error) == BackupResult::Done, qPrintable(error));
    QCOMPARE(busy, QStringList { "Italia.fil" });
    QCOMPARE(readBytes(open), cards(5, 'N'));
    QCOMPARE(readBytes(QDir(m_target).filePath(QStringLiteral("Spagna.fil"))), cards(2, 'S'));

    QCOMPARE(copy.ask("save"), QByteArray("saved 6"));
    QCOMPARE(QFileInfo(open).size(), 6 * qint64(TSchedaFrancobollo::Size));
}

void TestCatalogPresence::copyNoticesItsCatalogReplaced_data()
{
    QTest::addColumn<bool>("renamedOver");
    QTest::addColumn<int>("newCards");
    // A restore of an older version, or a file moved in: another file.
    QTest::newRow("another file under its name") << true << 4;
    QTest::newRow("another file, more cards") << true << 9;
    // A copy made by hand over the same file: fewer cards than it had.
    QTest::newRow("copied over, shorter") << false << 2;
}

// It says so instead of writing, and writes again once reopened, into the
// new file, which otherwise keeps its bytes.
void TestCatalogPresence::copyNoticesItsCatalogReplaced()
{
    QFETCH(bool, renamedOver);
    QFETCH(int, newCards);
    const QString path = QDir(m_target).filePath(QStringLiteral("Italia.fil"));
    QVERIFY(writeBytes(path, cards(5, 'I')));
    SecondCopy copy(path);
    QCOMPARE(copy.answer(), QByteArray("open 5"));

    if (renamedOver) {
        const QString moved = QDir(m_target).filePath(QStringLiteral("nuovo.tmp"));
        QVERIFY(writeBytes(moved, cards(newCards, 'R')));
        // The other copy's mark is seen; a file moved in takes no notice.
        QVERIFY(CatalogPresence::inUse(path));
        QString error;
#ifdef Q_OS_WIN
        // Windows renames nothing over a file another program holds open,
        // the copy's mark among them: the catalog stays as it was.
        QVERIFY(!DurableFile::replace(moved, path, &error));
        QCOMPARE(readBytes(path), cards(5, 'I'));
        QSKIP("Windows puts no other file under the name of a catalog in use");
#endif
        QVERIFY2(DurableFile::replace(moved, path, &error), qPrintable(error));
    } else {
        QVERIFY(writeBytes(path, cards(newCards, 'R')));
    }
    QCOMPARE(copy.ask("save"), QByteArray("replaced"));
    QCOMPARE(readBytes(path), cards(newCards, 'R'));

    QCOMPARE(copy.ask("reopen"), QByteArray("reopened"));
    QCOMPARE(copy.ask("save"), "saved " + QByteArray::number(newCards + 1));
    QCOMPARE(readBytes(path).left(newCards * TSchedaFrancobollo::Size), cards(newCards, 'R'));
}

// A restore holds the catalog while it puts the new file in place; a copy
// that opens the catalog meanwhile waits, then has the new file in use, so
// the next restore leaves it alone.
void TestCatalogPresence::copyTakingACatalogWaitsForItsReplacement()
{
    const QString path = QDir(m_target).filePath(QStringLiteral("Italia.fil"));
    const QString restored = QDir(m_target).filePath(QStringLiteral(".velbano-restored.tmp"));
    QVERIFY(writeBytes(path, cards(5, 'I')));
    QVERIFY(writeBytes(restored, cards(7, 'R')));
    FileLock claim;
    QCOMPARE(claim.lock(path, FileLock::Byte::Presence, FileLock::Kind::Exclusive), FileLock::Result::Locked);

    SecondCopy copy(path);
    QCOMPARE(copy.answer(300), QByteArray());
    QString error;
    QVERIFY2(claim.replaceWith(restored, path, &error), qPrintable(error));
    claim.unlock();
    QCOMPARE(copy.answer(), QByteArray("open 7"));
    QVERIFY(CatalogPresence::inUse(path));
    QVERIFY(!QFileInfo::exists(restored));
    QCOMPARE(copy.ask("save"), QByteArray("saved 8"));
}

// Another copy changes the password while the restore puts the backup's
// password file back, again and again: each restore goes through, every
// value either reads back is whole, and so is the file at the end.
void TestCatalogPresence::passwordFileStaysWholeWhileRestored()
{
    const QString section = QStringLiteral("Accesso");
    const QString key = QStringLiteral("Valore");
    QVERIFY(IniFile::writeValue(QDir(m_source).filePath(kPasswords), section, key, QStringLiteral("VALORE-COPIA")));
    QString error;
    QCOMPARE(Backup::write(scopeOf(m_source), m_backup, {}, &error), BackupResult::Done);
    const QString path = QDir(m_target).filePath(kPasswords);
    QVERIFY(IniFile::writeValue(path, section, key, QStringLiteral("VALORE-0")));

    QProcess changer;
    changer.start(QStringLiteral(VELBANO_SHARING_WORKER), { QStringLiteral("password"), path, QStringLiteral("400") });
    QVERIFY(changer.waitForStarted());
    int restores = 0;
    while (changer.state() != QProcess::NotRunning || restores == 0) {
        QStringList busy;
        QVERIFY2(restore(&busy, &error) == BackupResult::Done, qPrintable(error));
        ++restores;
        changer.waitForFinished(0);
    }
    QVERIFY2(changer.exitStatus() == QProcess::NormalExit && changer.exitCode() == 0,
             changer.readAllStandardError().constData());
    QVERIFY(IniFile::readValue(path, section, key).startsWith(QLatin1String("VALORE-")));
}

void TestCatalogPresence::readOnlyFileIsReplacedAndStaysReadOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("catalog") << QStringLiteral("Italia.fil");
    QTest::newRow("photo") << kPhotos + QStringLiteral("/Italia_Foto_1.jpg");
    QTest::newRow("password file") << kPasswords;
}

// Windows renames nothing over a read-only file; the restore replaces it
// anyway, as on Linux, and the file stays read-only.
void TestCatalogPresence::readOnlyFileIsReplacedAndStaysReadOnly()
{
    QFETCH(QString, name);
    const QString source = QDir(m_source).filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(source).absolutePath()));
    QVERIFY(writeBytes(source, cards(2, 'B')));
    QString error;
    QCOMPARE(Backup::write(scopeOf(m_source), m_backup, {}, &error), BackupResult::Done);
    const QString target = QDir(m_target).filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    QVERIFY(writeBytes(target, cards(3, 'O')));
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser;
    QVERIFY(QFile::setPermissions(target, readOnly));

    QStringList busy;
    const BackupResult result = restore(&busy, &error);
    const QFileDevice::Permissions after = QFileInfo(target).permissions();
    QFile::setPermissions(target, readOnly | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    QVERIFY2(result == BackupResult::Done, qPrintable(error));
    QVERIFY(busy.isEmpty());
    QCOMPARE(readBytes(target), cards(2, 'B'));
    QVERIFY(!(after & QFileDevice::WriteOwner));
    // Nothing left beside it: no temporary file, no old one.
    QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList { QFileInfo(target).fileName() });
}

VELBANO_TEST_GUILESS_MAIN(TestCatalogPresence)
#include "tst_catalogpresence.moc"
