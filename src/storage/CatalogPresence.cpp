#include "storage/CatalogPresence.h"

#include "storage/TSchedaFrancobollo.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>

namespace {

// A restore holds a catalog for the moment of one rename.
constexpr int kTakeWaitMs = 3000;
constexpr int kTakeRetryMs = 10;

// The marks of this program, by the catalog's full path. Writes come from
// workers too (an import), hence the mutex.
struct Marks
{
    QMutex mutex;
    QHash<QString, CatalogPresence *> byPath;
};

Marks &marks()
{
    static Marks m;
    return m;
}

QString keyOf(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

qint64 wholeCards(qint64 bytes)
{
    return bytes - bytes % TSchedaFrancobollo::Size;
}

} // namespace

CatalogPresence::~CatalogPresence()
{
    release();
}

bool CatalogPresence::take(const QString &path)
{
    release();
    if (path.isEmpty())
        return false;
    QDeadlineTimer deadline(kTakeWaitMs);
    for (;;) {
        const FileLock::Result result = m_lock.lock(path, FileLock::Byte::Presence, FileLock::Kind::Shared);
        if (result == FileLock::Result::Locked) {
            // A restore may have put another file in its place while this
            // copy waited for the lock: the lock must be on the file named.
            if (m_lock.isFileAt(path))
                break;
            m_lock.unlock();
        } else if (result == FileLock::Result::Failed) {
            return false;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kTakeRetryMs);
    }
    m_path = path;
    m_known = wholeCards(QFileInfo(path).size());
    QMutexLocker lock(&marks().mutex);
    marks().byPath.insert(keyOf(path), this);
    return true;
}

void CatalogPresence::release()
{
    if (!m_path.isEmpty()) {
        QMutexLocker lock(&marks().mutex);
        const QString key = keyOf(m_path);
        if (marks().byPath.value(key) == this)
            marks().byPath.remove(key);
    }
    m_lock.unlock();
    m_path.clear();
    m_known = 0;
}

bool CatalogPresence::reopen()
{
    const QString path = m_path;
    const bool taken = take(path);
    if (m_reopened)
        m_reopened();
    return taken;
}

bool CatalogPresence::replaced() const
{
    if (!isHeld())
        return false;
    QMutexLocker lock(&marks().mutex);
    return !m_lock.isFileAt(m_path) || QFileInfo(m_path).size() < m_known;
}

void CatalogPresence::wrote(const QString &path, qint64 bytes)
{
    QMutexLocker lock(&marks().mutex);
    if (CatalogPresence *mark = marks().byPath.value(keyOf(path)))
        mark->m_known = wholeCards(bytes);
}

bool CatalogPresence::inUse(const QString &path)
{
    FileLock probe;
    return probe.lock(path, FileLock::Byte::Presence, FileLock::Kind::Exclusive) == FileLock::Result::Busy;
}

CatalogPresence *CatalogPresence::of(const QString &path)
{
    QMutexLocker lock(&marks().mutex);
    return marks().byPath.value(keyOf(path));
}
