#pragma once

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

// Takes `limit` bytes, then refuses every write: a full disk. Header-only,
// for the core tests and the export fuzz target.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 limit)
        : m_limit(limit)
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray taken;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 room = m_limit - taken.size();
        if (room <= 0)
            return -1;
        const qint64 n = std::min(room, size);
        taken.append(data, n);
        return n;
    }

private:
    qint64 m_limit;
};
