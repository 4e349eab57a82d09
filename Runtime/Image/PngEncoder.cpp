/*
 * Turns rows of 24- or 32-bit pixels into a PNG and hands the bytes to an append function as
 * libpng produces them. Whole images are converted to one of these two layouts when needed and
 * encoded into a growing byte array, which can then be saved to a file. libpng errors jump back
 * into the one function that calls setjmp; it returns false to its caller, which owns and destroys
 * the library structures.
 */
#include "Runtime/Image/PngEncoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

#include "Foundation/Files/FileOperations.h"
#include "Runtime/Image/ImageReference.h"

namespace
{
struct PngSink
{
    void* out;
    PngAppendFunction append;
};

void WritePngBytes(png_structp png, png_bytep bytes, size_t size)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->append(sink->out, bytes, size);
}

// libpng replaces a null flush function with one that treats the sink as a FILE, so an empty one
// has to be passed.
void FlushPng(png_structp)
{
}

void AppendToArray(void* out, const void* bytes, size_t size)
{
    auto& array = *static_cast<dynamic_array<uint8_t>*>(out);
    const size_t needed = array.size() + size;
    // Growing by at least half keeps many small appends cheap: at capacity 4096 with 4000 bytes
    // held, 500 more need 4500 and reserve 6144.
    if (needed > array.capacity())
        array.reserve(std::max(needed, array.capacity() + array.capacity() / 2));
    const size_t start = array.size();
    array.resize_uninitialized(needed);
    std::memcpy(array.data() + start, bytes, size);
}

// Everything with a destructor stays out of the frame that calls setjmp.
bool WritePng(png_structp png, png_infop info, const uint8_t* pixels, int32_t width, int32_t height,
              int32_t rowBytes, int32_t format, PngSink* sink)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, sink, WritePngBytes, FlushPng);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The offset is computed in 64 bits because rowBytes times y can pass the range of int32_t in
    // a large image.
    for (int32_t y = height - 1; y >= 0; --y)
        png_write_row(png, pixels + int64_t(rowBytes) * y);
    png_write_end(png, info);
    return true;
}
}  // namespace

bool EncodePNG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
               int32_t format, void* out, PngAppendFunction append)
{
    // Rows are read as 3 or 4 bytes a pixel: any other format would be misread.
    if (pixels == nullptr || width < 1 || height < 1 ||
        (format != kTexFormatRGB24 && format != kTexFormatRGBA32))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    PngSink sink{out, append};
    const bool written =
        info != nullptr && WritePng(png, info, pixels, width, height, rowBytes, format, &sink);
    // Runs after success and failure alike. Bytes appended before a failure stay in the output, so
    // callers must go by the result.
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return written;
}

bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& out)
{
    // Without pixels there is nothing to convert: a converted buffer would hold garbage.
    if (image.GetImageData() == nullptr)
        return false;
    const int32_t pngFormat =
        TextureFormatHasAlpha(image.GetFormat()) ? kTexFormatRGBA32 : kTexFormatRGB24;
    ImageBuffer converted;
    const ImageReference* source = &image;
    if (image.GetFormat() != pngFormat)
    {
        converted.Reformat(image.GetWidth(), image.GetHeight(), pngFormat);
        converted.BlitImage(image, kBlitModeCopy);
        source = &converted;
    }
    out.reserve(4096);
    const bool encoded = EncodePNG(source->GetImageData(), source->GetWidth(), source->GetHeight(),
                                   source->GetRowBytes(), pngFormat, &out, AppendToArray);
    return encoded && !out.empty();
}

bool SaveImageToPNGFile(const ImageReference& image, const char* path)
{
    dynamic_array<uint8_t> bytes(kMemTexture);
    // When encoding fails the write is not reached, so the file is left untouched.
    return EncodeImageToPNG(image, bytes) && WriteBytesToFile(bytes.data(), bytes.size(), path);
}
