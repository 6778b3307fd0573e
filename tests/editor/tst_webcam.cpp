/*
 * These tests cover the webcam capture window, driven by a fake camera instead of a device.
 * WebcamFixture builds the window under a parent, after a temporary program folder, a message
 * recorder, queued file-dialog answers and a camera override. Tests push frames into the fake
 * camera and click buttons by object name: btnAccendi and btnSpegni switch the camera, btnCattura
 * copies the live picture into imgTarget, btnSalvaFotogramma writes the capture as JPEG, and
 * btnImportaFoto hands it back. Pushed frames reach the views only through the event loop, which
 * is why the checks use QTRY_COMPARE or processEvents. The last test opens the window modally from
 * the catalog window and saves the imported photo with a card.
 */
#include "editor/EditorSupport.h"

#include "editor/PhotoView.h"
#include "editor/TfrmWebCam.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QImageReader>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>

namespace {

// The colour encodes number: red is number mod 256 and green the next byte, so, for example, 300
// gives red 44 and green 1, and frames with different numbers compare unequal.
QImage frame(int width, int height, int number)
{
    return testPicture(width, height, qRgb(number % 256, (number / 256) % 256, 77));
}

// The webcam window as the catalog window opens it, shown without a modal
// loop so that a test can drive it step by step.
struct WebcamFixture
{
    // Members are built in declaration order, so the overrides exist before the window is
    // constructed and cameras is ready when camera is copied from it. They are destroyed in
    // reverse order, the window first.
    WebcamFixture()
        : window(&parent)
        , camera(cameras.camera)
    {
        // The import rows show that euro_01 is the tag under which btnImportaFoto emits
        // photoImported and closes the window.
        window.setCallerTag(QStringLiteral("euro_01"));
        window.show();
    }

    PhotoView *view(const char *name) const { return window.findChild<PhotoView *>(name); }
    // Returns the QImage held by the named PhotoView; the tests compare these images to tell what
    // each view shows.
    QImage picture(const char *name) const { return view(name)->photo().image(); }
    void click(const char *name) { QTest::mouseClick(window.findChild<QAbstractButton *>(name), Qt::LeftButton); }

    TempProgramFolder folder;
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    CameraOverride cameras;
    QWidget parent;
    TfrmWebCam window;
    // Pointer into cameras, not owned. push feeds it frames, and isOn, starts and stops report
    // what the window asked of it.
    PushedFrames *camera;
};

} // namespace

class TestWebcam : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheCameraOff();
    void framesReplaceTheLivePicture();
    void capture_data();
    void capture();
    void newestFrameWinsAndTheCameraNeverWaits();
    void saveCapture_data();
    void saveCapture();
    void saveFailureKeepsTheCapture();
    void import_data();
    void import();
    void catalogWindowImport_data();
    void catalogWindowImport();
};

void TestWebcam::opensWithTheCameraOff()
{
    WebcamFixture f;
    QCOMPARE(f.window.windowTitle(), QStringLiteral(" Cattura foto con webcam"));
    QCOMPARE(f.window.size(), QSize(807, 405));
    QVERIFY(!f.camera->isOn());
    QCOMPARE(f.camera->starts, 0);
    // With the camera never started, the live view shows the same picture as imgBianco, while
    // imgTarget holds a different 366 by 274 picture.
    QCOMPARE(f.picture("imgCamera"), f.picture("imgBianco"));
    QVERIFY(f.picture("imgTarget") != f.picture("imgCamera"));
    QCOMPARE(f.picture("imgTarget").size(), QSize(366, 274));
}

