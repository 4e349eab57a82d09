// Small alpha images and parameters through the sprite outline builder and its
// triangulation: every run ends, outer outlines stay inside the image and their
// bounds, and every triangle indexes a whole-pixel vertex.

#include <cmath>
#include <vector>

#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Image/SpriteOutline.h"

namespace
{
// Five parameter bytes and an alpha image become one builder run, whose paths are checked before
// the same builder is asked for triangles. Build has to come first, because the path getters and
// Triangulate work on what it left in the builder. A failed check ends the process through
// __builtin_trap, which the fuzzer reports as a crash on that input. The seeds are packed by Input
// in the byte order the entry point reads, so the two must change together.
constexpr size_t kHeaderSize = 5;

// NaN fails this test, since it equals nothing, itself included.
bool Whole(float value)
{
    return value == std::floor(value);
}

// Header: width - 1 and height - 1 (up to 32), alpha threshold, flags (bit 0
// keep holes, bits 1-2 extrude), detail (255: automatic, else n / 254); then
// the alpha of each pixel, row by row (missing ones transparent).
std::vector<uint8_t> Input(int width, int height, uint8_t threshold, uint8_t flags, uint8_t detail,
                           const std::vector<uint8_t>& alpha)
{
    // Sizes are stored less one so that 32 fits the reader's range: 32 is written as 31 and read
    // back as 1 + 31 % 32 = 32, whereas 33 would come back as 1.
    return FuzzJoin({uint8_t(width - 1), uint8_t(height - 1), threshold, flags, detail}, alpha);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderSize)
        return 0;
    // The remainder keeps both sides within 1 to 32 for any byte, so the image is never empty.
    const int width = 1 + data[0] % 32, height = 1 + data[1] % 32;
    const bool keepHoles = (data[3] & 1) != 0;
    // Flags 5 (binary 101) keep holes and give an extrude of 2.
    const int extrude = (data[3] >> 1) & 3;
    const float detail = data[4] == 255 ? -1.0f : float(data[4]) / 254.0f;
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
    // Stops at the shorter of image and input, so surplus bytes are ignored.
    for (size_t i = 0; i < size_t(width) * height && kHeaderSize + i < size; ++i)
        pixels[i * 4 + 3] = data[kHeaderSize + i];

    SpriteOutlineBuilder builder;
    builder.Build(pixels.data(), width, height, data[2], keepHoles, extrude, detail, 1.0f);
    for (int i = 0; i < builder.GetPathCount(); ++i)
    {
        const OutlinePath& path = builder.GetPathRecord(i);
        const Rectf bounds = path.GetBounds();
        for (const OutlinePoint& p : path.GetPoints())
        {
            // Holes must pass this check too; the range checks below are for outer paths only.
            if (!Whole(p.x) || !Whole(p.y))
                __builtin_trap();
            if (path.GetSign() != OutlinePath::kOuter)
                continue;
            // Points are whole but the bounds may be fractional, so the bounds are rounded
            // outwards: a left edge at 2.5 allows a point at 2. The far edge itself is allowed, as
            // an 8 pixel row has corners 0 to 8.
            if (p.x < std::floor(bounds.x) || p.x > std::ceil(bounds.x + bounds.width) ||
                p.y < std::floor(bounds.y) || p.y > std::ceil(bounds.y + bounds.height) ||
                p.x < 0 || p.x > float(width) || p.y < 0 || p.y > float(height))
                __builtin_trap();
        }
    }
    std::vector<uint32_t> indices;
    std::vector<Vector2f> vertices;
    builder.Triangulate(indices, vertices);
    // An image without triangles passes, as 0 % 3 is 0.
    if (indices.size() % 3 != 0)
        __builtin_trap();
    for (uint32_t index : indices)
        if (index >= vertices.size())
            __builtin_trap();
    for (const Vector2f& v : vertices)
        if (!Whole(v.x) || !Whole(v.y))
            __builtin_trap();
    return 0;
}

// Nothing solid, one pixel, a ring, a disc with a blob in its hole, and noise.
FuzzSeeds MakeFuzzSeeds()
{
    auto image = [](int width, int height, auto alphaAt)
    {
        std::vector<uint8_t> alpha;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                alpha.push_back(uint8_t(alphaAt(x, y)));
        return alpha;
    };
    FuzzSeeds seeds;
    seeds.push_back(
        {"transparent", Input(8, 8, 0, 3, 255, image(8, 8, [](int, int) { return 0; }))});
    // Flags 2 drop holes and extrude by 1; detail 127 reads back as 0.5.
    seeds.push_back(
        {"pixel", Input(5, 5, 0, 2, 127,
                        image(5, 5, [](int x, int y) { return x == 2 && y == 2 ? 255 : 0; }))});
    seeds.push_back({"ring", Input(16, 16, 0, 1, 255,
                                   image(16, 16,
                                         [](int x, int y)
                                         {
                                             return x >= 2 && x < 14 && y >= 2 && y < 14 &&
                                                            !(x >= 5 && x < 11 && y >= 5 && y < 11)
                                                        ? 255
                                                        : 0;
                                         }))});
    // The centre 15.5 lies midway between pixels 0 and 31, which keeps the shape symmetric.
    seeds.push_back({"disc-and-blob", Input(32, 32, 10, 1, 0,
                                            image(32, 32,
                                                  [](int x, int y)
                                                  {
                                                      const float r = std::hypot(float(x) - 15.5f,
                                                                                 float(y) - 15.5f);
                                                      return r < 14 && (r > 8 || r < 3) ? 200 : 0;
                                                  }))});
    seeds.push_back(
        {"noise",
         Input(20, 13, 100, 5, 254,
               image(20, 13, [](int x, int y) { return (x * 73 + y * 151 + x * y * 7) % 256; }))});
    return seeds;
}
