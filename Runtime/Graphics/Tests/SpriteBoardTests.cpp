// The board sample's atlas file holds the pixels the board's code makes, so
// that the data folder and the scenes made in code draw the same picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Graphics/Tests/SpriteBoard.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PngEncoder.h"
#include "Runtime/Image/TextureFormat.h"

TEST(SpriteBoardSample, TheAtlasFileHoldsTheAtlasTheCodeMakes)
{
    std::vector<uint8_t> atlas = MakeSpriteBoardAtlas();
    std::ifstream file(TAVIX_BOARD_SAMPLE_DIR "/atlas.png", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that cannot be opened gives an empty vector.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    PngDecoder decoder;
    decoder.SetMemorySource(bytes.data(), bytes.size());
    std::vector<uint8_t> pixels(atlas.size());
    // The size is checked before decoding because the buffer holds exactly 256 x 256 RGBA32
    // pixels. If decoding is skipped, the buffer stays zero and cannot equal the atlas.
    if (!bytes.empty() && !decoder.IsFailed() && decoder.GetWidth() == 256 &&
        decoder.GetHeight() == 256)
        decoder.Decode(pixels.data(), 256 * 4, true, kTexFormatRGBA32);
    // The decoder is asked again because Decode itself may have failed.
    const bool same = !decoder.IsFailed() && pixels == atlas;
    EXPECT_TRUE(same) << "atlas.png differs from the code's atlas; the code's is in TAVIX_TEST_TMP";
    if (!same)
    {
        // Without the variable the image goes to the current directory.
        const char* folder = std::getenv("TAVIX_TEST_TMP");
        const ImageReference image(256, 256, 256 * 4, kTexFormatRGBA32, atlas.data());
        SaveImageToPNGFile(image,
                           (std::string(folder != nullptr ? folder : ".") + "/atlas.png").c_str());
    }
}
