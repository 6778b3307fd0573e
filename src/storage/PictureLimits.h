#pragma once

#include <QtGlobal>

// What reading a picture file may cost at most, for the reader
// (PictureReader) and the rows it reads PNGs and BMPs by (PictureRows).
namespace PictureLimits {

// 512 MB: the largest JPEG a camera makes decodes whole when it must, a
// 24-megapixel progressive one with all its coefficients, and the file of a
// 100-megapixel BMP is held with room to spare. No picture can take more
// than that at once.
inline constexpr qint64 kBudgetBytes = qint64(512) << 20;
// A camera's JPEG stays far below this; a larger file is not a photo.
inline constexpr qint64 kMaxFileBytes = qint64(256) << 20;
// A PNG or BMP read by rows: 100 megapixels of 24 bits (300 MB) fit.
inline constexpr qint64 kMaxRowsFileBytes = qint64(300) << 20;
// Pictures read by rows take the time of all their pixels even when the few
// rows held are small: beyond an A4 page scanned at 1200 dpi (140
// megapixels) with room, a header claiming more is refused.
inline constexpr qint64 kMaxRowsPixels = 200'000'000;

} // namespace PictureLimits
