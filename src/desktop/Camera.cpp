#include "desktop/Camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMutexLocker>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// The default camera through Qt Multimedia; frames come from its video sink.
class MultimediaCamera : public FrameSource
{
public:
    MultimediaCamera()
    {
        m_session.setVideoSink(&m_sink);
        // Directly on whatever thread the sink reports from: deliver() only
        // stores the frame, it never waits for the window.
        QObject::connect(
            &m_sink, &QVideoSink::videoFrameChanged, this,
            [this](const QVideoFrame &frame) { deliver(frame.toImage()); }, Qt::DirectConnection);
    }

    ~MultimediaCamera() override
    {
        QObject::disconnect(&m_sink, nullptr, this, nullptr);
        if (m_camera)
            m_camera->stop();
        m_session.setCamera(nullptr);
    }

protected:
    void start() override
    {
        if (!m_camera) {
            const QCameraDevice device = QMediaDevices::defaultVideoInput();
            if (device.isNull())
                return;
            m_camera = std::make_unique<QCamera>(device);
            m_session.setCamera(m_camera.get());
        }
        m_camera->start();
    }

    void stop() override
    {
        if (m_camera)
            m_camera->stop();
    }

private:
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    std::unique_ptr<QCamera> m_camera;
};

FrameSource::Factory &factory()
{
    static FrameSource::Factory f;
    return f;
}

} // namespace

FrameSource::~FrameSource() = default;

void FrameSource::switchOn()
{
    m_on = true;
    start();
}

void FrameSource::switchOff()
{
    m_on = false;
    stop();
}

void FrameSource::deliver(const QImage &frame)
{
    if (!m_on || frame.isNull())
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_latest = frame;
    }
    if (!m_posted.exchange(true))
        QMetaObject::invokeMethod(this, &FrameSource::frameReady, Qt::QueuedConnection);
}

QImage FrameSource::takeFrame()
{
    m_posted = false;
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_latest, QImage());
}

std::unique_ptr<FrameSource> FrameSource::create()
{
    if (factory())
        return factory()();
    return std::make_unique<MultimediaCamera>();
}

void FrameSource::setFactory(Factory f)
{
    factory() = std::move(f);
}
