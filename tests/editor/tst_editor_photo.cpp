/*
 * Tests the editor's photo buttons: loading a picture through an open dialog, saving a copy
 * through a save dialog, clearing the photo, and opening it full screen in a modal TfrmZoom.
 * FileDialogAnswers supplies each dialog's answer and records the kind, caption and filter it was
 * asked with, while the fixture's message record captures message boxes and can be given the next
 * answer. The strings and helpers at the top hold the exact captions, filters and message texts
 * the editor must show. Several tests also check that only a save touches PhotoStore::folder(),
 * that pictures are decoded at the size shown while the whole picture is kept, and that decoding
 * runs apart from the click, so tests wait for it.
 */
#include "editor/EditorSupport.h"

#include "editor/PhotoView.h"
#include "editor/TfrmZoom.h"
#include "storage/CardPhoto.h"
#include "storage/PhotoStore.h"
#include "support/SmallDisk.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QScreen>
#include <QTest>

namespace {

const QString kOpenTitle = QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap.");
const QString kOpenFilter = QStringLiteral("Immagine JPEG (*.jpg *.jpeg);;Immagine Bitmap (*.bmp)");
const QString kSaveTitle = QStringLiteral("Selezionare la cartella in cui si desidera salvare il file Jpeg.");
const QString kSaveFilter = QStringLiteral("File Jpeg (*.jpg)");

// Gives the format QImageReader settles on for the file, so tests check what was written rather
// than trusting the name chosen.
QByteArray formatOf(const QString &path)
{
    return QImageReader(path).format();
}

// Expected warning when a copy cannot be written; %1 is the full path and the breaks are CR LF
// pairs.
QString notWritten(const QString &path)
{
    return QStringLiteral("Attenzione: non è stato possibile salvare la foto nel file %1.\r\n\r\n"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella scelta.")
        .arg(path);
}

// Expected confirmation before replacing a file; %1 is the file name alone, without its folder.
QString replaceQuestion(const QString &name)
{
    return QStringLiteral("Attenzione: il file %1 esiste già.\r\n\r\nSi vuole sostituire il file esistente?").arg(name);
}

} // namespace

class TestEditorPhoto : public QObject
{
    Q_OBJECT

private slots:
    void loadPicture_data();
    void loadPicture();
    void loadedPictureIsStoredAsJpeg_data();
    void loadedPictureIsStoredAsJpeg();
    void photoIsDecodedAtTheSizeShown();
    void pixelsThatDoNotDecodeShowTheBlankPicture();
    void saveCopy_data();
    void saveCopy();
    void saveCopyAsksBeforeReplacing_data();
    void saveCopyAsksBeforeReplacing();
    void saveCopyFailureKeepsThePicture_data();
    void saveCopyFailureKeepsThePicture();
    void clearShowsBlankAndTouchesNoFile();
    void zoom_data();
    void zoom();
};

void TestEditorPhoto::loadPicture_data()
{
    // shows is "file" for the chosen picture at 120 by 90, "blank" for the blank picture and
    // "before" for the picture set before the click. An empty content writes no file, so "file
    // gone" names a file that does not exist and "cancel" also gives the dialog an empty answer.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shows"); // "file", "blank" or "before"

    const QImage picture = testPicture(120, 90, qRgb(9, 9, 9));
    QTest::newRow("JPEG") << jpegOf(picture) << "scelta.jpg"
                          << "file";
    QTest::newRow("PNG, whatever the dialog showed") << encodedAs(picture, "PNG") << "scelta.png"
                                                     << "file";
    QTest::newRow("BMP") << encodedAs(picture, "BMP") << "scelta.bmp"
                         << "file";
    QTest::newRow("not a picture") << QByteArray("just some text") << "testo.jpg"
                                   << "blank";
    QTest::newRow("file gone") << QByteArray() << "manca.jpg"
                               << "blank";
    QTest::newRow("cancel") << QByteArray() << ""
                            << "before";
}

void TestEditorPhoto::loadPicture()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, answer);
    QFETCH(QString, shows);

    EditorFixture f;
    FileDialogAnswers dialogs;
    const QImage before = testPicture(40, 40, qRgb(1, 2, 3));
    f.window.setPhoto(before);
    if (!content.isEmpty())
        QVERIFY(writeBytes(f.folder.file(answer), content));
    // An empty answer stands for the user cancelling the dialog.
    dialogs.answer(answer.isEmpty() ? QString() : f.folder.file(answer));

    f.click("btnCaricaFoto");
    QCOMPARE(dialogs.asked().size(), 1);
    QCOMPARE(dialogs.asked().at(0).kind, FileDialog::Open);
    QCOMPARE(dialogs.asked().at(0).caption, kOpenTitle);
    QCOMPARE(dialogs.asked().at(0).filter, kOpenFilter);
    if (shows == "file") {
        QCOMPARE(f.shownPicture().size(), QSize(120, 90));
        // The original bytes are kept only for a picture chosen from a .jpg file; other formats
        // keep none and are encoded when stored.
        QCOMPARE(f.window.photo().jpegBytes(), answer.endsWith(".jpg") ? content : QByteArray());
    } else {
        QCOMPARE(f.shownPicture(), shows == "blank" ? f.blankPicture() : before);
    }
    // Loading reports nothing even when it fails, and it creates no photo store, since only a save
    // writes there.
    QVERIFY(f.messages.shown().isEmpty());
    QVERIFY(!QFileInfo::exists(PhotoStore::folder()));
}

