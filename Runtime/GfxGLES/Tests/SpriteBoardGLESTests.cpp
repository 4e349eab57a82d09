// The board sample's scene drawn by sprite renderers on the OpenGL ES device:
// a 256 x 256 display shows an 8 x 8 board of tiles over a background, all
// cut from one atlas, in one draw call; the frame read back equals the
// reviewed picture, swapping one tile's sprite changes that tile's pixels and
// no others, and tiles of a second texture draw one call per texture run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxGLES/Tests/CameraFrameGLESTestFixture.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Tests/SpriteBoard.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Tests/ReviewedPicture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Material.h"

namespace
{
class SpriteBoardGLES : public CameraFrameGLESTest
{
protected:
    void SetUp() override
    {
        SetUpFrame(kBoardScreenSize, kBoardScreenSize);
        if (device != nullptr)
        {
            ASSERT_TRUE(device->CreateOffscreenDisplay(kBoardScreenSize, kBoardScreenSize));
        }
    }
    void TearDown() override
    {
        CameraFrameGLESTest::TearDown();
        Renderer::UpdateDirtyRenderers();
    }

    // The scene as the board sample describes it.
    void MakeBoard()
    {
        Shader* shader = m_Scope->Add(BuiltinShaderText("Sprites-Default.shader"));
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material);
        SpriteBoardObjects board = CreateSpriteBoard(*material);
        m_Objects.insert(m_Objects.end(), board.objects.begin(), board.objects.end());
        m_Tiles = board.tiles;
        m_Sprites = board.sprites;
        Renderer::UpdateDirtyRenderers();
    }

    // One frame through the frame's camera hook, read back; draw calls counted.
    std::vector<uint8_t> RenderFrame()
    {
        device->BeginFrame();
        device->ResetFrameStats();
        GetFrameStep(FrameStep::RenderCameras)();
        m_DrawCalls = device->GetFrameStats().drawCalls;
        std::vector<uint8_t> pixels(size_t(kBoardScreenSize) * kBoardScreenSize * 4);
        EXPECT_TRUE(
            device->CaptureScreenshot(0, 0, kBoardScreenSize, kBoardScreenSize, pixels.data()));
        device->EndFrame();
        return pixels;
    }

    std::vector<SpriteRenderer*> m_Tiles;
    std::vector<Sprite*> m_Sprites;
    uint32_t m_DrawCalls = 0;
};

// The reviewed frame, rows from the bottom as the display reads back.
std::vector<uint8_t> ReviewedFrame()
{
    return ReadReviewedPicture(TAVIX_BOARD_SAMPLE_DIR "/frame.png", kBoardScreenSize,
                               kBoardScreenSize);
}

// Exact inside the tiles and the gaps, within 2 on the rows and columns
// where a tile's edge lies.
void ExpectFrame(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << "the board sample's frame.png cannot be read";
    int failures = 0;
    for (int y = 0; y < kBoardScreenSize; ++y)
        for (int x = 0; x < kBoardScreenSize; ++x)
        {
            const bool edge = IsSpriteBoardTileEdge(x) || IsSpriteBoardTileEdge(y);
            for (int c = 0; c < 4; ++c)
            {
                const size_t at = (size_t(y) * kBoardScreenSize + x) * 4 + c;
                const int difference = std::abs(int(actual[at]) - int(expected[at]));
                if (difference > (edge ? 2 : 0) && failures++ < 10)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": "
                                  << int(actual[at]) << " vs " << int(expected[at]);
            }
        }
    EXPECT_EQ(failures, 0);
}

void KeepFrame(const std::vector<uint8_t>& pixels, const char* name)
{
    KeepPicture(pixels, kBoardScreenSize, kBoardScreenSize, name);
}
}  // namespace

