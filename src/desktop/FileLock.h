#pragma once

#include <QString>

#include <cstdint>

// A lock on one byte far past the end of a file, taken on a handle of its
// own. No card ever lies there, so the lock never stops a read or a write of
// the records (on Windows, where locks are mandatory, either), while every
// program that opens the same file sees it: on this machine, and on another
// machine sharing the folder (Windows and Samba shares, NFS), where the
// system forwards byte-range locks to the server. The lock goes with the
// handle: unlock(), the destructor or the end of the program release it.
//
// The POSIX side uses open-file-description locks, which belong to the
// handle and not to the process, so closing another handle of the same file
// (every handler of the program opens and closes the catalog) never drops it.
class FileLock
{
public:
    // The byte a writer holds from open to close of a save or an append, and
    // the byte every copy of the program holds while a catalog is open in it.
    enum class Byte { Writer, Presence };
    enum class Kind { Shared, Exclusive };
    enum class Result { Locked, Busy, Failed };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // One attempt, never waits: Busy when another handle holds a lock that
    // excludes this one, Failed when the file cannot be opened (a missing
    // file is never created).
    Result lock(const QString &path, Byte byte, Kind kind);
    void unlock();
    bool isLocked() const { return m_handle != kNoHandle; }

    // Whether the file this lock holds is still the one at `path`: false once
    // another file has taken its name (renamed over it) or the name is gone.
    bool isFileAt(const QString &path) const;

    // Puts the file `from` (in the same folder) in the place of the locked
    // file at `path`, in one step and while the lock holds, so nobody takes
    // the old file into use in between; the old file is gone afterwards.
    // `error` gets the system's reason on failure, when the old file stays.
    bool replaceWith(const QString &from, const QString &path, QString *error);

private:
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t m_handle = kNoHandle;
};
