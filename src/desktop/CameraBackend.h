#pragma once

class QImage;

// What the program asks of the camera module, velbano_camera, a library of
// its own beside the executable. The module alone links the multimedia
// libraries (and through them the sound system and its codecs), so the
// program starts without loading them; the module is loaded the first time a
// camera is switched on. Only this header is shared: the module calls back
// through a plain function, never into the program's own symbols.
class CameraBackend
{
public:
    // From any thread; must return at once.
    using Deliver = void (*)(void *context, const QImage &frame);

    virtual ~CameraBackend() = default;
    // With no camera attached, start() does nothing and no frame comes.
    virtual void start() = 0;
    virtual void stop() = 0;
};

extern "C" {
using CreateCameraBackend = CameraBackend *(*)(CameraBackend::Deliver deliver, void *context);
// The cameras attached: their number, and their descriptions one a line in
// `names` (at most `size` bytes, UTF-8, NUL included). For the checks that
// the module loads where the program runs, with the multimedia backend it
// needs.
using CameraInputs = int (*)(char *names, int size);
}

// The module's file name without its suffix, and its entry points.
inline constexpr char kCameraModule[] = "velbano_camera";
inline constexpr char kCameraEntry[] = "velbano_camera_create";
inline constexpr char kCameraInputs[] = "velbano_camera_inputs";
