// PNGs and BMPs read a row at a time: each kind of PNG and BMP gives Qt's own
// pixels, shrunk they give Qt's own shrinking within a step or two of colour,
// damaged ones give no picture, and one stored as JPEG a strip at a time is
// the JPEG Qt writes of the whole picture. Fixtures are made here: PNGs
// written chunk by chunk (their rows random bytes under every filter, so
// each decoder must undo the same filters), BMPs by hand or by Qt.

#include "editor/EditorSupport.h"

#include "storage/CardPhoto.h"
#include "storage/PictureReader.h"
#include "storage/PictureRows.h"
#include "support/FileBytes.h"
#include "support/SmallDisk.h"
#include "support/TestMain.h"

#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <zlib.h>

namespace {

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type) + data;
    const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
    return be32(quint32(data.size())) + body + be32(crc);
}

QByteArray zlibOf(const QByteArray &raw)
{
    return qCompress(raw).mid(4); // Qt puts the length before zlib's stream
}

// A PNG of random rows, each under filter y % 5. `extra` goes before the data
// (PLTE, tRNS).
QByteArray randomPng(int width, int height, int colourType, int depth, const QByteArray &extra, quint32 seed)
{
    const int channels = colourType == 0 || colourType == 3 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4;
    const int rowBytes = (width * channels * depth + 7) / 8;
    QRandomGenerator rng(seed);
    QByteArray raw;
    for (int y = 0; y < height; ++y) {
        raw.append(char(y % 5));
        for (int i = 0; i < rowBytes; ++i)
            raw.append(char(rng.bounded(256)));
    }
    QByteArray header = be32(quint32(width)) + be32(quint32(height));
    header.append(char(depth)).append(char(colourType)).append(3, '\0');
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + extra + chunk("IDAT", zlibOf(raw))
        + chunk("IEND", QByteArray());
}

// A 64 x 64 RGB PNG whose rows are the zlib stream `data`, unfiltered; with
// `checksumApart`, the stream's last four bytes (its Adler-32) in an IDAT
// chunk of their own, as an encoder may cut its chunks anywhere.
QByteArray rgbPngOf(const QByteArray &data, bool checksumApart)
{
    QByteArray header = be32(64) + be32(64);
    header.append('\x08').append('\x02').append(3, '\0');
    const QByteArray idat
        = checksumApart ? chunk("IDAT", data.chopped(4)) + chunk("IDAT", data.right(4)) : chunk("IDAT", data);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + idat + chunk("IEND", QByteArray());
}

// The zlib stream of 64 rows of 64 random RGB pixels, each unfiltered.
QByteArray randomRgbData(quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray raw;
    for (int y = 0; y < 64; ++y) {
        raw.append('\0');
        for (int i = 0; i < 64 * 3; ++i)
            raw.append(char(rng.bounded(256)));
    }
    return zlibOf(raw);
}

QByteArray palette(int entries, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray data;
    for (int i = 0; i < 3 * entries; ++i)
        data.append(char(rng.bounded(256)));
    return chunk("PLTE", data);
}

QByteArray transparent(std::initializer_list<int> samples)
{
    QByteArray data;
    for (int sample : samples)
        data.append(char(sample >> 8)).append(char(sample));
    return chunk("tRNS", data);
}

