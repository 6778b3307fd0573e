/*
 * Checks how a card's photo travels from a chosen file to the photo store. CardPhoto::fromFile
 * decodes a picture and keeps the file's bytes only when they are JPEG; saveJpeg writes kept bytes
 * unchanged and otherwise encodes the picture as JPEG at its own size. Through the editor window,
 * cmdSalva stores an unchanged JPEG photo byte for byte and encodes a changed or non-JPEG one.
 * When the photo cannot be written the record is still saved, a warning follows the success
 * message, and the picture stays on screen.
 */
#include "editor/EditorSupport.h"

#include "storage/CardPhoto.h"
#include "storage/PhotoStore.h"
#include "support/FileAccess.h"
#include "support/SmallDisk.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QTest>

#include <optional>

namespace {

// True when the bytes begin with the three-byte signature shared by JPEG files.
bool isJpeg(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3));
}

} // namespace

class TestCardPhoto : public QObject
{
    Q_OBJECT

private slots:
    void fromFile_data();
    void fromFile();
    void saveJpeg_data();
    void saveJpeg();
    void saveJpegFailure();
    void tenSavesLeaveThePhotoByteIdentical();
    void chosenJpegStoredAsIs();
    void changedPictureIsEncoded_data();
    void changedPictureIsEncoded();
    void photoWriteFailureKeepsRecordAndPicture_data();
    void photoWriteFailureKeepsRecordAndPicture();
    void undecodableChoiceKeepsPicture();
};

// A JPEG file keeps its bytes; PNG and BMP decode to the same 32x24 picture but keep none; text
// and an empty file give no photo.
void TestCardPhoto::fromFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<bool>("keepsBytes");

    const QImage picture = testPicture(32, 24, qRgb(5, 6, 7));
    QTest::newRow("JPEG") << jpegOf(picture) << true << true;
    QTest::newRow("PNG") << encodedAs(picture, "PNG") << true << false;
    QTest::newRow("BMP") << encodedAs(picture, "BMP") << true << false;
    QTest::newRow("not a picture") << QByteArray("GIF? no, just text") << false << false;
    QTest::newRow("empty file") << QByteArray() << false << false;
}

void TestCardPhoto::fromFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, decodes);
    QFETCH(bool, keepsBytes);

    QTemporaryDir dir;
    const QString path = dir.filePath("foto.jpg");
    QVERIFY(writeBytes(path, content));
    const std::optional<CardPhoto> photo = CardPhoto::fromFile(path);
    QCOMPARE(photo.has_value(), decodes);
    if (decodes) {
        QCOMPARE(photo->image().size(), QSize(32, 24));
        QCOMPARE(photo->jpegBytes(), keepsBytes ? content : QByteArray());
    }
    // A file that does not exist gives no photo either.
    QVERIFY(!CardPhoto::fromFile(dir.filePath("manca.jpg")).has_value());
}

void TestCardPhoto::saveJpeg_data()
{
    QTest::addColumn<bool>("fromJpegFile");
    QTest::newRow("a picture of the program") << false;
    QTest::newRow("a picture read from a JPEG") << true;
}

void TestCardPhoto::saveJpeg()
{
    QFETCH(bool, fromJpegFile);
    QTemporaryDir dir;
    const QImage picture = testPicture(640, 480, qRgb(10, 20, 30));
    const QByteArray source = jpegOf(picture);
    CardPhoto photo(picture);
    if (fromJpegFile) {
        QVERIFY(writeBytes(dir.filePath("scelta.jpg"), source));
        photo = *CardPhoto::fromFile(dir.filePath("scelta.jpg"));
    }
    const QString target = dir.filePath("Italia_Foto_1.jpg");
    // An older file already sits at the target, so saveJpeg must overwrite it.
    QVERIFY(writeBytes(target, "an older photo"));

    QVERIFY(photo.saveJpeg(target));
    const QByteArray written = readBytes(target);
    QVERIFY(isJpeg(written));
    // Stored at its own size, never scaled.
    QCOMPARE(QImage::fromData(written).size(), QSize(640, 480));
    // The written file equals the source only when the photo came from the JPEG file; a picture of
    // the program is encoded afresh.
    QCOMPARE(written == source, fromJpegFile);
    // Only the target, plus scelta.jpg when it was written, remain: saveJpeg leaves no other file
    // behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), fromJpegFile ? 2 : 1);
}

