#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

class QIODevice;

// A PNG or BMP read one row at a time, top to bottom, so that a scan of an
// album page (10,000 x 14,000 pixels, 560 MB once whole) is shown, printed
// and stored holding a few rows at once. A PNG's rows come from libspng's
// progressive decoder, within limits on the picture's sides and on what its
// other chunks may keep; one whose chunk checksums (CRC) or data checksum
// (zlib's Adler-32) are wrong gives no picture. A BMP's rows are taken from
// the bytes. Interlaced PNGs, compressed BMPs and BMPs with colour masks are
// not read here (open() gives nothing): they are decoded whole, when that
// fits.
class PictureRows
{
public:
    virtual ~PictureRows() = default;

    // The rows of the picture in `bytes`, which must outlive the reader.
    // Only the header is read here. Nothing when the bytes are not a picture
    // of a kind read by rows.
    static std::unique_ptr<PictureRows> open(const QByteArray &bytes);

    QSize size() const { return m_size; }
    // True when some pixel may be less than opaque.
    bool hasAlpha() const { return m_hasAlpha; }
    // The bytes held while reading, besides the caller's row.
    virtual qint64 workingBytes() const = 0;

    // The next row: size().width() colours, not premultiplied. False when the
    // data ends early or is damaged; the picture is then unusable.
    virtual bool read(QRgb *row) = 0;

    // The picture shrunk to `target` (no larger than size()), each pixel the
    // average of the area it covers; the picture as it is at its own size.
    // Null when a row cannot be read, or when `stop`, asked every 64 rows,
    // says the picture is no longer wanted.
    QImage shrunk(const QSize &target, const std::function<bool()> &stop = {});

    // A picture with transparent parts laid on white, in place: a card's
    // photo is the same stored as JPEG, on screen, on paper and in the slide
    // show, whatever shows through it.
    static QImage onWhite(QImage image);

    // The picture written into `device` as one JPEG (JpegWriter), transparent
    // parts laid on white, fed a strip of rows at a time as they are read.
    // False when a row cannot be read, the picture is too large for a JPEG
    // or the device takes no more.
    bool writeJpeg(QIODevice &device);

    // What averaging down to `target` holds besides the reader and the picture.
    static qint64 shrinkingBytes(const QSize &size, const QSize &target);

protected:
    QSize m_size;
    bool m_hasAlpha = false;
};