void TestEditorPhoto::loadedPictureIsStoredAsJpeg_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("BMP") << "BMP";
    QTest::newRow("PNG") << "PNG";
    QTest::newRow("JPEG, stored byte for byte") << "JPEG";
}

// The chosen file has no extension, so its format can only be judged from its content; after the
// new card is inserted, the stored photo must be a JPEG of the same size.
void TestEditorPhoto::loadedPictureIsStoredAsJpeg()
{
    QFETCH(QString, format);
    EditorFixture f;
    FileDialogAnswers dialogs;
    const QImage picture = testPicture(150, 100, qRgb(30, 60, 90));
    const QByteArray chosen = format == "JPEG" ? jpegOf(picture) : encodedAs(picture, qPrintable(format));
    QVERIFY(writeBytes(f.folder.file("scelta"), chosen));
    dialogs.answer(f.folder.file("scelta"));
    f.click("btnCaricaFoto");
    f.fillRequired("uno");

    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::inserted });
    const QByteArray stored = readBytes(f.photoPath(1));
    QCOMPARE(formatOf(f.photoPath(1)), QByteArray("jpeg"));
    QCOMPARE(QImage::fromData(stored).size(), QSize(150, 100));
    // A JPEG choice is stored unchanged, while BMP and PNG are re-encoded, so their stored bytes
    // differ.
    QCOMPARE(stored == chosen, format == "JPEG");
}

void TestEditorPhoto::photoIsDecodedAtTheSizeShown()
{
    EditorFixture f;
    f.writeCatalog({ sampleCard("uno") });
    QVERIFY(QDir().mkpath(PhotoStore::folder()));
    QVERIFY(writeBytes(f.photoPath(1), jpegOf(testPicture(3000, 2000, qRgb(0, 50, 100)))));
    auto *view = f.find<PhotoView>("imgFoto");

    f.click("cmdPrimo");
    // The card is on screen at once; its picture follows from a worker.
    QCOMPARE(f.text("txtDescrizione"), sampleCard("uno").text(TSchedaFrancobollo::Descrizione));
    // Waits for the worker to finish before the shown image is measured.
    QTRY_VERIFY(!view->isDecoding());
    // 308 x 205 on a screen of one device pixel a pixel.
    const QSize bound = QSize(308, 308) * view->devicePixelRatioF();
    QCOMPARE(view->shownImage().size(), QSize(3000, 2000).scaled(bound, Qt::KeepAspectRatio));
    // What is kept, and stored by a save, is the whole picture.
    QCOMPARE(f.window.photo().size(), QSize(3000, 2000));
}

