// UI texts on a headless OpenGL ES device: a label in an installed font on an
// overlay canvas matches its reviewed picture, and on a pixel-perfect canvas
// a right-aligned label lands on whole pixels wherever its rect lies. The
// reviewed picture in Golden/ is this test's own output, reviewed, as it
// keeps it in the test folder when it differs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/Tests/World/TextFixture.h"
#include "ScriptInterface/UI/Tests/World/UIDeviceFixture.h"

namespace
{
namespace TE = TavixEngine;
using TE::Color;
using TE::Vector2;

using TextPixelTest = OnUIDevice<TextTest>;

TEST_F(TextPixelTest, ALabelInAnInstalledFontMatchesItsReviewedPicture)
{
    const int width = 160, height = 40;
    const std::string name = "ui-text-label.png";
    Text* label = NewText("Label", m_Fonts.Dynamic(), "Level 12", 40, 40, width, height);
    label->set_fontSize(24);
    label->set_alignment(TextAnchor::MiddleCenter);
    label->set_color(Color{1.0f, 0.85f, 0.2f, 1.0f});
    const std::vector<uint8_t> picture = DrawAndCut(40, 40, width, height);
    ExpectReviewedPicture(picture, width, height, name);
    int lit = 0;
    for (size_t i = 0; i < picture.size(); i += 4)
        lit += picture[i] > 128 ? 1 : 0;
    EXPECT_GT(lit, 200);  // the label is there at all
}

TEST_F(TextPixelTest, ARightAlignedLabelOnAPixelPerfectCanvasLandsOnWholePixels)
{
    m_Canvas->SetPixelPerfect(true);
    Text* label = NewText("Label", m_Fonts.Dynamic(), "Score 3071", 100, 100, 200, 30);
    label->set_fontSize(18);
    label->set_alignment(TextAnchor::MiddleRight);
    RectTransform* rect = label->get_rectTransform();
    const int cutX = 96, cutY = 96, width = 212, height = 38;
    const std::vector<uint8_t> whole = DrawAndCut(cutX, cutY, width, height);
    int lit = 0;
    for (size_t i = 0; i < whole.size(); i += 4)
        lit += whole[i] > 128 ? 1 : 0;
    ASSERT_GT(lit, 100);
    // Below half a pixel the label stays put; above it, it moves one pixel.
    for (float fraction : {0.1f, 0.25f, 0.4f, 0.6f, 0.75f, 0.9f})
    {
        rect->set_anchoredPosition(Vector2{100.0f + fraction, 100.0f + fraction});
        const int shift = fraction < 0.5f ? 0 : 1;
        const std::vector<uint8_t> moved = DrawAndCut(cutX + shift, cutY + shift, width, height);
        int differences = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            differences += moved[i] != whole[i] ? 1 : 0;
        EXPECT_EQ(differences, 0) << "at " << fraction;
    }
}
}  // namespace