void TestCardPhoto::saveJpegFailure()
{
    QTemporaryDir dir;
    // A folder takes the photo file's name, so the write fails; a CardPhoto with no picture fails
    // as well and creates no file.
    QVERIFY(QDir().mkpath(dir.filePath("Italia_Foto_1.jpg")));
    QVERIFY(!CardPhoto(testPicture(8, 8, 0)).saveJpeg(dir.filePath("Italia_Foto_1.jpg")));
    QVERIFY(!CardPhoto().saveJpeg(dir.filePath("Italia_Foto_2.jpg")));
    QVERIFY(!QFileInfo::exists(dir.filePath("Italia_Foto_2.jpg")));
}

void TestCardPhoto::tenSavesLeaveThePhotoByteIdentical()
{
    EditorFixture f;
    f.writeCatalog({ sampleCard("uno") });
    QVERIFY(QDir().mkpath(PhotoStore::folder()));
    const QByteArray original = jpegOf(testPicture(200, 150, qRgb(40, 80, 120)));
    QVERIFY(writeBytes(f.photoPath(1), original));
    // Decoding and encoding again would change the file.
    QVERIFY(jpegOf(QImage::fromData(original)) != original);

    f.click("cmdPrimo");
    for (int i = 0; i < 10; ++i) {
        f.click("cmdSalva");
        QCOMPARE(readBytes(f.photoPath(1)), original);
    }
    // Ten messages, all of them Says::saved.
    QCOMPARE(f.messages.texts().count(Says::saved), 10);
    QCOMPARE(f.messages.texts().size(), 10);

    // Moving away and back reads the same file again: still unchanged.
    f.click("cmdNuovo");
    f.click("cmdPrimo");
    f.click("cmdSalva");
    QCOMPARE(readBytes(f.photoPath(1)), original);
}

void TestCardPhoto::chosenJpegStoredAsIs()
{
    EditorFixture f;
    const QByteArray chosen = jpegOf(testPicture(120, 90, qRgb(1, 1, 1)));
    QVERIFY(writeBytes(f.folder.file("scelta.jpg"), chosen));
    // A decodable file is accepted and shown at its own size.
    QVERIFY(f.window.setPhotoFromFile(f.folder.file("scelta.jpg")));
    QCOMPARE(f.shownPicture().size(), QSize(120, 90));
    f.fillRequired("uno");

    f.click("cmdSalva");
    // The card is new, so the save reports Says::inserted, and the photo file holds exactly the
    // chosen bytes.
    QCOMPARE(f.messages.texts(), QStringList { Says::inserted });
    QCOMPARE(readBytes(f.photoPath(1)), chosen);
}

void TestCardPhoto::changedPictureIsEncoded_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a changed picture") << "changed";
    QTest::newRow("a PNG file chosen") << "png";
}

void TestCardPhoto::changedPictureIsEncoded()
{
    QFETCH(QString, change);
    EditorFixture f;
    f.writeCatalog({ sampleCard("uno") });
    QVERIFY(QDir().mkpath(PhotoStore::folder()));
    const QByteArray original = jpegOf(testPicture(200, 150, qRgb(40, 80, 120)));
    QVERIFY(writeBytes(f.photoPath(1), original));
    f.click("cmdPrimo");

    const QImage replacement = testPicture(90, 60, qRgb(200, 0, 0));
    // Either route must make the save encode a new JPEG: the stored file is JPEG, differs from the
    // original and is 90x60.
    if (change == "changed") {
        f.window.setPhoto(replacement);
    } else {
        QVERIFY(writeBytes(f.folder.file("scelta.png"), encodedAs(replacement, "PNG")));
        QVERIFY(f.window.setPhotoFromFile(f.folder.file("scelta.png")));
    }
    f.click("cmdSalva");
    const QByteArray stored = readBytes(f.photoPath(1));
    QVERIFY(isJpeg(stored));
    QVERIFY(stored != original);
    QCOMPARE(QImage::fromData(stored).size(), QSize(90, 60));
}

// obstacle picks how the photo write is stopped; existingCard says whether the card is read from
// the catalog or filled in as new.
void TestCardPhoto::photoWriteFailureKeepsRecordAndPicture_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<bool>("existingCard");
    QTest::newRow("store blocked by a file, new card") << "store" << false;
    QTest::newRow("store blocked by a file, card from the file") << "store" << true;
    QTest::newRow("photo name taken by a folder, new card") << "photo" << false;
    QTest::newRow("store missing in a write-protected program folder") << "protected" << false;
    QTest::newRow("disk full, card with a stored photo") << "full" << true;
}

