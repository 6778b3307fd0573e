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
// by show and hide. Created once, in this order; the login window is the main
// window. Windows reach each other through FlowWindows::instance().
class FlowWindows
{
public:
    FlowWindows();
    ~FlowWindows();
    FlowWindows(const FlowWindows &) = delete;
    FlowWindows &operator=(const FlowWindows &) = delete;

    static FlowWindows *instance();

    TfrmPassword *password() const { return m_password.get(); }
    TfrmAvvio *avvio() const { return m_avvio.get(); }
    TfrmCambiaPassword *cambiaPassword() const { return m_cambiaPassword.get(); }
    TfrmCreaCatalogo *creaCatalogo() const { return m_creaCatalogo.get(); }
    TfrmApriCatalogo *apriCatalogo() const { return m_apriCatalogo.get(); }
    TfrmArchivio_Euro_01 *archivio() const { return m_archivio.get(); }

    // Show `to`, then hide `from`.
    static void switchTo(QWidget *from, QWidget *to);

    // Leaves the event loop at once; nothing needs saving. Tests record the
    // request instead.
    static void endProgram();
    static void setEndProgramHandler(std::function<void()> handler);

private:
    void connectWindows();

    std::unique_ptr<TfrmPassword> m_password;
    std::unique_ptr<TfrmAvvio> m_avvio;
    std::unique_ptr<TfrmCambiaPassword> m_cambiaPassword;
    std::unique_ptr<TfrmCreaCatalogo> m_creaCatalogo;
    std::unique_ptr<TfrmApriCatalogo> m_apriCatalogo;
    std::unique_ptr<TfrmArchivio_Euro_01> m_archivio;
};