void TestWebcam::framesReplaceTheLivePicture()
{
    WebcamFixture f;
    f.click("btnAccendi");
    QVERIFY(f.camera->isOn());
    QCOMPARE(f.camera->starts, 1);
    f.camera->push(frame(640, 480, 1));
    // QTRY_COMPARE retries while processing events, since a pushed frame reaches the view only
    // through the event loop.
    QTRY_COMPARE(f.picture("imgCamera"), frame(640, 480, 1));
    f.camera->push(frame(640, 480, 2));
    QTRY_COMPARE(f.picture("imgCamera"), frame(640, 480, 2));

    f.click("btnSpegni");
    QCOMPARE(f.camera->stops, 1);
    // Switched off: no more frames; the last one stays.
    f.camera->push(frame(640, 480, 3));
    // A single pass of processEvents, not a wait, lets any queued delivery run before the check.
    QCoreApplication::processEvents();
    QCOMPARE(f.picture("imgCamera"), frame(640, 480, 2));
    // On again, in any order and as often as wanted.
    f.click("btnAccendi");
    // Two starts in a row must not fail. The final check covers the whole test having shown no
    // message.
    f.click("btnAccendi");
    f.camera->push(frame(320, 240, 4));
    QTRY_COMPARE(f.picture("imgCamera"), frame(320, 240, 4));
    QVERIFY(f.messages.shown().isEmpty());
}

void TestWebcam::capture_data()
{
    // steps is a space-separated script: on, off and capture click their buttons, and a number
    // pushes that frame and waits until it is shown.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("captured"); // the frame number, 0 for the webcam picture
    QTest::newRow("camera never on") << "capture" << 0;
    QTest::newRow("capture twice keeps the second") << "on 1 capture 2 capture" << 2;
    QTest::newRow("after switching off, the last frame") << "on 1 2 off capture" << 2;
}

void TestWebcam::capture()
{
    QFETCH(QString, steps);
    QFETCH(int, captured);
    WebcamFixture f;
    const QImage webcam = f.picture("imgCamera");
    for (const QString &step : steps.split(' ')) {
        if (step == "on") {
            f.click("btnAccendi");
        } else if (step == "off") {
            f.click("btnSpegni");
        } else if (step == "capture") {
            f.click("btnCattura");
        } else {
            f.camera->push(frame(640, 480, step.toInt()));
            QTRY_COMPARE(f.picture("imgCamera"), frame(640, 480, step.toInt()));
        }
    }
    // A captured value of 0 expects imgTarget to hold the live view's initial picture, recorded
    // before any step ran.
    QCOMPARE(f.picture("imgTarget"), captured ? frame(640, 480, captured) : webcam);
}

