#include "storage/PictureRows.h"

#include "storage/JpegWriter.h"
#include "storage/PictureLimits.h"

#include <spng.h>
#include <zlib.h>

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

quint32 be32(const uchar *at)
{
    return (quint32(at[0]) << 24) | (quint32(at[1]) << 16) | (quint32(at[2]) << 8) | quint32(at[3]);
}

quint32 le32(const uchar *at)
{
    return quint32(at[0]) | (quint32(at[1]) << 8) | (quint32(at[2]) << 16) | (quint32(at[3]) << 24);
}

int le16(const uchar *at)
{
    return at[0] | (at[1] << 8);
}

// 16 bits to 8, rounded as Qt rounds them.
int to8(int value)
{
    return (value * 255 + 32767) / 65535;
}

// ---------------------------------------------------------------- PNG

// What a PNG's chunks besides the pixels may make libspng keep: texts, EXIF,
// suggested palettes, each inflated no larger than the first, all of them
// together no larger than the second. A PNG asking more is refused.
constexpr size_t kPngChunkBytes = 8 << 20;
constexpr size_t kPngChunksKept = 16 << 20;
// What zlib keeps to inflate: its 32 KB window and its state.
constexpr qint64 kInflatingBytes = 48 * 1024;

struct SpngFree
{
    void operator()(spng_ctx *png) const { spng_ctx_free(png); }
};

class PngRows final : public PictureRows
{
public:
    // Reads the header and every chunk up to the first IDAT.
    bool start(const QByteArray &bytes);
    qint64 workingBytes() const override
    {
        // libspng's two scanlines (with its margin of 32 bytes), the wide
        // row of a 16-bit picture, the chunks it may keep, and two inflaters:
        // its own and the one that checks the data once read.
        return 2 * (m_scanlineBytes + 32) + (m_depth == 16 ? qint64(m_size.width()) * 8 : 0) + qint64(kPngChunksKept)
            + 2 * kInflatingBytes + qint64(m_sink.size());
    }
    bool read(QRgb *row) override;

private:
    bool dataIsWhole();

    std::unique_ptr<spng_ctx, SpngFree> m_png;
    const uchar *m_bytes = nullptr;
    qint64 m_length = 0;
    int m_depth = 0;
    qint64 m_scanlineBytes = 0; // a row as stored, its filter byte first
    bool m_decoding = false;
    std::vector<quint16> m_wide; // a row of 16-bit samples, red, green, blue, alpha
    std::array<Bytef, 16 * 1024> m_sink {};
    int m_rowsRead = 0;
};

bool PngRows::start(const QByteArray &bytes)
{
    m_bytes = reinterpret_cast<const uchar *>(bytes.constData());
    m_length = bytes.size();
    m_png.reset(spng_ctx_new(0));
    if (!m_png)
        return false;
    spng_ctx *png = m_png.get();
    // No side longer than the most pixels read by rows; a damaged critical
    // chunk refuses the file, a damaged ancillary one (a text, a gamma) is
    // left out, as libpng does.
    const auto side = uint32_t(std::min<qint64>(PictureLimits::kMaxRowsPixels, 0x7FFFFFFF));
    if (spng_set_image_limits(png, side, side) != 0 || spng_set_chunk_limits(png, kPngChunkBytes, kPngChunksKept) != 0
        || spng_set_crc_action(png, SPNG_CRC_ERROR, SPNG_CRC_DISCARD) != 0
        || spng_set_png_buffer(png, bytes.constData(), size_t(bytes.size())) != 0)
        return false;
    spng_ihdr header {};
    if (spng_get_ihdr(png, &header) != 0 || header.interlace_method != SPNG_INTERLACE_NONE)
        return false;
    // Asking for tRNS reads every chunk before the data.
    spng_trns transparency {};
    const int trns = spng_get_trns(png, &transparency);
    if (trns != 0 && trns != SPNG_ECHUNKAVAIL)
        return false;
    m_size = QSize(int(header.width), int(header.height));
    m_depth = header.bit_depth;
    m_hasAlpha = trns == 0 || header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA
        || header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    const int channels = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR ? 3
        : header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA          ? 2
        : header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA          ? 4
                                                                        : 1;
    m_scanlineBytes = (qint64(header.width) * channels * m_depth + 7) / 8 + 1;
    return true;
}

