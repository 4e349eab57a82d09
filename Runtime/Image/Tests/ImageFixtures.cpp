/*
 * Builds PNG and JPEG files in memory and decodes them again with plain libpng and libjpeg calls,
 * giving tests both inputs and expected pixels. Samples come from seeded generators, so the same
 * arguments reproduce the same picture. Each library call sequence sits in a helper that holds the
 * setjmp point and returns false on error, while its caller creates the error state, destroys the
 * library objects and drops partial output. Decoded reference rows are top-down.
 */
#include "Runtime/Image/Tests/ImageFixtures.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <jpeglib.h>

#include "Runtime/Image/TextureFormat.h"

// Label for failure messages, for example "type2-depth16-interlaced-trns-gamma-13x7". The seed is
// not part of it, so fixtures that differ only in seed share a name.
std::string PngFixture::Name() const
{
    std::string name = "type" + std::to_string(colorType) + "-depth" + std::to_string(bitDepth);
    if (interlaced)
        name += "-interlaced";
    if (transparency)
        name += "-trns";
    if (gamma != 0)
        name += "-gamma";
    return name + "-" + std::to_string(width) + "x" + std::to_string(height);
}

namespace
{
// Write callback: the pointer given to png_set_write_fn comes back through png_get_io_ptr and must
// be a byte vector.
void AppendToVector(png_structp png, png_bytep data, size_t size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// An empty function is passed instead of null because null makes libpng use its stdio flush, which
// would treat the vector as a FILE.
void NoFlush(png_structp)
{
}

// Samples per pixel for a PNG colour type. Grey (0) and palette (3) both have one, the latter
// being an index.
int ChannelsOf(int colorType)
{
    switch (colorType)
    {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

// Packs samples (each below 2^bitDepth) into PNG row bytes.
std::vector<uint8_t> PackRow(const std::vector<uint32_t>& samples, int bitDepth)
{
    std::vector<uint8_t> row;
    if (bitDepth == 16)
    {
        // PNG stores 16-bit samples with the high byte first.
        for (uint32_t s : samples)
            row.push_back(uint8_t(s >> 8)), row.push_back(uint8_t(s));
        return row;
    }
    if (bitDepth == 8)
        return std::vector<uint8_t>(samples.begin(), samples.end());
    // Below eight bits, several samples share a byte and each row starts on a new one. The size is
    // rounded up: 11 one-bit samples need (11 + 7) / 8 = 2 bytes.
    const int perByte = 8 / bitDepth;
    row.assign((samples.size() + perByte - 1) / perByte, 0);
    // The leftmost sample goes into the highest bits. At depth 2, samples 1, 2, 3 become 0x40 |
    // 0x20 | 0x0C = 0x6C, with the unused low bits left at zero.
    for (size_t i = 0; i < samples.size(); ++i)
        row[i / perByte] |= uint8_t(samples[i] << (8 - bitDepth * (int(i % perByte) + 1)));
    return row;
}

bool WritePng(png_structp png, png_infop info, const PngFixture& f,
              std::vector<std::vector<uint8_t>>& rows, std::vector<uint32_t>& firstPixel,
              std::mt19937& random, std::vector<uint8_t>& out)
{
    // libpng reports errors by jumping back to this point, so this must come before any call that
    // can fail. The png and info structs belong to the caller, which destroys them on either path.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, AppendToVector, NoFlush);
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), f.bitDepth, f.colorType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    png_byte paletteAlpha[256];
    if (f.colorType == PNG_COLOR_TYPE_PALETTE)
    {
        const int entries = 1 << f.bitDepth;
        for (int i = 0; i < entries; ++i)
        {
            // The palette continues the generator that made the samples, so its colours depend on
            // how many samples were drawn before. An alpha value is drawn even when it is not
            // written, which keeps the colours equal with and without transparency.
            palette[i] = {png_byte(random()), png_byte(random()), png_byte(random())};
            paletteAlpha[i] = png_byte(random());
        }
        png_set_PLTE(png, info, palette, entries);
        if (f.transparency)
            png_set_tRNS(png, info, paletteAlpha, entries, nullptr);
    }
    else if (f.transparency)
    {
        // Outside palettes, transparency is one colour that counts as fully transparent. Grey
        // images use the gray field and RGB images the other three, so the first sample goes into
        // both gray and red. firstPixel must not be empty here.
        png_color_16 colour{};
        colour.gray = png_uint_16(firstPixel[0]);
        colour.red = png_uint_16(firstPixel[0]);
        if (firstPixel.size() >= 3)
            colour.green = png_uint_16(firstPixel[1]), colour.blue = png_uint_16(firstPixel[2]);
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (f.gamma != 0)
        png_set_gAMA(png, info, f.gamma);
    // Writes the header and the chunks set so far, so palette, transparency and gamma have to be
    // set before this call.
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // Takes complete rows and performs the interlace passes itself, so the rows are the same for
    // interlaced and plain files.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    return true;
}

std::vector<uint8_t> WritePngFile(const PngFixture& f, std::vector<std::vector<uint8_t>>& rows,
                                  std::vector<uint32_t>& firstPixel, std::mt19937& random)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = WritePng(png, info, f, rows, firstPixel, random, out);
    png_destroy_write_struct(&png, &info);
    // After an error, out may hold the beginning of a file; an empty vector is returned instead,
    // which callers can test for.
    return ok ? out : std::vector<uint8_t>();
}
}  // namespace

std::vector<uint8_t> MakePng(const PngFixture& f)
{
    std::mt19937 random(f.seed);
    const int channels = ChannelsOf(f.colorType);
    // Mask for one sample: 1 at depth 1, 255 at depth 8 and 65535 at depth 16.
    const uint32_t maximum = (1u << f.bitDepth) - 1;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint32_t> firstPixel;
    for (int y = 0; y < f.height; ++y)
    {
        std::vector<uint32_t> samples(size_t(f.width) * channels);
        for (uint32_t& s : samples)
            s = random() & maximum;
        // The first pixel is kept unpacked because WritePng declares it as the transparent colour.
        // Copying it to the start of row 1 guarantees a second match away from the corner,
        // provided there are at least two rows.
        if (y == 0)
            firstPixel.assign(samples.begin(), samples.begin() + channels);
        else if (f.transparency && y == 1)
            std::copy(firstPixel.begin(), firstPixel.end(),
                      samples.begin());  // a second transparent pixel
        rows.push_back(PackRow(samples, f.bitDepth));
    }
    return WritePngFile(f, rows, firstPixel, random);
}

std::vector<uint8_t> MakePngFromRGBA(const std::vector<uint8_t>& rgba, int width, int height)
{
    // Rows are copied as they are, four bytes per pixel, which relies on a default fixture
    // describing 8-bit RGBA without transparency. firstPixel can therefore stay empty.
    PngFixture f;
    f.width = width;
    f.height = height;
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < height; ++y)
        rows.emplace_back(rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
    std::vector<uint32_t> firstPixel;
    std::mt19937 random(1);
    return WritePngFile(f, rows, firstPixel, random);
}

std::vector<uint8_t> MakeTestPicture(int width, int height, int channels, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(size_t(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
            {
                // A diagonal gradient whose slope grows with the channel number, plus noise of 0
                // to 15. Later channels can pass 255 and wrap: at width 4, x = 3, y = 0, c = 3 the
                // value is 765 / 2 = 382, stored as 126 before noise.
                const int smooth =
                    (x * (c + 1) * 255 / std::max(width, 1) + y * 255 / std::max(height, 1)) / 2;
                pixels[(size_t(y) * width + x) * channels + c] =
                    uint8_t(smooth + int(random() % 16));
            }
    return pixels;
}

namespace
{
// The library's error manager extended with a jump target. It has to stay the first member,
// because ThrowJpegError turns the library's pointer to it back into a JpegError.
struct JpegError
{
    jpeg_error_mgr library;
    jmp_buf jump;
};

// Replaces libjpeg's default handler, which ends the process. The handler must not return to the
// library, so it jumps to the setjmp point of the running helper.
void ThrowJpegError(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

bool Compress(jpeg_compress_struct& c, JpegError& error, const std::vector<uint8_t>& pixels,
              int width, int height, int components, int quality, bool progressive,
              unsigned char** buffer, unsigned long* size)
{
    // Set before jpeg_create_compress, since creating the object can already raise an error.
    if (setjmp(error.jump))
        return false;
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, buffer, size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Derives its defaults from in_color_space, so it follows the colour space and precedes the
    // quality and progressive settings that adjust them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height)
    {
        // next_scanline is advanced by jpeg_write_scanlines, so it serves as both loop counter and
        // row index.
        JSAMPROW row =
            const_cast<uint8_t*>(pixels.data()) + size_t(c.next_scanline) * width * components;
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Flushes the remaining data and sets the final buffer and size, which are not valid before
    // this.
    jpeg_finish_compress(&c);
    return true;
}

bool Decompress(jpeg_decompress_struct& d, JpegError& error, const std::vector<uint8_t>& jpeg,
                J_COLOR_SPACE space, ReferenceImage& image)
{
    if (setjmp(error.jump))
        return false;
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    // Reading the header picks a default output space, so the override must come after it and
    // before decompression starts.
    d.out_color_space = space;
    jpeg_start_decompress(&d);
    image.width = int(d.output_width);
    image.height = int(d.output_height);
    // output_components is known once decompression has started: 3 for RGB or BGR and 4 for the
    // orders with alpha.
    const size_t rowBytes = size_t(d.output_width) * d.output_components;
    image.pixels.resize(rowBytes * d.output_height);
    while (d.output_scanline < d.output_height)
    {
        JSAMPROW row = image.pixels.data() + rowBytes * d.output_scanline;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    return true;
}
}  // namespace

std::vector<uint8_t> MakeJpeg(int width, int height, int components, int quality, bool progressive,
                              uint32_t seed)
{
    const std::vector<uint8_t> pixels = MakeTestPicture(width, height, components, seed);
    jpeg_compress_struct c{};
    JpegError error{};
    c.err = jpeg_std_error(&error.library);
    // jpeg_std_error fills in every handler, so the replacement has to be stored after it.
    error.library.error_exit = ThrowJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok =
        Compress(c, error, pixels, width, height, components, quality, progressive, &buffer, &size);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out;
    if (ok)
        out.assign(buffer, buffer + size);
    // The library allocated this buffer with malloc, so it is released here once the bytes have
    // been copied; freeing null does nothing.
    std::free(buffer);
    return out;
}

namespace
{
bool ReadReferencePng(png_structp png, png_infop info, const std::vector<uint8_t>& bytes,
                      ReferenceImage& image)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    struct Reader
    {
        const std::vector<uint8_t>* bytes;
        size_t offset;
    } reader{&bytes, 0};
    png_set_read_fn(png, &reader,
                    [](png_structp p, png_bytep out, size_t count)
                    {
                        auto* r = static_cast<Reader*>(png_get_io_ptr(p));
                        // Running out of input raises a libpng error, which jumps to the setjmp
                        // above and makes the decode return false.
                        if (r->offset + count > r->bytes->size())
                            png_error(p, "short");
                        std::memcpy(out, r->bytes->data() + r->offset, count);
                        r->offset += count;
                    });
    png_read_info(png, info);
    // Together these calls turn every colour type into 8-bit RGBA: palettes, low depths and
    // transparent colours are expanded, 16-bit samples lose their low byte, grey is tripled, and
    // images without alpha get 255. The four bytes per pixel assumed below depend on all of them.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    double gamma = 0;
    // Gamma is corrected only if the file carries a value. With 0.45455 and a display value of 2.0
    // the product is about 0.91, not 1, so the correction does change pixels.
    if (png_get_gAMA(png, info, &gamma))
        png_set_gamma(png, 2.0, gamma);
    png_set_interlace_handling(png);
    // Applies the requested transforms to the row layout, so it must follow all of them and
    // precede reading the rows.
    png_read_update_info(png, info);
    image.width = int(png_get_image_width(png, info));
    image.height = int(png_get_image_height(png, info));
    image.pixels.resize(size_t(image.width) * image.height * 4);
    std::vector<png_bytep> rows;
    for (int y = 0; y < image.height; ++y)
        rows.push_back(image.pixels.data() + size_t(y) * image.width * 4);
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels also fails.
    png_read_end(png, nullptr);
    return true;
}
}  // namespace

ReferenceImage ReferencePngDecodeRGBA(const std::vector<uint8_t>& bytes)
{
    ReferenceImage image;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    image.ok = ReadReferencePng(png, info, bytes, image);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

ReferenceImage ReferenceJpegDecode(const std::vector<uint8_t>& jpeg, int format)
{
    // RGB24 and any format not listed use plain RGB. The JCS_EXT values are libjpeg-turbo
    // extensions and give the byte order directly.
    J_COLOR_SPACE space = JCS_RGB;
    switch (format)
    {
        case kTexFormatRGBA32:
            space = JCS_EXT_RGBA;
            break;
        case kTexFormatARGB32:
            space = JCS_EXT_ARGB;
            break;
        case kTexFormatBGR24:
            space = JCS_EXT_BGR;
            break;
        case kTexFormatBGRA32:
            space = JCS_EXT_BGRA;
            break;
        default:
            break;
    }
    ReferenceImage image;
    jpeg_decompress_struct d{};
    JpegError error{};
    d.err = jpeg_std_error(&error.library);
    error.library.error_exit = ThrowJpegError;
    image.ok = Decompress(d, error, jpeg, space, image);
    jpeg_destroy_decompress(&d);
    return image;
}

size_t FindJpegStartOfScan(const std::vector<uint8_t>& jpeg)
{
    // Starts after the two-byte start-of-image marker. A real result is thus at least 2, which
    // leaves 0 free to mean that nothing was found.
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            return i;
    return 0;
}

std::vector<PngFixture> PngFixtureCorpus()
{
    std::vector<PngFixture> corpus;
    // Every pairing of colour type and bit depth that PNG allows, 15 in all.
    const std::pair<int, int> typesAndDepths[] = {{0, 1}, {0, 2},  {0, 4},  {0, 8}, {0, 16},
                                                  {2, 8}, {2, 16}, {3, 1},  {3, 2}, {3, 4},
                                                  {3, 8}, {4, 8},  {4, 16}, {6, 8}, {6, 16}};
    uint32_t seed = 1;
    for (auto [type, depth] : typesAndDepths)
    {
        PngFixture f;
        f.colorType = type;
        f.bitDepth = depth;
        // The variants of one pairing share a seed, while different pairings get different ones.
        f.seed = seed++;
        corpus.push_back(f);
        f.interlaced = true;
        // f is reused, so this size carries over to the transparency and gamma variants below. A
        // width of 11 leaves partly filled bytes at low depths.
        f.width = 11, f.height = 9;
        corpus.push_back(f);
        // Types 4 and 6 have their own alpha channel, and PNG does not allow a transparent colour
        // for them.
        if (type == 0 || type == 2 || type == 3)
        {
            f.interlaced = false;
            f.transparency = true;
            corpus.push_back(f);
        }
        // Both flags are cleared so that the last variant tests gamma alone. Each pairing yields
        // three or four fixtures.
        f.transparency = false;
        f.interlaced = false;
        f.gamma = 0.45455;
        corpus.push_back(f);
    }
    PngFixture tricky;  // every optional part at once
    tricky.colorType = 2, tricky.bitDepth = 16, tricky.interlaced = true,
    tricky.transparency = true;
    tricky.gamma = 1 / 2.2, tricky.width = 13, tricky.height = 7;
    corpus.push_back(tricky);
    return corpus;
}
