/*
 * encode() writes the header and then each row's pixel bytes; decode() checks magic, sizes and
 * total length before copying rows back; pixmap() loads one resource by name and scale.
 */
#include "desktop/Prerendered.h"

#include <QResource>

#include <cstdint>
#include <cstring>

namespace Prerendered {
namespace {
constexpr char kMagic[4] = { 'V', 'L', 'B', 'R' };
// Four magic bytes plus two 32-bit sizes.
constexpr int kHeader = 12;
constexpr int kLargest = 16384;
} // namespace

QByteArray encode(const QImage &picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t dims[2] = { std::uint32_t(pixels.width()), std::uint32_t(pixels.height()) };
    QByteArray bytes(kMagic, sizeof kMagic);
    bytes.append(reinterpret_cast<const char *>(dims), sizeof dims);
    // Only width times 4 bytes per row are kept, leaving out any padding a scanline carries.
    for (int y = 0; y < pixels.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(pixels.constScanLine(y)), pixels.width() * 4);
    return bytes;
}

QImage decode(const QByteArray &bytes)
{
    if (bytes.size() < kHeader || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
        return {};
    std::uint32_t dims[2];
    std::memcpy(dims, bytes.constData() + sizeof kMagic, sizeof dims);
    // The length is checked in 64 bits, so even 16384 by 16384 (1073741824 pixel bytes plus 12)
    // cannot overflow; an exact match rejects short or trailing data.
    if (dims[0] == 0 || dims[1] == 0 || dims[0] > kLargest || dims[1] > kLargest
        || qint64(bytes.size()) != kHeader + qint64(dims[0]) * dims[1] * 4)
        return {};
    QImage picture { int(dims[0]), int(dims[1]), QImage::Format_ARGB32_Premultiplied };
    if (picture.isNull())
        return {};
    const qsizetype row = qsizetype(dims[0]) * 4;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.scanLine(y), bytes.constData() + kHeader + y * row, row);
    return picture;
}

QPixmap pixmap(const QString &name, qreal devicePixelRatio)
{
    // Any ratio above 1 takes the 2x picture: 1.25 and 3 both give 2.
    const int scale = devicePixelRatio > 1 ? 2 : 1;
    QResource resource(QStringLiteral(":/prerendered/%1_%2x.raw").arg(name).arg(scale));
    // Data shorter than the 12-byte header, as from a missing resource, gives a null image.
    QImage picture = decode(resource.uncompressedData());
    picture.setDevicePixelRatio(scale);
    return QPixmap::fromImage(std::move(picture));
}

} // namespace Prerendered