bool PngRows::read(QRgb *row)
{
    if (m_rowsRead >= m_size.height())
        return false;
    spng_ctx *png = m_png.get();
    const int width = m_size.width();
    if (!m_decoding) {
        // 8 bits a sample straight into the row; 16 through a wide row,
        // rounded to 8 as Qt rounds them (libspng would cut).
        const int format = m_depth == 16 ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
        if (spng_decode_image(png, nullptr, 0, format, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0)
            return false;
        if (m_depth == 16)
            m_wide.resize(size_t(width) * 4);
        m_decoding = true;
    }
    int status = 0;
    if (m_depth == 16) {
        status = spng_decode_row(png, m_wide.data(), m_wide.size() * sizeof(quint16));
        if (status == 0 || status == SPNG_EOI) {
            const quint16 *p = m_wide.data();
            for (int x = 0; x < width; ++x, p += 4)
                row[x] = qRgba(to8(p[0]), to8(p[1]), to8(p[2]), to8(p[3]));
        }
    } else {
        status = spng_decode_row(png, row, size_t(width) * 4);
        if (status == 0 || status == SPNG_EOI) {
            // Red, green, blue and alpha a byte each, made colours in place.
            const auto *bytes = reinterpret_cast<const uchar *>(row);
            for (int x = 0; x < width; ++x, bytes += 4)
                row[x] = qRgba(bytes[0], bytes[1], bytes[2], bytes[3]);
        }
    }
    ++m_rowsRead;
    if (m_rowsRead < m_size.height())
        return status == 0;
    return status == SPNG_EOI && dataIsWhole();
}

// Once the last row is read: the checksums libspng has not checked. It
// checks each chunk's CRC as it moves on to the next chunk, so not the last
// IDAT's, and zlib checks the data's Adler-32 only on reaching the end of
// the stream, which the last row need not take it to (the checksum may lie
// in a chunk of its own). The data is inflated once more, into a small
// buffer, up to its end.
bool PngRows::dataIsWhole()
{
    z_stream zip {};
    if (inflateInit(&zip) != Z_OK)
        return false;
    int status = Z_OK;
    bool data = false;
    qint64 at = 8;
    while (at + 12 <= m_length) {
        const qint64 length = be32(m_bytes + at);
        const uchar *type = m_bytes + at + 4;
        if (length > m_length - at - 12)
            break;
        if (std::memcmp(type, "IDAT", 4) != 0) {
            if (data)
                break;
            at += 12 + length;
            continue;
        }
        data = true;
        // A chunk is at most 2^31 - 1 bytes: it fits zlib's unsigned int.
        if (crc32(0, type, uInt(4 + length)) != be32(type + 4 + length)) {
            status = Z_DATA_ERROR;
            break;
        }
        zip.next_in = const_cast<Bytef *>(type + 4);
        zip.avail_in = uInt(length);
        while (status == Z_OK && zip.avail_in > 0) {
            zip.next_out = m_sink.data();
            zip.avail_out = uInt(m_sink.size());
            status = inflate(&zip, Z_NO_FLUSH);
        }
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        at += 12 + length;
    }
    inflateEnd(&zip);
    return status == Z_STREAM_END;
}

// ---------------------------------------------------------------- BMP

// Uncompressed BMPs of 24 or 32 bits a pixel with the plain 40-byte header:
// the rows are in the bytes already, bottom row first unless the height is
// negative. The fourth byte of a 32-bit pixel is not alpha in such a file.
class BmpRows final : public PictureRows
{
public:
    bool start(const QByteArray &bytes);
    qint64 workingBytes() const override { return 0; }
    bool read(QRgb *row) override;

private:
    const uchar *m_bytes = nullptr;
    qint64 m_length = 0;
    qint64 m_pixels = 0;
    qint64 m_stride = 0;
    int m_bytesPerPixel = 0;
    bool m_topDown = false;
    int m_rowsRead = 0;
};

bool BmpRows::start(const QByteArray &bytes)
{
    m_bytes = reinterpret_cast<const uchar *>(bytes.constData());
    m_length = bytes.size();
    if (m_length < 54 || m_bytes[0] != 'B' || m_bytes[1] != 'M' || le32(m_bytes + 14) != 40)
        return false;
    const qint32 width = qint32(le32(m_bytes + 18));
    const qint32 height = qint32(le32(m_bytes + 22));
    const int bits = le16(m_bytes + 28);
    if (width <= 0 || height == 0 || height == INT32_MIN || le16(m_bytes + 26) != 1 || le32(m_bytes + 30) != 0
        || (bits != 24 && bits != 32))
        return false;
    m_topDown = height < 0;
    m_size = QSize(width, m_topDown ? -height : height);
    m_bytesPerPixel = bits / 8;
    m_stride = (qint64(width) * bits + 31) / 32 * 4;
    m_pixels = le32(m_bytes + 10);
    return m_pixels >= 54;
}

bool BmpRows::read(QRgb *row)
{
    if (m_rowsRead >= m_size.height())
        return false;
    const int stored = m_topDown ? m_rowsRead : m_size.height() - 1 - m_rowsRead;
    const qint64 at = m_pixels + stored * m_stride;
    if (at + qint64(m_size.width()) * m_bytesPerPixel > m_length)
        return false;
    const uchar *p = m_bytes + at;
    for (int x = 0; x < m_size.width(); ++x, p += m_bytesPerPixel)
        row[x] = qRgb(p[2], p[1], p[0]);
    ++m_rowsRead;
    return true;
}

} // namespace