// A BMP of 24 or 32 bits with the 40-byte header; a negative height stores
// the top row first.
QByteArray handBmp(const QImage &image, int bits, bool topDown)
{
    const int stride = (image.width() * bits + 31) / 32 * 4;
    QByteArray bytes(54 + stride * image.height(), '\0');
    auto *b = reinterpret_cast<uchar *>(bytes.data());
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian(quint32(bytes.size()), b + 2);
    qToLittleEndian(quint32(54), b + 10);
    qToLittleEndian(quint32(40), b + 14);
    qToLittleEndian(qint32(image.width()), b + 18);
    qToLittleEndian(qint32(topDown ? -image.height() : image.height()), b + 22);
    qToLittleEndian(quint16(1), b + 26);
    qToLittleEndian(quint16(bits), b + 28);
    for (int y = 0; y < image.height(); ++y) {
        uchar *p = b + 54 + (topDown ? y : image.height() - 1 - y) * stride;
        for (int x = 0; x < image.width(); ++x, p += bits / 8) {
            const QRgb c = image.pixel(x, y);
            p[0] = uchar(qBlue(c));
            p[1] = uchar(qGreen(c));
            p[2] = uchar(qRed(c));
            if (bits == 32)
                p[3] = 0x5A; // not alpha in such a file
        }
    }
    return bytes;
}

// Soft colours over the whole picture and a half-transparent band, for
// comparing two ways of shrinking.
QImage smooth(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y,
                                QColor(255 * x / width, 255 * y / height, 128,
                                       image.hasAlphaChannel() && y > height / 2 ? 128 + 127 * x / width : 255));
    return image;
}

int largestDifference(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    }
    return largest;
}

// The markers of a JPEG file, in order: those of its segments, then within
// the scan's data the restart markers and the end.
QList<int> jpegMarkers(const QByteArray &jpeg)
{
    const auto *b = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype n = jpeg.size();
    QList<int> markers;
    qsizetype at = 0;
    bool inScan = false;
    while (at + 1 < n) {
        if (b[at] != 0xFF || b[at + 1] == 0x00 || b[at + 1] == 0xFF) {
            if (!inScan)
                return markers << -1; // neither a marker nor scan data
            ++at;
            continue;
        }
        const int marker = b[at + 1];
        markers << marker;
        at += 2;
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD9)
            break;
        if (at + 2 > n)
            return markers << -1;
        at += (b[at] << 8) | b[at + 1];
        inScan = marker == 0xDA;
    }
    if (at != n)
        markers << -1; // bytes after the end
    return markers;
}

QImage byRows(const QByteArray &bytes, const QSize &bound)
{
    const std::optional<PictureReader::Header> header = PictureReader::header(bytes);
    if (!header || !header->byRows)
        return QImage();
    return PictureReader::decode(bytes, *header, bound);
}

} // namespace

class TestPictureRows : public QObject
{
    Q_OBJECT

private slots:
    void pixelsAreQts_data();
    void pixelsAreQts();
    void shrinkingFollowsQt_data();
    void shrinkingFollowsQt();
    void damagedPngGivesNoPicture_data();
    void damagedPngGivesNoPicture();
    void storedInStripsAsIfWhole_data();
    void storedInStripsAsIfWhole();
    void largeScanIsStoredAsOneJpeg();
    void damagedStoreLosesOneRowOfBlocks();
    void storeThatFailsKeepsTheFileThere_data();
    void storeThatFailsKeepsTheFileThere();
    void copyKeepsTheFileBytes();
    void windowKeepsServingWhileStoring();
    void decodeNoLongerWantedStops_data();
    void decodeNoLongerWantedStops();
    void scanOfAnAlbumPage();
};