// The photo cannot be written: the record is saved all the same, the picture
// stays on screen, a photo stored before stays whole, and once the cause is
// gone the next save stores the picture.
void TestCardPhoto::photoWriteFailureKeepsRecordAndPicture()
{
    QFETCH(QString, obstacle);
    QFETCH(bool, existingCard);

    EditorFixture f;
    SmallDisk disk;
    // The full-disk row runs only where a small disk can be set up at the fixture folder.
    if (obstacle == "full")
        VELBANO_SKIP_UNLESS_SMALL_DISK(disk, f.folder.path());
    if (existingCard) {
        f.writeCatalog({ sampleCard("uno") });
        f.click("cmdPrimo");
    } else {
        f.writeCatalog({});
        f.fillRequired("uno");
    }
    const QByteArray oldPhoto = jpegOf(testPicture(40, 30, qRgb(90, 0, 0)));
    // The store is removed so each obstacle is built from a program folder without it.
    QVERIFY(QDir(PhotoStore::folder()).removeRecursively());
    std::optional<ProtectedFolder> protection;
    if (obstacle == "store") {
        QVERIFY(writeBytes(PhotoStore::folder(), "not a folder"));
    } else if (obstacle == "photo") {
        // A folder takes the name of card 1's photo file.
        QVERIFY(QDir().mkpath(f.photoPath(1)));
    } else if (obstacle == "protected") {
        // The program folder is write-protected so the store cannot be made; the row is skipped
        // where the protection does not hold.
        protection.emplace(f.folder.path());
        VELBANO_SKIP_UNLESS_FOLDER_PROTECTED(*protection);
    } else {
        // An earlier photo is stored, then the disk is filled so the new one cannot fit.
        QVERIFY(QDir().mkpath(PhotoStore::folder()));
        QVERIFY(writeBytes(f.photoPath(1), oldPhoto));
        QVERIFY(disk.fill());
    }
    const QImage picture = testPicture(80, 60, qRgb(0, 100, 0));
    f.window.setPhoto(picture);
    TSchedaFrancobollo expected;
    // The card as the window holds it before the save; the catalog must then contain just this one
    // record.
    f.window.readCard(expected);

    f.click("cmdSalva");
    // The record is saved and said so; then the photo failure is told.
    QCOMPARE(f.catalogBytes(), cardBytes(expected));
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("1"));
    // Exactly two messages: first the save or insert text, then the warning.
    QCOMPARE(f.messages.shown().size(), 2);
    QCOMPARE(f.messages.shown().at(0).text, existingCard ? Says::saved : Says::inserted);
    QCOMPARE(f.messages.shown().at(1).kind, MessageBox::Warning);
    QVERIFY(f.messages.shown().at(1).text.startsWith(QStringLiteral("Attenzione: ")));
    QVERIFY(f.messages.shown().at(1).text.contains(QStringLiteral("foto")));
    QCOMPARE(f.shownPicture(), picture);
    if (obstacle == "full") {
        // Nothing half written is left in the store.
        QCOMPARE(readBytes(f.photoPath(1)), oldPhoto);
        // Hidden files are listed too, so a leftover partial file would show; only card 1's photo
        // may be there.
        QCOMPARE(QDir(PhotoStore::folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList { PhotoStore::fileName(QStringLiteral("Italia"), QStringLiteral("1")) });
    }

    // Each obstacle is taken away before the second save.
    if (obstacle == "store")
        QVERIFY(QFile::remove(PhotoStore::folder()));
    else if (obstacle == "photo")
        QVERIFY(QDir(f.photoPath(1)).removeRecursively());
    else if (obstacle == "protected")
        protection->release();
    else
        QVERIFY(disk.unfill());
    // Cleared so only the second save is judged: a plain Says::saved with no warning, and the
    // picture stored at 80x60.
    f.messages.clear();
    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::saved });
    QCOMPARE(QImage(f.photoPath(1)).size(), picture.size());
}

void TestCardPhoto::undecodableChoiceKeepsPicture()
{
    EditorFixture f;
    const QImage picture = testPicture(30, 30, qRgb(3, 3, 3));
    f.window.setPhoto(picture);
    QVERIFY(writeBytes(f.folder.file("rotta.jpg"), "\xFF\xD8\xFF broken"));
    // Bytes that only start like a JPEG and a missing file are both refused and leave the shown
    // picture as it was.
    QVERIFY(!f.window.setPhotoFromFile(f.folder.file("rotta.jpg")));
    QVERIFY(!f.window.setPhotoFromFile(f.folder.file("manca.jpg")));
    QCOMPARE(f.shownPicture(), picture);
}

VELBANO_TEST_MAIN(TestCardPhoto)
#include "tst_cardphoto.moc"
