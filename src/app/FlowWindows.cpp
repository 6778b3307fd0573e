/*
 * Owns the six long-lived windows and wires their signals to navigation. Each accessor goes
 * through made(), which creates the window once and calls its connect function straight away, so
 * the window's signals are wired before it is ever shown. Handlers move between windows with
 * switchTo() and may create the target on first use. The destructor sets m_ending so that no
 * window is made anew while the others are destroyed. endProgram() either leaves the event loop or
 * calls a handler that tests install.
 */
#include "app/FlowWindows.h"

#include "app/BackupFlow.h"
#include "app/HelpTopics.h"
#include "app/TfrmAvvio.h"
#include "app/TfrmCambiaPassword.h"
#include "app/TfrmGuida.h"
#include "app/TfrmPassword.h"
#include "catalogs/TfrmApriCatalogo.h"
#include "catalogs/TfrmCreaCatalogo.h"
#include "editor/TfrmArchivio_Euro_01.h"

#include <QCoreApplication>
#include <QWidget>

namespace {
// A function-local static shared by every FlowWindows; it stays empty until setEndProgramHandler()
// stores a handler.
std::function<void()> &endHandler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

FlowWindows::FlowWindows()
{
    // Only the login window is made here; the others wait until a handler asks for them.
    password();
}

template <class W> W *FlowWindows::made(std::unique_ptr<W> &window, void (FlowWindows::*connect)())
{
    // The connect function runs after the pointer is stored, because each one reads its window
    // back through the member. Once m_ending is set, a null window stays null.
    if (!window && !m_ending) {
        window = std::make_unique<W>();
        (this->*connect)();
    }
    return window.get();
}

TfrmPassword *FlowWindows::password()
{
    return made(m_password, &FlowWindows::connectPassword);
}

TfrmAvvio *FlowWindows::avvio()
{
    return made(m_avvio, &FlowWindows::connectAvvio);
}

TfrmCambiaPassword *FlowWindows::cambiaPassword()
{
    return made(m_cambiaPassword, &FlowWindows::connectCambiaPassword);
}

TfrmCreaCatalogo *FlowWindows::creaCatalogo()
{
    return made(m_creaCatalogo, &FlowWindows::connectCreaCatalogo);
}

TfrmApriCatalogo *FlowWindows::apriCatalogo()
{
    return made(m_apriCatalogo, &FlowWindows::connectApriCatalogo);
}

TfrmArchivio_Euro_01 *FlowWindows::archivio()
{
    return made(m_archivio, &FlowWindows::connectArchivio);
}

// The windows say what happened; the flow decides what shows next, making
// the next window if it is not there yet.
void FlowWindows::connectPassword()
{
    TfrmPassword *login = m_password.get();
    // Each window is also the context object of its own connections, so Qt drops them when that
    // window is destroyed.
    QObject::connect(login, &TfrmPassword::passwordAccepted, login, [this, login] { switchTo(login, avvio()); });
    QObject::connect(login, &TfrmPassword::changePasswordRequested, login,
                     [this, login] { switchTo(login, cambiaPassword()); });
    QObject::connect(login, &TfrmPassword::exitRequested, login, &FlowWindows::endProgram);
}

void FlowWindows::connectAvvio()
{
    TfrmAvvio *launcher = m_avvio.get();
    QObject::connect(launcher, &TfrmAvvio::createCatalogRequested, launcher,
                     [this, launcher] { switchTo(launcher, creaCatalogo()); });
    QObject::connect(launcher, &TfrmAvvio::openCatalogRequested, launcher,
                     [this, launcher] { switchTo(launcher, apriCatalogo()); });
    QObject::connect(launcher, &TfrmAvvio::exitRequested, launcher, &FlowWindows::endProgram);
    QObject::connect(launcher, &TfrmAvvio::backupRequested, launcher, [launcher] {
        // The launcher refreshes its last-backup display only when a backup was actually written;
        // the result of the restore is not used.
        if (BackupFlow::backUp(launcher))
            launcher->refreshLastBackup();
    });
    QObject::connect(launcher, &TfrmAvvio::restoreRequested, launcher, [launcher] { BackupFlow::restore(launcher); });
}

void FlowWindows::connectCambiaPassword()
{
    TfrmCambiaPassword *change = m_cambiaPassword.get();
    QObject::connect(change, &TfrmCambiaPassword::closed, change, [this] {
        // password() can return nullptr while the flow is being taken down, and then the clear is
        // skipped.
        if (TfrmPassword *login = password())
            login->clearPassword();
    });
}

void FlowWindows::connectCreaCatalogo()
{
    TfrmCreaCatalogo *crea = m_creaCatalogo.get();
    QObject::connect(crea, &TfrmCreaCatalogo::closed, crea, [this, crea] { switchTo(crea, avvio()); });
    QObject::connect(crea, &TfrmCreaCatalogo::helpRequested, crea,
                     [crea] { TfrmGuida::open(crea, HelpTopics::Topic::Cataloghi); });
}

void FlowWindows::connectApriCatalogo()
{
    TfrmApriCatalogo *apri = m_apriCatalogo.get();
    QObject::connect(apri, &TfrmApriCatalogo::closed, apri, [this, apri] { switchTo(apri, avvio()); });
    QObject::connect(apri, &TfrmApriCatalogo::helpRequested, apri,
                     [apri] { TfrmGuida::open(apri, HelpTopics::Topic::Cataloghi); });
    QObject::connect(apri, &TfrmApriCatalogo::catalogChosen, apri,
                     [this, apri](const QString &filePath, const QString &name) {
                         // archivio() is made on first use and given the chosen catalog before it
                         // is shown.
                         TfrmArchivio_Euro_01 *catalog = archivio();
                         catalog->setCatalog(filePath, name);
                         switchTo(apri, catalog);
                     });
}

void FlowWindows::connectArchivio()
{
    TfrmArchivio_Euro_01 *catalog = m_archivio.get();
    QObject::connect(catalog, &TfrmArchivio_Euro_01::closed, catalog, [this, catalog] { switchTo(catalog, avvio()); });
    QObject::connect(catalog, &TfrmArchivio_Euro_01::helpRequested, catalog,
                     [catalog] { TfrmGuida::open(catalog, HelpTopics::Topic::Archivio); });
    QObject::connect(catalog, &TfrmArchivio_Euro_01::exportHelpRequested, catalog,
                     [](QWidget *exportWindow) { TfrmGuida::open(exportWindow, HelpTopics::Topic::Esportazione); });
    QObject::connect(catalog, &TfrmArchivio_Euro_01::overviewHelpRequested, catalog,
                     [](QWidget *overview) { TfrmGuida::open(overview, HelpTopics::Topic::Collezione); });
}

FlowWindows::~FlowWindows()
{
    // Windows may look each other up while they go; destroy in reverse order
    // of the flow, and make none anew.
    m_ending = true;
    m_archivio.reset();
    m_apriCatalogo.reset();
    m_creaCatalogo.reset();
    m_cambiaPassword.reset();
    m_avvio.reset();
    m_password.reset();
}

void FlowWindows::switchTo(QWidget *from, QWidget *to)
{
    // Showing first and hiding last means that the two windows are never both hidden between the
    // calls.
    to->show();
    // The next window takes the keyboard at once, so its focused field shows
    // its highlight and takes what the user types.
    to->raise();
    to->activateWindow();
    from->hide();
}

void FlowWindows::endProgram()
{
    // When a handler is set it replaces the exit entirely; exit(0) itself only asks the event loop
    // to return 0.
    if (endHandler()) {
        endHandler()();
        return;
    }
    QCoreApplication::exit(0);
}

void FlowWindows::setEndProgramHandler(std::function<void()> handler)
{
    // An empty function makes endProgram() exit again.
    endHandler() = std::move(handler);
}
