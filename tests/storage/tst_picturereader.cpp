// The one reader of picture files: what it takes, what it refuses before
// reading a pixel (crafted headers, FIFOs, devices, links, SVG named .jpg),
// the size it decodes at and the orientation it applies. Every fixture is
// made here, small; only the large-PNG case decodes a big picture.

#include "editor/EditorSupport.h"

#include "editor/PhotoView.h"
#include "storage/CardPhoto.h"
#include "storage/PictureReader.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBe16(QByteArray &bytes, qsizetype at, int value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value);
}

void putBe32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

void putLe32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

QByteArray jpegOf(const QImage &image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// A JPEG whose frame header claims `size`, its scans those of a small picture.
QByteArray jpegClaiming(const QSize &size, bool progressive)
{
    QByteArray bytes = jpegOf(testPicture(64, 48, qRgb(30, 60, 90)), progressive);
    const qsizetype frame = bytes.indexOf(progressive ? "\xFF\xC2" : "\xFF\xC0");
    putBe16(bytes, frame + 5, size.height());
    putBe16(bytes, frame + 7, size.width());
    return bytes;
}

// A PNG whose header claims `size`, its checksum mended so that libpng
// believes it.
QByteArray pngClaiming(const QSize &size)
{
    QByteArray bytes = encodedAs(testPicture(64, 48, qRgb(30, 60, 90)), "PNG");
    putBe32(bytes, 16, quint32(size.width()));
    putBe32(bytes, 20, quint32(size.height()));
    putBe32(bytes, 29, crc32(bytes.mid(12, 17)));
    return bytes;
}

// The JPEG with an EXIF block saying the camera was turned: orientation 6,
// the picture is to be turned a quarter clockwise.
QByteArray withOrientation(QByteArray jpeg, int orientation)
{
    QByteArray exif("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 32);
    putBe16(exif, 6 + 8 + 2 + 8, orientation);
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((exif.size() + 2) >> 8)).append(char(exif.size() + 2)).append(exif);
    return jpeg.insert(2, segment);
}

// A BMP of 32 bits a pixel whose fourth byte is alpha, as a BITMAPV4HEADER
// with colour masks says.
QByteArray bmpWithAlpha(const QImage &image, bool topDown)
{
    const int header = 14 + 108;
    QByteArray bytes(header + 4 * image.width() * image.height(), '\0');
    const auto le32 = [&bytes](qsizetype at, quint32 value) { putLe32(bytes, at, value); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    le32(2, quint32(bytes.size()));
    le32(10, header);
    le32(14, 108);
    le32(18, quint32(image.width()));
    le32(22, quint32(topDown ? -image.height() : image.height()));
    le32(26, 1 | (32 << 16)); // one plane, 32 bits
    le32(30, 3); // BI_BITFIELDS
    le32(34, quint32(4 * image.width() * image.height()));
    le32(54, 0x00FF0000); // red, green, blue and alpha masks
    le32(58, 0x0000FF00);
    le32(62, 0x000000FF);
    le32(66, 0xFF000000);
    le32(70, 0x73524742); // sRGB
    qsizetype at = header;
    for (int row = 0; row < image.height(); ++row) {
        const int y = topDown ? row : image.height() - 1 - row;
        for (int x = 0; x < image.width(); ++x, at += 4)
            le32(at, image.pixel(x, y));
    }
    return bytes;
}

QImage plain(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QString fileWith(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    writeBytes(path, bytes);
    return path;
}

} // namespace

class TestPictureReader : public QObject
{
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void craftedHeadersAreRefusedAtOnce_data();
    void craftedHeadersAreRefusedAtOnce();
    void onlyRegularFilesAreRead();
    void linksMustStayInTheFolder();
    void decodesAtTheSizeShown();
    void cameraOrientationIsApplied();
    void transparencyLiesOnWhite_data();
    void transparencyLiesOnWhite();
    void largePngIsStoredWhole();
    void decodeOfAPhotoLeftBehindIsDropped();
};

void TestPictureReader::transparencyLiesOnWhite_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Opaque red on the left, fully transparent in the middle, half
    // transparent blue on the right.
    QImage argb(30, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 30; ++x)
            argb.setPixel(x, y, x < 10 ? qRgba(200, 20, 20, 255) : x < 20 ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 200, 128));
    }
    QTest::newRow("PNG with alpha") << encodedAs(argb, "PNG");
    QImage indexed = argb.convertToFormat(QImage::Format_Indexed8,
                                          { qRgba(200, 20, 20, 255), qRgba(0, 0, 0, 0), qRgba(0, 0, 200, 128) });
    QTest::newRow("PNG with a palette's alpha") << encodedAs(indexed, "PNG");
    QTest::newRow("BMP of 32 bits with alpha") << bmpWithAlpha(argb, false);
    QTest::newRow("BMP of 32 bits with alpha, top row first") << bmpWithAlpha(argb, true);
}