// Frames come from the camera's thread. Handing one over returns at once
// even while the window's thread is busy, and of a burst only the newest is
// shown, once.
void TestWebcam::newestFrameWinsAndTheCameraNeverWaits()
{
    WebcamFixture f;
    f.click("btnAccendi");
    // Counts frameReady signals. After 200 pushes from another thread the test expects exactly
    // one, so pushes made before the window takes a frame replace the pending one instead of
    // queueing.
    QSignalSpy ready(f.camera, &FrameSource::frameReady);
    PushedFrames *camera = f.camera;
    // std::launch::async runs the burst on a new thread while wait_for blocks this one. If push
    // waited for the window's thread, the future would not be ready within 20 seconds.
    auto burst = std::async(std::launch::async, [camera] {
        for (int i = 1; i <= 200; ++i)
            camera->push(frame(64, 48, i));
    });
    // The window's thread handles no event meanwhile.
    QCOMPARE(burst.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The event loop runs only after the burst, and the view must end on frame 200, the newest.
    QTRY_COMPARE(f.picture("imgCamera"), frame(64, 48, 200));
    QCOMPARE(ready.size(), 1);

    // Switched off while the camera's thread is still delivering.
    std::atomic_bool stop { false };
    // The streaming thread reads stop on every loop. It is set only after btnSpegni, so the
    // switch-off happens while frames are still arriving.
    auto stream = std::async(std::launch::async, [camera, &stop] {
        for (int i = 1; !stop; ++i)
            camera->push(frame(64, 48, 1000 + i));
    });
    // Waits until a streamed frame (numbered above 1000) has replaced frame 200, so the stream is
    // known to be shown before the switch-off.
    QTRY_VERIFY(f.picture("imgCamera") != frame(64, 48, 200));
    f.click("btnSpegni");
    stop = true;
    QCOMPARE(stream.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    QCoreApplication::processEvents();
    // last is whatever remained once the stream ended; the push that follows must not change it.
    const QImage last = f.picture("imgCamera");
    f.camera->push(frame(64, 48, 5));
    QCoreApplication::processEvents();
    QCOMPARE(f.picture("imgCamera"), last);
}

void TestWebcam::saveCapture_data()
{
    // answer is the file name the dialog returns, empty for a cancelled dialog. written is the one
    // file expected in the folder afterwards, so a name typed without an extension must get .jpg
    // added.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("typed without extension") << "scatto"
                                             << "scatto.jpg";
    QTest::newRow("cancel") << ""
                            << "";
}

void TestWebcam::saveCapture()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    WebcamFixture f;
    f.click("btnAccendi");
    f.camera->push(frame(640, 480, 7));
    QTRY_COMPARE(f.picture("imgCamera"), frame(640, 480, 7));
    f.click("btnCattura");
    QDir out(f.folder.file("scatti"));
    QVERIFY(out.mkpath("."));
    f.dialogs.answer(answer.isEmpty() ? QString() : out.filePath(answer));

    f.click("btnSalvaFotogramma");
    // Exactly one dialog, with this caption and filter, must be asked, even when it is cancelled.
    QCOMPARE(f.dialogs.asked().size(), 1);
    QCOMPARE(f.dialogs.asked().at(0).caption,
             QStringLiteral("Selezionare la cartella in cui si desidera salvare il file Jpeg."));
    QCOMPARE(f.dialogs.asked().at(0).filter, QStringLiteral("File Jpeg (*.jpg)"));
    QCOMPARE(out.entryList(QDir::Files), written.isEmpty() ? QStringList() : QStringList { written });
    if (!written.isEmpty()) {
        // QImageReader checks the format from the file's content, not its name, and the size must
        // match the captured 640 by 480 frame.
        QCOMPARE(QImageReader(out.filePath(written)).format(), QByteArray("jpeg"));
        QCOMPARE(QImage(out.filePath(written)).size(), QSize(640, 480));
    }
    // The camera runs on and the window stays.
    QVERIFY(f.camera->isOn());
    QVERIFY(f.window.isVisible());
    QVERIFY(f.messages.shown().isEmpty());
}

void TestWebcam::saveFailureKeepsTheCapture()
{
    WebcamFixture f;
    f.click("btnAccendi");
    f.camera->push(frame(640, 480, 8));
    QTRY_COMPARE(f.picture("imgCamera"), frame(640, 480, 8));
    f.click("btnCattura");
    // The folder manca is never created, so the write fails. The capture must stay in imgTarget,
    // and a single warning must start with Attenzione and name the full path.
    f.dialogs.answer(f.folder.file("manca/scatto.jpg"));

    f.click("btnSalvaFotogramma");
    QCOMPARE(f.picture("imgTarget"), frame(640, 480, 8));
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().at(0).kind, MessageBox::Warning);
    QVERIFY(f.messages.shown().at(0).text.startsWith(QStringLiteral("Attenzione: ")));
    QVERIFY(f.messages.shown().at(0).text.contains(f.folder.file("manca/scatto.jpg")));
}

void TestWebcam::import_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("button");
    // tag is set on the window before the import: only euro_01 makes btnImportaFoto emit
    // photoImported and close, while lblMemory gets neither. An empty button means pressing
    // Escape, which closes without importing, like btnClose.
    QTest::addColumn<bool>("imports");
    QTest::addColumn<bool>("closes");
    QTest::newRow("import, tag euro_01") << "euro_01"
                                         << "btnImportaFoto" << true << true;
    QTest::newRow("import, no tag") << "lblMemory"
                                    << "btnImportaFoto" << false << false;
    QTest::newRow("Annulla") << "euro_01"
                             << "btnClose" << false << true;
    QTest::newRow("Escape") << "euro_01"
                            << "" << false << true;
}

