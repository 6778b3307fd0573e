// Any bytes as a backup chosen in the restore window: opened against a
// program folder and checked entry by entry. Whatever the bytes, nothing
// reaches the folder; an opened backup names only entries a restore may
// write, each listed once in its manifest; and every refusal says why.
#include "FuzzSupport.h"

#include "storage/Backup.h"
#include "storage/BackupManifest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <set>

namespace {

const QTemporaryDir &workFolder()
{
    static QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    return dir;
}

// The program folder: a catalog and a photo already there.
const BackupScope &scope()
{
    static const BackupScope s = [] {
        BackupScope made { workFolder().filePath(QStringLiteral("programma")) + QLatin1Char('/'),
                           { QStringLiteral("Archivio_Francobolli.xls"), QStringLiteral("unins000.dll") },
                           { QStringLiteral("Foto_Francobolli"), QStringLiteral("Documenti_Allegati") } };
        FUZZ_CHECK(QDir().mkpath(made.folder + QStringLiteral("Foto_Francobolli")));
        QFile catalog(made.folder + QStringLiteral("Italia.fil"));
        FUZZ_CHECK(catalog.open(QIODevice::WriteOnly) && catalog.write(QByteArray(3284, ' ')) == 3284);
        QFile photo(made.folder + QStringLiteral("Foto_Francobolli/Italia_Foto_1.jpg"));
        FUZZ_CHECK(photo.open(QIODevice::WriteOnly) && photo.write("\xFF\xD8\xFF\xD9") == 4);
        return made;
    }();
    return s;
}

// Every file and folder below the program folder, with its size and time.
QStringList snapshot()
{
    QStringList items;
    QDirIterator it(scope().folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        items.append(
            QStringLiteral("%1 %2 %3").arg(fi.filePath()).arg(fi.size()).arg(fi.lastModified().toMSecsSinceEpoch()));
    }
    items.sort();
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList before = snapshot();
    const QString path = workFolder().filePath(QStringLiteral("Velbano copia.zip"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    BackupReader reader;
    if (!reader.open(path, scope())) {
        FUZZ_CHECK(!reader.errorString().isEmpty());
        FUZZ_CHECK(reader.contents().entries.isEmpty());
    } else {
        std::set<QString> names;
        for (const BackupEntry &entry : reader.contents().entries) {
            FUZZ_CHECK(BackupManifest::refusal(entry.name, scope()).isEmpty());
            FUZZ_CHECK(entry.name != BackupManifest::entryName());
            FUZZ_CHECK(names.insert(BackupManifest::folded(entry.name)).second);
            FUZZ_CHECK(entry.size >= 0 && entry.sha256.size() == 32);
        }
        QStringList mismatched;
        const BackupResult result = reader.verify({}, &mismatched);
        FUZZ_CHECK(result != BackupResult::Cancelled);
        FUZZ_CHECK((result == BackupResult::Done) == mismatched.isEmpty());
        for (const QString &name : mismatched)
            FUZZ_CHECK(names.count(BackupManifest::folded(name)) == 1);
    }
    FUZZ_CHECK(snapshot() == before);
    return 0;
}
