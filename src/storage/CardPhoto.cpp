/*
 * A photo of a card, held in one of two forms: a decoded QImage given to the constructor, or a
 * file's bytes with a parsed header whose pixels are decoded only when needed. image() and
 * scaledToFit() choose between the forms by whether m_bytes is empty. When saving, the original
 * JPEG bytes are reused when the source was JPEG, the photo is written row by row when the header
 * says byRows, and otherwise it is encoded. Every write goes through QSaveFile and commitWhole,
 * and the slow steps run inside PictureReader::runWhileServing.
 */
#include "storage/CardPhoto.h"

#include "storage/CommitWhole.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace {

bool isJpegFormat(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg";
}

QByteArray encoded(const QImage &image, const QByteArray &format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // On failure the result is an empty array, which callers take as failure.
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

} // namespace

CardPhoto::CardPhoto(const QImage &image)
    : m_image(image)
    , m_size(image.size())
{
}

std::optional<CardPhoto> CardPhoto::fromFile(const QString &path, const QString &folder)
{
    // A scan of an album page may be hundreds of megabytes, read in a good
    // part of a second.
    std::optional<QByteArray> bytes;
    PictureReader::runWhileServing([&] { bytes = PictureReader::readFile(path, folder); }, PictureReader::filePool());
    if (!bytes)
        return std::nullopt;
    // Only the header is read here; the pixels wait until they are shown.
    const std::optional<PictureReader::Header> header = PictureReader::header(*bytes);
    if (!header)
        return std::nullopt;
    CardPhoto photo;
    photo.m_bytes = std::move(*bytes);
    photo.m_header = *header;
    // The size comes from the header's shown field, with no pixels decoded.
    photo.m_size = header->shown;
    return photo;
}

QImage CardPhoto::image() const
{
    // Empty bytes mean the photo was built from a QImage.
    if (m_bytes.isEmpty())
        return m_image;
    return scaledToFit(m_size);
}

QImage CardPhoto::scaledToFit(const QSize &bound, const std::function<bool()> &stop) const
{
    if (isNull() || bound.isEmpty())
        return QImage();
    // Only a larger photo shrinks: 4000x3000 in 800x800 gives 800x600, while 300x200 stays as it
    // is. expandedTo keeps both sides at least 1 pixel.
    QSize target = m_size;
    if (target.width() > bound.width() || target.height() > bound.height())
        target.scale(bound, Qt::KeepAspectRatio);
    target = target.expandedTo(QSize(1, 1));
    if (m_bytes.isEmpty()) {
        if (target == m_size)
            return m_image;
        return m_image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImage image;
    PictureReader::runWhileServing([&] { image = PictureReader::decode(m_bytes, m_header, bound, stop); });
    return image;
}

QByteArray CardPhoto::jpegBytes() const
{
    // Empty unless the source was JPEG, so saveJpeg then encodes instead.
    return isJpegFormat(m_header.format) ? m_bytes : QByteArray();
}

bool CardPhoto::writeFile(const QString &path, const QByteArray &bytes) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels the save so the old file at path stays in place.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return commitWhole(file);
}

bool CardPhoto::saveJpeg(const QString &path) const
{
    if (isNull())
        return false;
    // Encoding a large picture, and writing a file the disk must hold before
    // it takes the old one's place, take longer than a window may wait.
    bool written = false;
    PictureReader::runWhileServing([&] {
        if (m_header.byRows) {
            written = writeByRows(path);
            return;
        }
        QByteArray bytes = jpegBytes();
        if (bytes.isEmpty())
            bytes = encoded(image(), "jpeg");
        written = !bytes.isEmpty() && writeFile(path, bytes);
    });
    return written;
}

bool CardPhoto::writeByRows(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!PictureReader::jpegByRows(m_bytes, m_header, file)) {
        file.cancelWriting();
        return false;
    }
    return commitWhole(file);
}

CardPhoto::Copy CardPhoto::saveCopy(const QString &path) const
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    // Checked before isNull, so an unknown suffix reports NoSuchFormat even for a null photo.
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
        return Copy::NoSuchFormat;
    if (isNull())
        return Copy::Failed;
    bool written = false;
    PictureReader::runWhileServing([&] {
        if (isJpegFormat(suffix)) {
            written = saveJpeg(path);
        } else if (!m_bytes.isEmpty() && suffix == m_header.format) {
            written = writeFile(path, m_bytes);
        } else {
            const QByteArray bytes = encoded(image(), suffix);
            written = !bytes.isEmpty() && writeFile(path, bytes);
        }
    });
    return written ? Copy::Written : Copy::Failed;
}
