// Images drawn on a headless OpenGL ES device: a radial fill clipped by a
// mask, and a sliced button whose corners keep their pixels when stretched.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "ScriptInterface/UI/Mask.h"
#include "ScriptInterface/UI/Tests/World/ImageFixture.h"
#include "ScriptInterface/UI/Tests/World/UIDeviceFixture.h"

namespace
{
using TavixEngine::Color;
using TavixEngine::UI::FillKind;
using TavixEngine::UI::ImageType;
using TavixEngine::UI::Mask;
using Pixel = UIDevice::Pixel;

class ImagePixelTest : public OnUIDevice<ImageTest>
{
protected:
    // Every pixel of the box against the expected colour (none: not checked):
    // exact inside, within 2 per channel next to an edge of the expected picture.
    void ExpectPicture(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1,
                       const std::function<std::optional<Pixel>(int, int)>& expected)
    {
        int failures = 0;
        for (int y = y0; y < y1 && failures < 10; ++y)
            for (int x = x0; x < x1 && failures < 10; ++x)
            {
                const std::optional<Pixel> wanted = expected(x, y);
                if (!wanted)
                    continue;
                const Pixel want = *wanted;
                const bool edge = expected(x - 1, y) != want || expected(x + 1, y) != want ||
                                  expected(x, y - 1) != want || expected(x, y + 1) != want;
                const Pixel seen = m_Device.At(pixels, x, y);
                for (int c = 0; c < 4; ++c)
                    if (edge ? std::abs(seen[c] - want[c]) > 2 : seen[c] != want[c])
                    {
                        ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": "
                                      << seen[c] << " instead of " << want[c];
                        ++failures;
                        break;
                    }
            }
    }

    const Pixel black{0, 0, 0, 255}, red{255, 0, 0, 255};
};

TEST_F(ImagePixelTest, HalfARadialFillInsideAMaskDrawsTheLeftHalfWithinTheMask)
{
    // A hidden mask over (100, 100) to (300, 300), and inside it a 300 by 300
    // red image from (50, 50) filled clockwise from the bottom to half.
    auto* maskImage = NewRawImage("Mask", m_Root, 100, 100, 200, 200);
    AddTo<Mask>(As<RectTransform>(maskImage->get_transform()))->set_showMaskGraphic(false);
    Image* image =
        NewImage("Fill", 300, 300, -50, -50, As<RectTransform>(maskImage->get_transform()));
    image->set_sprite(NewSprite(PaintedTexture(8, 8,
                                               [](int, int) {
                                                   return Color{1, 0, 0, 1};
                                               }),
                                Rect{0, 0, 8, 8}));
    image->set_imageType(ImageType::Filled);
    image->set_fillKind(FillKind::Radial360);
    image->set_fillFraction(0.5f);
    const std::vector<uint32_t> pixels = Draw();
    // The image's left half ends at x 200; the mask clips to its own square.
    ExpectPicture(
        pixels, 0, 0, 400, 400,
        [&](int x, int y)
        { return std::optional<Pixel>(x >= 100 && x < 200 && y >= 100 && y < 300 ? red : black); });
}

TEST_F(ImagePixelTest, AStretchedSlicedButtonKeepsItsCornerPixels)
{
    // A 16 by 16 button sprite with 4-pixel borders: a colour per corner,
    // grey elsewhere, drawn three times as wide at one pixel per texel.
    const Color corners[2][2] = {{{1, 0, 0, 1}, {0, 0, 1, 1}}, {{0, 1, 0, 1}, {1, 1, 0, 1}}};
    const Color grey{0.6f, 0.6f, 0.6f, 1};
    auto paint = [&](int x, int y)
    {
        const bool left = x < 4, right = x >= 12, bottom = y < 4, top = y >= 12;
        if ((left || right) && (bottom || top))
            return corners[right ? 1 : 0][top ? 1 : 0];
        return grey;
    };
    Image* image = NewImage("Button", 48, 16, 100, 100);
    image->set_sprite(
        NewSprite(PaintedTexture(16, 16, paint), Rect{0, 0, 16, 16}, Vector4{4, 4, 4, 4}));
    image->set_imageType(ImageType::Sliced);
    const std::vector<uint32_t> pixels = Draw();
    auto pixelOf = [](Color c) {
        return Pixel{int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), 255};
    };
    auto expected = [&](int x, int y) -> std::optional<Pixel>
    {
        if (x < 100 || x >= 148 || y < 100 || y >= 116)
            return black;
        const int dx = x - 100, dy = y - 100;
        const bool left = dx < 4, right = dx >= 44, bottom = dy < 4, top = dy >= 12;
        if ((left || right) && (bottom || top))
            return pixelOf(corners[right ? 1 : 0][top ? 1 : 0]);
        // The stretched bottom and top strips blend into the corners' texels
        // over the first and last five pixels.
        if ((bottom || top) && (dx < 9 || dx >= 39))
            return std::nullopt;
        return pixelOf(grey);
    };
    ExpectPicture(pixels, 90, 90, 160, 130, expected);
}
}  // namespace
