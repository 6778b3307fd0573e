#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

// A disk that fills up: a small memory file system mounted over a folder for
// the life of the object (the folder's own contents are hidden meanwhile).
// Mounting needs the right to mount, root's on Linux; where it is missing a
// test skips. Header-only so that tests of the core need nothing else.
class SmallDisk
{
public:
    SmallDisk() = default;
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    ~SmallDisk() { unmount(); }

    // Mounts a file system of `bytes` (rounded up to whole pages) over `folder`.
    bool mount(const QString &folder, qint64 bytes = 256 * 1024)
    {
#ifdef Q_OS_LINUX
        const QByteArray target = QFile::encodeName(QDir(folder).absolutePath());
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (::mount("velbano-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.constData())
            != 0)
            return false;
        m_target = target;
        m_filler = QDir(folder).absoluteFilePath(QStringLiteral(".riempitivo"));
        return true;
#else
        Q_UNUSED(folder);
        Q_UNUSED(bytes);
        return false;
#endif
    }

    // Takes every free byte, then gives back `room` bytes (whole pages), so
    // that the next writes past that room fail as on a full disk.
    bool fill(qint64 room = 0)
    {
        QFile filler(m_filler);
        if (m_target.isEmpty() || !filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size()) { }
        return filler.resize(qMax<qint64>(0, filler.size() - room));
    }

    // The disk has room again.
    bool unfill()
    {
        return !QFile::exists(m_filler) || QFile::remove(m_filler);
    }

    void unmount()
    {
#ifdef Q_OS_LINUX
        if (!m_target.isEmpty())
            ::umount2(m_target.constData(), MNT_DETACH);
#endif
        m_target.clear();
    }

private:
    QByteArray m_target;
    QString m_filler;
};

#define VELBANO_SKIP_UNLESS_SMALL_DISK(disk, folder)                                                                   \
    do {                                                                                                               \
        if (!(disk).mount(folder))                                                                                     \
            QSKIP("no small disk can be mounted here (mounting needs root on Linux)");                                 \
    } while (false)
