/*
 * Implements the frame hand-over of FrameSource and the default camera, which loads the camera
 * module only when needed. A backend calls deliverFrame with the camera as its context, and that
 * call goes to deliver(). deliver() keeps the newest frame under the mutex and posts at most one
 * queued frameReady(). takeFrame() clears the posted flag and hands the frame over. create()
 * returns what a test factory builds, or else a ModuleCamera.
 */
#include "desktop/Camera.h"

#include "desktop/CameraBackend.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutexLocker>

namespace {

// The default camera, through the camera module. The module is loaded the
// first time a camera is switched on; without it (or its entry point) the
// camera behaves as if none were attached.
class ModuleCamera : public FrameSource
{
protected:
    void start() override
    {
        if (!m_backend)
            m_backend.reset(createBackend());
        if (m_backend)
            m_backend->start();
    }

    void stop() override
    {
        if (m_backend)
            m_backend->stop();
    }

private:
    static void deliverFrame(void *context, const QImage &frame)
    {
        static_cast<ModuleCamera *>(context)->deliver(frame);
    }

    CameraBackend *createBackend()
    {
        // The lookup runs once per program run because the local is static: an entry point that is
        // not found stays null, and no later switch-on tries again.
        static const auto create = reinterpret_cast<CreateCameraBackend>(QLibrary::resolve(
            QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kCameraModule), kCameraEntry));
        return create ? create(&ModuleCamera::deliverFrame, this) : nullptr;
    }

    std::unique_ptr<CameraBackend> m_backend;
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
    // exchange sets the flag and returns its old value, so only the first frame after a
    // takeFrame() posts; frames that follow only replace m_latest.
    if (!m_posted.exchange(true))
        QMetaObject::invokeMethod(this, &FrameSource::frameReady, Qt::QueuedConnection);
}

QImage FrameSource::takeFrame()
{
    // The flag is cleared before the frame is taken, so a frame that arrives meanwhile posts again
    // instead of waiting unseen.
    m_posted = false;
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_latest, QImage());
}

std::unique_ptr<FrameSource> FrameSource::create()
{
    if (factory())
        return factory()();
    return std::make_unique<ModuleCamera>();
}

void FrameSource::setFactory(Factory f)
{
    factory() = std::move(f);
}