// What is transparent shows white, what is half so half white, the same on
// every path a photo goes.
void TestPictureReader::transparencyLiesOnWhite()
{
    QFETCH(QByteArray, bytes);
    const std::optional<PictureReader::Header> header = PictureReader::header(bytes);
    QVERIFY(header);
    const QImage image = PictureReader::decode(bytes, *header, QSize(30, 10));
    QVERIFY(!image.hasAlphaChannel());
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
            && std::abs(qBlue(a) - qBlue(b)) <= 2;
    };
    QVERIFY(near(image.pixel(5, 5), qRgb(200, 20, 20)));
    QVERIFY(near(image.pixel(15, 5), qRgb(255, 255, 255)));
    QVERIFY2(near(image.pixel(25, 5), qRgb(127, 127, 227)), qPrintable(QColor(image.pixel(25, 5)).name()));
    const auto close = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 24 && std::abs(qGreen(a) - qGreen(b)) <= 24
            && std::abs(qBlue(a) - qBlue(b)) <= 24;
    };
    // Stored as the photo store's JPEG, strip by strip: the same, within
    // what JPEG changes.
    if (header->byRows) {
        const QImage stored = QImage::fromData(PictureReader::jpegByRows(bytes, *header), "JPEG");
        QCOMPARE(stored.size(), QSize(30, 10));
        QVERIFY2(close(stored.pixel(15, 5), qRgb(255, 255, 255)), qPrintable(QColor(stored.pixel(15, 5)).name()));
        QVERIFY2(close(stored.pixel(25, 5), qRgb(127, 127, 227)), qPrintable(QColor(stored.pixel(25, 5)).name()));
    }
    // The file chosen for a card, stored by the photo store whichever way
    // it is read.
    QTemporaryDir dir;
    const std::optional<CardPhoto> photo = CardPhoto::fromFile(fileWith(dir, QStringLiteral("scelta"), bytes));
    QVERIFY(photo);
    const QString path = dir.filePath(QStringLiteral("Italia_Foto_1.jpg"));
    QVERIFY(photo->saveJpeg(path));
    const QImage stored(path, "JPEG");
    QCOMPARE(stored.size(), QSize(30, 10));
    QVERIFY2(close(stored.pixel(5, 5), qRgb(200, 20, 20)), qPrintable(QColor(stored.pixel(5, 5)).name()));
    QVERIFY2(close(stored.pixel(15, 5), qRgb(255, 255, 255)), qPrintable(QColor(stored.pixel(15, 5)).name()));
    QVERIFY2(close(stored.pixel(25, 5), qRgb(127, 127, 227)), qPrintable(QColor(stored.pixel(25, 5)).name()));
}

