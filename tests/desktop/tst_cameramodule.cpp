// The camera module as the program loads it: beside the executable, with
// the multimedia libraries and backend it needs, on every system the
// program is built for (under Wine, the Windows Media Foundation backend).
// A machine without a camera lists none.
#include "desktop/CameraBackend.h"
#include "support/TestMain.h"

#include <QDir>
#include <QLibrary>
#include <QTest>

#include <cstring>

namespace {

QStringList warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings.append(message);
}

} // namespace

class TestCameraModule : public QObject
{
    Q_OBJECT

private slots:
    void loadsWithItsBackend();
};

void TestCameraModule::loadsWithItsBackend()
{
    // The tests are built beside the program's own folder.
    QLibrary module(QDir(QCoreApplication::applicationDirPath())
                        .filePath(QStringLiteral("../bin/") + QLatin1String(kCameraModule)));
    QVERIFY2(module.load(), qPrintable(module.errorString()));
    QVERIFY(module.resolve(kCameraEntry));
    const auto inputs = reinterpret_cast<CameraInputs>(module.resolve(kCameraInputs));
    QVERIFY(inputs);

    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    char names[4096] = "?";
    const int count = inputs(names, int(sizeof names));
    qInstallMessageHandler(previous);
    // Without its backend, Qt Multimedia says so and finds no camera.
    QVERIFY2(!warnings.join(u'\n').contains(u"backend"), qPrintable(warnings.join(u'\n')));
    QVERIFY(count >= 0);
    QVERIFY(std::strcmp(names, "?") != 0);
    const QStringList listed = QString::fromUtf8(names).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(listed.size() <= count);
    qInfo("cameras: %d %s", count, qPrintable(listed.join(u", ")));
}

VELBANO_TEST_MAIN(TestCameraModule)
#include "tst_cameramodule.moc"