void TestEditorPhoto::pixelsThatDoNotDecodeShowTheBlankPicture()
{
    EditorFixture f;
    FileDialogAnswers dialogs;
    const QByteArray png = encodedAs(testPicture(200, 100, qRgb(7, 7, 7)), "PNG");
    // The header is whole, so the file looks like a picture until decoded.
    QVERIFY(writeBytes(f.folder.file("tronca.png"), png.left(png.size() / 2)));
    dialogs.answer(f.folder.file("tronca.png"));
    f.window.setPhoto(testPicture(10, 10, 0));

    f.click("btnCaricaFoto");
    // The blank picture appears only once decoding ends, so the comparison is retried until it
    // holds.
    QTRY_COMPARE(f.shownPicture(), f.blankPicture());
    QVERIFY(f.messages.shown().isEmpty());
}

void TestEditorPhoto::saveCopy_data()
{
    // fromJpegFile loads the picture from a JPEG file, so its original bytes are kept; answer is
    // what the user types, written is the one file expected in the output folder (empty for none),
    // and format is what that file holds. A name without extension gains ".jpg", .bmp and .png are
    // written in their own formats despite the Jpeg-only filter, and an unknown extension writes
    // nothing and shows no message.
    QTest::addColumn<bool>("fromJpegFile");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("typed without extension") << false << "copia"
                                             << "copia.jpg" << QByteArray("jpeg");
    QTest::newRow(".jpg") << false << "copia.jpg"
                          << "copia.jpg" << QByteArray("jpeg");
    QTest::newRow(".bmp") << false << "copia.bmp"
                          << "copia.bmp" << QByteArray("bmp");
    QTest::newRow(".png") << false << "copia.png"
                          << "copia.png" << QByteArray("png");
    QTest::newRow("no picture format: no file") << false << "copia.xyz"
                                                << "" << QByteArray();
    QTest::newRow("cancel") << false << ""
                            << "" << QByteArray();
    QTest::newRow("a loaded JPEG, byte for byte") << true << "copia"
                                                  << "copia.jpg" << QByteArray("jpeg");
}

void TestEditorPhoto::saveCopy()
{
    QFETCH(bool, fromJpegFile);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);

    EditorFixture f;
    FileDialogAnswers dialogs;
    const QImage picture = testPicture(64, 48, qRgb(100, 0, 50));
    const QByteArray jpeg = jpegOf(picture);
    if (fromJpegFile) {
        QVERIFY(writeBytes(f.folder.file("scelta.jpg"), jpeg));
        QVERIFY(f.window.setPhotoFromFile(f.folder.file("scelta.jpg")));
    } else {
        f.window.setPhoto(picture);
    }
    // Copies go to their own folder so that its listing shows exactly what the save wrote.
    QDir out(f.folder.file("copie"));
    QVERIFY(out.mkpath("."));
    dialogs.answer(answer.isEmpty() ? QString() : out.filePath(answer));

    f.click("btnSalvaFoto");
    QCOMPARE(dialogs.asked().size(), 1);
    QCOMPARE(dialogs.asked().at(0).kind, FileDialog::Save);
    QCOMPARE(dialogs.asked().at(0).caption, kSaveTitle);
    QCOMPARE(dialogs.asked().at(0).filter, kSaveFilter);
    QCOMPARE(out.entryList(QDir::Files), written.isEmpty() ? QStringList() : QStringList { written });
    if (!written.isEmpty()) {
        QCOMPARE(formatOf(out.filePath(written)), format);
        QCOMPARE(QImage(out.filePath(written)).size(), picture.size());
    }
    // A picture loaded from a JPEG is copied with its bytes unchanged rather than re-encoded.
    if (fromJpegFile)
        QCOMPARE(readBytes(out.filePath(written)), jpeg);
    QVERIFY(f.messages.shown().isEmpty());
    // Saving a copy neither changes the picture on screen nor creates the photo store.
    QCOMPARE(f.shownPicture().size(), picture.size());
    QVERIFY(!QFileInfo::exists(PhotoStore::folder()));
}

void TestEditorPhoto::saveCopyAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("Yes replaces the file") << true;
    QTest::newRow("No goes back to the dialog") << false;
}