TEST_P(SpriteBoardGLES, OneFrameEqualsTheReviewedPictureInOneDrawCall)
{
    if (device == nullptr)
        return;
    MakeBoard();
    const std::vector<uint8_t> frame = RenderFrame();
    EXPECT_EQ(m_DrawCalls, 1u);
    ExpectFrame(frame, ReviewedFrame());
    if (HasFailure())
        KeepFrame(frame, "board-frame.png");
}

TEST_P(SpriteBoardGLES, SwappingATilesSpriteChangesOnlyThatTile)
{
    if (device == nullptr)
        return;
    MakeBoard();
    const std::vector<uint8_t> before = RenderFrame();
    const int column = 3, row = 5;
    SpriteRenderer& tile = *m_Tiles[size_t(row * kBoardCells + column)];
    const PPtr<Sprite> other = m_Sprites[(SpriteBoardTileKind(column, row) + 1) % kBoardTileKinds];
    tile.SetSprite(other);
    Renderer::UpdateDirtyRenderers();
    const std::vector<uint8_t> after = RenderFrame();
    EXPECT_EQ(m_DrawCalls, 1u);
    int changed = 0;
    for (int y = 0; y < kBoardScreenSize; ++y)
        for (int x = 0; x < kBoardScreenSize; ++x)
        {
            const size_t at = (size_t(y) * kBoardScreenSize + x) * 4;
            if (std::memcmp(&before[at], &after[at], 4) == 0)
                continue;
            ++changed;
            EXPECT_EQ(x / kBoardCellPixels, column) << x << ", " << y;
            EXPECT_EQ(y / kBoardCellPixels, row) << x << ", " << y;
        }
    // The whole tile but its corners' gaps: every pixel of the sprite's square.
    EXPECT_EQ(changed, kBoardTilePixels * kBoardTilePixels);
}

// Tiles of a second texture among the atlas's: the frame draws one call per
// run of sprites of one texture in drawing order. The background draws first;
// the tiles, alike in sorting order and depth, follow from the last made to
// the first.
TEST_P(SpriteBoardGLES, TilesOfTwoTexturesDrawOneCallPerTextureRun)
{
    if (device == nullptr)
        return;
    MakeBoard();
    auto* texture = static_cast<Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(texture);
    texture->InitTexture(kBoardTilePixels, kBoardTilePixels, kTexFormatRGBA32, 0, 1, 0);
    std::memset(texture->GetPixelData()->GetData(), 200,
                size_t(kBoardTilePixels) * kBoardTilePixels * 4);
    texture->Apply();
    auto* other = static_cast<Sprite*>(
        CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(other);
    other->Initialize(texture, Rectf(0, 0, kBoardTilePixels, kBoardTilePixels),
                      Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect, Vector4f(0, 0, 0, 0),
                      kBoardPixelsPerUnit);
    other->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

    struct Case
    {
        const char* name;
        bool (*usesOther)(size_t tile);
        uint32_t draws;
    };
    const Case cases[] = {
        {"none", [](size_t) { return false; }, 1},
        // The background, then 64 tiles alternating from the second texture.
        {"every other tile", [](size_t tile) { return tile % 2 == 1; }, 65},
        // The last half joins the background's run.
        {"the first half", [](size_t tile) { return tile < 32; }, 2},
        {"the first tile", [](size_t tile) { return tile == 0; }, 2},
        {"the last tile", [](size_t tile) { return tile == 63; }, 3},
    };
    for (const Case& c : cases)
    {
        for (size_t i = 0; i < m_Tiles.size(); ++i)
            m_Tiles[i]->SetSprite(c.usesOther(i)
                                      ? PPtr<Sprite>(other)
                                      : PPtr<Sprite>(m_Sprites[size_t(SpriteBoardTileKind(
                                            int(i % kBoardCells), int(i / kBoardCells)))]));
        Renderer::UpdateDirtyRenderers();
        RenderFrame();
        EXPECT_EQ(m_DrawCalls, c.draws) << c.name;
    }
}

TAVIX_INSTANTIATE_GLES_VERSIONS(SpriteBoardGLES);
