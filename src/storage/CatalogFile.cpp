#include "storage/CatalogFile.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <sys/file.h>
#endif

CatalogFile::CatalogFile(const QString &path)
    : m_path(path)
    , m_file(path)
{
}

CatalogFile::~CatalogFile()
{
    close();
}

bool CatalogFile::open(Mode mode)
{
    close();
    if (!QFileInfo::exists(m_path)) {
        // NewOnly: a file that appears meanwhile is opened, never truncated.
        QFile create(m_path);
        if (!create.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo::exists(m_path)) {
            m_file.setFileName(m_path);
            return false;
        }
    }
    const QIODevice::OpenMode qtMode = mode == Mode::Write ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    if (!m_file.open(qtMode))
        return false;
    if (mode == Mode::Write && !lockExclusive()) {
        m_file.close();
        return false;
    }
    return true;
}

void CatalogFile::close()
{
    // Closing the handle releases the lock, after Qt has flushed its buffer.
    if (m_file.isOpen())
        m_file.close();
}

bool CatalogFile::lockExclusive()
{
#ifdef Q_OS_WIN
    // A byte range far past any real data: it excludes other writers without
    // stopping anyone from reading the cards.
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(m_file.handle()));
    OVERLAPPED ov = {};
    ov.Offset = 0xFFFFFFF0u;
    ov.OffsetHigh = 0x7FFFFFFFu;
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &ov) != 0;
#else
    int rc;
    do {
        rc = ::flock(m_file.handle(), LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
#endif
}

qint64 CatalogFile::count() const
{
    return m_file.isOpen() ? m_file.size() / TSchedaFrancobollo::Size : 0;
}

bool CatalogFile::read(qint64 position, TSchedaFrancobollo &card)
{
    return readCards(position, 1, card.data());
}

bool CatalogFile::readCards(qint64 position, qint64 cards, char *buffer)
{
    if (!m_file.isOpen() || position < 1 || cards < 0 || position - 1 + cards > count())
        return false;
    const qint64 bytes = cards * TSchedaFrancobollo::Size;
    return m_file.seek((position - 1) * TSchedaFrancobollo::Size) && m_file.read(buffer, bytes) == bytes;
}

bool CatalogFile::writeAt(qint64 index, const TSchedaFrancobollo &card)
{
    return m_file.seek(index * TSchedaFrancobollo::Size)
        && m_file.write(card.data(), TSchedaFrancobollo::Size) == TSchedaFrancobollo::Size
        && m_file.flush();
}

bool CatalogFile::overwrite(qint64 position, const TSchedaFrancobollo &card)
{
    if (!m_file.isOpen() || !m_file.isWritable() || position < 1 || position > count())
        return false;
    return writeAt(position - 1, card);
}

qint64 CatalogFile::append(const TSchedaFrancobollo &card)
{
    if (!m_file.isOpen() || !m_file.isWritable())
        return 0;
    const qint64 index = count();
    return writeAt(index, card) ? index + 1 : 0;
}