void TestEditorPhoto::saveCopyAsksBeforeReplacing()
{
    QFETCH(bool, replace);
    EditorFixture f;
    FileDialogAnswers dialogs;
    const QImage picture = testPicture(64, 48, qRgb(0, 0, 200));
    f.window.setPhoto(picture);
    // An existing copia.jpg makes the save ask before replacing it.
    QVERIFY(writeBytes(f.folder.file("copia.jpg"), "an older copy"));
    // Typed without its extension: the question is about the file it names.
    dialogs.answer(f.folder.file("copia"));
    if (!replace)
        f.messages.setNextAnswer(MessageBox::No);

    f.click("btnSalvaFoto");
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().at(0).kind, MessageBox::Confirmation);
    QCOMPARE(f.messages.shown().at(0).text, replaceQuestion("copia.jpg"));
    // After No the dialog comes back; this user then cancels it.
    QCOMPARE(dialogs.asked().size(), replace ? 1 : 2);
    // Yes overwrites the file with the current picture; No leaves the older bytes in place.
    if (replace)
        QCOMPARE(QImage(f.folder.file("copia.jpg")).size(), picture.size());
    else
        QCOMPARE(readBytes(f.folder.file("copia.jpg")), QByteArray("an older copy"));
}

void TestEditorPhoto::saveCopyFailureKeepsThePicture_data()
{
    QTest::addColumn<QString>("answer");
    // questions counts the confirmations expected before the warning: a name already taken by a
    // file or a folder asks about replacing it, while a folder that does not exist asks nothing.
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("folder that does not exist") << "manca/copia.jpg" << 0 << false;
    QTest::newRow("name taken by a folder") << "cartella.jpg" << 1 << false;
    QTest::newRow("disk full, a copy there before") << "vecchia.jpg" << 1 << true;
}

void TestEditorPhoto::saveCopyFailureKeepsThePicture()
{
    QFETCH(QString, answer);
    QFETCH(int, questions);
    QFETCH(bool, fullDisk);
    EditorFixture f;
    FileDialogAnswers dialogs;
    SmallDisk disk;
    const QByteArray before = jpegOf(testPicture(20, 20, qRgb(200, 0, 0)));
    if (fullDisk) {
        // The full-disk row goes on only where the macro allows; the earlier copy and the folder
        // are made before the disk is filled so that they can still be written.
        VELBANO_SKIP_UNLESS_SMALL_DISK(disk, f.folder.path());
        QVERIFY(writeBytes(f.folder.file(answer), before));
    }
    // Made in every row, so the "name taken by a folder" case finds a folder called cartella.jpg.
    QVERIFY(QDir().mkpath(f.folder.file("cartella.jpg")));
    if (fullDisk)
        QVERIFY(disk.fill());
    const QImage picture = testPicture(64, 48, qRgb(0, 120, 0));
    f.window.setPhoto(picture);
    dialogs.answer(f.folder.file(answer));

    f.click("btnSalvaFoto");
    // The picture on screen stays, and the user learns the copy was not made.
    QCOMPARE(f.shownPicture(), picture);
    // Any replace questions come first, then one warning naming the full path that could not be
    // written.
    QCOMPARE(f.messages.shown().size(), questions + 1);
    QCOMPARE(f.messages.shown().last().kind, MessageBox::Warning);
    QCOMPARE(f.messages.shown().last().text, notWritten(f.folder.file(answer)));
    // A failed write must not remove the folder that held the name.
    QVERIFY(QFileInfo(f.folder.file("cartella.jpg")).isDir());
    // A copy made before stays whole.
    if (fullDisk)
        QCOMPARE(readBytes(f.folder.file(answer)), before);
}

void TestEditorPhoto::clearShowsBlankAndTouchesNoFile()
{
    EditorFixture f;
    FileDialogAnswers dialogs;
    f.writeCatalog({ sampleCard("uno"), sampleCard("due") });
    QVERIFY(QDir().mkpath(PhotoStore::folder()));
    const QByteArray stored = jpegOf(testPicture(80, 60, qRgb(200, 100, 0)));
    QVERIFY(writeBytes(f.photoPath(1), stored));
    f.click("cmdPrimo");
    QCOMPARE(f.shownPicture().size(), QSize(80, 60));

    // Clearing shows the blank picture without asking anything, opening any dialog or deleting the
    // stored file.
    f.click("btnCancFoto");
    QCOMPARE(f.shownPicture(), f.blankPicture());
    QVERIFY(f.messages.shown().isEmpty());
    QVERIFY(dialogs.asked().isEmpty());
    QCOMPARE(readBytes(f.photoPath(1)), stored);

    // Not saved: moving away and back shows the stored photo again.
    f.click("cmdAvanti");
    f.click("cmdPrimo");
    // Coming back re-reads the stored file, so the original JPEG bytes are there again.
    QCOMPARE(f.window.photo().jpegBytes(), stored);
}

