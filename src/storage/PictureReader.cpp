#include "storage/PictureReader.h"

#include "storage/PictureRows.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>

namespace {

QByteArray formatOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    if (bytes.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    return QByteArray();
}

int be16(const QByteArray &bytes, qsizetype at)
{
    return (uchar(bytes.at(at)) << 8) | uchar(bytes.at(at + 1));
}

// What libjpeg will keep besides the pixels: a JPEG read in several scans
// (progressive, or components in scans of their own) holds the coefficients
// of the whole picture, two bytes each, from the first scan to the last.
// -1 when the markers up to the first scan do not make a picture.
qint64 jpegCoefficientBytes(const QByteArray &bytes)
{
    qsizetype at = 2;
    bool multiScan = false;
    int components = 0;
    qint64 coefficients = 0;
    while (at + 4 <= bytes.size()) {
        if (uchar(bytes.at(at)) != 0xFF)
            return -1;
        const int marker = uchar(bytes.at(at + 1));
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        const int length = be16(bytes, at + 2);
        if (length < 2 || at + 2 + length > bytes.size())
            return -1;
        const qsizetype segment = at + 4;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || components != 0)
                return -1;
            const qint64 height = be16(bytes, segment + 1);
            const qint64 width = be16(bytes, segment + 3);
            components = uchar(bytes.at(segment + 5));
            if (width == 0 || height == 0 || components == 0 || length < 8 + 3 * components)
                return -1;
            int hMax = 1;
            int vMax = 1;
            for (int c = 0; c < components; ++c) {
                const int sampling = uchar(bytes.at(segment + 7 + 3 * c));
                hMax = std::max(hMax, sampling >> 4);
                vMax = std::max(vMax, sampling & 15);
            }
            for (int c = 0; c < components; ++c) {
                const int sampling = uchar(bytes.at(segment + 7 + 3 * c));
                const int h = sampling >> 4;
                const int v = sampling & 15;
                if (h < 1 || h > 4 || v < 1 || v > 4)
                    return -1;
                // Blocks across and down, padded to whole MCUs.
                const qint64 across = (width * h + 8 * hMax - 1) / (8 * hMax) + h;
                const qint64 down = (height * v + 8 * vMax - 1) / (8 * vMax) + v;
                coefficients += across * down * 64;
            }
            multiScan = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        } else if (marker == 0xDA) {
            // Its count of components, then two bytes for each and three
            // more: a segment shorter than that ends before its own data.
            if (components == 0 || length < 3 || length < 6 + 2 * uchar(bytes.at(segment)))
                return -1;
            if (uchar(bytes.at(segment)) < components)
                multiScan = true;
            return multiScan ? coefficients * 2 : 0;
        }
        at += 2 + length;
    }
    return -1;
}

// An uncompressed BMP whose file cannot hold the rows its header claims is
// cut short: refused on its header, before any decoder makes room for rows
// that are not there (a 70-byte file may claim 400 MB of them). Divided,
// not multiplied: a header may claim more bytes than 64 bits count.
bool bmpCutShort(const QByteArray &bytes)
{
    if (bytes.size() < 14 + 40)
        return false; // no header to go by: Qt's reader refuses it
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 infoSize = qFromLittleEndian<quint32>(b + 14);
    const qint64 width = qFromLittleEndian<qint32>(b + 18);
    const qint64 height = std::abs(qint64(qFromLittleEndian<qint32>(b + 22)));
    const qint64 bits = qFromLittleEndian<quint16>(b + 28);
    const quint32 compression = qFromLittleEndian<quint32>(b + 30);
    // Plain rows, or rows under colour masks (BI_RGB, BI_BITFIELDS).
    if (infoSize < 40 || width <= 0 || height == 0 || bits == 0 || (compression != 0 && compression != 3))
        return false;
    const qint64 stride = (width * bits + 31) / 32 * 4;
    const qint64 room = bytes.size() - 14 - infoSize;
    return room < 0 || height > room / stride;
}

// A PNG whose chunk claims more bytes than the file holds is cut short:
// refused on its header, before a decoder makes room for the chunk (a
// 300-byte file may claim a text of 1.6 GB after its rows).
bool pngCutShort(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    qint64 at = 8;
    while (at + 8 <= bytes.size()) {
        const qint64 length = qFromBigEndian<quint32>(b + at);
        if (length > 0x7FFFFFFF || length + 12 > bytes.size() - at)
            return true;
        if (std::memcmp(b + at + 4, "IEND", 4) == 0)
            return false;
        at += 12 + length;
    }
    return false;
}

// Qt refuses any picture of more than 128 MB; the budget takes its place,
// checked before any decoding starts.
void raiseQtLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(int(PictureReader::kBudgetBytes >> 20)); });
}

} // namespace

std::optional<QByteArray> PictureReader::readFile(const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    if (!folder.isEmpty() && info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        const QString inside = QFileInfo(folder).canonicalFilePath() + u'/';
        if (target.isEmpty() || inside.size() == 1 || !target.startsWith(inside))
            return std::nullopt;
    }
    // isFile() is true for regular files only (links followed): a FIFO would
    // block the open for ever, a device would never end.
    const qint64 cap = std::max(kMaxFileBytes, kMaxRowsFileBytes);
    if (!info.isFile() || info.size() > cap)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    const QByteArray format = formatOf(file.peek(8));
    if (size > (format == "png" || format == "bmp" ? kMaxRowsFileBytes : kMaxFileBytes))
        return std::nullopt;
    QByteArray bytes(size, Qt::Uninitialized);
    if (file.read(bytes.data(), size) != size)
        return std::nullopt;
    return bytes;
}

