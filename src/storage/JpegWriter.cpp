#include "storage/JpegWriter.h"

#include <QIODevice>

#include <array>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t first

#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports a failure by calling its error manager's error_exit, whose
// default ends the process. Here it jumps back into the JpegWriter call that
// started the work, which answers false. Only the compressor's own state
// lies between the jump and its target: no C++ object is left behind.
struct JpegCompression
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    jpeg_destination_mgr destination {};
    std::jmp_buf back {};
    QIODevice *device = nullptr;
    bool created = false;
    std::array<JOCTET, 64 * 1024> buffer {};
};

extern "C" {

static void jpegWriterFails(j_common_ptr info)
{
    std::longjmp(static_cast<JpegCompression *>(info->client_data)->back, 1);
}

// Warnings and traces: nothing goes to the console.
static void jpegWriterIsQuiet(j_common_ptr, int)
{
}

static void jpegWriterStarts(j_compress_ptr info)
{
    auto *state = static_cast<JpegCompression *>(info->client_data);
    info->dest->next_output_byte = state->buffer.data();
    info->dest->free_in_buffer = state->buffer.size();
}

// The buffer is full: all of it goes to the device.
static boolean jpegWriterEmpties(j_compress_ptr info)
{
    auto *state = static_cast<JpegCompression *>(info->client_data);
    const auto size = qint64(state->buffer.size());
    if (state->device->write(reinterpret_cast<const char *>(state->buffer.data()), size) != size)
        ERREXIT(info, JERR_FILE_WRITE);
    info->dest->next_output_byte = state->buffer.data();
    info->dest->free_in_buffer = state->buffer.size();
    return TRUE;
}

// The picture is complete: what the buffer holds goes to the device.
static void jpegWriterEnds(j_compress_ptr info)
{
    auto *state = static_cast<JpegCompression *>(info->client_data);
    const auto size = qint64(state->buffer.size() - info->dest->free_in_buffer);
    if (size > 0 && state->device->write(reinterpret_cast<const char *>(state->buffer.data()), size) != size)
        ERREXIT(info, JERR_FILE_WRITE);
}

} // extern "C"

JpegWriter::JpegWriter(QIODevice &device)
    : m_state(std::make_unique<JpegCompression>())
{
    JpegCompression &s = *m_state;
    s.device = &device;
    s.info.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = jpegWriterFails;
    s.errors.emit_message = jpegWriterIsQuiet;
    s.info.client_data = &s;
    s.destination.init_destination = jpegWriterStarts;
    s.destination.empty_output_buffer = jpegWriterEmpties;
    s.destination.term_destination = jpegWriterEnds;
}

JpegWriter::~JpegWriter()
{
    if (m_state->created)
        jpeg_destroy_compress(&m_state->info);
}

bool JpegWriter::start(const QSize &size)
{
    if (size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide)
        return false;
    JpegCompression &s = *m_state;
    if (s.created)
        return false;
    if (setjmp(s.back))
        return false;
    jpeg_create_compress(&s.info);
    s.created = true;
    s.info.dest = &s.destination;
    s.info.image_width = JDIMENSION(size.width());
    s.info.image_height = JDIMENSION(size.height());
    s.info.input_components = 3;
    s.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&s.info);
    jpeg_set_quality(&s.info, 75, TRUE);
    // 4:2:0: the brightness of every pixel, the colour of every 2 x 2.
    s.info.comp_info[0].h_samp_factor = 2;
    s.info.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        s.info.comp_info[c].h_samp_factor = 1;
        s.info.comp_info[c].v_samp_factor = 1;
    }
    s.info.restart_in_rows = 1;
    // 96 dots an inch, as Qt writes a picture of its own making.
    s.info.density_unit = 1;
    s.info.X_density = 96;
    s.info.Y_density = 96;
    jpeg_start_compress(&s.info, TRUE);
    return true;
}

bool JpegWriter::write(const uchar *rgb, int count)
{
    JpegCompression &s = *m_state;
    if (!s.created || count < 0 || s.info.next_scanline + JDIMENSION(count) > s.info.image_height)
        return false;
    if (setjmp(s.back))
        return false;
    const size_t stride = size_t(s.info.image_width) * 3;
    for (int y = 0; y < count; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(y) * stride);
        jpeg_write_scanlines(&s.info, &row, 1);
    }
    return true;
}

bool JpegWriter::finish()
{
    JpegCompression &s = *m_state;
    if (!s.created || s.info.next_scanline != s.info.image_height)
        return false;
    if (setjmp(s.back))
        return false;
    jpeg_finish_compress(&s.info);
    return true;
}