void TestEditorPhoto::zoom_data()
{
    // The blank row loads no photo, so the zoom shows the window's blank picture; closeBy names
    // the widget clicked to close the zoom.
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("a large photo, click on the photo") << false << "imgFoto";
    QTest::newRow("a large photo, click around it") << false << "panContainer";
    QTest::newRow("the blank picture, click on the photo") << true << "imgFoto";
}

void TestEditorPhoto::zoom()
{
    QFETCH(bool, blank);
    QFETCH(QString, closeBy);
    EditorFixture f;
    FileDialogAnswers dialogs;
    QVERIFY(writeBytes(f.folder.file("grande.jpg"), jpegOf(testPicture(2400, 1600, qRgb(0, 0, 0)))));
    if (!blank)
        QVERIFY(f.window.setPhotoFromFile(f.folder.file("grande.jpg")));
    const QImage before = f.shownPicture();

    QSize screen, panel, area, shown, held, minimum;
    qreal ratio = 1;
    bool centred = false;
    QString caption;
    bool maximised = false;
    bool decoded = false;
    // The handler runs once the zoom window is shown modally, while the click below is still
    // blocked inside it, so it copies every measurement into locals for checking afterwards and
    // ends by closing the window with a click.
    whenModal<TfrmZoom>([&](TfrmZoom *zoom) {
        auto *view = zoom->findChild<PhotoView *>("imgFoto");
        // Waits for the zoom's own decode to finish and produce an image before anything is
        // measured; decoded records whether it did.
        decoded = QTest::qWaitFor([view] { return !view->isDecoding() && !view->shownImage().isNull(); });
        screen = zoom->screen()->size();
        panel = zoom->findChild<QWidget *>("panContainer")->size();
        centred = zoom->findChild<QWidget *>("panContainer")->geometry().center() == zoom->rect().center();
        // A minimum size on the window would take it out of its maximised state.
        minimum = zoom->minimumSize();
        area = view->size();
        ratio = view->devicePixelRatioF();
        shown = view->shownImage().size();
        held = view->photo().size();
        caption = zoom->windowTitle();
        maximised = zoom->windowState() & Qt::WindowMaximized;
        // Clicks 5 pixels in from the corner of the chosen widget: the photo itself or the
        // container around it must both close the window.
        QTest::mouseClick(zoom->findChild<QWidget *>(qPrintable(closeBy)), Qt::LeftButton, {}, QPoint(5, 5));
    });
    f.click("btnZoomFoto");

    // Once the click returns, no modal window remains and the zoom window is no longer a child of
    // the editor.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.window.findChildren<TfrmZoom *>().isEmpty());
    QCOMPARE(caption, QStringLiteral(" Fai clic sulla foto per chiudere questa finestra"));
    QVERIFY(maximised);
    QVERIFY(decoded);
    // The container is 60 pixels narrower and 90 shorter than the screen, so a 1920 by 1080 screen
    // gives 1860 by 990, and the photo view fills it.
    QCOMPARE(panel, QSize(screen.width() - 60, screen.height() - 90));
    QCOMPARE(area, panel);
    QVERIFY(centred);
    QCOMPARE(minimum, QSize(0, 0));
    // The zoom receives the whole picture the editor holds, not the reduced image shown in the
    // editor.
    QCOMPARE(held, before.size());
    // Decoded at the size of the screen in device pixels, not the picture's
    // own, unless the screen has room for all of it (the blank picture has).
    const QSize bound = area * ratio;
    const bool fits = held.width() <= bound.width() && held.height() <= bound.height();
    QCOMPARE(shown, fits ? held : held.scaled(bound, Qt::KeepAspectRatio));
    // Closing the zoom leaves the editor's own picture as it was.
    QCOMPARE(f.shownPicture(), before);
}

VELBANO_TEST_MAIN(TestEditorPhoto)
#include "tst_editor_photo.moc"