void TestPictureRows::pixelsAreQts_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Odd widths: the last byte of a row of 1, 2 or 4 bits is partly padding.
    for (int depth : { 1, 2, 4, 8, 16 })
        QTest::addRow("grey %d bits", depth) << randomPng(37, 9, 0, depth, {}, quint32(depth));
    QTest::newRow("grey 1 bit, white transparent") << randomPng(37, 9, 0, 1, transparent({ 1 }), 11);
    QTest::newRow("grey 8 bits, one grey transparent") << randomPng(200, 9, 0, 8, transparent({ 77 }), 12);
    QTest::newRow("RGB 8 bits") << randomPng(37, 9, 2, 8, {}, 13);
    QTest::newRow("RGB 16 bits") << randomPng(37, 9, 2, 16, {}, 14);
    for (int depth : { 1, 2, 4, 8 })
        QTest::addRow("palette %d bits", depth)
            << randomPng(37, 9, 3, depth, palette(1 << depth, quint32(depth)), quint32(20 + depth));
    QByteArray alphas(16, '\0');
    for (int i = 0; i < 16; ++i)
        alphas[i] = char(i * 17);
    QTest::newRow("palette 4 bits, alpha of each colour")
        << randomPng(37, 9, 3, 4, palette(16, 5) + chunk("tRNS", alphas), 25);
    QTest::newRow("grey and alpha 8 bits") << randomPng(37, 9, 4, 8, {}, 26);
    QTest::newRow("grey and alpha 16 bits") << randomPng(37, 9, 4, 16, {}, 27);
    QTest::newRow("RGBA 8 bits") << randomPng(37, 9, 6, 8, {}, 28);
    QTest::newRow("RGBA 16 bits") << randomPng(37, 9, 6, 16, {}, 29);
    QTest::newRow("PNG of Qt's writing") << encodedAs(testPicture(301, 47, qRgb(30, 160, 90)), "PNG");
    QTest::newRow("checksum in a chunk of its own") << rgbPngOf(randomRgbData(30), true);

    const QImage picture = testPicture(37, 9, qRgb(200, 40, 90));
    QTest::newRow("BMP 24 bits") << handBmp(picture, 24, false);
    QTest::newRow("BMP 24 bits, top row first") << handBmp(picture, 24, true);
    QTest::newRow("BMP 32 bits") << handBmp(picture, 32, false);
    QTest::newRow("BMP of Qt's writing") << encodedAs(testPicture(301, 47, qRgb(30, 160, 90)), "BMP");
}

// At its own size, every pixel as Qt decodes it to 8 bits a colour, what is
// transparent laid on white.
void TestPictureRows::pixelsAreQts()
{
    QFETCH(QByteArray, bytes);
    const QImage qt = QImage::fromData(bytes);
    QVERIFY(!qt.isNull());
    const QImage rows = byRows(bytes, qt.size());
    QCOMPARE(rows.size(), qt.size());
    QVERIFY(!rows.hasAlphaChannel());
    QCOMPARE(rows, PictureRows::onWhite(qt.convertToFormat(QImage::Format_ARGB32)));
}

void TestPictureRows::shrinkingFollowsQt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("bound");

    const QByteArray rgb = encodedAs(smooth(400, 300, QImage::Format_RGB32), "PNG");
    QTest::newRow("RGB, a quarter") << rgb << QSize(100, 100);
    QTest::newRow("RGB, no whole ratio") << rgb << QSize(97, 61);
    QTest::newRow("RGBA, a quarter") << encodedAs(smooth(400, 300, QImage::Format_ARGB32), "PNG") << QSize(100, 100);
    QTest::newRow("RGBA 16 bits, a third")
        << encodedAs(smooth(300, 300, QImage::Format_RGBA64), "PNG") << QSize(100, 100);
    QTest::newRow("BMP, no whole ratio") << encodedAs(smooth(400, 300, QImage::Format_RGB32), "BMP") << QSize(130, 130);
}

void TestPictureRows::shrinkingFollowsQt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, bound);
    // Qt shrinks pictures of 16 bits a colour without weighing colours by
    // their alpha: the reference is Qt's picture at 8 bits a colour.
    const QImage qt = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
    const QImage rows = byRows(bytes, bound);
    QCOMPARE(rows.size(), qt.size().scaled(bound, Qt::KeepAspectRatio));
    QVERIFY2(largestDifference(
                 rows, PictureRows::onWhite(qt.scaled(rows.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)))
                 <= 3,
             "shrunk unlike Qt");
}

