#pragma once

#include "storage/PictureLimits.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;
class QThreadPool;

// The one way the program reads a picture file, wherever a photo is shown,
// printed or stored.
//
// - Only regular files are read (never a FIFO, a device or a socket, which
//   could block or never end), and none larger than kMaxFileBytes (a JPEG)
//   or kMaxRowsFileBytes (a PNG or BMP).
// - Only JPEG, PNG and BMP, told by their first bytes whatever the file's
//   name: no format that can pull in other files (SVG) or run a script.
// - The header is read first. A picture whose decoding would take more than
//   kBudgetBytes (the pixels, and for a progressive JPEG libjpeg's buffer of
//   the whole picture's coefficients) is refused before any pixel is read:
//   a 1.5 KB file claiming 20,000 x 20,000 pixels costs nothing.
// - Pixels are decoded at the size they are shown or printed, with the
//   camera's orientation (EXIF) applied. PNGs and BMPs are read a row at a
//   time where they can be (PictureRows), averaged down as they come: a
//   scan far larger than the budget once whole is shown, printed and stored.
//
// Decoding runs on the program's own pool of one thread (pool()), never on
// Qt's global pool, which Qt's own painting waits on.
class PictureReader
{
public:
    // The limits every read holds (PictureLimits).
    static constexpr qint64 kBudgetBytes = PictureLimits::kBudgetBytes;
    static constexpr qint64 kMaxFileBytes = PictureLimits::kMaxFileBytes;
    static constexpr qint64 kMaxRowsFileBytes = PictureLimits::kMaxRowsFileBytes;
    static constexpr qint64 kMaxRowsPixels = PictureLimits::kMaxRowsPixels;

    struct Header
    {
        QByteArray format; // "jpeg", "png" or "bmp"
        QSize stored; // pixels as stored in the file
        QSize shown; // pixels once the orientation is applied
        QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone;
        qint64 pixelBytes = 0; // bytes a pixel takes once decoded
        qint64 coefficientBytes = 0; // a JPEG read in several scans keeps all its coefficients
        bool decodesScaled = false; // JPEG: decoded straight at 1/2, 1/4 or 1/8
        bool byRows = false; // PNG or BMP read a row at a time (PictureRows)
        qint64 rowsBytes = 0; // what reading by rows holds
    };

    // The file's bytes; nothing when it is not a regular file, is larger
    // than its format's cap or cannot be read. With `folder`, a link must lead
    // to a file inside that folder.
    static std::optional<QByteArray> readFile(const QString &path, const QString &folder = QString());

    // The header of the bytes; nothing when they are no picture of an
    // allowed format or their decoding would pass the budget.
    static std::optional<Header> header(const QByteArray &bytes);

    // The picture fitted into `bound` (proportions kept, never enlarged),
    // oriented as the camera was held. Null when it does not decode or would
    // pass the budget.
    static QImage decode(const QByteArray &bytes, const Header &header, const QSize &bound,
                         const std::function<bool()> &stop = {});

    // The bytes decoding `header` at `bound` takes at most.
    static qint64 decodingCost(const Header &header, const QSize &bound);

    // A picture read by rows written into `device` as a JPEG at its full
    // size, encoded a strip at a time as the rows are read; false when it is
    // not read by rows, does not decode or the device takes no more.
    static bool jpegByRows(const QByteArray &bytes, const Header &header, QIODevice &device);
    // The same JPEG as bytes; empty on any failure.
    static QByteArray jpegByRows(const QByteArray &bytes, const Header &header);

    // The program's own decoding thread.
    static QThreadPool &pool();
    // The thread that reads picture files, so that a read never waits behind
    // a long decode.
    static QThreadPool &filePool();

    // Runs `work` on the decoding thread (or on `thread`). Called on the
    // windows' thread, that thread meanwhile keeps painting and serving its
    // timers (the user's keys and clicks wait until the work is done):
    // reading a large scan, decoding a large picture for the print or
    // encoding it for storing never freezes a window. Elsewhere the work
    // simply runs.
    static void runWhileServing(const std::function<void()> &work, QThreadPool &thread = pool());
};
