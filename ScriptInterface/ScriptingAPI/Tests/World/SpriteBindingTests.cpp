// TavixEngine.Sprite, SpriteRenderer and Sprites.DataUtility as scripts reach
// them: sprites made from textures, their values and packing errors, the
// renderer's sprite, and the UV data.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace
{
using ScriptingAPITests::ThrownWithMessage;
using ManagedSprite = TavixEngine::Sprite;

// Checks sprites, their renderer and their UV data from the script side, and looks at the engine
// objects behind them to confirm the results. NewTexture and Create build objects through the
// engine and the script API and note their instance ids; Engine leads from a script sprite to the
// engine sprite, whose render data a test may read or change. The null device has to be current
// from SetUp until the last renderer update in TearDown.
class SpriteBinding : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // Ids are kept instead of pointers, so an object that is already gone is skipped by the
        // lookup and not destroyed twice.
        for (int id : m_Objects)
            if (Object* object = Object::IDToPointer(id))
                DestroySingleObject(object);
        ScriptComponentTest::TearDown();
        // Runs after the base teardown and before the device is put back, so that renderer updates
        // still waiting are handled under the null device.
        Renderer::UpdateDirtyRenderers();
        SetGfxDevice(m_Previous);
    }

    TavixEngine::Texture2D* NewTexture(int width, int height)
    {
        auto* texture = static_cast<::Texture2D*>(
            CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 0);
        // Noted before the script object is made, so the texture is destroyed even if a later
        // check ends the test early.
        m_Objects.push_back(texture->GetInstanceID());
        return TavixEngine::ManagedOf<TavixEngine::Texture2D>(texture);
    }
    ManagedSprite* Create(TavixEngine::Texture2D* texture, TavixEngine::Rect rect,
                          TavixEngine::Vector2 pivot = {0.5f, 0.5f})
    {
        // A refused rectangle raises here and a null texture returns null; in both cases there is
        // no sprite to note for TearDown.
        ManagedSprite* sprite = ManagedSprite::Create(texture, rect, pivot);
        if (sprite != nullptr)
            m_Objects.push_back(sprite->GetInstanceID());
        return sprite;
    }
    // Returns the live engine object: a change to its render data shows in the next script getter,
    // which the packing test builds on.
    static ::Sprite& Engine(ManagedSprite* sprite)
    {
        return TavixEngine::EngineSelf<::Sprite>(sprite);
    }

    std::vector<int> m_Objects;
    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};
}  // namespace

TEST_F(SpriteBinding, CreateChecksTheRectangleAgainstTheTexture)
{
    TavixEngine::Texture2D* texture = NewTexture(64, 32);
    // A missing texture gives null without an exception, while a bad rectangle raises, as the
    // cases at the end show.
    EXPECT_EQ(Create(nullptr, {0, 0, 8, 8}), nullptr);

    // Ending exactly at the right and top edges is accepted.
    ManagedSprite* sprite = Create(texture, {24, 16, 40, 16});
    // 24 + 40 = 64 and 16 + 16 = 32, exactly the size of the texture.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->get_pixelsPerUnit(), 100.0f);
    EXPECT_EQ(sprite->get_texture(), texture);
    const TavixEngine::Rect rect = sprite->get_rect();
    EXPECT_EQ(rect.m_XMin, 24.0f);
    EXPECT_EQ(rect.m_Width, 40.0f);
    // Tight was asked for; 16 pixels are too few, so a quad marked tight.
    EXPECT_EQ(Engine(sprite).GetRenderData().vertices.size(), 4u);
    EXPECT_EQ(Engine(sprite).GetRenderData().GetMeshType(), 1u);
    EXPECT_FALSE(Engine(sprite).GetRenderData().uvDirty);
    // At 100 pixels per unit the 40 pixels are 0.4 units wide, so the extent, being half of that,
    // is 0.2. The z extent is 0.1 and not zero.
    const TavixEngine::Bounds bounds = sprite->get_bounds();
    EXPECT_FLOAT_EQ(bounds.m_Extents.x, 0.2f);
    EXPECT_FLOAT_EQ(bounds.m_Extents.z, 0.1f);

    // Each case crosses one edge: 25 + 40 = 65 is past the width of 64, and 16 + 16.5 = 32.5 is
    // past the height of 32. The half pixel is not rounded away.
    const struct
    {
        TavixEngine::Rect rect;
        const char* message;
    } refused[] = {
        {{25, 0, 40, 8},
         "Could not create sprite (25.000000, 0.000000, 40.000000, 8.000000) from a 64x32 "
         "texture."},
        {{0, 16, 8, 16.5f},
         "Could not create sprite (0.000000, 16.000000, 8.000000, 16.500000) from a 64x32 "
         "texture."},
    };
    for (const auto& c : refused)
        EXPECT_EQ(ThrownWithMessage([&] { Create(texture, c.rect); }),
                  std::make_pair(std::string("ArgumentException"), std::string(c.message)));
}

