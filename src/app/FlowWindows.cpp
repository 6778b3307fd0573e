#include "app/FlowWindows.h"

#include "app/TfrmAvvio.h"
#include "app/TfrmCambiaPassword.h"
#include "app/TfrmPassword.h"
#include "editor/TfrmArchivio_Euro_01.h"
#include "storage/TfrmApriCatalogo.h"
#include "storage/TfrmCreaCatalogo.h"

#include <QCoreApplication>
#include <QWidget>

// The pictures live in the static library; naming their initialisers keeps
// the linker from dropping them.
static void initPictures()
{
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(storage);
}

namespace {
FlowWindows *g_instance = nullptr;

std::function<void()> &endHandler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

FlowWindows::FlowWindows()
{
    initPictures();
    g_instance = this;
    m_password = std::make_unique<TfrmPassword>();
    m_avvio = std::make_unique<TfrmAvvio>();
    m_cambiaPassword = std::make_unique<TfrmCambiaPassword>();
    m_creaCatalogo = std::make_unique<TfrmCreaCatalogo>();
    m_apriCatalogo = std::make_unique<TfrmApriCatalogo>();
    m_archivio = std::make_unique<TfrmArchivio_Euro_01>();
    connectWindows();
}

// The windows of the other floors say what happened; the flow decides what
// shows next.
void FlowWindows::connectWindows()
{
    QObject::connect(m_creaCatalogo.get(), &TfrmCreaCatalogo::closed, m_avvio.get(),
                     [this] { switchTo(m_creaCatalogo.get(), m_avvio.get()); });
    QObject::connect(m_apriCatalogo.get(), &TfrmApriCatalogo::closed, m_avvio.get(),
                     [this] { switchTo(m_apriCatalogo.get(), m_avvio.get()); });
    QObject::connect(m_apriCatalogo.get(), &TfrmApriCatalogo::catalogChosen, m_archivio.get(),
                     [this](const QString &filePath, const QString &name) {
                         m_archivio->setCatalog(filePath, name);
                         switchTo(m_apriCatalogo.get(), m_archivio.get());
                     });
    QObject::connect(m_archivio.get(), &TfrmArchivio_Euro_01::closed, m_avvio.get(),
                     [this] { switchTo(m_archivio.get(), m_avvio.get()); });
}

FlowWindows::~FlowWindows()
{
    // Windows may look each other up while they go; destroy in reverse order.
    m_archivio.reset();
    m_apriCatalogo.reset();
    m_creaCatalogo.reset();
    m_cambiaPassword.reset();
    m_avvio.reset();
    m_password.reset();
    g_instance = nullptr;
}

FlowWindows *FlowWindows::instance()
{
    return g_instance;
}

void FlowWindows::switchTo(QWidget *from, QWidget *to)
{
    to->show();
    // The next window takes the keyboard at once, so its focused field shows
    // its highlight and takes what the user types.
    to->raise();
    to->activateWindow();
    from->hide();
}

void FlowWindows::endProgram()
{
    if (endHandler()) {
        endHandler()();
        return;
    }
    QCoreApplication::exit(0);
}

void FlowWindows::setEndProgramHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}
