// Start-up: the login window alone is made at once; every other flow window
// is made the first time the flow needs it, once, and the flow hands over to
// it as before.

#include "ShellFixture.h"

#include <QAbstractButton>
#include <QLocale>

namespace {

// The flow windows that exist, by class name.
QStringList made()
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const QString name = QString::fromLatin1(w->metaObject()->className());
        if (name.startsWith(QLatin1String("Tfrm")))
            names.append(name);
    }
    names.sort();
    return names;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        fx = std::make_unique<ShellFixture>();
    }
    void cleanup() { fx.reset(); }

    void onlyTheLoginWindowAtStart()
    {
        QCOMPARE(made(), QStringList { "TfrmPassword" });
        // The formats the other windows set are in force all the same.
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    }

    void eachWindowIsMadeOnceWhenFirstNeeded_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("launcher") << "TfrmAvvio";
        QTest::newRow("change password") << "TfrmCambiaPassword";
        QTest::newRow("create catalog") << "TfrmCreaCatalogo";
        QTest::newRow("open catalog") << "TfrmApriCatalogo";
        QTest::newRow("catalog") << "TfrmArchivio_Euro_01";
    }

    void eachWindowIsMadeOnceWhenFirstNeeded()
    {
        QFETCH(QString, window);
        QWidget *first = byName(window);
        QStringList both { "TfrmPassword", window };
        both.sort();
        QCOMPARE(made(), both);
        QCOMPARE(byName(window), first);
        QCOMPARE(made().count(window), 1);
    }

    // The login window hands over to a launcher that did not exist yet, and
    // the launcher to a create-catalog window made at that moment, which
    // returns to the same launcher.
    void handOverToWindowsNotYetMade()
    {
        fx->flow->password()->show();
        FlowWindows::switchTo(fx->flow->password(), fx->flow->avvio());
        QVERIFY(fx->flow->avvio()->isVisible());
        QVERIFY(!fx->flow->password()->isVisible());
        TfrmAvvio *launcher = fx->flow->avvio();
        clickOn(control<QAbstractButton>(launcher, "btnAnagrafica"));
        QCOMPARE(made(), (QStringList { "TfrmAvvio", "TfrmCreaCatalogo", "TfrmPassword" }));
        QVERIFY(fx->flow->creaCatalogo()->isVisible());
        QVERIFY(!launcher->isVisible());
        fx->flow->creaCatalogo()->close();
        QVERIFY(launcher->isVisible());
        QVERIFY(!fx->flow->creaCatalogo()->isVisible());
    }

private:
    QWidget *byName(const QString &name)
    {
        FlowWindows *flow = fx->flow.get();
        if (name == "TfrmAvvio")
            return flow->avvio();
        if (name == "TfrmCambiaPassword")
            return flow->cambiaPassword();
        if (name == "TfrmCreaCatalogo")
            return flow->creaCatalogo();
        if (name == "TfrmApriCatalogo")
            return flow->apriCatalogo();
        return flow->archivio();
    }

    std::unique_ptr<ShellFixture> fx;
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