TEST_F(SpriteBinding, PackingValuesRaiseForSpritesThatAreNotPackedThatWay)
{
    ManagedSprite* sprite = Create(NewTexture(64, 64), {0, 0, 16, 16});
    // A reference, so the settings written below act on the sprite under test.
    SpriteRenderData& data = Engine(sprite).GetRenderData();
    const auto notPacked =
        std::make_pair(std::string("TavixException"), std::string("Sprite is not packed."));
    EXPECT_FALSE(sprite->get_packed());
    EXPECT_EQ(ThrownWithMessage([&] { sprite->get_packingMode(); }), notPacked);
    EXPECT_EQ(ThrownWithMessage([&] { sprite->get_packingRotation(); }), notPacked);
    // An unpacked sprite still has a texture rectangle; the packing mode and rotation are what it
    // refuses.
    EXPECT_EQ(sprite->get_textureRect().m_Width, 16.0f);

    // The rotation sits above the two lowest bits, so 5u << 2 is read back as 5.
    data.settingsRaw =
        SpriteRenderData::kPackedBit | SpriteRenderData::kPackingModeRectangleBit | (5u << 2);
    EXPECT_TRUE(sprite->get_packed());
    EXPECT_EQ(sprite->get_packingMode(), 1);
    EXPECT_EQ(sprite->get_packingRotation(), 5);
    EXPECT_EQ(sprite->get_textureRect().m_Width, 16.0f);

    // Packed, but without the rectangle bit: the mode reads 0 and the texture rectangle now
    // raises. It is available for unpacked and for rectangle-packed sprites, and refused in this
    // third state.
    data.settingsRaw = SpriteRenderData::kPackedBit;
    EXPECT_EQ(sprite->get_packingMode(), 0);
    EXPECT_EQ(
        ThrownWithMessage([&] { sprite->get_textureRect(); }),
        std::make_pair(std::string("TavixException"),
                       std::string("Sprite is not rectangle-packed. TextureRect is invalid.")));
}

TEST_F(SpriteBinding, DataUtilityReadsUVsPaddingAndMinimumSize)
{
    TavixEngine::Texture2D* texture = NewTexture(128, 64);
    ManagedSprite* sprite = Create(texture, {16, 8, 32, 32});
    // Create gave the sprite no border, so the engine sprite is set up again in place with 1, 2, 3
    // and 4 for left, bottom, right and top. Four different values reveal any mix-up of the sides.
    Engine(sprite).Initialize(static_cast<::Texture2D*>(ScriptingObjectGetEnginePtr(texture)),
                              Rectf(16, 8, 32, 32), Vector2f(0.5f, 0.5f), 0, 0,
                              Vector4f(1, 2, 3, 4), 100.0f);
    // The outer UVs are the rectangle's edges over the texture size: 16 + 32 = 48 of 128 across
    // and 8 + 32 = 40 of 64 up. The inner ones move in by the border: 16 + 1 = 17, 8 + 2 = 10, 48
    // - 3 = 45 and 40 - 4 = 36.
    EXPECT_TRUE(TavixEngine::Sprites::DataUtility::GetOuterUV(sprite) ==
                (TavixEngine::Vector4{16.0f / 128, 8.0f / 64, 48.0f / 128, 40.0f / 64}));
    EXPECT_TRUE(TavixEngine::Sprites::DataUtility::GetInnerUV(sprite) ==
                (TavixEngine::Vector4{17.0f / 128, 10.0f / 64, 45.0f / 128, 36.0f / 64}));
    EXPECT_TRUE(TavixEngine::Sprites::DataUtility::GetPadding(sprite) ==
                (TavixEngine::Vector4{0, 0, 0, 0}));
    // The smallest size is what opposite borders take up together: 1 + 3 = 4 wide and 2 + 4 = 6
    // high.
    const TavixEngine::Vector2 minSize = TavixEngine::Sprites::DataUtility::GetMinSize(sprite);
    EXPECT_EQ(minSize.x, 4.0f);
    EXPECT_EQ(minSize.y, 6.0f);
    const TavixEngine::Vector4 border = sprite->get_border();
    EXPECT_EQ(border.w, 4.0f);

    EXPECT_EQ(
        ThrownWithMessage([&] { TavixEngine::Sprites::DataUtility::GetPadding(nullptr); }).first,
        "NullReferenceException");
}

TEST_F(SpriteBinding, RendererSpriteRoundTripsAndRefreshesTheTexture)
{
    GameObject& gameObject = NewGameObject("S");
    EngineString error;
    auto* renderer = static_cast<::SpriteRenderer*>(
        AddComponentWithoutChecks(gameObject, ClassID(SpriteRenderer), &error));
    ASSERT_NE(renderer, nullptr) << error;
    auto* managed = TavixEngine::ManagedOf<TavixEngine::SpriteRenderer>(renderer);
    EXPECT_EQ(managed->get_sprite(), nullptr);

    ManagedSprite* sprite = Create(NewTexture(32, 32), {0, 0, 32, 32});
    managed->set_sprite(sprite);
    EXPECT_EQ(managed->get_sprite(), sprite);
    // Checked on the engine side as well, so a getter that merely remembered the script object
    // would not pass.
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), sprite->GetInstanceID());
    // Assigning the sprite must also fill the renderer's property block at once, without waiting
    // for a frame.
    ASSERT_NE(renderer->GetPropertyBlock(), nullptr);
    EXPECT_FALSE(renderer->GetPropertyBlock()->IsEmpty());

    managed->set_sprite(nullptr);
    EXPECT_EQ(managed->get_sprite(), nullptr);
    // Clearing leaves instance id 0, the value that stands for no object.
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), 0);
}
