// The links of the help, information and splash windows: any mouse button
// shows the link pressed, only the left one opens it.

#include "app/LinkPair.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QTest>

// Tests LinkPair on a bare window that holds a text label and an icon label, without the real help
// windows. Each data row presses and releases one mouse button on the link or on the icon. While
// the button is down the link's text must take LinkPair::Pressed, and after release
// LinkPair::AtRest. The action given to attach must run once for the left button and never for the
// right or middle one. The icon at x 0 and the link at x 30 do not overlap, so the point 5, 5 lies
// inside whichever one is clicked.
class TestLinkPair : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheLeftButtonOpens_data();
    void onlyTheLeftButtonOpens();
};

void TestLinkPair::onlyTheLeftButtonOpens_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("onIcon");
    QTest::addColumn<int>("opened");
    for (const bool onIcon : { false, true }) {
        const char *where = onIcon ? "icon" : "link";
        QTest::addRow("left on the %s", where) << int(Qt::LeftButton) << onIcon << 1;
        QTest::addRow("right on the %s", where) << int(Qt::RightButton) << onIcon << 0;
        QTest::addRow("middle on the %s", where) << int(Qt::MiddleButton) << onIcon << 0;
    }
}

void TestLinkPair::onlyTheLeftButtonOpens()
{
    QFETCH(int, button);
    QFETCH(bool, onIcon);
    QFETCH(int, opened);
    QWidget window;
    auto *link = new QLabel(QStringLiteral("www.example.org"), &window);
    auto *icon = new QLabel(&window);
    icon->setGeometry(0, 30, 20, 20);
    link->setGeometry(30, 30, 120, 20);
    int actions = 0;
    LinkPair::attach(link, icon, [&actions] { ++actions; });
    window.show();
    QWidget *target = onIcon ? static_cast<QWidget *>(icon) : link;
    QTest::mousePress(target, Qt::MouseButton(button), Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(link->palette().color(QPalette::WindowText), LinkPair::Pressed);
    QTest::mouseRelease(target, Qt::MouseButton(button), Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(link->palette().color(QPalette::WindowText), LinkPair::AtRest);
    QCOMPARE(actions, opened);
}

VELBANO_TEST_MAIN(TestLinkPair)
#include "tst_linkpair.moc"
