// Start-up: the login window alone is made at once; every other flow window
// is made the first time the flow needs it, once, and the flow hands over to
// it as before. The login window's logo, rendered while building, is the
// drawn logo; a damaged rendering gives no picture.

#include "ShellFixture.h"

#include "desktop/Prerendered.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#if VELBANO_HAS_SVG
#include <QSvgRenderer>
#endif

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

    void loginLogoIsTheDrawnLogo_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }

    void loginLogoIsTheDrawnLogo()
    {
        QFETCH(qreal, ratio);
#if VELBANO_HAS_SVG
        QSvgRenderer svg(QStringLiteral(":/shell/logo.svg"));
        QImage drawn(svg.defaultSize() * ratio, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        svg.render(&painter);
        painter.end();
#else
        // Without Qt Svg the resources hold the logo rendered while building.
        QImage drawn = QImage(ratio == 1.0 ? QStringLiteral(":/shell/logo.svg") : QStringLiteral(":/shell/logo@2x.svg"))
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(1);
#endif
        QImage built = Prerendered::pixmap(QStringLiteral("login_logo"), ratio).toImage();
        built.setDevicePixelRatio(1);
        QCOMPARE(built.convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn);
        if (ratio == 1.0) {
            const auto *logo = fx->flow->password()->findChild<QLabel *>(QStringLiteral("imgLogo"));
            QCOMPARE(logo->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn);
        }
    }

    void damagedRenderingGivesNoPicture_data()
    {
        QImage picture(3, 2, QImage::Format_ARGB32_Premultiplied);
        picture.fill(qRgba(10, 20, 30, 255));
        const QByteArray whole = Prerendered::encode(picture);
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << whole.left(12);
        QTest::newRow("one byte short") << whole.chopped(1);
        QTest::newRow("one byte over") << whole + 'x';
        QByteArray magic = whole;
        magic[0] = 'X';
        QTest::newRow("another format") << magic;
        QByteArray huge = whole;
        huge[4] = huge[5] = huge[6] = huge[7] = char(0xFF);
        QTest::newRow("width past every screen") << huge;
        QByteArray zero = whole;
        zero[8] = zero[9] = zero[10] = zero[11] = 0;
        QTest::newRow("no rows") << zero;
    }

    void damagedRenderingGivesNoPicture()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(Prerendered::decode(bytes).isNull());
    }

    void renderingRoundTrip()
    {
        QImage picture(5, 3, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x)
                picture.setPixel(x, y, qRgba(x * 40, y * 80, 7, 255));
        }
        QCOMPARE(Prerendered::decode(Prerendered::encode(picture)), picture);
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

VELBANO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