void TestPictureReader::formats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("format");

    const QImage picture = plain(40, 30, qRgb(200, 20, 20));
    QTest::newRow("JPEG") << jpegOf(picture, false) << QByteArray("jpeg");
    QTest::newRow("progressive JPEG") << jpegOf(picture, true) << QByteArray("jpeg");
    QTest::newRow("PNG") << encodedAs(picture, "PNG") << QByteArray("png");
    QTest::newRow("BMP") << encodedAs(picture, "BMP") << QByteArray("bmp");
    QTest::newRow("GIF") << QByteArray("GIF89a\x28\0\x1e\0\0\0\0;", 13) << QByteArray();
    // An SVG reads other files through its <image> elements.
    QTest::newRow("SVG") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
                                       "<image href='/etc/hostname' width='40' height='30'/></svg>")
                         << QByteArray();
    QTest::newRow("text") << QByteArray("just text") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

// Told by the bytes, whatever the name: every file below is named ".jpg".
void TestPictureReader::formats()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    const std::optional<CardPhoto> photo
        = CardPhoto::fromFile(fileWith(dir, QStringLiteral("Italia_Foto_1.jpg"), bytes));
    QCOMPARE(photo.has_value(), !format.isEmpty());
    if (!photo)
        return;
    QCOMPARE(photo->size(), QSize(40, 30));
    const QImage decoded = photo->image();
    QCOMPARE(decoded.size(), QSize(40, 30));
    QVERIFY(qRed(decoded.pixel(20, 15)) > 150);
}

void TestPictureReader::craftedHeadersAreRefusedAtOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    // What Qt's reader says of the data of a small picture under a large header.
    QTest::addColumn<QByteArray>("warning");

    const QByteArray shortData("Corrupt JPEG data: premature end of data segment");
    // libjpeg would keep 2.4 GB of coefficients for this one.
    QTest::newRow("progressive JPEG claiming 20000 x 20000")
        << jpegClaiming(QSize(20000, 20000), true) << false << QByteArray();
    // Read in one scan, it decodes at 1/8 without that buffer: shown, not refused.
    QTest::newRow("baseline JPEG claiming 20000 x 20000")
        << jpegClaiming(QSize(20000, 20000), false) << true << shortData;
    QTest::newRow("progressive JPEG claiming 6000 x 4000")
        << jpegClaiming(QSize(6000, 4000), true) << true << shortData;
    QTest::newRow("PNG claiming 16000 x 16000") << pngClaiming(QSize(16000, 16000)) << false << QByteArray();
    QTest::newRow("PNG claiming 10000 x 10000") << pngClaiming(QSize(10000, 10000)) << true << QByteArray();
    QTest::newRow("JPEG claiming 0 x 0") << jpegClaiming(QSize(0, 0), false) << false << QByteArray();
    // 50 million pixels across, two rows, in some 200 bytes: the rows are not
    // there.
    QByteArray bmp = encodedAs(plain(40, 1, qRgb(1, 2, 3)), "BMP");
    putLe32(bmp, 18, 50'000'000);
    putLe32(bmp, 22, quint32(-2));
    QTest::newRow("BMP claiming 50000000 x 2") << bmp << false << QByteArray();
    // The same under colour masks, which Qt's reader decodes whole.
    QByteArray masked = bmpWithAlpha(plain(40, 1, qRgb(1, 2, 3)), false);
    putLe32(masked, 18, 50'000'000);
    putLe32(masked, 22, quint32(-2));
    QTest::newRow("BMP with colour masks claiming 50000000 x 2") << masked << false << QByteArray();
    // A text after the rows claiming 1.6 GB, in a file of some 100 bytes.
    QByteArray longChunk = encodedAs(plain(8, 6, qRgb(1, 2, 3)), "PNG");
    longChunk.insert(longChunk.size() - 12, QByteArray("\x60\x00\x00\x25tEXtdate", 12));
    QTest::newRow("PNG with a chunk longer than its file") << longChunk << false << QByteArray();
    // A start of scan whose length leaves out the count of its components,
    // at the end of the file, or the components the count announces.
    const QByteArray jpeg = jpegOf(plain(16, 8, qRgb(1, 2, 3)), false);
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    QTest::newRow("JPEG whose scan header ends with the file")
        << jpeg.left(scan + 2) + QByteArray("\x00\x02", 2) << false << QByteArray();
    QByteArray shortScan = jpeg;
    putBe16(shortScan, scan + 2, 3);
    QTest::newRow("JPEG whose scan header is shorter than its components") << shortScan << false << QByteArray();
}

