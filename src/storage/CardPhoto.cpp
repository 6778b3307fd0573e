#include "storage/CardPhoto.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

CardPhoto::CardPhoto(const QImage &image)
    : m_image(image)
{
}

std::optional<CardPhoto> CardPhoto::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    file.close();

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    CardPhoto photo;
    if (!reader.read(&photo.m_image) || photo.m_image.isNull())
        return std::nullopt;
    if (format == "jpeg" || format == "jpg")
        photo.m_jpeg = bytes;
    return photo;
}

bool CardPhoto::saveJpeg(const QString &path) const
{
    if (m_image.isNull())
        return false;
    QByteArray bytes = m_jpeg;
    if (bytes.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        if (!writer.write(m_image))
            return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
