// JPEG files through the engine's JPEG decoder in each format it produces.

#include <string>

#include "Fuzz/FuzzSeeds.h"
#include "Fuzz/ImageDecoding.h"
#include "Runtime/Image/Tests/ImageFixtures.h"

// Runs each input through the shared image decoding harness with a table of five output formats,
// and builds its starting inputs by encoding small JPEGs at run time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int kFormats[] = {kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32,
                                   kTexFormatBGR24, kTexFormatBGRA32};
    // The last argument matches the five entries of kFormats, so a format added there needs it
    // raised too.
    FuzzImageDecoder<JpegDecoder>(data, size, kFormats, 5);
    return 0;
}

// Grey and colour, baseline and progressive, one pixel, and a file cut inside
// its scan.
FuzzSeeds MakeFuzzSeeds()
{
    struct JpegSeed
    {
        const char* name;
        int width, height, components, quality;
        bool progressive;
    };
    // 17x9 and 33x21 don't fill whole 8x8 blocks, so their edge blocks carry padding the picture
    // must not show.
    static const JpegSeed kJpegs[] = {{"rgb-17x9", 17, 9, 3, 85, false},
                                      {"grey-16x16", 16, 16, 1, 75, false},
                                      {"progressive-33x21", 33, 21, 3, 80, true},
                                      {"grey-progressive-8x24", 8, 24, 1, 60, true},
                                      {"rgb-1x1", 1, 1, 3, 95, false}};
    FuzzSeeds seeds;
    for (const JpegSeed& seed : kJpegs)
        seeds.push_back(
            {std::string(seed.name) + ".jpg",
             MakeJpeg(seed.width, seed.height, seed.components, seed.quality, seed.progressive)});
    const std::vector<uint8_t> jpeg = MakeJpeg(24, 16, 3, 90, false);
    // Halfway between scan start and file end: offsets 600 and 1000 give 800, keeping the headers
    // whole.
    const size_t cut = (FindJpegStartOfScan(jpeg) + jpeg.size()) / 2;
    seeds.push_back({"truncated-in-scan.jpg", {jpeg.begin(), jpeg.begin() + cut}});
    return seeds;
}
