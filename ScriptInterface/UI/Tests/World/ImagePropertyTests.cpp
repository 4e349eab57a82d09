// An image's properties: what marks it dirty, the clamped fraction, the fill
// start a new kind or stored data resets, pixels per unit, the override
// sprite and the native size.

#include <gtest/gtest.h>

#include "Runtime/ScriptFields/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Scripting/Scripting.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/Canvas.h"
#include "ScriptInterface/UI/Tests/World/ImageFixture.h"
#include "ScriptInterface/UI/Tests/World/UIAssemblyFixture.h"

namespace ImageScripts
{
// Runs an Image through its setters, its loading hook and its native sizing, then reads back the
// two dirty flags, the fill fields and the rectangle. Render() settles the flags that earlier
// setters raised, so a check after it sees only what the next call marks. One test loads fields
// from other script objects into a new Image, and the class that keeps the sprite under m_Frame
// exists for it. This one list feeds both the declaration of that class and its registration at
// the end, which keeps the two in step.
#define FORMER_IMAGE_MEMBERS(X) X(Field, TavixEngine::Sprite*, m_Frame, kScriptingFieldPublic)

// Stored data under the sprite's former name.
class FormerImage : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(FormerImage, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(FORMER_IMAGE_MEMBERS)
};
}  // namespace ImageScripts

namespace
{
using TavixEngine::UI::FillKind;
using TavixEngine::UI::ImageType;

using ImagePropertyTest = ImageTest;

TEST_F(ImagePropertyTest, SettingAValueItAlreadyHasMarksNothing)
{
    Image* image = NewImage("Image", 50, 50);
    Sprite* sprite = AtlasSprite();
    image->set_sprite(sprite);
    image->set_imageType(ImageType::Filled);
    image->set_fillFraction(0.5f);
    // The first round of setters left the image dirty. Drawing settles that, or the checks for
    // false below would fail.
    Render();
    image->set_sprite(sprite);
    image->set_imageType(ImageType::Filled);
    image->set_fillFraction(0.5f);
    // No override was set, so null is the current value and counts as no change.
    image->set_overrideSprite(nullptr);
    EXPECT_FALSE(Queued(image));
    EXPECT_FALSE(image->m_VertsDirty);

    // The fraction changes only the geometry, while a new sprite or override, further down, has to
    // mark the material as well.
    image->set_fillFraction(0.25f);
    EXPECT_TRUE(image->m_VertsDirty);
    EXPECT_FALSE(image->m_MaterialDirty);
    Render();
    image->set_sprite(PlainAtlasSprite());
    EXPECT_TRUE(image->m_VertsDirty);
    EXPECT_TRUE(image->m_MaterialDirty);
    Render();
    image->set_overrideSprite(sprite);
    EXPECT_TRUE(image->m_VertsDirty);
    EXPECT_TRUE(image->m_MaterialDirty);
}

TEST_F(ImagePropertyTest, TheFractionIsClampedBeforeItIsCompared)
{
    Image* image = NewImage("Image", 50, 50);
    const struct
    {
        float set, stored;
    } cases[] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}};
    // The order of the rows matters: the last one leaves 1 stored, which the check after the loop
    // starts from.
    for (const auto& c : cases)
    {
        image->set_fillFraction(c.set);
        EXPECT_EQ(image->get_fillFraction(), c.stored) << c.set;
    }
    // 1.5 clamps to the 1 already stored: no change.
    Render();
    image->set_fillFraction(1.5f);
    EXPECT_FALSE(image->m_VertsDirty);
}

TEST_F(ImagePropertyTest, ANewFillKindStartsAtZero)
{
    Image* image = NewImage("Image", 50, 50);
    EXPECT_EQ(image->get_fillKind(), FillKind::Radial360);
    image->set_fillKind(FillKind::Radial90);
    image->set_fillStart(3);
    // The same kind again is no change, so the start of 3 survives.
    image->set_fillKind(FillKind::Radial90);
    EXPECT_EQ(image->get_fillStart(), 3);
    // 1 is a valid start of the new kind too, and still reset.
    image->set_fillStart(1);
    image->set_fillKind(FillKind::Radial180);
    EXPECT_EQ(image->get_fillStart(), 0);
    // The property itself does not check the start.
    image->set_fillStart(7);
    EXPECT_EQ(image->get_fillStart(), 7);
}

TEST_F(ImagePropertyTest, LoadedStartsOutOfRangeForTheirKindBecomeZero)
{
    // A start is kept when it is in range for its kind: 1 stays for Vertical and 3 for Radial90,
    // while 2 is too high for Horizontal and 4 for Radial180. A negative start becomes 0 as well.
    const struct
    {
        FillKind kind;
        int32_t start, loaded;
    } cases[] = {
        {FillKind::Horizontal, 2, 0}, {FillKind::Vertical, 1, 1},   {FillKind::Radial90, 3, 3},
        {FillKind::Radial180, 4, 0},  {FillKind::Horizontal, 4, 0}, {FillKind::Radial360, -1, 0},
    };
    Image* image = NewImage("Image", 50, 50);
    for (const auto& c : cases)
    {
        // The fields are written directly, as loading does, so that only OnAfterDeserialize can
        // correct them.
        image->m_FillKind = c.kind;
        image->m_FillStart = c.start;
        image->m_FillFraction = 1.25f;
        image->OnAfterDeserialize();
        EXPECT_EQ(image->m_FillStart, c.loaded) << int(c.kind) << " " << c.start;
        EXPECT_EQ(image->m_FillFraction, 1.0f);
    }
}