void TestPictureRows::damagedPngGivesNoPicture_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray png = randomPng(64, 64, 2, 8, {}, 40);
    const qsizetype data = png.indexOf("IDAT") + 4;
    QTest::newRow("cut in its data") << png.left(data + (png.size() - data) / 2);
    QTest::newRow("cut before its data") << png.left(data - 8);
    QByteArray garbled = png;
    for (qsizetype at = data + 10; at < data + 40; ++at)
        garbled[at] = char(~garbled.at(at));
    QTest::newRow("garbled data") << garbled;
    QByteArray header = be32(64) + be32(1);
    header.append('\x08').append('\x02').append(3, '\0');
    QTest::newRow("filter of no kind") << QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header)
            + chunk("IDAT", zlibOf(QByteArray(64 * 3, '\0').prepend('\x07'))) + chunk("IEND", QByteArray());
    // The header claims more rows than the data holds.
    QByteArray taller = png;
    taller.replace(16 + 4, 4, be32(6400));
    taller.replace(29, 4, be32(quint32(crc32(0, reinterpret_cast<const Bytef *>(taller.constData() + 12), 17))));
    QTest::newRow("fewer rows than claimed") << taller;
    QTest::newRow("palette without PLTE") << randomPng(16, 16, 3, 8, {}, 41);
    // Checksums: every row inflates, only the sums tell the damage.
    const QByteArray rgbData = randomRgbData(42);
    QByteArray wrongCrc = rgbPngOf(rgbData, false);
    wrongCrc[wrongCrc.size() - 13] = char(wrongCrc.at(wrongCrc.size() - 13) ^ 1); // the IDAT's CRC, before IEND
    QTest::newRow("wrong CRC of its data") << wrongCrc;
    QByteArray wrongSum = rgbData;
    wrongSum[wrongSum.size() - 1] = char(wrongSum.at(wrongSum.size() - 1) ^ 1);
    QTest::newRow("wrong Adler-32") << rgbPngOf(wrongSum, false);
    QTest::newRow("wrong Adler-32 in a chunk of its own") << rgbPngOf(wrongSum, true);
}

// What the catalog window then shows is the blank picture.
void TestPictureRows::damagedPngGivesNoPicture()
{
    QFETCH(QByteArray, bytes);
    const std::optional<PictureReader::Header> header = PictureReader::header(bytes);
    if (header)
        QVERIFY(PictureReader::decode(bytes, *header, QSize(308, 308)).isNull());
    // Nor is it stored.
    if (header && header->byRows)
        QVERIFY(PictureReader::jpegByRows(bytes, *header).isEmpty());
}

void TestPictureRows::storedInStripsAsIfWhole_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QByteArray>("format");

    // Heights that end inside a block and a strip; one strip only.
    QTest::newRow("PNG") << testPicture(1000, 203, qRgb(200, 40, 90)) << QByteArray("PNG");
    QTest::newRow("PNG with alpha") << smooth(130, 150, QImage::Format_ARGB32) << QByteArray("PNG");
    QTest::newRow("BMP") << testPicture(333, 129, qRgb(20, 140, 190)) << QByteArray("BMP");
    QTest::newRow("one strip") << testPicture(90, 30, qRgb(20, 140, 190)) << QByteArray("PNG");
}

// Fed to one compressor strip by strip, restarting at each row of blocks,
// the stored JPEG decodes to the very pixels of Qt's JPEG of the whole
// picture.
void TestPictureRows::storedInStripsAsIfWhole()
{
    QFETCH(QImage, picture);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scan.") + QString::fromLatin1(format).toLower());
    QVERIFY(writeBytes(file, encodedAs(picture, format.constData())));
    const std::optional<CardPhoto> photo = CardPhoto::fromFile(file);
    QVERIFY(photo);
    const QString stored = dir.filePath(QStringLiteral("Italia_Foto_1.jpg"));
    QVERIFY(photo->saveJpeg(stored));
    const QByteArray strips = readBytes(stored);
    QVERIFY(strips.contains("\xFF\xDD")); // restart markers, so strips indeed
    const QImage whole = QImage::fromData(encodedAs(PictureRows::onWhite(QImage::fromData(readBytes(file))), "JPEG"));
    QCOMPARE(QImage::fromData(strips, "JPEG"), whole);
}