// A refusal costs the header and nothing more; a picture accepted on its
// header may still fail to decode (its data is that of a small picture),
// but never passes the budget.
void TestPictureReader::craftedHeadersAreRefusedAtOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, warning);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, warning.constData());
    QElapsedTimer timer;
    timer.start();
    const std::optional<PictureReader::Header> header = PictureReader::header(bytes);
    QCOMPARE(header.has_value(), accepted);
    if (header) {
        QVERIFY(PictureReader::decodingCost(*header, QSize(308, 308)) <= PictureReader::kBudgetBytes);
        const QImage shown = PictureReader::decode(bytes, *header, QSize(308, 308));
        if (!shown.isNull())
            QVERIFY(shown.width() <= 308 && shown.height() <= 308);
    }
    QVERIFY2(timer.elapsed() < 5000, "a crafted header took seconds");
}

void TestPictureReader::onlyRegularFilesAreRead()
{
    QTemporaryDir dir;
    const QByteArray jpeg = jpegOf(testPicture(40, 30, qRgb(200, 20, 20)), false);
    QVERIFY(PictureReader::readFile(fileWith(dir, QStringLiteral("photo.jpg"), jpeg)) == jpeg);
    QVERIFY(!PictureReader::readFile(dir.path()));
    QVERIFY(!PictureReader::readFile(dir.filePath(QStringLiteral("missing.jpg"))));

    // Larger than any photo: refused on its size, never read (it is sparse).
    QFile large(dir.filePath(QStringLiteral("large.jpg")));
    QVERIFY(large.open(QIODevice::WriteOnly));
    QVERIFY(large.write(jpeg) == jpeg.size());
    QVERIFY(large.resize(PictureReader::kMaxFileBytes + 1));
    large.close();
    QVERIFY(!PictureReader::readFile(large.fileName()));
    QVERIFY(!CardPhoto::fromFile(large.fileName()));

#ifdef Q_OS_UNIX
    // A FIFO would block the open until someone writes into it: for ever.
    const QString fifo = dir.filePath(QStringLiteral("Italia_Foto_2.jpg"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!CardPhoto::fromFile(fifo));
    // A device never ends.
    const QString zero = dir.filePath(QStringLiteral("Italia_Foto_3.jpg"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
    QVERIFY(!CardPhoto::fromFile(zero));
#endif
}

void TestPictureReader::linksMustStayInTheFolder()
{
#ifndef Q_OS_UNIX
    QSKIP("links here are those of Unix; Windows makes shortcut files");
#endif
    QTemporaryDir outside;
    QTemporaryDir store;
    const QByteArray jpeg = jpegOf(testPicture(40, 30, qRgb(200, 20, 20)), false);
    const QString elsewhere = fileWith(outside, QStringLiteral("private.jpg"), jpeg);
    const QString inStore = fileWith(store, QStringLiteral("Italia_Foto_1.jpg"), jpeg);
    const QString leaving = store.filePath(QStringLiteral("Italia_Foto_2.jpg"));
    const QString staying = store.filePath(QStringLiteral("Italia_Foto_3.jpg"));
    if (!QFile::link(elsewhere, leaving) || !QFile::link(inStore, staying))
        QSKIP("links cannot be made here");

    QVERIFY(!CardPhoto::fromFile(leaving, store.path()));
    QVERIFY(CardPhoto::fromFile(staying, store.path()));
    // A file the user chose may be reached through any link.
    QVERIFY(CardPhoto::fromFile(leaving));
}

void TestPictureReader::decodesAtTheSizeShown()
{
    QTemporaryDir dir;
    const std::optional<CardPhoto> photo = CardPhoto::fromFile(
        fileWith(dir, QStringLiteral("big.jpg"), jpegOf(testPicture(4000, 3000, qRgb(10, 200, 10)), false)));
    QVERIFY(photo);
    QCOMPARE(photo->size(), QSize(4000, 3000));
    QCOMPARE(photo->scaledToFit(QSize(308, 308)).size(), QSize(308, 231));
    // Never enlarged.
    QCOMPARE(photo->scaledToFit(QSize(8000, 8000)).size(), QSize(4000, 3000));
}

// A photo taken with the camera turned is shown, printed and zoomed upright,
// while the bytes stored stay those the camera wrote.
void TestPictureReader::cameraOrientationIsApplied()
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0)); // the left end red
    const QByteArray jpeg = withOrientation(jpegOf(picture, false), 6);
    QTemporaryDir dir;
    const std::optional<CardPhoto> photo = CardPhoto::fromFile(fileWith(dir, QStringLiteral("turned.jpg"), jpeg));
    QVERIFY(photo);
    QCOMPARE(photo->size(), QSize(20, 40));
    const QImage upright = photo->image();
    QCOMPARE(upright.size(), QSize(20, 40));
    // Turned a quarter clockwise, the left end is at the top.
    QVERIFY(qRed(upright.pixel(10, 2)) > 200 && qGreen(upright.pixel(10, 2)) < 80);
    QVERIFY(qGreen(upright.pixel(10, 37)) > 200);
    QCOMPARE(photo->scaledToFit(QSize(10, 10)).size(), QSize(5, 10));
    QCOMPARE(photo->jpegBytes(), jpeg);
}