void TestWebcam::import()
{
    QFETCH(QString, tag);
    QFETCH(QString, button);
    QFETCH(bool, imports);
    QFETCH(bool, closes);
    WebcamFixture f;
    f.window.setCallerTag(tag);
    f.click("btnAccendi");
    f.camera->push(frame(800, 600, 9));
    QTRY_COMPARE(f.picture("imgCamera"), frame(800, 600, 9));
    f.click("btnCattura");
    QSignalSpy imported(&f.window, &TfrmWebCam::photoImported);

    if (button.isEmpty())
        QTest::keyClick(&f.window, Qt::Key_Escape);
    else
        f.click(qPrintable(button));
    // The camera goes off in every case.
    QVERIFY(!f.camera->isOn());
    QCOMPARE(imported.size(), imports ? 1 : 0);
    if (imports)
        QCOMPARE(imported.at(0).at(0).value<QImage>(), frame(800, 600, 9));
    QCOMPARE(f.window.isVisible(), !closes);
}

void TestWebcam::catalogWindowImport_data()
{
    QTest::addColumn<bool>("captureFirst");
    QTest::newRow("a captured frame") << true;
    // Without a capture, the imported picture is whatever imgTarget held when the window opened.
    QTest::newRow("never captured: the photo-camera picture") << false;
}

void TestWebcam::catalogWindowImport()
{
    QFETCH(bool, captureFirst);
    EditorFixture f;
    // Created before btnWebcam opens the window; the callback reaches the fake camera through it.
    CameraOverride cameras;
    QImage standBy;
    bool cameraOffAfter = false;
    bool frameShown = true;
    // The window is closed whatever happens inside; what went wrong is
    // checked once it is closed.
    whenModal<TfrmWebCam>([&](TfrmWebCam *window) {
        // standBy records imgTarget before anything happens, since it is the picture expected when
        // nothing is captured.
        standBy = window->findChild<PhotoView *>("imgTarget")->photo().image();
        if (captureFirst) {
            QTest::mouseClick(window->findChild<QAbstractButton *>("btnAccendi"), Qt::LeftButton);
            cameras.camera->push(frame(800, 600, 10));
            // qWaitFor spins the event loop until the live view shows the 800 by 600 frame. Its
            // result is kept, so a timeout fails the test after the window has closed.
            frameShown = QTest::qWaitFor(
                [window] { return window->findChild<PhotoView *>("imgCamera")->photo().size() == QSize(800, 600); });
            QTest::mouseClick(window->findChild<QAbstractButton *>("btnCattura"), Qt::LeftButton);
        }
        QTest::mouseClick(window->findChild<QAbstractButton *>("btnImportaFoto"), Qt::LeftButton);
        cameraOffAfter = !cameras.camera->isOn();
    });
    // The webcam window opens modally, and this call returns once the callback's import has closed
    // it.
    f.click("btnWebcam");

    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(frameShown);
    QVERIFY(cameraOffAfter);
    const QImage expected = captureFirst ? frame(800, 600, 10) : standBy;
    // shownPicture is the catalog window's photo, compared with the capture or with the stand-by
    // picture.
    QCOMPARE(f.shownPicture(), expected);
    // Saved with the card as JPEG at the camera's resolution.
    f.fillRequired("uno");
    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::inserted });
    QCOMPARE(QImageReader(f.photoPath(1)).format(), QByteArray("jpeg"));
    QCOMPARE(QImage(f.photoPath(1)).size(), expected.size());
}

VELBANO_TEST_MAIN(TestWebcam)
#include "tst_webcam.moc"
