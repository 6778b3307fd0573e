#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A backup of the program folder: one ZIP file (ZIP64 where it needs to be)
// holding every catalog ("*.fil" at the top of the folder), the named single
// files and the flat folders of the scope, and a manifest that lists each
// file's path, size and SHA-256, the program's version and the date.
//
// Files are streamed through the archive a block at a time, in both
// directions, so memory stays small whatever the size of the photo store.
// A backup from elsewhere is outside input: its entry names, its manifest and
// the bytes of every entry are checked while reading, and nothing is written
// before the whole backup has been found sound.

// What a backup holds of the program folder.
struct BackupScope
{
    QString folder; // the program folder, ending with "/"
    QStringList files; // single files at the top of the folder, by name
    QStringList folders; // flat folders at the top of the folder, by name
};

// One file of a backup, as the manifest lists it. `name` is relative to
// the program folder, with "/" between a folder and its file.
struct BackupEntry
{
    QString name;
    qint64 size = 0;
    QByteArray sha256; // 32 bytes
    QDateTime modified;
};

// What a backup holds, read from its manifest.
struct BackupContents
{
    QDateTime made;
    QString version;
    QList<BackupEntry> entries;
};

// A file of the folder or of a backup that was not taken, and why, in
// Italian. `name` is relative to the program folder, as an entry's.
struct BackupLeftOut
{
    QString name;
    QString reason;
};

// The names a file system takes: any but "/" and NUL on Linux, fewer on
// Windows.
enum class FileNameRules { Posix, Windows };

// `done` of `total` bytes are through; false to stop. Called from the
// thread that does the work.
using BackupProgress = std::function<bool(qint64 done, qint64 total)>;

enum class BackupResult { Done, Cancelled, Failed };

namespace Backup {

// "Velbano copia AAAA-MM-GG.zip"
QString fileName(const QDate &date);

// Writes the backup of `scope` to `target`: under a temporary name in the
// same folder, flushed to the disk and renamed to `target` only once whole.
// Any failure (a full disk, a removed stick) and a cancel leave no file, the
// temporary one included; `error` then says why in Italian. A file of any
// name the folder holds is taken; a link is followed only where it leads to
// a file inside the program folder, and any other is named in `leftOut`.
BackupResult write(const BackupScope &scope, const QString &target, const BackupProgress &progress, QString *error,
                   QList<BackupLeftOut> *leftOut = nullptr);

} // namespace Backup

// Reads a backup: open() reads the manifest and checks every entry's name;
// verify() inflates every entry and checks it against the manifest; restore()
// writes the entries into the program folder.
class BackupReader
{
public:
    // `rules`: the names the folder restored into can hold (this system's
    // unless a test says otherwise).
    explicit BackupReader(FileNameRules rules = thisSystemRules());
    ~BackupReader();
    BackupReader(const BackupReader &) = delete;
    BackupReader &operator=(const BackupReader &) = delete;

    // False when the file is no backup, its manifest is missing or damaged,
    // an entry's name lies outside the program's own files and folders
    // (absolute, "..", a link, an unknown folder), or an entry is encrypted
    // or packed by a method the program cannot read; errorString() says
    // why in Italian. An entry whose name the folder's system refuses is
    // no refusal: leftOut() names it, and restore() goes on without it.
    bool open(const QString &path, const BackupScope &scope);
    const BackupContents &contents() const;

    // Inflates every entry, each stopped at the size the manifest claims,
    // and compares size and SHA-256. `mismatched` gets the names of the
    // entries that do not match (or are missing). Done when all match.
    BackupResult verify(const BackupProgress &progress, QStringList *mismatched);

    // Writes every entry into `scope.folder`, each under a temporary name
    // checked again against the manifest, then put in place of the old
    // file. A catalog in use (open in a copy of the program, this one
    // included, or being written) is left alone and named in `busy`; the
    // check holds the catalog until its replacement is in place, so one
    // taken into use meanwhile is not replaced. Without a verify() that
    // found every entry sound, it runs one first (the progress then goes
    // through twice), so a damaged backup replaces nothing. Files of the
    // folder the backup does not hold stay as they are. A restore never
    // writes through a link: an entry whose file, or whose folder, is a
    // link in the program folder is left as it is and named in leftOut().
    BackupResult restore(const BackupScope &scope, const BackupProgress &progress, QStringList *busy, QString *error);

    const QString &errorString() const;
    // The entries that open() found this system cannot name, then those
    // restore() found behind a link.
    const QList<BackupLeftOut> &leftOut() const;

    static FileNameRules thisSystemRules();

    // Whether the catalog at `path` is open in a copy of the program (this
    // one included) or being written by one; never waits.
    static bool catalogInUse(const QString &path);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
