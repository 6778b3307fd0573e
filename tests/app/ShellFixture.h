#pragma once

#include "app/FlowWindows.h"
#include "app/PasswordStore.h"
#include "app/Startup.h"
#include "app/TfrmAvvio.h"
#include "app/TfrmCambiaPassword.h"
#include "app/TfrmPassword.h"
#include "catalogs/TfrmApriCatalogo.h"
#include "catalogs/TfrmCreaCatalogo.h"
#include "desktop/TMisc.h"
#include "editor/TfrmArchivio_Euro_01.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

// One run of the program in a temporary program folder: the six flow windows
// made afresh, every message box recorded, every request to end counted.
struct ShellFixture
{
    TempProgramFolder folder;
    MessageRecorder messages;
    int endRequests = 0;
    OpenRecorder desktop;
    std::unique_ptr<FlowWindows> flow;

    ShellFixture()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        FlowWindows::setEndProgramHandler([this] { ++endRequests; });
        // As main() starts the program.
        Startup::prepare();
        flow = std::make_unique<FlowWindows>();
    }

    ~ShellFixture()
    {
        flow.reset();
        FlowWindows::setEndProgramHandler(nullptr);
    }

    QList<QWidget *> windows() const
    {
        return { flow->password(),     flow->avvio(),        flow->cambiaPassword(),
                 flow->creaCatalogo(), flow->apriCatalogo(), flow->archivio() };
    }

    // The flow windows on screen, by class name.
    QStringList visible() const
    {
        QStringList names;
        for (QWidget *w : windows()) {
            if (w->isVisible())
                names.append(QString::fromLatin1(w->metaObject()->className()));
        }
        return names;
    }

    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(folder.file(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    void setPassword(const QString &password) const { QVERIFY(PasswordStore::writeNew(password)); }

    // Shows a flow window as the flow would and waits until it has the
    // keyboard, so focus events reach its controls.
    static void showActive(QWidget *w)
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
};

template <class T> T *control(QWidget *window, const char *name)
{
    T *c = window->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("control %s missing", name);
    return c;
}

inline void clickOn(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}
