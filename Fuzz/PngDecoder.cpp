// PNG files through the engine's PNG decoder in each format it produces.

#include <string>

#include "Fuzz/FuzzSeeds.h"
#include "Fuzz/ImageDecoding.h"
#include "Runtime/Image/Tests/ImageFixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int kFormats[] = {kTexFormatARGB32, kTexFormatRGBA32, kTexFormatBGRA32};
    FuzzImageDecoder<PngDecoder>(data, size, kFormats, 3);
    return 0;
}

// Every colour type and depth the decoder reads, plain, interlaced, with
// transparency and with gamma, and a file cut in half.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzSeeds seeds;
    for (const PngFixture& fixture : PngFixtureCorpus())
        seeds.push_back({fixture.Name() + ".png", MakePng(fixture)});
    const std::vector<uint8_t> png = MakePngFromRGBA(MakeTestPicture(9, 7, 4, 2), 9, 7);
    seeds.push_back({"truncated.png", {png.begin(), png.begin() + png.size() / 2}});
    return seeds;
}
