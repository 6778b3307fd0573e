#pragma once

#include <QSize>
#include <QtGlobal>

#include <memory>

class QIODevice;
struct JpegCompression;

// One JPEG written by libjpeg's compressor a strip of rows at a time, straight
// into a device: however large the picture, only the strip at hand and the
// compressor's row of blocks are held. Baseline, quality 75 and the chroma
// sampled once for every 2 x 2 pixels (4:2:0), as Qt's JPEG writer makes a
// photo by default, so a scan stored this way looks as any other photo
// stored. The scan restarts at every row of blocks (16 pixels): a damaged
// byte in the file costs that row, not the rest of the picture below it.
class JpegWriter
{
public:
    explicit JpegWriter(QIODevice &device);
    ~JpegWriter();
    JpegWriter(const JpegWriter &) = delete;
    JpegWriter &operator=(const JpegWriter &) = delete;

    // The largest side a JPEG holds.
    static constexpr int kMaxSide = 65500;

    // Writes the headers of a picture of `size`. False when a JPEG cannot
    // hold it or the device takes no more.
    bool start(const QSize &size);
    // The next `count` rows, top to bottom: 8-bit red, green and blue, three
    // bytes a pixel, the rows one after another.
    bool write(const uchar *rgb, int count);
    // Ends the picture. False when rows are missing or any write to the
    // device failed; the device then holds no whole picture.
    bool finish();

private:
    std::unique_ptr<JpegCompression> m_state;
};
