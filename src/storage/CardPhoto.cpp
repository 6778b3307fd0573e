#include "storage/CardPhoto.h"

#include "storage/CommitWhole.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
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

std::optional<CardPhoto> CardPhoto::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    CardPhoto photo;
    photo.m_bytes = file.readAll();
    file.close();

    // Only the header is read here; the pixels wait until they are shown.
    QBuffer buffer(&photo.m_bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    photo.m_format = reader.format();
    photo.m_size = reader.size();
    if (photo.m_format.isEmpty() || photo.m_size.isEmpty())
        return std::nullopt;
    return photo;
}

QImage CardPhoto::image() const
{
    if (m_bytes.isEmpty())
        return m_image;
    return scaledToFit(m_size);
}

QImage CardPhoto::scaledToFit(const QSize &bound) const
{
    if (isNull() || bound.isEmpty())
        return QImage();
    QSize target = m_size;
    if (target.width() > bound.width() || target.height() > bound.height())
        target.scale(bound, Qt::KeepAspectRatio);
    target = target.expandedTo(QSize(1, 1));
    if (m_bytes.isEmpty()) {
        if (target == m_size)
            return m_image;
        return m_image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QByteArray bytes = m_bytes; // shared, not copied: a reader needs its own buffer
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_format);
    if (target != m_size)
        reader.setScaledSize(target); // a JPEG is then decoded at 1/2, 1/4 or 1/8
    QImage out;
    if (!reader.read(&out))
        return QImage();
    return out;
}

QByteArray CardPhoto::jpegBytes() const
{
    return isJpegFormat(m_format) ? m_bytes : QByteArray();
}

bool CardPhoto::writeFile(const QString &path, const QByteArray &bytes) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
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
    QByteArray bytes = jpegBytes();
    if (bytes.isEmpty())
        bytes = encoded(image(), "jpeg");
    return !bytes.isEmpty() && writeFile(path, bytes);
}

CardPhoto::Copy CardPhoto::saveCopy(const QString &path) const
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
        return Copy::NoSuchFormat;
    if (isNull())
        return Copy::Failed;
    if (isJpegFormat(suffix))
        return saveJpeg(path) ? Copy::Written : Copy::Failed;
    const QByteArray bytes = encoded(image(), suffix);
    return !bytes.isEmpty() && writeFile(path, bytes) ? Copy::Written : Copy::Failed;
}