TEST_F(ImagePropertyTest, StoredFieldsLoadThroughTheReaderWithTheSpritesFormerName)
{
    WithUIAssembly assemblies;
    Sprite* sprite = AtlasSprite();
    auto* stored = static_cast<Image*>(ScriptingObjectNew(Image::GetScriptingClassStatic()));
    stored->m_Sprite = sprite;
    stored->m_FillKind = FillKind::Horizontal;
    // Out of range for Horizontal, so it must arrive as 0: loading has to run the image's own
    // correction too.
    stored->m_FillStart = 2;
    stored->m_FillFraction = 0.5f;
    stored->m_HitAlphaThreshold = 0.25f;
    auto* former = static_cast<ImageScripts::FormerImage*>(
        ScriptingObjectNew(ImageScripts::FormerImage::GetScriptingClassStatic()));
    former->m_Frame = sprite;
    for (System::Object* source :
         {static_cast<System::Object*>(stored), static_cast<System::Object*>(former)})
    {
        auto* target = static_cast<Image*>(ScriptingObjectNew(Image::GetScriptingClassStatic()));
        // Differs from the source's 0.25, so a threshold still at 1 afterwards shows that this
        // field is not loaded.
        target->m_HitAlphaThreshold = 1.0f;
        ASSERT_FALSE(FieldTests::LoadFieldsThroughTree(source, target).outOfBounds);
        EXPECT_EQ(target->m_Sprite, sprite);
        // The former class has only a sprite to give, so the fill fields are checked for the Image
        // source alone.
        if (source == stored)
        {
            EXPECT_EQ(target->m_FillKind, FillKind::Horizontal);
            EXPECT_EQ(target->m_FillStart, 0);
            EXPECT_EQ(target->m_FillFraction, 0.5f);
            EXPECT_EQ(target->m_HitAlphaThreshold, 1.0f);
        }
    }
}

TEST_F(ImagePropertyTest, PixelsPerUnitIsTheMainSpritesOverTheCanvasReference)
{
    Image* free = AddTo<Image>(NewUIRect("Free", nullptr, 0, 0, 10, 10));
    EXPECT_EQ(free->get_pixelsPerUnit(), 1.0f);
    // With no parent there is no canvas, and the reference is 100: 50 / 100 gives 0.5. The
    // override's 400, set next, would give 4 if it counted.
    free->set_sprite(AtlasSprite(50.0f));
    EXPECT_EQ(free->get_pixelsPerUnit(), 0.5f);
    free->set_overrideSprite(AtlasSprite(400.0f));
    EXPECT_EQ(free->get_pixelsPerUnit(), 0.5f);

    Image* placed = NewImage("Placed", 10, 10);
    placed->set_sprite(AtlasSprite(50.0f));
    // The canvas's own reference now divides: 50 / 200 is 0.25.
    m_Canvas->SetReferencePixelsPerUnit(200.0f);
    EXPECT_EQ(placed->get_pixelsPerUnit(), 0.25f);
}

TEST_F(ImagePropertyTest, TheOverrideSpriteIsDrawnWhileSet)
{
    Image* image = NewImage("Image", 10, 10);
    Sprite* main = AtlasSprite();
    Sprite* other = PlainAtlasSprite();
    image->set_sprite(main);
    // With no override set, this getter falls back to the main sprite.
    EXPECT_EQ(image->get_overrideSprite(), main);
    EXPECT_TRUE(image->get_hasBorder());
    image->set_overrideSprite(other);
    EXPECT_EQ(image->get_overrideSprite(), other);
    EXPECT_EQ(image->get_sprite(), main);
    EXPECT_EQ(image->get_mainTexture(), other->get_texture());
    EXPECT_FALSE(image->get_hasBorder());
    image->set_overrideSprite(nullptr);
    EXPECT_EQ(image->get_mainTexture(), main->get_texture());
}

TEST_F(ImagePropertyTest, TheNativeSizeTakesTheDrawnSpritesPixelsOverTheMainPixelsPerUnit)
{
    Image* image = NewImage("Image", 10, 10);
    RectTransform* rect = image->get_rectTransform();
    // Anchors set apart tie the size to the parent's. SetNativeSize has to bring the maximum onto
    // the minimum, so that sizeDelta is the size itself.
    rect->set_anchorMin(Vector2{0.25f, 0.5f});
    rect->set_anchorMax(Vector2{0.75f, 1.0f});
    image->SetNativeSize();
    EXPECT_EQ(rect->get_anchorMax().x, 0.75f);  // nothing without a sprite

    image->set_sprite(AtlasSprite(50.0f));  // 0.5 under the canvas's 100
    image->set_overrideSprite(NewSprite(NewTexture(128, 128), Rect{0, 0, 40, 100}));
    // Settles the flags the two sprite setters raised, so the last two checks see only those from
    // SetNativeSize.
    Render();
    image->SetNativeSize();
    EXPECT_EQ(rect->get_anchorMax().x, 0.25f);
    EXPECT_EQ(rect->get_anchorMax().y, 0.5f);
    // The override gives the pixels and the main sprite the scale: 40 / 0.5 is 80 and 100 / 0.5 is
    // 200.
    EXPECT_EQ(rect->get_sizeDelta().x, 80.0f);
    EXPECT_EQ(rect->get_sizeDelta().y, 200.0f);
    EXPECT_TRUE(image->m_VertsDirty);
    EXPECT_TRUE(image->m_MaterialDirty);
}
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(ImageScripts::FormerImage, "Assembly-Game", "Game", "FormerImage",
                                 FORMER_IMAGE_MEMBERS);
