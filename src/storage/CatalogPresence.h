#pragma once

#include "desktop/FileLock.h"

#include <QString>

#include <functional>

// A catalog marked in use by this copy of the program, for as long as its
// catalog window holds it (and so while it imports into it, exports it,
// shows its overview or its slide show): a shared lock on the catalog's
// presence byte, which every other copy sees, on this machine or across a
// network share. A restore leaves such a catalog alone. The cards are still
// read and written by handlers that open and close the file; this keeps only
// a handle for the lock, and no file of its own.
//
// It also remembers which file it marked. A catalog replaced under it anyway
// (a file copied in by hand, a restore by an older version) is no longer that
// file, or is shorter than the cards this copy knows it holds; replaced()
// says so before anything is written into it.
class CatalogPresence
{
public:
    CatalogPresence() = default;
    ~CatalogPresence();
    CatalogPresence(const CatalogPresence &) = delete;
    CatalogPresence &operator=(const CatalogPresence &) = delete;

    // Marks `path` in use, waiting a moment while a restore puts a file in
    // its place. False when the file is missing or cannot be opened.
    bool take(const QString &path);
    void release();
    bool isHeld() const { return m_lock.isLocked(); }
    const QString &path() const { return m_path; }

    // Takes the catalog at path() anew, after it was replaced, and tells the
    // window that holds it (setReopened()), whose card on screen no longer
    // belongs to the file.
    bool reopen();
    void setReopened(std::function<void()> reopened) { m_reopened = std::move(reopened); }

    // True when the file at path() is no longer the one taken: another file
    // has its name, or it holds fewer bytes than this copy has seen in it.
    bool replaced() const;

    // Told by the catalog file of every write of this program: the catalog
    // at `path` now ends at `bytes` (after an append, or an import undone).
    static void wrote(const QString &path, qint64 bytes);

    // Whether some copy of the program (this one included) has the catalog
    // at `path` in use right now; never waits.
    static bool inUse(const QString &path);

    // This program's mark on the catalog at `path`, or null.
    static CatalogPresence *of(const QString &path);

private:
    FileLock m_lock;
    QString m_path;
    std::function<void()> m_reopened;
    qint64 m_known = 0; // bytes the file held when taken, or since written
};