// 36 megapixels, 144 MB once decoded: more than Qt lets a picture take by
// itself, within the budget. Stored at its full size.
void TestPictureReader::largePngIsStoredWhole()
{
    QImage picture(6000, 6000, QImage::Format_RGB32);
    picture.fill(qRgb(40, 90, 160));
    QTemporaryDir dir;
    const QString png = fileWith(dir, QStringLiteral("scan.png"), encodedAs(picture, "PNG"));
    picture = QImage();
    const std::optional<CardPhoto> photo = CardPhoto::fromFile(png);
    QVERIFY(photo);
    const QString stored = dir.filePath(QStringLiteral("Italia_Foto_1.jpg"));
    QVERIFY(photo->saveJpeg(stored));
    QImageReader reader(stored);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(6000, 6000));
}

// The user moves on while a large photo is still being decoded: when that
// decode ends, its picture is not shown, and the view waits for the photo
// of the card now on screen.
void TestPictureReader::decodeOfAPhotoLeftBehindIsDropped()
{
    QTemporaryDir dir;
    const std::optional<CardPhoto> left = CardPhoto::fromFile(
        fileWith(dir, QStringLiteral("left.jpg"), jpegOf(plain(4000, 3000, qRgb(220, 0, 0)), true)));
    const std::optional<CardPhoto> now = CardPhoto::fromFile(
        fileWith(dir, QStringLiteral("now.jpg"), jpegOf(plain(4000, 3000, qRgb(0, 200, 0)), true)));
    QVERIFY(left && now);
    PhotoView view;
    view.resize(308, 308);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setPhoto(*left);
    QCoreApplication::processEvents(); // its decode starts
    QVERIFY(view.isDecoding());
    view.setPhoto(*now);
    QTRY_VERIFY(!view.isDecoding());
    const QImage shown = view.shownImage();
    QCOMPARE(shown.size(), QSize(308, 231));
    QVERIFY(qGreen(shown.pixel(154, 115)) > 150 && qRed(shown.pixel(154, 115)) < 60);
}

VELBANO_TEST_MAIN(TestPictureReader)
#include "tst_picturereader.moc"
