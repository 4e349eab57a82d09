/*
 * Checks the PNG and JPEG decoders and the PNG encoder against files built in memory and against
 * reference decodes made directly with libpng and libjpeg. Most tests go through Decode, which
 * runs one decoder over a byte vector and returns its status, size and pixels. Reference pictures
 * are top-down while the decoders are usually asked to flip, so FlipRows turns one order into the
 * other before comparing. The failure tests feed cut, damaged, oversized or foreign input and look
 * at the decoder's failed state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PngEncoder.h"
#include "Runtime/Image/Tests/ImageFixtures.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// Outcome of one Decode call. If the source is refused at once, the size stays 0 and pixels stays
// empty; after a later failure, pixels holds whatever was in the buffer and must not be relied on.
struct Decoded
{
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // as stored: rows bottom-up when flipped
};

// Runs the sequence a decoder needs: set the source, check for failure, read the size, allocate,
// then decode. The bytes must stay alive for the whole call because the decoder is given a pointer
// to them.
template <typename Decoder>
Decoded Decode(const std::vector<uint8_t>& bytes, int format, bool flip = true)
{
    Decoder decoder;
    decoder.SetMemorySource(bytes.data(), bytes.size());
    Decoded result;
    if (decoder.IsFailed())
        return result;
    const int bpp = ImageBytesPerPixel(format);
    result.width = decoder.GetWidth();
    result.height = decoder.GetHeight();
    // The buffer is filled with 0xCD so that pixels the decoder skips do not pass as zeros.
    result.pixels.assign(size_t(result.width) * result.height * bpp, 0xCD);
    decoder.Decode(result.pixels.data(), result.width * bpp, flip, format);
    result.ok = !decoder.IsFailed();
    // The size is read again after a failure, so callers can check that a decoder which failed
    // late no longer reports the size it gave earlier.
    if (!result.ok)
        result.width = decoder.GetWidth(), result.height = decoder.GetHeight();
    return result;
}

// Top-down rows of bytesPerPixel-byte pixels turned bottom-up.
std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& pixels, int width, int height,
                              int bytesPerPixel)
{
    // Row y lands at height - 1 - y; with three rows, row 0 goes to 2 and row 1 stays. Applying it
    // twice restores the input.
    std::vector<uint8_t> flipped(pixels.size());
    const size_t rowBytes = size_t(width) * bytesPerPixel;
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + rowBytes * (height - 1 - y), pixels.data() + rowBytes * y,
                    rowBytes);
    return flipped;
}

// RGBA pixels rearranged into another four-byte order (indices into r, g, b, a).
std::vector<uint8_t> Reorder(const std::vector<uint8_t>& rgba, const int (&order)[4])
{
    // order[c] names the source channel for output byte c. With {3, 0, 1, 2}, the pixel 10, 20,
    // 30, 40 becomes 40, 10, 20, 30, which is ARGB.
    std::vector<uint8_t> out(rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            out[i + c] = rgba[i + order[c]];
    return out;
}

TEST(PngDecoder, CorpusMatchesLibpngWithTheSameTransforms)
{
    const int kToARGB[4] = {3, 0, 1, 2}, kToBGRA[4] = {2, 1, 0, 3}, kToRGBA[4] = {0, 1, 2, 3};
    for (const PngFixture& fixture : PngFixtureCorpus())
    {
        const std::vector<uint8_t> png = MakePng(fixture);
        ASSERT_FALSE(png.empty()) << fixture.Name();
        const ReferenceImage reference = ReferencePngDecodeRGBA(png);
        ASSERT_TRUE(reference.ok) << fixture.Name();
        // The reference is flipped once and then reordered for each format, so one libpng decode
        // serves all three comparisons.
        const std::vector<uint8_t> bottomUp =
            FlipRows(reference.pixels, reference.width, reference.height, 4);
        const std::pair<int, const int(*)[4]> formats[] = {{kTexFormatRGBA32, &kToRGBA},
                                                           {kTexFormatARGB32, &kToARGB},
                                                           {kTexFormatBGRA32, &kToBGRA}};
        for (auto [format, order] : formats)
        {
            const Decoded decoded = Decode<PngDecoder>(png, format);
            ASSERT_TRUE(decoded.ok) << fixture.Name() << " format " << format;
            EXPECT_EQ(decoded.width, fixture.width);
            EXPECT_EQ(decoded.height, fixture.height);
            EXPECT_EQ(decoded.pixels, Reorder(bottomUp, *order))
                << fixture.Name() << " format " << format;
        }
        // Without the flip the rows stay top-down.
        EXPECT_EQ(Decode<PngDecoder>(png, kTexFormatRGBA32, false).pixels, reference.pixels)
            << fixture.Name();
    }
}

TEST(PngDecoder, PixelsComeBackAsWrittenWithTheTopRowLast)
{
    // This path needs no reference decoder: known pixels go in and the same pixels must come out,
    // which would expose an error shared by both libpng set-ups.
    const std::vector<uint8_t> rgba = MakeTestPicture(6, 3, 4, 9);
    const Decoded decoded = Decode<PngDecoder>(MakePngFromRGBA(rgba, 6, 3), kTexFormatRGBA32);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.pixels, FlipRows(rgba, 6, 3, 4));

    // A transparent grey value becomes alpha 0; other pixels are opaque.
    PngFixture grey;
    grey.colorType = 0, grey.bitDepth = 8, grey.transparency = true, grey.width = 3,
    grey.height = 2;
    const Decoded withAlpha = Decode<PngDecoder>(MakePng(grey), kTexFormatRGBA32, false);
    ASSERT_TRUE(withAlpha.ok);
    // MakePng declares the first pixel's grey value transparent and repeats it at the start of the
    // second row. Rows are 3 * 4 = 12 bytes, so the two alpha bytes sit at 3 and 12 + 3 = 15.
    EXPECT_EQ(withAlpha.pixels[3], 0);   // the first pixel of the top row
    EXPECT_EQ(withAlpha.pixels[15], 0);  // its copy at the start of the next row
    EXPECT_EQ(withAlpha.pixels[0], withAlpha.pixels[1]);
}

TEST(PngDecoder, DamagedOrUnsupportedInputFailsCleanly)
{
    PngFixture fixture;
    fixture.width = 40, fixture.height = 30;
    const std::vector<uint8_t> png = MakePng(fixture);
    // The cuts fall at different stages: 7 is inside the 8-byte signature, 20 inside the header
    // chunk and 33 right after it (8 + 4 + 4 + 13 + 4). Dropping 13 bytes removes the 12-byte end
    // chunk and the last checksum byte before it, and dropping 1 leaves only the final checksum
    // incomplete. All must fail, even where every pixel was present.
    for (size_t cut : {size_t(0), size_t(7), size_t(20), size_t(33), png.size() / 2,
                       png.size() - 13, png.size() - 1})
    {
        const std::vector<uint8_t> truncated(png.begin(), png.begin() + cut);
        const Decoded decoded = Decode<PngDecoder>(truncated, kTexFormatRGBA32);
        EXPECT_FALSE(decoded.ok) << "cut at " << cut;
        EXPECT_EQ(decoded.width, 0);
        EXPECT_EQ(decoded.height, 0);
    }
    const std::vector<uint8_t> garbage = {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(Decode<PngDecoder>(garbage, kTexFormatRGBA32).ok);
    // Formats the decoder does not produce.
    for (int format : {kTexFormatRGB24, kTexFormatRGB565, kTexFormatAlpha8})
        EXPECT_FALSE(Decode<PngDecoder>(png, format).ok) << format;

    PngDecoder none;
    // A null pointer with a non-zero size has to fail the decoder instead of being read.
    none.SetMemorySource(nullptr, 10);
    EXPECT_TRUE(none.IsFailed());
    uint8_t pixel[4];
    none.Decode(pixel, 4, true, kTexFormatRGBA32);  // later calls do nothing
    EXPECT_TRUE(none.IsFailed());
}

TEST(PngDecoder, DamagedChecksumsAreIgnored)
{
    PngFixture fixture;
    std::vector<uint8_t> png = MakePng(fixture);
    // The last four bytes are the end chunk's checksum; the IDAT checksum sits
    // before the 12-byte end chunk.
    png[png.size() - 1] ^= 0xFF;
    png[png.size() - 13] ^= 0xFF;
    // A wrong checksum value is accepted here, whereas a checksum with missing bytes fails in the
    // truncation test above.
    EXPECT_TRUE(Decode<PngDecoder>(png, kTexFormatRGBA32).ok);
}

TEST(ImageDecoder, RefusesImagesOverTheSizeLimit)
{
    PngFixture wide;
    // One-bit grey keeps the file tiny at this width. The pair of checks pins the limit as
    // inclusive: kMaxDecodedImageSize passes and one more is refused.
    wide.colorType = 0, wide.bitDepth = 1, wide.width = kMaxDecodedImageSize + 1, wide.height = 1;
    EXPECT_FALSE(Decode<PngDecoder>(MakePng(wide), kTexFormatRGBA32).ok);
    wide.width = kMaxDecodedImageSize;
    EXPECT_TRUE(Decode<PngDecoder>(MakePng(wide), kTexFormatRGBA32).ok);

    // The same limit applies to height. The JPEG is only 8 pixels wide and of low quality to stay
    // small, and the assertion below makes sure the encoder could produce it at all.
    const std::vector<uint8_t> tall = MakeJpeg(8, kMaxDecodedImageSize + 8, 1, 10, false);
    ASSERT_FALSE(tall.empty());
    JpegDecoder decoder;
    decoder.SetMemorySource(tall.data(), tall.size());
    EXPECT_TRUE(decoder.IsFailed());
    // The refused size must not remain readable, or a caller could allocate a buffer from it.
    EXPECT_EQ(decoder.GetHeight(), 0);
}

TEST(JpegDecoder, MatchesLibjpegTurboInEveryFormat)
{
    struct Case
    {
        int width, height, components;
        bool progressive;
    };
    // Sizes such as 17 x 9, 33 x 21 and 1 x 1 end in partial 8 x 8 blocks, 16 x 16 fills its
    // blocks exactly, and one-component input has to be expanded to colour.
    const Case cases[] = {
        {17, 9, 3, false}, {16, 16, 1, false}, {33, 21, 3, true}, {1, 1, 3, false}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> jpeg =
            MakeJpeg(c.width, c.height, c.components, 85, c.progressive);
        for (int format : {kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32, kTexFormatBGR24,
                           kTexFormatBGRA32})
        {
            // The reference uses the same library with the matching output colour space, so the
            // comparison can be exact although JPEG is lossy.
            const ReferenceImage reference = ReferenceJpegDecode(jpeg, format);
            ASSERT_TRUE(reference.ok);
            const Decoded decoded = Decode<JpegDecoder>(jpeg, format);
            ASSERT_TRUE(decoded.ok) << c.width << "x" << c.height << " format " << format;
            EXPECT_EQ(decoded.width, c.width);
            EXPECT_EQ(decoded.height, c.height);
            EXPECT_EQ(decoded.pixels,
                      FlipRows(reference.pixels, c.width, c.height, ImageBytesPerPixel(format)))
                << c.width << "x" << c.height << " format " << format;
        }
        // A good file must still fail when the requested output format is not one the decoder
        // produces.
        EXPECT_FALSE(Decode<JpegDecoder>(jpeg, kTexFormatRGB565).ok);
    }
}

TEST(JpegDecoder, TruncatedFiles)
{
    const std::vector<uint8_t> jpeg = MakeJpeg(64, 48, 3, 90, false);
    // Offset of the start-of-scan marker itself. A cut at this offset keeps all the headers but
    // none of the marker or the image data.
    const size_t scan = FindJpegStartOfScan(jpeg);
    // FindJpegStartOfScan returns 0 when it finds no marker, which would make the cuts below
    // meaningless.
    ASSERT_GT(scan, 0u);
    // Cut before the image data: no image.
    for (size_t cut : {size_t(0), size_t(1), size_t(2), size_t(20), scan})
    {
        const std::vector<uint8_t> truncated(jpeg.begin(), jpeg.begin() + cut);
        EXPECT_FALSE(Decode<JpegDecoder>(truncated, kTexFormatRGB24).ok) << "cut at " << cut;
    }
    // Cut inside the image data: the source ends it with an end-of-image
    // marker and the library finishes the picture.
    const std::vector<uint8_t> half(jpeg.begin(), jpeg.begin() + (scan + jpeg.size()) / 2);
    const Decoded decoded = Decode<JpegDecoder>(half, kTexFormatRGB24);
    EXPECT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, 64);
    EXPECT_EQ(decoded.height, 48);
    // The top rows (stored last) were in the file and match a full decode.
    const Decoded full = Decode<JpegDecoder>(jpeg, kTexFormatRGB24);
    // Eight rows of 64 RGB pixels are 1536 bytes. With the flip they lie at the end of the buffer,
    // hence the comparison measured back from end().
    const size_t topRows = 8 * 64 * 3;
    EXPECT_TRUE(
        std::equal(full.pixels.end() - topRows, full.pixels.end(), decoded.pixels.end() - topRows));

    // This input opens with a proper start-of-image marker, so it gets past the first check and
    // must fail in the header parsing; the next one fails on its first bytes.
    const std::vector<uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0xE0, 0x00,
                                          0x02, 0x13, 0x37, 0xFF, 0xFF};
    EXPECT_FALSE(Decode<JpegDecoder>(garbage, kTexFormatRGB24).ok);
    const std::vector<uint8_t> notJpeg = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
    EXPECT_FALSE(Decode<JpegDecoder>(notJpeg, kTexFormatRGB24).ok);
}

// A reader that hands out at most 65,535 bytes a call: every fill is a short
// read, after which the source appends its two end-of-image bytes.
uint32_t ShortReads(void* source, void* destination, uint32_t maximum)
{
    return ReadImageMemorySource(source, destination, std::min<uint32_t>(maximum, 65535));
}

TEST(JpegDecoder, ShortReadsLeaveRoomForTheEndMarker)
{
    const std::vector<uint8_t> jpeg = MakeJpeg(512, 512, 3, 100, false);
    // The file must be larger than one capped read, otherwise a single fill would deliver all of
    // it and the repeated short reads would not be exercised.
    ASSERT_GT(jpeg.size(), 65536u);
    // The source gets the address of this struct, so the struct and the jpeg vector both have to
    // stay alive until decoding has finished.
    ImageMemorySource memory{jpeg.data(), uint32_t(jpeg.size())};
    JpegDecoder decoder;
    decoder.SetSource(&memory, ShortReads);
    ASSERT_FALSE(decoder.IsFailed());
    std::vector<uint8_t> pixels(512 * 512 * 3);
    decoder.Decode(pixels.data(), 512 * 3, true, kTexFormatRGB24);
    EXPECT_FALSE(decoder.IsFailed());
}

TEST(PngEncoder, EncodeThenDecodeGivesTheSamePixels)
{
    const std::vector<uint8_t> rgba = MakeTestPicture(7, 5, 4, 3);
    const ImageReference image(7, 5, 28, kTexFormatRGBA32, const_cast<uint8_t*>(rgba.data()));
    dynamic_array<uint8_t> png;
    ASSERT_TRUE(EncodeImageToPNG(image, png));
    const std::vector<uint8_t> bytes(png.begin(), png.end());
    // Offset 25 is the 8-byte signature, 4 bytes of chunk length, 4 of type, 4 of width, 4 of
    // height and 1 of bit depth. Colour type 6 is RGBA.
    EXPECT_EQ(bytes[25], 6);  // colour type of the header
    // The encoder writes the last stored row first and the decoder flips it back.
    EXPECT_EQ(Decode<PngDecoder>(bytes, kTexFormatRGBA32).pixels, rgba);
    // The round trip alone would also pass if encoder and decoder both left out the flip; the
    // independent top-down decode shows that the file really holds the rows in reverse.
    EXPECT_EQ(ReferencePngDecodeRGBA(bytes).pixels, FlipRows(rgba, 7, 5, 4));
}

TEST(PngEncoder, OtherFormatsAreConvertedFirst)
{
    // Stored rows are red, green and then blue, white. The last stored row is the top of the
    // picture, so the expected pixels start with blue and white.
    const std::vector<uint16_t> rgb565 = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    dynamic_array<uint8_t> png;
    ASSERT_TRUE(EncodeImageToPNG(
        ImageReference(2, 2, 4, kTexFormatRGB565, const_cast<uint16_t*>(rgb565.data())), png));
    // Colour type 2 is RGB: the source format has no alpha, so none is written, and the reference
    // decoder supplies the 255s.
    EXPECT_EQ(png[25], 2);
    const ReferenceImage decoded =
        ReferencePngDecodeRGBA(std::vector<uint8_t>(png.begin(), png.end()));
    const std::vector<uint8_t> expected = {0,   0, 255, 255, 255, 255, 255, 255,
                                           255, 0, 0,   255, 0,   255, 0,   255};
    EXPECT_EQ(decoded.pixels, expected);

    // Alpha comes first in this format, so the bytes 0x80, 1, 2, 3 must be written as 1, 2, 3,
    // 0x80.
    const std::vector<uint8_t> argb = {0x80, 1, 2, 3};
    dynamic_array<uint8_t> png2;
    ASSERT_TRUE(EncodeImageToPNG(
        ImageReference(1, 1, 4, kTexFormatARGB32, const_cast<uint8_t*>(argb.data())), png2));
    EXPECT_EQ(png2[25], 6);
    EXPECT_EQ(ReferencePngDecodeRGBA(std::vector<uint8_t>(png2.begin(), png2.end())).pixels,
              (std::vector<uint8_t>{1, 2, 3, 0x80}));

    dynamic_array<uint8_t> none;
    // A block-compressed image cannot be encoded, and the call must return false even with null
    // pixels.
    EXPECT_FALSE(EncodeImageToPNG(ImageReference(4, 4, 8, kTexFormatDXT1, nullptr), none));
    // The lower-level EncodePNG does no conversion: the RGB565 pixels that EncodeImageToPNG
    // accepted above are refused here.
    EXPECT_FALSE(EncodePNG(reinterpret_cast<const uint8_t*>(rgb565.data()), 2, 2, 4,
                           kTexFormatRGB565, &none, [](void*, const void*, size_t) {}));
}

TEST(PngEncoder, SavesToAFile)
{
    TestTempDirectory folder;
    const std::vector<uint8_t> rgb = MakeTestPicture(3, 2, 3, 5);
    const std::string path = folder.Path() + "/shot.png";
    ASSERT_TRUE(SaveImageToPNGFile(
        ImageReference(3, 2, 9, kTexFormatRGB24, const_cast<uint8_t*>(rgb.data())), path.c_str()));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // 4096 bytes are ample for a 3 x 2 picture, and the resize then trims the vector to the number
    // of bytes actually read.
    std::vector<uint8_t> bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    const Decoded decoded = Decode<PngDecoder>(bytes, kTexFormatRGBA32);
    ASSERT_TRUE(decoded.ok);
    // The encoder's and decoder's flips cancel, so the first stored pixel comes back first, with
    // alpha 255 because the source had none.
    EXPECT_EQ(decoded.pixels[0], rgb[0]);
    EXPECT_EQ(decoded.pixels[3], 255);
    // Saving into a folder that does not exist must report failure, so the function is not
    // expected to create folders.
    EXPECT_FALSE(SaveImageToPNGFile(
        ImageReference(3, 2, 9, kTexFormatRGB24, const_cast<uint8_t*>(rgb.data())),
        (folder.Path() + "/missing/shot.png").c_str()));
}

TEST(PlaceholderImage, IsAWhiteSquareWithARedQuestionMark)
{
    // Rows from the top of the picture: the stored rows in reverse.
    const char* picture[8] = {"..####..", ".##..##.", ".##..##.", "....##..",
                              "...##...", "........", "...##...", "...##..."};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // The image is stored bottom row first with three bytes per pixel. The mark at x = 2,
            // y = 0 is therefore at (7 * 8 + 2) * 3 = 174.
            const uint8_t* p = &kPlaceholderImage[((7 - y) * 8 + x) * 3];
            const bool red = picture[y][x] == '#';
            // Red and white both have a full first channel, so only the other two tell them apart.
            EXPECT_EQ(p[0], 255);
            EXPECT_EQ(p[1], red ? 0 : 255) << x << "," << y;
            EXPECT_EQ(p[2], red ? 0 : 255) << x << "," << y;
        }
}
}  // namespace
