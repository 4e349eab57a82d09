// PNG decoding through libpng. Library errors leave through the read
// structure's jump buffer; nothing with a destructor lives across setjmp.

#include <png.h>

#include <csetjmp>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"

// Reads a PNG in two steps that share one libpng state. The header step builds the state, connects
// the caller's read function to it and passes the image size on. The decode step needs that state:
// it converts the pixels to one of three 32-bit layouts and then frees it. Since libpng reports
// errors by jumping, each step sets its own jump target, and what has to be freed hangs on the
// state.
struct PngReadState
{
    png_structp png;
    png_infop info;
    png_bytep* rows;  // one pointer per image row, while decoding
};

namespace
{
struct PngSource
{
    void* reader;
    ImageReadFunction read;
};

void ReadPngBytes(png_structp png, png_bytep destination, size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The reader takes a 32-bit count, so a larger request is refused instead of cut short.
    // png_error does not return: it jumps to the setjmp of the step that is running.
    if (count > UINT32_MAX || source->read(source->reader, destination, uint32_t(count)) < count)
        png_error(png, "Read Error");
}
}  // namespace

PngDecoder::~PngDecoder()
{
    ReleaseLibrary();
}

void PngDecoder::ReleaseLibrary()
{
    if (m_State == nullptr)
        return;
    if (m_State->png != nullptr)
        png_destroy_read_struct(&m_State->png, m_State->info != nullptr ? &m_State->info : nullptr,
                                nullptr);
    if (m_State->rows != nullptr)
        TAVIX_FREE(kMemTexture, m_State->rows);
    TAVIX_FREE(kMemTexture, m_State);
    m_State = nullptr;
}

void PngDecoder::ReadHeader()
{
    if (failed)
        return;
    ReleaseLibrary();
    // The source record lives beside the library state so that both are freed together.
    void* block = TAVIX_MALLOC(kMemTexture, sizeof(PngReadState) + sizeof(PngSource));
    m_State = static_cast<PngReadState*>(block);
    *m_State = PngReadState{};
    auto* source = reinterpret_cast<PngSource*>(m_State + 1);
    *source = PngSource{reader, readFunction};

    m_State->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (m_State->png != nullptr)
        m_State->info = png_create_info_struct(m_State->png);
    // A failed png structure leaves info null as well, so this one test covers both creations.
    if (m_State->info == nullptr)
    {
        Fail();
        return;
    }
    if (setjmp(png_jmpbuf(m_State->png)))
    {
        Fail();
        return;
    }
    png_set_read_fn(m_State->png, source, ReadPngBytes);
    png_read_info(m_State->png, m_State->info);
    AcceptSize(png_get_image_width(m_State->png, m_State->info),
               png_get_image_height(m_State->png, m_State->info));
}

void PngDecoder::Decode(uint8_t* pixels, int32_t rowBytes, bool flipVertically, int32_t format)
{
    if (failed || m_State == nullptr)
        return;
    png_structp png = m_State->png;
    png_infop info = m_State->info;
    // The jump target set while reading the header belongs to a frame that has returned, so it
    // must be replaced before libpng can fail here.
    if (setjmp(png_jmpbuf(png)))
    {
        Fail();
        return;
    }
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    // Palette and tRNS images count as having no alpha here; the filler takes effect only on
    // pixels that still have none after expansion.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    switch (format)
    {
        case kTexFormatBGRA32:
            png_set_bgr(png);
            if (!hasAlpha)
                png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            break;
        case kTexFormatARGB32:
            if (!hasAlpha)
                png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
            png_set_swap_alpha(png);
            break;
        case kTexFormatRGBA32:
            if (!hasAlpha)
                png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            break;
        default:
            Fail();
            return;
    }
    png_set_strip_16(png);
    png_set_packing(png);
    if (!m_CheckChecksums)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    // Expanding scales grey to the full range: a 1-bit sample of 1 becomes 255, where unpacking
    // alone would leave it 1.
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth <= 7)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0;
    if (m_GammaCorrection && png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    // Only after this call does the row size include the transforms: 400 bytes for a width of 100.
    png_read_update_info(png, info);
    // Every transform above ends in four bytes per pixel; never write past the caller's rows.
    if (png_get_rowbytes(png, info) > size_t(rowBytes < 0 ? -int64_t(rowBytes) : rowBytes))
        png_error(png, "Row does not fit");

    // Held in the state, not in a local, so that it can still be freed after a jump out of
    // png_read_rows. An interlaced image takes seven passes over the same rows, each filling in
    // more pixels.
    m_State->rows =
        static_cast<png_bytep*>(TAVIX_MALLOC(kMemTexture, sizeof(png_bytep) * size_t(height)));
    for (int32_t y = 0; y < height; ++y)
        m_State->rows[y] = DestinationRow(pixels, rowBytes, flipVertically, uint32_t(y));
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, m_State->rows, nullptr, png_uint_32(height));
    png_read_end(png, nullptr);
    ReleaseLibrary();
}
