#pragma once

#include <functional>
#include <memory>

class QWidget;
class TfrmPassword;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmCreaCatalogo;
class TfrmApriCatalogo;
class TfrmArchivio_Euro_01;

// The six windows that live for the whole run and hand over to one another
// by show and hide. The login window, the main window, is made at once; each
// of the others the first time it is asked for, so the program is on screen
// as soon as its first window is. Once made, a window lives to the end.
// The windows say what happened by signals; the flow alone decides what
// shows next, so the whole navigation reads in FlowWindows.cpp.
class FlowWindows
{
public:
    FlowWindows();
    ~FlowWindows();
    FlowWindows(const FlowWindows &) = delete;
    FlowWindows &operator=(const FlowWindows &) = delete;

    // Each makes its window the first time. While the flow is being taken
    // down they make nothing and give what is still there (or nullptr).
    TfrmPassword *password();
    TfrmAvvio *avvio();
    TfrmCambiaPassword *cambiaPassword();
    TfrmCreaCatalogo *creaCatalogo();
    TfrmApriCatalogo *apriCatalogo();
    TfrmArchivio_Euro_01 *archivio();

    // Show `to`, then hide `from`.
    static void switchTo(QWidget *from, QWidget *to);

    // Leaves the event loop at once; nothing needs saving. Tests record the
    // request instead.
    static void endProgram();
    static void setEndProgramHandler(std::function<void()> handler);

private:
    template <class W> W *made(std::unique_ptr<W> &window, void (FlowWindows::*connect)());
    void connectPassword();
    void connectAvvio();
    void connectCambiaPassword();
    void connectCreaCatalogo();
    void connectApriCatalogo();
    void connectArchivio();

    std::unique_ptr<TfrmPassword> m_password;
    std::unique_ptr<TfrmAvvio> m_avvio;
    std::unique_ptr<TfrmCambiaPassword> m_cambiaPassword;
    std::unique_ptr<TfrmCreaCatalogo> m_creaCatalogo;
    std::unique_ptr<TfrmApriCatalogo> m_apriCatalogo;
    std::unique_ptr<TfrmArchivio_Euro_01> m_archivio;
    bool m_ending = false;
};
