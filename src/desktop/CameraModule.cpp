// The camera module: the system's default camera through Qt Multimedia.
#include "desktop/CameraBackend.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Frames come from the capture session's video sink.
class MultimediaCamera : public CameraBackend
{
public:
    MultimediaCamera(Deliver deliver, void *context)
    {
        m_session.setVideoSink(&m_sink);
        // Directly on whatever thread the sink reports from: the program's
        // callback only stores the frame, it never waits for the window.
        m_frames = QObject::connect(
            &m_sink, &QVideoSink::videoFrameChanged, &m_sink,
            [deliver, context](const QVideoFrame &frame) { deliver(context, frame.toImage()); }, Qt::DirectConnection);
    }

    ~MultimediaCamera() override
    {
        // The callback is cut off first, so no frame reaches the program while the camera stops
        // and the session lets go of it.
        QObject::disconnect(m_frames);
        if (m_camera)
            m_camera->stop();
        // Members are destroyed in reverse order, so m_camera goes before m_session; detaching it
        // here keeps the session from pointing at a destroyed camera.
        m_session.setCamera(nullptr);
    }

    void start() override
    {
        if (!m_camera) {
            const QCameraDevice device = QMediaDevices::defaultVideoInput();
            // With no camera attached nothing is made, and m_camera stays null, so a later start()
            // looks for a device again.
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
    QMetaObject::Connection m_frames;
};

} // namespace

extern "C" Q_DECL_EXPORT CameraBackend *velbano_camera_create(CameraBackend::Deliver deliver, void *context)
{
    return new MultimediaCamera(deliver, context);
}

extern "C" Q_DECL_EXPORT int velbano_camera_inputs(char *names, int size)
{
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    QByteArray list;
    for (const QCameraDevice &input : inputs)
        list += input.description().toUtf8() + '\n';
    // The copy is cut to size - 1 bytes and then NUL-terminated. For example, size 8 with a
    // 12-byte list copies 7 bytes and puts the NUL at index 7. A size of 0 or less writes nothing,
    // and the full count is returned in every case.
    if (size > 0) {
        const int length = std::min(int(list.size()), size - 1);
        std::memcpy(names, list.constData(), size_t(length));
        names[length] = 0;
    }
    return int(inputs.size());
}
