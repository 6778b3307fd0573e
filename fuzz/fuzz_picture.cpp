// Any bytes as a photo file: no crash, no sanitizer report, and nothing
// decoded beyond the picture reader's budget (scripts/fuzz runs this target
// with a malloc limit just above it, so a larger allocation fails the run).
// What is decoded is never larger than it was asked for. A PNG or BMP read
// by rows is also decoded at its own size and stored as a JPEG when small
// enough for the run to stay quick.
#include "FuzzSupport.h"

#include "storage/PictureReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QSize>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The image format plugins are found through the application.
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char *argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);

    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<PictureReader::Header> header = PictureReader::header(bytes);
    if (!header)
        return 0;
    FUZZ_CHECK(!header->shown.isEmpty());
    // The catalog window's square, and an odd size that no scaling step meets.
    for (const QSize bound : { QSize(308, 308), QSize(97, 61) }) {
        FUZZ_CHECK(PictureReader::decodingCost(*header, bound) <= PictureReader::kBudgetBytes);
        const QImage image = PictureReader::decode(bytes, *header, bound);
        if (!image.isNull())
            FUZZ_CHECK(image.width() <= bound.width() && image.height() <= bound.height());
    }
    if (!header->byRows || qint64(header->stored.width()) * header->stored.height() > 65536)
        return 0;
    const QImage whole = PictureReader::decode(bytes, *header, header->shown);
    if (!whole.isNull())
        FUZZ_CHECK(whole.size() == header->shown);
    QByteArray jpeg = PictureReader::jpegByRows(bytes, *header);
    if (!jpeg.isEmpty()) {
        // Only a picture that decodes whole is stored, and stored whole.
        FUZZ_CHECK(!whole.isNull());
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader stored(&buffer, "jpeg");
        FUZZ_CHECK(stored.size() == header->stored && !stored.read().isNull());
    }
    return 0;
}
