#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// A card's picture. When it was decoded from a JPEG file and has not changed
// since, it keeps that file's bytes, so storing it again writes them as they
// are instead of encoding the picture once more (JPEG loses a little on every
// encoding). Any other picture is encoded as JPEG when it is stored.
class CardPhoto
{
public:
    CardPhoto() = default;
    // A picture of the program's own making or a changed one: no file bytes.
    explicit CardPhoto(const QImage &image);

    // Decodes a picture file of any format the program reads; keeps the file's
    // bytes when it is a JPEG. Nothing when the file cannot be read or decoded.
    static std::optional<CardPhoto> fromFile(const QString &path);

    const QImage &image() const { return m_image; }
    bool isNull() const { return m_image.isNull(); }
    // The JPEG bytes the picture was decoded from, empty when it has none.
    const QByteArray &jpegBytes() const { return m_jpeg; }

    // Writes the picture as a JPEG file, replacing the file there only once
    // the new one is complete. False on any failure.
    bool saveJpeg(const QString &path) const;

private:
    QImage m_image;
    QByteArray m_jpeg;
};