// A scan of many strips: one JPEG of one frame and one scan, its data
// restarting at each row of blocks, the picture within what JPEG changes.
void TestPictureRows::largeScanIsStoredAsOneJpeg()
{
    const QImage picture = smooth(1200, 900, QImage::Format_RGB32);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scan.png"));
    QVERIFY(writeBytes(file, encodedAs(picture, "PNG")));
    const std::optional<CardPhoto> photo = CardPhoto::fromFile(file);
    QVERIFY(photo && photo->hasFileBytes());
    const QString stored = dir.filePath(QStringLiteral("Italia_Foto_1.jpg"));
    QVERIFY(photo->saveJpeg(stored));
    const QByteArray jpeg = readBytes(stored);

    const QList<int> markers = jpegMarkers(jpeg);
    QVERIFY(!markers.contains(-1));
    QCOMPARE(markers.first(), 0xD8);
    QCOMPARE(markers.last(), 0xD9);
    QCOMPARE(markers.count(0xD8), 1);
    QCOMPARE(markers.count(0xD9), 1);
    QCOMPARE(markers.count(0xC0), 1); // baseline, the only frame
    QCOMPARE(markers.count(0xDA), 1);
    // 900 rows: 57 rows of 16-pixel blocks, restarted 56 times in turn.
    const QList<int> scan = markers.mid(markers.indexOf(0xDA) + 1);
    QCOMPARE(scan.size(), 57);
    for (int i = 0; i < 56; ++i)
        QCOMPARE(scan.at(i), 0xD0 + i % 8);

    const QImage back = QImage::fromData(jpeg, "JPEG");
    QCOMPARE(back.size(), picture.size());
    QVERIFY2(largestDifference(back, picture) < 6, "stored unlike the picture");
}

// Bytes damaged in the middle of a stored scan spoil the picture from there
// to the next restart, one row of blocks: below it, each pixel is as it was.
void TestPictureRows::damagedStoreLosesOneRowOfBlocks()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scan.png"));
    QVERIFY(writeBytes(file, encodedAs(testPicture(400, 320, qRgb(20, 140, 190)), "PNG")));
    const QString stored = dir.filePath(QStringLiteral("Italia_Foto_1.jpg"));
    QVERIFY(CardPhoto::fromFile(file)->saveJpeg(stored));
    const QByteArray jpeg = readBytes(stored);
    const QImage whole = QImage::fromData(jpeg, "JPEG");
    // Damage in the data of the tenth row of blocks (rows 144 to 159), after
    // the ninth restart, the second numbered 0.
    const qsizetype first = jpeg.indexOf("\xFF\xD0", jpeg.indexOf("\xFF\xDA"));
    const qsizetype ninth = jpeg.indexOf("\xFF\xD0", first + 2);
    QVERIFY(first > 0 && ninth > first);
    QByteArray damaged = jpeg;
    for (qsizetype at = ninth + 4; at < ninth + 10; ++at)
        damaged[at] = char(damaged.at(at) == '\x55' ? '\xAA' : '\x55');
    // libjpeg says what it skipped: the warnings belong to this picture.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (!message.startsWith(QStringLiteral("Corrupt JPEG data")))
            previous(type, context, message);
    });
    const QImage back = QImage::fromData(damaged, "JPEG");
    qInstallMessageHandler(previous);
    QCOMPARE(back.size(), whole.size());
    // The colour, kept for 2 x 2 pixels, is smoothed over the row of pixels
    // either side of the damaged row of blocks when decoded.
    QVERIFY(back.copy(0, 0, 400, 143) == whole.copy(0, 0, 400, 143));
    QVERIFY(back.copy(0, 144, 400, 16) != whole.copy(0, 144, 400, 16));
    QVERIFY(back.copy(0, 161, 400, 159) == whole.copy(0, 161, 400, 159));
}

