#pragma once
// Decoders of PNG and JPEG files (libpng and libjpeg-turbo) into pixel memory
// of a texture format, and the placeholder image shown when bytes are not a
// usable image. Decoded rows can be flipped so that textures hold them
// bottom-up: the picture's top row then lands in the last row of memory.

#include <array>
#include <cstddef>
#include <cstdint>

// Reads up to maximum bytes into destination; returns how many came.
using ImageReadFunction = uint32_t (*)(void* reader, void* destination, uint32_t maximum);

// An in-memory file; its size is cut to 32 bits.
struct ImageMemorySource
{
    const uint8_t* data = nullptr;
    uint32_t remaining = 0;
};
uint32_t ReadImageMemorySource(void* source, void* destination, uint32_t maximum);

// Images larger than this in either dimension are refused before anything is
// allocated for them.
constexpr int32_t kMaxDecodedImageSize = 16384;

class ImageDecoder
{
public:
    virtual ~ImageDecoder() = default;

    // Stores the reader, then reads the header.
    void SetSource(void* reader, ImageReadFunction readFunction);
    // Reads from bytes in memory; null data marks the decoder failed.
    void SetMemorySource(const void* data, size_t size);

    // Sets width and height, or marks the decoder failed.
    virtual void ReadHeader() = 0;
    // Decodes the whole image into pixels (rows rowBytes apart) in the given
    // texture format, or marks the decoder failed.
    virtual void Decode(uint8_t* pixels, int32_t rowBytes, bool flipVertically, int32_t format) = 0;

    bool IsFailed() const { return failed; }
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }

protected:
    // Any failure: sizes become 0, the library state is released; later calls do nothing.
    void Fail();
    virtual void ReleaseLibrary() = 0;
    // Takes the header's size, or fails on an empty or too large image.
    bool AcceptSize(uint64_t headerWidth, uint64_t headerHeight);
    // Memory row of image row y.
    uint8_t* DestinationRow(uint8_t* pixels, int32_t rowBytes, bool flip, uint32_t y) const;

    bool failed = false;
    int32_t width = 0;
    int32_t height = 0;
    void* reader = nullptr;
    ImageReadFunction readFunction = nullptr;
    ImageMemorySource memorySource;
};

struct PngReadState;
class PngDecoder : public ImageDecoder
{
public:
    ~PngDecoder() override;
    void ReadHeader() override;
    // Formats: BGRA32, ARGB32, RGBA32.
    void Decode(uint8_t* pixels, int32_t rowBytes, bool flipVertically, int32_t format) override;
    // Off: the pixels are the file's stored values, whatever gamma it names
    // (tools that bake textures keep them); on by default, as the runtime reads.
    void SetGammaCorrection(bool correct) { m_GammaCorrection = correct; }

private:
    void ReleaseLibrary() override;
    PngReadState* m_State = nullptr;
    bool m_GammaCorrection = true;
    // Nothing sets it: while clear, damaged chunk checksums are ignored.
    bool m_CheckChecksums = false;
};

struct JpegReadState;
class JpegDecoder : public ImageDecoder
{
public:
    ~JpegDecoder() override;
    void ReadHeader() override;
    // Formats: RGB24, RGBA32, ARGB32, BGR24, BGRA32.
    void Decode(uint8_t* pixels, int32_t rowBytes, bool flipVertically, int32_t format) override;

private:
    void ReleaseLibrary() override;
    JpegReadState* m_State = nullptr;
};

// 8 x 8 RGB24, white with a red question mark; first stored row (the bottom
// of the texture) first.
constexpr int kPlaceholderImageSize = 8;
extern const std::array<uint8_t, 8 * 8 * 3> kPlaceholderImage;
