// The backup of a program folder against copying the same files, measured
// in the same run:
//   backup=2GB peak N MB X ms R.RRx
// where 2GB is the photo store's size (random, JPEG-sized files of 2 to
// 5 MB, made once beside a catalog of 10,000 cards), X the time of
// Backup::write, flushed to the disk as it always is, R its ratio to
// QFile::copy of every file into another folder followed by the same flush,
// and N the peak memory the backup adds, measured in a process of its own.
// The photos' size in MB can be given on the command line (default 2048).

#include "ProcessMemory.h"
#include "storage/Backup.h"
#include "storage/TSchedaFrancobollo.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr int kCards = 10000;

BackupScope scopeOf(const QString &folder)
{
    return { folder + QLatin1Char('/'),
             { QStringLiteral("unins000.dll") },
             { QStringLiteral("Foto_Francobolli"), QStringLiteral("Documenti_Allegati") } };
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Photos that do not compress, as JPEG files do not, and one catalog.
bool makeFolder(const QString &folder, qint64 photoMb)
{
    const QString photos = folder + QStringLiteral("/Foto_Francobolli");
    if (!QDir().mkpath(photos) || !QDir().mkpath(folder + QStringLiteral("/Documenti_Allegati")))
        return false;
    QRandomGenerator rng(2026);
    QByteArray catalog(qsizetype(kCards) * TSchedaFrancobollo::Size, ' ');
    for (qsizetype i = 0; i < catalog.size(); i += 97)
        catalog[i] = char('A' + rng.bounded(26));
    if (!writeFile(folder + QStringLiteral("/Bench.fil"), catalog)
        || !writeFile(folder + QStringLiteral("/unins000.dll"), QByteArray(64, 'p')))
        return false;
    qint64 left = photoMb << 20;
    for (int n = 1; left > 0; ++n) {
        const qint64 size = std::min<qint64>(left, rng.bounded(2 << 20, 5 << 20) & ~qint64(3));
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        rng.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        if (!writeFile(photos + QStringLiteral("/Bench_Foto_%1.jpg").arg(n), bytes))
            return false;
        left -= size;
    }
    return true;
}

// The disk's write-back of everything before, so neither timed step pays
// for another's.
void settle()
{
#ifdef Q_OS_UNIX
    ::sync();
#endif
}

// Every file copied as a file manager would, then flushed to the disk.
qint64 copyAll(const QString &from, const QString &to)
{
    QElapsedTimer clock;
    clock.start();
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(path, target))
            return -1;
    }
    settle();
    return clock.elapsed();
}

// In a process of its own: "milliseconds peak-MB" of one backup.
int measureBackup(const QString &folder, const QString &target)
{
#ifdef Q_OS_LINUX
    const qint64 before = statusKb("VmRSS:");
#endif
    QElapsedTimer clock;
    clock.start();
    QString error;
    if (Backup::write(scopeOf(folder), target, {}, &error) != BackupResult::Done) {
        std::fprintf(stderr, "backup-bench: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 ms = clock.elapsed();
#ifdef Q_OS_LINUX
    const double peak = double(statusKb("VmHWM:") - before) / 1024.0;
#else
    const double peak = -1;
#endif
    std::printf("%lld %.1f\n", static_cast<long long>(ms), peak);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == u"--backup")
        return measureBackup(args[1], args[2]);
    const qint64 photoMb = args.isEmpty() ? 2048 : args[0].toLongLong();
    if (photoMb <= 0) {
        std::fprintf(stderr, "usage: backup-bench [photo store size in MB]\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("programma"));
    const QString copies = dir.filePath(QStringLiteral("copie"));
    if (!dir.isValid() || !makeFolder(folder, photoMb) || !QDir().mkpath(copies)) {
        std::fprintf(stderr, "backup-bench: cannot make the folder\n");
        return 1;
    }
    settle();
    const qint64 copyMs = copyAll(folder, dir.filePath(QStringLiteral("copiati")));
    QDir(dir.filePath(QStringLiteral("copiati"))).removeRecursively();
    settle();
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--backup"), folder, copies + QStringLiteral("/Velbano copia.zip") });
    if (copyMs < 0 || !child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "backup-bench: %s\n", child.readAllStandardError().constData());
        return 1;
    }
    const QList<QByteArray> measured = child.readAllStandardOutput().trimmed().split(' ');
    const qint64 backupMs = measured.value(0).toLongLong();
    const QString size
        = photoMb % 1024 == 0 ? QStringLiteral("%1GB").arg(photoMb / 1024) : QStringLiteral("%1MB").arg(photoMb);
    std::printf("# against copying the same files with QFile::copy: %lld ms\n", static_cast<long long>(copyMs));
    std::printf("backup=%s peak %.0f MB %lld ms %.2fx\n", qPrintable(size), measured.value(1).toDouble(),
                static_cast<long long>(backupMs), double(backupMs) / double(std::max<qint64>(copyMs, 1)));
    return 0;
}