void TestPictureRows::storeThatFailsKeepsTheFileThere_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<bool>("fullDisk");
    // Found damaged only at its end, once every row went into the file.
    QByteArray data = randomRgbData(43);
    data[data.size() - 1] = char(data.at(data.size() - 1) ^ 1);
    QTest::newRow("damaged at its end") << rgbPngOf(data, true) << false;
    QTest::newRow("disk full midway") << encodedAs(testPicture(900, 600, qRgb(20, 140, 190)), "PNG") << true;
}

// A scan stored straight into the file as it is read, and the store fails
// on the way: the photo there stays as it was, and nothing is left beside it.
void TestPictureRows::storeThatFailsKeepsTheFileThere()
{
    QFETCH(QByteArray, png);
    QFETCH(bool, fullDisk);
    QTemporaryDir dir;
    SmallDisk disk;
    if (fullDisk)
        VELBANO_SKIP_UNLESS_SMALL_DISK(disk, dir.path());
    const QString file = dir.filePath(QStringLiteral("scan.png"));
    QVERIFY(writeBytes(file, png));
    const QString stored = dir.filePath(QStringLiteral("Italia_Foto_1.jpg"));
    const QByteArray before = jpegOf(testPicture(40, 30, qRgb(1, 2, 3)));
    QVERIFY(writeBytes(stored, before));
    const std::optional<CardPhoto> photo = CardPhoto::fromFile(file);
    QVERIFY(photo);
    if (fullDisk)
        QVERIFY(disk.fill(16 * 1024)); // room for a part of the JPEG
    QVERIFY(!photo->saveJpeg(stored));
    QCOMPARE(readBytes(stored), before);
    QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("Italia_Foto_1*") }, QDir::Files | QDir::Hidden),
             QStringList { QStringLiteral("Italia_Foto_1.jpg") });
}

// "Salva con nome" keeps a PNG's or BMP's own bytes under its own extension.
void TestPictureRows::copyKeepsTheFileBytes()
{
    QTemporaryDir dir;
    for (const char *format : { "PNG", "BMP" }) {
        const QString suffix = QString::fromLatin1(format).toLower();
        const QByteArray bytes = encodedAs(testPicture(64, 48, qRgb(10, 20, 30)), format);
        const QString file = dir.filePath(QStringLiteral("scan.") + suffix);
        QVERIFY(writeBytes(file, bytes));
        const QString copy = dir.filePath(QStringLiteral("copy.") + suffix);
        QCOMPARE(CardPhoto::fromFile(file)->saveCopy(copy), CardPhoto::Copy::Written);
        QCOMPARE(readBytes(copy), bytes);
    }
}

// Reading the file, decoding for the print and encoding for storing run on
// threads of their own; the window's thread meanwhile serves its timers (and
// paints).
void TestPictureRows::windowKeepsServingWhileStoring()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scan.png"));
    QVERIFY(writeBytes(file, encodedAs(testPicture(2000, 2000, qRgb(20, 140, 190)), "PNG")));
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start();
    const std::optional<CardPhoto> photo = CardPhoto::fromFile(file);
    QVERIFY(photo);
    QVERIFY(ticks > 0);
    ticks = 0;
    QVERIFY(photo->saveJpeg(dir.filePath(QStringLiteral("Italia_Foto_1.jpg"))));
    QVERIFY(ticks > 0);
    ticks = 0;
    QCOMPARE(photo->scaledToFit(QSize(1000, 1000)).size(), QSize(1000, 1000));
    QVERIFY(ticks > 0);
}

void TestPictureRows::decodeNoLongerWantedStops_data()
{
    QTest::addColumn<QSize>("target");
    QTest::newRow("shrunk") << QSize(40, 100);
    QTest::newRow("at its own size") << QSize(400, 1000);
}

