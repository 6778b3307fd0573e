#include "storage/PictureRows.h"

#include <QBuffer>
#include <QImageWriter>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

quint32 be32(const uchar *at)
{
    return (quint32(at[0]) << 24) | (quint32(at[1]) << 16) | (quint32(at[2]) << 8) | quint32(at[3]);
}

int be16(const uchar *at)
{
    return (at[0] << 8) | at[1];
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

class PngRows final : public PictureRows
{
public:
    ~PngRows() override
    {
        if (m_inflating)
            inflateEnd(&m_zip);
    }

    // Reads the header and every chunk up to the first IDAT.
    bool start(const QByteArray &bytes);
    qint64 workingBytes() const override
    {
        // zlib keeps a 32 KB window and its state (about 10 KB).
        return 2 * (m_rowBytes + 1) + 48 * 1024;
    }
    bool read(QRgb *row) override;

private:
    bool nextData();
    bool unfilter();
    void convert(QRgb *row) const;
    int sample(const uchar *line, qint64 index) const;

    const uchar *m_bytes = nullptr;
    qint64 m_length = 0;
    qint64 m_next = 0; // the chunk after the IDAT being inflated
    int m_depth = 0;
    int m_colourType = 0;
    int m_channels = 0;
    qint64 m_rowBytes = 0;
    int m_step = 0; // bytes from a pixel to the one before it, for the filters
    std::vector<uchar> m_row; // the filter byte, then the row
    std::vector<uchar> m_previous;
    std::array<QRgb, 256> m_palette {};
    bool m_hasKey = false; // tRNS: one colour stands for "transparent"
    std::array<int, 3> m_key {};
    z_stream m_zip {};
    bool m_inflating = false;
    int m_rowsRead = 0;
};

bool PngRows::start(const QByteArray &bytes)
{
    m_bytes = reinterpret_cast<const uchar *>(bytes.constData());
    m_length = bytes.size();
    if (m_length < 33 || std::memcmp(m_bytes, "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) != 0)
        return false;
    const quint32 width = be32(m_bytes + 16);
    const quint32 height = be32(m_bytes + 20);
    m_depth = m_bytes[24];
    m_colourType = m_bytes[25];
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF || m_bytes[26] != 0 || m_bytes[27] != 0
        || m_bytes[28] != 0) // deflate, adaptive filters, not interlaced
        return false;
    switch (m_colourType) {
    case 0:
        m_channels = 1;
        if (m_depth != 1 && m_depth != 2 && m_depth != 4 && m_depth != 8 && m_depth != 16)
            return false;
        break;
    case 3:
        m_channels = 1;
        if (m_depth != 1 && m_depth != 2 && m_depth != 4 && m_depth != 8)
            return false;
        break;
    case 2:
    case 4:
    case 6:
        m_channels = m_colourType == 2 ? 3 : m_colourType == 4 ? 2 : 4;
        if (m_depth != 8 && m_depth != 16)
            return false;
        break;
    default:
        return false;
    }
    m_size = QSize(int(width), int(height));
    m_hasAlpha = m_colourType == 4 || m_colourType == 6;
    m_rowBytes = (qint64(width) * m_channels * m_depth + 7) / 8;
    m_step = std::max(1, m_channels * m_depth / 8);
    m_palette.fill(qRgb(0, 0, 0));

    bool palette = false;
    qint64 at = 33;
    while (at + 12 <= m_length) {
        const qint64 length = be32(m_bytes + at);
        const uchar *type = m_bytes + at + 4;
        const uchar *data = type + 4;
        if (length > m_length - at - 12)
            return false;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            m_next = at;
            return m_colourType != 3 || palette;
        }
        if (std::memcmp(type, "PLTE", 4) == 0) {
            if (length % 3 != 0 || length > 3 * 256)
                return false;
            for (int i = 0; i < length / 3; ++i)
                m_palette[i] = qRgb(data[3 * i], data[3 * i + 1], data[3 * i + 2]);
            palette = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (m_colourType == 3) {
                for (int i = 0; i < std::min<qint64>(length, 256); ++i)
                    m_palette[i] = (m_palette[i] & 0xFFFFFF) | (QRgb(data[i]) << 24);
                m_hasAlpha = true;
            } else if (m_colourType == 0 && length >= 2) {
                m_key = { be16(data), 0, 0 };
                m_hasKey = m_hasAlpha = true;
            } else if (m_colourType == 2 && length >= 6) {
                m_key = { be16(data), be16(data + 2), be16(data + 4) };
                m_hasKey = m_hasAlpha = true;
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return false;
        }
        at += 12 + length;
    }
    return false;
}

// Points zlib at the next IDAT chunk's data. False when the IDATs are over.
bool PngRows::nextData()
{
    while (m_next + 12 <= m_length) {
        const qint64 length = be32(m_bytes + m_next);
        if (length > m_length - m_next - 12 || std::memcmp(m_bytes + m_next + 4, "IDAT", 4) != 0)
            return false;
        m_zip.next_in = const_cast<Bytef *>(m_bytes + m_next + 8);
        m_next += 12 + length;
        // A chunk may be up to 2^31 - 1 bytes; zlib counts in unsigned int.
        m_zip.avail_in = uInt(length);
        if (length > 0)
            return true;
    }
    return false;
}

bool PngRows::read(QRgb *row)
{
    if (m_rowsRead >= m_size.height())
        return false;
    if (!m_inflating) {
        if (inflateInit(&m_zip) != Z_OK)
            return false;
        m_inflating = true;
        m_row.assign(size_t(m_rowBytes + 1), 0);
        m_previous.assign(size_t(m_rowBytes), 0);
    } else {
        std::copy(m_row.begin() + 1, m_row.end(), m_previous.begin());
    }
    // Rows can be longer than zlib's unsigned int counts: filled in pieces.
    qint64 filled = 0;
    const qint64 wanted = m_rowBytes + 1;
    while (filled < wanted) {
        if (m_zip.avail_in == 0 && !nextData())
            return false;
        const uInt piece = uInt(std::min<qint64>(wanted - filled, 1 << 30));
        const uInt input = m_zip.avail_in;
        m_zip.next_out = m_row.data() + filled;
        m_zip.avail_out = piece;
        const int status = inflate(&m_zip, Z_NO_FLUSH);
        filled += piece - m_zip.avail_out;
        if (status == Z_STREAM_END && filled < wanted)
            return false;
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            return false;
        if (m_zip.avail_in == input && m_zip.avail_out == piece && m_zip.avail_in != 0)
            return false; // no way forward
    }
    if (!unfilter())
        return false;
    convert(row);
    ++m_rowsRead;
    return true;
}

bool PngRows::unfilter()
{
    uchar *line = m_row.data() + 1;
    const uchar *up = m_previous.data();
    const qint64 n = m_rowBytes;
    const qint64 step = m_step;
    switch (m_row[0]) {
    case 0:
        break;
    case 1:
        for (qint64 i = step; i < n; ++i)
            line[i] = uchar(line[i] + line[i - step]);
        break;
    case 2:
        for (qint64 i = 0; i < n; ++i)
            line[i] = uchar(line[i] + up[i]);
        break;
    case 3:
        for (qint64 i = 0; i < step && i < n; ++i)
            line[i] = uchar(line[i] + (up[i] >> 1));
        for (qint64 i = step; i < n; ++i)
            line[i] = uchar(line[i] + ((line[i - step] + up[i]) >> 1));
        break;
    case 4:
        for (qint64 i = 0; i < step && i < n; ++i)
            line[i] = uchar(line[i] + up[i]);
        for (qint64 i = step; i < n; ++i) {
            const int a = line[i - step];
            const int b = up[i];
            const int c = up[i - step];
            const int pa = std::abs(b - c);
            const int pb = std::abs(a - c);
            const int pc = std::abs(a + b - 2 * c);
            line[i] = uchar(line[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
        break;
    default:
        return false;
    }
    return true;
}

// Sample `index` of the row at this depth (1, 2, 4, 8 or 16 bits).
int PngRows::sample(const uchar *line, qint64 index) const
{
    switch (m_depth) {
    case 16:
        return be16(line + 2 * index);
    case 8:
        return line[index];
    default: {
        const qint64 bit = index * m_depth;
        const int shift = 8 - m_depth - int(bit % 8);
        return (line[bit / 8] >> shift) & ((1 << m_depth) - 1);
    }
    }
}

void PngRows::convert(QRgb *row) const
{
    const uchar *line = m_row.data() + 1;
    const int width = m_size.width();
    // The common kinds first, a byte a sample.
    if (m_depth == 8 && m_colourType == 2 && !m_hasKey) {
        for (int x = 0; x < width; ++x, line += 3)
            row[x] = qRgb(line[0], line[1], line[2]);
        return;
    }
    if (m_depth == 8 && m_colourType == 6) {
        for (int x = 0; x < width; ++x, line += 4)
            row[x] = qRgba(line[0], line[1], line[2], line[3]);
        return;
    }
    if (m_depth == 8 && m_colourType == 0 && !m_hasKey) {
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(line[x], line[x], line[x]);
        return;
    }
    const auto eight = [this](int value) { return m_depth == 16 ? to8(value) : value; };
    switch (m_colourType) {
    case 0: {
        const int top = (1 << m_depth) - 1;
        for (int x = 0; x < width; ++x) {
            const int v = sample(line, x);
            const int grey = m_depth == 16 ? to8(v) : v * 255 / top;
            row[x] = qRgba(grey, grey, grey, m_hasKey && v == m_key[0] ? 0 : 255);
        }
        break;
    }
    case 2:
        for (int x = 0; x < width; ++x) {
            const int r = sample(line, 3 * x);
            const int g = sample(line, 3 * x + 1);
            const int b = sample(line, 3 * x + 2);
            const bool key = m_hasKey && r == m_key[0] && g == m_key[1] && b == m_key[2];
            row[x] = qRgba(eight(r), eight(g), eight(b), key ? 0 : 255);
        }
        break;
    case 3:
        for (int x = 0; x < width; ++x)
            row[x] = m_palette[size_t(sample(line, x))];
        break;
    case 4:
        for (int x = 0; x < width; ++x) {
            const int grey = eight(sample(line, 2 * x));
            row[x] = qRgba(grey, grey, grey, eight(sample(line, 2 * x + 1)));
        }
        break;
    default:
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(eight(sample(line, 4 * x)), eight(sample(line, 4 * x + 1)), eight(sample(line, 4 * x + 2)),
                           eight(sample(line, 4 * x + 3)));
        break;
    }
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

// ---------------------------------------------------------------- JPEG strips

// Where the parts of a JPEG of Qt's writing lie.
struct JpegParts
{
    qsizetype frame = -1; // the SOF marker
    qsizetype scan = -1; // the SOS marker
    qsizetype data = -1; // the entropy-coded data, after the SOS segment
    qsizetype end = -1; // the EOI marker
    int mcuWidth = 0;
    int mcuHeight = 0;
};

// One baseline frame read in a single scan, as Qt writes by default.
bool partsOf(const QByteArray &jpeg, JpegParts &parts)
{
    const auto *b = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype n = jpeg.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[n - 2] != 0xFF || b[n - 1] != 0xD9)
        return false;
    qsizetype at = 2;
    while (at + 4 <= n && b[at] == 0xFF) {
        const int marker = b[at + 1];
        const int length = be16(b + at + 2);
        if (length < 2 || at + 2 + length > n)
            return false;
        if (marker == 0xC0) {
            const int components = length >= 8 ? b[at + 9] : 0;
            if (components < 1 || length < 8 + 3 * components)
                return false;
            int h = 1;
            int v = 1;
            for (int c = 0; c < components; ++c) {
                h = std::max(h, b[at + 11 + 3 * c] >> 4);
                v = std::max(v, b[at + 11 + 3 * c] & 15);
            }
            parts.frame = at;
            parts.mcuWidth = 8 * h;
            parts.mcuHeight = 8 * v;
        } else if ((marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
                   || marker == 0xDD) {
            return false; // another kind of frame, or restarts of its own
        } else if (marker == 0xDA) {
            parts.scan = at;
            parts.data = at + 2 + length;
            parts.end = n - 2;
            return parts.frame >= 0;
        }
        at += 2 + length;
    }
    return false;
}

QByteArray jpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

// The headers of a strip with its height blanked: every strip must have the
// same tables for their data to join into one picture.
QByteArray headersWithoutHeight(const QByteArray &jpeg, const JpegParts &parts)
{
    QByteArray headers = jpeg.left(parts.data);
    headers[parts.frame + 5] = 0;
    headers[parts.frame + 6] = 0;
    return headers;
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

QByteArray PictureRows::jpeg()
{
    const int width = m_size.width();
    const int height = m_size.height();
    if (width > 0xFFFF || height > 0xFFFF)
        return QByteArray(); // beyond what a JPEG can hold
    const QImage::Format format = m_hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // Strips as tall as whole rows of blocks (16 pixels at most), each
    // encoded by itself from the start of a restart interval: joined with
    // restart markers, their data make one picture, as if encoded whole.
    const qint64 blocksAcross = (width + 15) / 16;
    const int stripHeight = blocksAcross * 4 <= 0xFFFF ? 64 : 16;
    QByteArray out;
    QByteArray firstHeaders;
    int interval = 0;
    for (int top = 0, strip = 0; top < height; top += stripHeight, ++strip) {
        QImage part(width, std::min(stripHeight, height - top), format);
        if (part.isNull())
            return QByteArray();
        for (int y = 0; y < part.height(); ++y) {
            if (!read(reinterpret_cast<QRgb *>(part.scanLine(y))))
                return QByteArray();
        }
        const QByteArray encoded = jpegOf(onWhite(std::move(part)));
        JpegParts parts;
        if (!partsOf(encoded, parts))
            return QByteArray();
        if (strip == 0) {
            if (stripHeight % parts.mcuHeight != 0)
                return QByteArray();
            const qint64 mcus = (width + parts.mcuWidth - 1) / parts.mcuWidth * (stripHeight / parts.mcuHeight);
            if (mcus > 0xFFFF)
                return QByteArray();
            interval = int(mcus);
            firstHeaders = headersWithoutHeight(encoded, parts);
            QByteArray headers = encoded.left(parts.data);
            headers[parts.frame + 5] = char(height >> 8);
            headers[parts.frame + 6] = char(height);
            const char restart[] = { char(0xFF), char(0xDD), 0, 4, char(interval >> 8), char(interval) };
            headers.insert(parts.scan, restart, sizeof restart);
            out = headers;
        } else {
            if (headersWithoutHeight(encoded, parts) != firstHeaders)
                return QByteArray();
            out.append(char(0xFF)).append(char(0xD0 + (strip - 1) % 8));
        }
        out.append(encoded.constData() + parts.data, parts.end - parts.data);
    }
    if (out.isEmpty())
        return QByteArray();
    out.append(char(0xFF)).append(char(0xD9));
    return out;
}