std::unique_ptr<PictureRows> PictureRows::open(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG")) {
        auto rows = std::make_unique<PngRows>();
        if (rows->start(bytes))
            return rows;
    } else if (bytes.startsWith("BM")) {
        auto rows = std::make_unique<BmpRows>();
        if (rows->start(bytes))
            return rows;
    }
    return nullptr;
}

qint64 PictureRows::shrinkingBytes(const QSize &size, const QSize &target)
{
    // A row of colours, where each column goes, and four sums a column.
    return qint64(size.width()) * 8 + qint64(target.width()) * 4 * 8;
}

QImage PictureRows::shrunk(const QSize &target, const std::function<bool()> &stop)
{
    const auto stopped = [&stop](int y) { return stop && y % 64 == 0 && stop(); };
    const int width = m_size.width();
    const int height = m_size.height();
    if (target.isEmpty() || target.width() > width || target.height() > height)
        return QImage();
    if (target == m_size) {
        QImage image(m_size, m_hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull())
            return QImage();
        for (int y = 0; y < height; ++y) {
            if (stopped(y) || !read(reinterpret_cast<QRgb *>(image.scanLine(y))))
                return QImage();
        }
        return image;
    }
    QImage image(target, m_hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    const int columns = target.width();
    std::vector<QRgb> row(static_cast<size_t>(width));
    std::vector<int> column; // the target column of each source column
    std::vector<int> across(size_t(columns), 0); // source columns a target column covers
    std::vector<quint64> sums(size_t(columns) * 4, 0);
    int down = 0; // source rows summed into the target row
    for (int y = 0; y < height; ++y) {
        if (stopped(y) || !read(row.data()))
            return QImage();
        // Mapped once the first row is there: a file whose data ends early
        // costs nothing more, however wide its header says it is.
        if (column.empty()) {
            column.resize(size_t(width));
            for (int x = 0; x < width; ++x) {
                column[size_t(x)] = int(qint64(x) * columns / width);
                ++across[size_t(column[size_t(x)])];
            }
        }
        if (m_hasAlpha) {
            for (int x = 0; x < width; ++x) {
                const QRgb p = row[size_t(x)];
                const quint32 a = qAlpha(p);
                quint64 *s = &sums[size_t(column[size_t(x)]) * 4];
                s[0] += qRed(p) * a;
                s[1] += qGreen(p) * a;
                s[2] += qBlue(p) * a;
                s[3] += a;
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const QRgb p = row[size_t(x)];
                quint64 *s = &sums[size_t(column[size_t(x)]) * 4];
                s[0] += qRed(p);
                s[1] += qGreen(p);
                s[2] += qBlue(p);
            }
        }
        ++down;
        const int line = int(qint64(y) * target.height() / height);
        if (y + 1 < height && int(qint64(y + 1) * target.height() / height) == line)
            continue;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(line));
        for (int t = 0; t < columns; ++t) {
            quint64 *s = &sums[size_t(t) * 4];
            const quint64 count = quint64(across[size_t(t)]) * quint64(down);
            // Premultiplied: each colour weighed by its alpha, out of 255.
            const quint64 scale = m_hasAlpha ? count * 255 : count;
            const auto mean = [&](quint64 sum) { return int((sum + scale / 2) / scale); };
            out[t] = qRgba(mean(s[0]), mean(s[1]), mean(s[2]), m_hasAlpha ? int((s[3] + count / 2) / count) : 255);
            s[0] = s[1] = s[2] = s[3] = 0;
        }
        down = 0;
    }
    return image;
}

QImage PictureRows::onWhite(QImage image)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return image;
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto *pixel = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Premultiplied: what the picture adds, plus white where it is
            // transparent.
            const int white = 255 - qAlpha(pixel[x]);
            pixel[x] = qRgb(qRed(pixel[x]) + white, qGreen(pixel[x]) + white, qBlue(pixel[x]) + white);
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

bool PictureRows::writeJpeg(QIODevice &device)
{
    const int width = m_size.width();
    const int height = m_size.height();
    JpegWriter jpeg(device);
    if (!jpeg.start(m_size))
        return false;
    // A row of blocks at a time (16 rows), each laid on white as it comes.
    const int stripHeight = 16;
    QImage strip(width, stripHeight, m_hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    std::vector<uchar> rgb(size_t(width) * 3 * stripHeight);
    if (strip.isNull())
        return false;
    for (int top = 0; top < height; top += stripHeight) {
        const int rows = std::min(stripHeight, height - top);
        for (int y = 0; y < rows; ++y) {
            if (!read(reinterpret_cast<QRgb *>(strip.scanLine(y))))
                return false;
        }
        const QImage flat = onWhite(strip);
        uchar *out = rgb.data();
        for (int y = 0; y < rows; ++y) {
            const auto *pixel = reinterpret_cast<const QRgb *>(flat.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                *out++ = uchar(qRed(pixel[x]));
                *out++ = uchar(qGreen(pixel[x]));
                *out++ = uchar(qBlue(pixel[x]));
            }
        }
        if (!jpeg.write(rgb.data(), rows))
            return false;
    }
    return jpeg.finish();
}
