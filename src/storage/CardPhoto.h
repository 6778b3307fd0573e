#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "storage/PictureReader.h"

#include <functional>
#include <optional>

// A card's picture. A picture read from a file keeps that file's bytes and
// is decoded only when, and at the size, it is needed: a 24-megapixel photo
// shown in a 308-pixel square is decoded at about that size. When the bytes
// are a JPEG, storing the picture writes them as they are instead of encoding
// it once more (JPEG loses a little on every encoding). Any other picture is
// encoded as JPEG when it is stored, a strip of rows at a time straight into
// the file when it is read by rows (a scan too large to decode whole keeps
// its full size). Files are read through PictureReader:
// pictures are decoded within its budget and turned as the camera was held.
class CardPhoto
{
public:
    CardPhoto() = default;
    // A picture of the program's own making or a changed one: no file bytes.
    explicit CardPhoto(const QImage &image);

    // Reads a picture file of a format the program decodes. Nothing when the
    // file cannot be read, its header names no picture or the picture would
    // pass the memory budget. With `folder`, a link must stay inside it.
    static std::optional<CardPhoto> fromFile(const QString &path, const QString &folder = QString());

    // The whole picture at its own pixel size (decoded from the file's bytes
    // on each call when it came from a file).
    QImage image() const;
    // The picture fitted into `bound`, proportions kept, never enlarged:
    // decoded straight at that size where the format allows. Null when the
    // bytes do not decode, or when `stop` says during a long decode (a
    // picture read by rows) that it is no longer wanted.
    QImage scaledToFit(const QSize &bound, const std::function<bool()> &stop = {}) const;
    QSize size() const { return m_size; }
    bool isNull() const { return m_size.isEmpty(); }
    // True when the picture still has to be decoded from a file's bytes.
    bool hasFileBytes() const { return !m_bytes.isEmpty(); }
    // The JPEG bytes the picture was read from, empty when it has none.
    QByteArray jpegBytes() const;

    // Writes the picture as a JPEG file, replacing the file there only once
    // the new one is complete. False on any failure.
    bool saveJpeg(const QString &path) const;

    // A copy under a name of the user's choice, in the format its extension
    // names (a file's bytes are written unchanged under their own format's
    // extension: a JPEG as ".jpg"/".jpeg", a PNG as ".png", a BMP as ".bmp").
    enum class Copy { Written, NoSuchFormat, Failed };
    Copy saveCopy(const QString &path) const;

private:
    bool writeFile(const QString &path, const QByteArray &bytes) const;
    // A picture read by rows, encoded straight into the file as it is read.
    bool writeByRows(const QString &path) const;

    QImage m_image;
    QByteArray m_bytes;
    PictureReader::Header m_header;
    QSize m_size;
};
