// JPEG decoding through libjpeg-turbo. Library errors print their message and
// leave through the error manager's jump buffer; nothing with a destructor
// lives across setjmp.

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
constexpr uint32_t kJpegReadSize = 65536;

// ExitOnJpegError receives a pointer to library and casts it back to this record to reach jump, so
// library must stay the first member.
struct JpegErrorManager
{
    jpeg_error_mgr library;
    jmp_buf jump;
};

// Room for a full read and the two end-of-image bytes appended after a short one.
struct JpegSource
{
    // Has to come first: info->src points at this member, and FillInputBuffer casts that pointer
    // back to the whole JpegSource.
    jpeg_source_mgr library;
    void* reader;
    ImageReadFunction read;
    JOCTET buffer[kJpegReadSize + 2];
};
}  // namespace

struct JpegReadState
{
    jpeg_decompress_struct decompress;
    JpegErrorManager error;
};

namespace
{
void ExitOnJpegError(j_common_ptr info)
{
    (*info->err->output_message)(info);
    // The library does not expect error_exit to return. Control resumes at the setjmp that last
    // filled jump, in ReadHeader or Decode.
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// ReadHeader has already filled the buffer when the library calls this, so it must not reset the
// read position.
void InitSource(j_decompress_ptr)
{
}
void TermSource(j_decompress_ptr)
{
}

// Returns TRUE in every case, so the library never suspends to wait for data. A read of 0 bytes
// still supplies the two marker bytes, so the buffer is never left empty.
boolean FillInputBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    uint32_t count = source->read(source->reader, source->buffer, kJpegReadSize);
    if (count < kJpegReadSize)
    {
        // A short read ends the file: an end-of-image marker lets the library
        // finish what it has.
        source->buffer[count] = 0xFF;
        source->buffer[count + 1] = JPEG_EOI;
        count += 2;
    }
    source->library.next_input_byte = source->buffer;
    source->library.bytes_in_buffer = count;
    return TRUE;
}

// The skip may run past the buffered bytes: with 30 buffered and 100 to skip, the 30 are dropped,
// the buffer is refilled and the position moves 70 into it. Each refill holds at least two bytes,
// so the loop ends even beyond the end of the file.
void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr& source = *info->src;
    size_t remaining = size_t(count);
    while (remaining > source.bytes_in_buffer)
    {
        remaining -= source.bytes_in_buffer;
        FillInputBuffer(info);
    }
    source.next_input_byte += remaining;
    source.bytes_in_buffer -= remaining;
}

// On false, space is left unset, so Decode has to fail before using it.
bool OutputColorSpace(int32_t format, J_COLOR_SPACE& space)
{
    switch (format)
    {
        case kTexFormatRGB24:
            space = JCS_RGB;
            return true;
        case kTexFormatRGBA32:
            space = JCS_EXT_RGBA;
            return true;
        case kTexFormatARGB32:
            space = JCS_EXT_ARGB;
            return true;
        case kTexFormatBGR24:
            space = JCS_EXT_BGR;
            return true;
        case kTexFormatBGRA32:
            space = JCS_EXT_BGRA;
            return true;
        default:
            return false;
    }
}
}  // namespace

JpegDecoder::~JpegDecoder()
{
    ReleaseLibrary();
}

void JpegDecoder::ReleaseLibrary()
{
    if (m_State == nullptr)
        return;
    jpeg_destroy_decompress(&m_State->decompress);  // also frees the source record
    TAVIX_FREE(kMemTexture, m_State);
    m_State = nullptr;
}

void JpegDecoder::ReadHeader()
{
    if (failed)
        return;
    ReleaseLibrary();
    m_State = static_cast<JpegReadState*>(TAVIX_MALLOC(kMemTexture, sizeof(JpegReadState)));
    // The zeroing lets ReleaseLibrary destroy the record even if jpeg_create_decompress stops with
    // an error before setting up its memory manager.
    std::memset(m_State, 0, sizeof(JpegReadState));
    jpeg_decompress_struct& decompress = m_State->decompress;
    decompress.err = jpeg_std_error(&m_State->error.library);
    m_State->error.library.error_exit = ExitOnJpegError;
    if (setjmp(m_State->error.jump))
    {
        Fail();
        return;
    }
    // Sized by the installed headers: the library refuses a record of another size.
    jpeg_create_decompress(&decompress);

    // The permanent pool keeps the source alive from ReadHeader through Decode, until the
    // decompressor is destroyed.
    auto* source = static_cast<JpegSource*>((*decompress.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&decompress), JPOOL_PERMANENT, sizeof(JpegSource)));
    source->library.init_source = InitSource;
    source->library.fill_input_buffer = FillInputBuffer;
    source->library.skip_input_data = SkipInputData;
    source->library.resync_to_restart = jpeg_resync_to_restart;
    source->library.term_source = TermSource;
    source->reader = reader;
    source->read = readFunction;
    decompress.src = &source->library;
    // The first fill also sets next_input_byte and bytes_in_buffer, which the pool allocation
    // leaves uninitialised.
    FillInputBuffer(&decompress);

    if (jpeg_read_header(&decompress, TRUE) != JPEG_HEADER_OK || decompress.image_height == 0)
    {
        Fail();
        return;
    }
    AcceptSize(decompress.image_width, decompress.image_height);
}

void JpegDecoder::Decode(uint8_t* pixels, int32_t rowBytes, bool flipVertically, int32_t format)
{
    if (failed || m_State == nullptr)
        return;
    jpeg_decompress_struct& decompress = m_State->decompress;
    // The jump buffer is armed again because the one from ReadHeader refers to a call that has
    // already returned.
    if (setjmp(m_State->error.jump))
    {
        Fail();
        return;
    }
    J_COLOR_SPACE space;
    if (!OutputColorSpace(format, space))
    {
        Fail();
        return;
    }
    decompress.out_color_space = space;
    jpeg_start_decompress(&decompress);
    // The output size is known only after jpeg_start_decompress. A 100 pixel wide RGB24 image
    // needs 300 bytes a row; rowBytes may be negative, so its magnitude is compared.
    const uint64_t outputRowBytes =
        uint64_t(decompress.output_width) * uint64_t(decompress.output_components);
    if (decompress.output_height != uint32_t(height) ||
        outputRowBytes > uint64_t(rowBytes < 0 ? -int64_t(rowBytes) : rowBytes))
    {
        Fail();
        return;
    }
    while (decompress.output_scanline < decompress.output_height)
    {
        JSAMPROW row = DestinationRow(pixels, rowBytes, flipVertically, decompress.output_scanline);
        jpeg_read_scanlines(&decompress, &row, 1);
    }
    jpeg_finish_decompress(&decompress);
    // Clears m_State, so another Decode returns without touching pixels until ReadHeader has run
    // again.
    ReleaseLibrary();
}