// A long decode for a card the user has left stops within 64 rows instead
// of holding the decoding thread to its end.
void TestPictureRows::decodeNoLongerWantedStops()
{
    QFETCH(QSize, target);
    const QByteArray png = encodedAs(testPicture(400, 1000, qRgb(20, 140, 190)), "PNG");
    int asked = 0;
    QVERIFY(PictureRows::open(png)->shrunk(target, [&] { return ++asked == 3; }).isNull());
    QCOMPARE(asked, 3);
    asked = 0;
    QCOMPARE(PictureRows::open(png)->shrunk(target, [&] { return ++asked < 0; }).size(), target);
    QCOMPARE(asked, 16); // rows 0, 64, ..., 960
}

// 10,000 x 14,000 pixels, as a 1200-dpi scanner gives an A4 page: 560 MB
// decoded whole, more than the budget. Shown, printed and stored by rows,
// its full size kept. Some 3 seconds of work when optimised; a build for
// debugging takes several times longer, and leaves it to the benchmark.
void TestPictureRows::scanOfAnAlbumPage()
{
#ifndef QT_NO_DEBUG
    QSKIP("a 140-megapixel picture: run in an optimised build");
#endif
    const int width = 10000;
    const int height = 14000;
    const QRect stamp(2000, 3000, 3000, 4000); // red on cream
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pagina.png"));
    {
        QByteArray page;
        z_stream zip {};
        QCOMPARE(deflateInit(&zip, 1), Z_OK);
        // Rows unfiltered: one all cream, one across the stamp.
        QByteArray cream(1 + 3 * width, '\0');
        QByteArray across;
        for (int x = 0; x < width; ++x)
            cream.replace(1 + 3 * x, 3, "\xEE\xE8\xD6");
        across = cream;
        for (int x = stamp.left(); x <= stamp.right(); ++x)
            across.replace(1 + 3 * x, 3, "\xC8\x1E\x28");
        QByteArray out(1 << 20, '\0');
        for (int y = 0; y < height; ++y) {
            QByteArray &row = y >= stamp.top() && y <= stamp.bottom() ? across : cream;
            zip.next_in = reinterpret_cast<Bytef *>(row.data());
            zip.avail_in = uInt(row.size());
            const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
            do {
                zip.next_out = reinterpret_cast<Bytef *>(out.data());
                zip.avail_out = uInt(out.size());
                deflate(&zip, flush);
                page.append(out.constData(), out.size() - qsizetype(zip.avail_out));
            } while (zip.avail_out == 0);
        }
        deflateEnd(&zip);
        QByteArray header = be32(width) + be32(height);
        header.append('\x08').append('\x02').append(3, '\0');
        QVERIFY(writeBytes(file,
                           QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", page)
                               + chunk("IEND", QByteArray())));
    }
    const std::optional<CardPhoto> photo = CardPhoto::fromFile(file);
    QVERIFY(photo);
    QCOMPARE(photo->size(), QSize(width, height));
    const QImage shown = photo->scaledToFit(QSize(308, 308));
    QCOMPARE(shown.size(), QSize(220, 308));
    QCOMPARE(shown.pixel(77, 110), qRgb(200, 30, 40));
    QCOMPARE(shown.pixel(10, 10), qRgb(238, 232, 214));

    const QString stored = dir.filePath(QStringLiteral("Italia_Foto_1.jpg"));
    QVERIFY(photo->saveJpeg(stored));
    QImageReader reader(stored);
    QCOMPARE(reader.size(), QSize(width, height));
    reader.setScaledSize(QSize(1250, 1750));
    const QImage back = reader.read();
    const QRgb red = back.pixel(310, 440);
    QVERIFY(std::abs(qRed(red) - 200) < 6 && std::abs(qGreen(red) - 30) < 6 && std::abs(qBlue(red) - 40) < 6);
    const QRgb cream = back.pixel(100, 100);
    QVERIFY(std::abs(qRed(cream) - 238) < 6 && std::abs(qGreen(cream) - 232) < 6 && std::abs(qBlue(cream) - 214) < 6);
}

VELBANO_TEST_MAIN(TestPictureRows)
#include "tst_picturerows.moc"