std::optional<PictureReader::Header> PictureReader::header(const QByteArray &bytes)
{
    raiseQtLimit();
    Header header;
    header.format = formatOf(bytes);
    if (header.format.isEmpty())
        return std::nullopt;
    if ((header.format == "bmp" && bmpCutShort(bytes)) || (header.format == "png" && pngCutShort(bytes)))
        return std::nullopt;
    if (header.format == "jpeg") {
        header.coefficientBytes = jpegCoefficientBytes(bytes);
        if (header.coefficientBytes < 0)
            return std::nullopt;
        header.decodesScaled = true;
    }
    QByteArray shared = bytes; // a reader needs a buffer of its own; the bytes are not copied
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, header.format);
    reader.setAutoDetectImageFormat(false);
    header.transformation = reader.transformation();
    const std::unique_ptr<PictureRows> rows
        = header.transformation == QImageIOHandler::TransformationNone ? PictureRows::open(bytes) : nullptr;
    if (rows) {
        header.stored = rows->size();
        if (qint64(header.stored.width()) * header.stored.height() > kMaxRowsPixels)
            return std::nullopt;
        header.byRows = true;
        header.rowsBytes = rows->workingBytes();
        header.pixelBytes = 4;
    } else {
        header.stored = reader.size();
        // Qt gives a BMP stored top row first a negative height.
        if (header.format == "bmp")
            header.stored.setHeight(std::abs(header.stored.height()));
        if (header.stored.isEmpty())
            return std::nullopt;
        const QImage::Format format = reader.imageFormat();
        header.pixelBytes
            = format == QImage::Format_Invalid ? 8 : std::max(1, QImage::toPixelFormat(format).bitsPerPixel() / 8);
    }
    header.shown
        = header.transformation & QImageIOHandler::TransformationRotate90 ? header.stored.transposed() : header.stored;
    if (decodingCost(header, QSize(1, 1)) > kBudgetBytes)
        return std::nullopt;
    return header;
}

qint64 PictureReader::decodingCost(const Header &header, const QSize &bound)
{
    QSize target = header.shown;
    if (target.width() > bound.width() || target.height() > bound.height())
        target.scale(bound, Qt::KeepAspectRatio);
    const qint64 targetBytes = qint64(std::max(1, target.width())) * std::max(1, target.height()) * 4;
    if (header.byRows)
        return header.rowsBytes + PictureRows::shrinkingBytes(header.stored, target) + targetBytes;
    // Oriented pictures are turned once more after decoding.
    const qint64 turned = header.transformation == QImageIOHandler::TransformationNone ? 0 : targetBytes;
    qint64 first = qint64(header.stored.width()) * header.stored.height() * header.pixelBytes;
    if (header.decodesScaled && target != header.shown) {
        // libjpeg decodes at the smallest of 1/1, 1/2, 1/4 or 1/8 that still
        // covers the target, which is then smoothed down to it.
        const qint64 ratio = std::min(header.shown.width() / std::max(1, target.width()),
                                      header.shown.height() / std::max(1, target.height()));
        qint64 denominator = 1;
        while (denominator < 8 && denominator * 2 <= ratio)
            denominator *= 2;
        first = ((header.stored.width() + denominator - 1) / denominator)
            * ((header.stored.height() + denominator - 1) / denominator) * 4;
    }
    return header.coefficientBytes + first + (target == header.shown ? 0 : targetBytes) + turned;
}

QImage PictureReader::decode(const QByteArray &bytes, const Header &header, const QSize &bound,
                             const std::function<bool()> &stop)
{
    if (bound.isEmpty() || header.shown.isEmpty() || decodingCost(header, bound) > kBudgetBytes)
        return QImage();
    raiseQtLimit();
    QSize target = header.shown;
    if (target.width() > bound.width() || target.height() > bound.height())
        target.scale(bound, Qt::KeepAspectRatio);
    target = target.expandedTo(QSize(1, 1));
    // The reader scales before it turns the picture.
    if (header.byRows) {
        const std::unique_ptr<PictureRows> rows = PictureRows::open(bytes);
        return rows ? PictureRows::onWhite(rows->shrunk(target, stop)) : QImage();
    }
    const QSize storedTarget
        = header.transformation & QImageIOHandler::TransformationRotate90 ? target.transposed() : target;

    QByteArray shared = bytes;
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, header.format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    if (storedTarget != header.stored)
        reader.setScaledSize(storedTarget);
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return PictureRows::onWhite(std::move(image));
}

bool PictureReader::jpegByRows(const QByteArray &bytes, const Header &header, QIODevice &device)
{
    if (!header.byRows)
        return false;
    const std::unique_ptr<PictureRows> rows = PictureRows::open(bytes);
    return rows && rows->writeJpeg(device);
}

QByteArray PictureReader::jpegByRows(const QByteArray &bytes, const Header &header)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!jpegByRows(bytes, header, buffer))
        return QByteArray();
    return jpeg;
}

namespace {

QThreadPool *threadOfItsOwn(const QString &name)
{
    auto *p = new QThreadPool; // lives as long as the program: a decode may still run at exit
    p->setMaxThreadCount(1);
    p->setObjectName(name);
    return p;
}

} // namespace

QThreadPool &PictureReader::pool()
{
    static QThreadPool *pool = threadOfItsOwn(QStringLiteral("PictureReader"));
    return *pool;
}

QThreadPool &PictureReader::filePool()
{
    static QThreadPool *pool = threadOfItsOwn(QStringLiteral("PictureFiles"));
    return *pool;
}

void PictureReader::runWhileServing(const std::function<void()> &work, QThreadPool &thread)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    // The promise's state outlives both sides, whichever lets go last.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    thread.start([&work, &loop, done] {
        work();
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        done->set_value();
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    finished.wait();
}
