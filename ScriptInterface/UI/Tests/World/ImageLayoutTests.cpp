// What an image reports to layout: its sprite's size (the borders alone for
// sliced and tiled images) over its pixels per unit, below a layout element's.

#include <gtest/gtest.h>

#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/LayoutElement.h"
#include "ScriptInterface/UI/LayoutGroup.h"
#include "ScriptInterface/UI/Tests/World/ImageFixture.h"

namespace
{
using TavixEngine::UI::HorizontalLayoutGroup;
using TavixEngine::UI::ImageType;
using TavixEngine::UI::LayoutElement;

class ImageLayoutTest : public ImageTest
{
protected:
    // A 300 by 40 horizontal group on the canvas that sizes its children to
    // their preferred widths, and an image in it.
    Image* ImageInGroup()
    {
        RectTransform* groupRect = NewPlainRect("Group", m_Root);
        groupRect->set_sizeDelta(Vector2{300, 40});
        auto* group = AddTo<HorizontalLayoutGroup>(groupRect);
        group->set_childForceExpandWidth(false);
        group->set_childForceExpandHeight(false);
        return NewImage("Icon", 10, 10, 0, 0, groupRect);
    }
};

TEST_F(ImageLayoutTest, AnImageInAGroupTakesItsSpritesWidthOverPixelsPerUnit)
{
    Image* image = ImageInGroup();
    // 100 by 40 pixels at 50 per unit under the canvas's 100: 200 by 80.
    image->set_sprite(
        NewSprite(NewTexture(128, 64), Rect{0, 0, 100, 40}, Vector4{10, 5, 20, 5}, 50.0f));
    Frame();
    EXPECT_EQ(Placement(image->get_rectTransform()).width, 200.0f);
    EXPECT_EQ(Placement(image->get_rectTransform()).height, 40.0f);  // the group's height
    EXPECT_EQ(image->get_preferredHeight(), 80.0f);
    EXPECT_EQ(image->get_minWidth(), 0.0f);
    EXPECT_EQ(image->get_flexibleWidth(), -1.0f);
    EXPECT_EQ(image->get_flexibleHeight(), -1.0f);
    EXPECT_EQ(image->get_layoutPriority(), 0);

    // Sliced and tiled images need only their borders.
    for (ImageType type : {ImageType::Sliced, ImageType::Tiled})
    {
        image->set_imageType(type);
        EXPECT_EQ(image->get_preferredWidth(), 60.0f) << int(type);
        EXPECT_EQ(image->get_preferredHeight(), 20.0f) << int(type);
    }
}

TEST_F(ImageLayoutTest, ALayoutElementsPreferredWidthWinsOverTheSprites)
{
    Image* image = ImageInGroup();
    image->set_sprite(NewSprite(NewTexture(128, 64), Rect{0, 0, 100, 40}));
    Frame();
    EXPECT_EQ(Placement(image->get_rectTransform()).width, 100.0f);
    auto* element = AddTo<LayoutElement>(image->get_rectTransform());
    element->set_preferredWidth(50.0f);
    Frame();
    EXPECT_EQ(Placement(image->get_rectTransform()).width, 50.0f);
}

TEST_F(ImageLayoutTest, ANewSpriteLaysTheGroupOutAgain)
{
    Image* image = ImageInGroup();
    image->set_sprite(NewSprite(NewTexture(128, 64), Rect{0, 0, 100, 40}));
    Frame();
    image->set_sprite(NewSprite(NewTexture(128, 64), Rect{0, 0, 30, 40}));
    Frame();
    EXPECT_EQ(Placement(image->get_rectTransform()).width, 30.0f);
}
}  // namespace
