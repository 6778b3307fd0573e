#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// A camera that delivers frames. Frames arrive on the camera's own thread,
// and handing one over never waits for the window's thread: only the newest
// frame is kept and, unless a hand-over is already on its way, one is posted.
// A window that is busy (or a camera switched off in the middle of a frame)
// therefore holds nothing up; frames that come meanwhile replace each other.
class FrameSource : public QObject
{
    Q_OBJECT

public:
    ~FrameSource() override;

    void switchOn();
    // Frames that come after this are dropped.
    void switchOff();
    bool isOn() const { return m_on; }

    // On the window's thread, after frameReady(): the newest frame.
    QImage takeFrame();

    // The system's default camera at its default resolution, or what a test
    // installed. With no camera attached it simply never delivers a frame.
    static std::unique_ptr<FrameSource> create();
    using Factory = std::function<std::unique_ptr<FrameSource>()>;
    static void setFactory(Factory factory);

signals:
    // A new frame waits in takeFrame(); emitted on the window's thread.
    void frameReady();

protected:
    FrameSource() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // From any thread; returns at once.
    void deliver(const QImage &frame);

private:
    QMutex m_mutex;
    QImage m_latest;
    std::atomic_bool m_posted { false };
    std::atomic_bool m_on { false };
};
