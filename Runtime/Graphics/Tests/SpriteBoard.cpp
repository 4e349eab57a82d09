/*
 * Paints the atlas pixels, then turns them into the texture, sprites, camera and renderers of the
 * board scene. Atlas layout and scene placement share the header's constants, so a 32-pixel cell
 * is one unit wide. The scene function fills one result struct as it goes: what it creates is
 * appended to objects for the caller to destroy, and sprites are stored in kind order because the
 * tile loop uses the kind as an index. The atlas function needs no engine objects, so its pixels
 * can be compared on their own.
 */
#include "Runtime/Graphics/Tests/SpriteBoard.h"

#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr int kAtlasSize = 256;
constexpr int kBorder = 2;
const uint8_t kBackground[4] = {40, 44, 52, 255};
// Fill and border of each kind.
const uint8_t kTileColors[kBoardTileKinds][2][4] = {
    {{220, 60, 60, 255}, {120, 20, 20, 255}},  {{60, 180, 80, 255}, {20, 90, 30, 255}},
    {{70, 110, 230, 255}, {25, 45, 130, 255}}, {{240, 200, 60, 255}, {140, 100, 10, 255}},
    {{180, 90, 220, 255}, {90, 30, 120, 255}}, {{240, 240, 240, 255}, {150, 150, 150, 255}},
};

// Nothing is clipped, so the square must lie inside the atlas; the furthest tile, kind 5, ends
// before x = 5 * 32 + 28 = 188.
void Fill(std::vector<uint8_t>& pixels, int x0, int y0, int size, const uint8_t* color)
{
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
            std::memcpy(&pixels[(size_t(y) * kAtlasSize + x) * 4], color, 4);
}

GameObject& NewObject(SpriteBoardObjects& board, const char* name, const char* component)
{
    const char* components[] = {"Transform", component};
    GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, components, 2);
    board.objects.push_back(&gameObject);
    return gameObject;
}

SpriteRenderer& NewRenderer(SpriteBoardObjects& board, const char* name, Material& material,
                            Sprite& sprite, int order, const Vector3f& position)
{
    GameObject& gameObject = NewObject(board, name, "SpriteRenderer");
    gameObject.GetTransform()->SetPosition(position);
    auto& renderer =
        *static_cast<SpriteRenderer*>(gameObject.QueryComponentExactClass(ClassID(SpriteRenderer)));
    renderer.SetMaterialCount(1);
    renderer.SetMaterialAt(PPtr<Material>(&material), 0);
    renderer.SetSortingOrder(order);
    renderer.SetSprite(PPtr<Sprite>(&sprite));
    return renderer;
}
}  // namespace

std::vector<uint8_t> MakeSpriteBoardAtlas()
{
    // Starting from zeros leaves the 4-pixel gaps between tiles, and the unused rest of the atlas,
    // fully transparent.
    std::vector<uint8_t> pixels(size_t(kAtlasSize) * kAtlasSize * 4, 0);
    for (int kind = 0; kind < kBoardTileKinds; ++kind)
    {
        // The border colour covers the whole tile first and the fill then overwrites its middle,
        // so the order matters. Kind 1 has its border square at x 32 to 59 and its fill at 34 to
        // 57.
        Fill(pixels, kind * kBoardCellPixels, 0, kBoardTilePixels, kTileColors[kind][1]);
        Fill(pixels, kind * kBoardCellPixels + kBorder, kBorder, kBoardTilePixels - 2 * kBorder,
             kTileColors[kind][0]);
    }
    Fill(pixels, 0, 2 * kBoardCellPixels, kBoardCellPixels, kBackground);
    return pixels;
}

int SpriteBoardTileKind(int column, int row)
{
    // For column 2, row 3 this is (4 + 9 + 6) % 6 = 1. Coordinates must not be negative, as the
    // result indexes the sprites.
    return (column * 2 + row * 3 + column * row) % kBoardTileKinds;
}

bool IsSpriteBoardTileEdge(int coordinate)
{
    // A tile is centred in its cell, so it covers offsets 2 to 29; offsets 1 to 3 and 28 to 30
    // count as edge. Coordinate 35 has offset 3 and is one.
    const int inCell = coordinate % kBoardCellPixels;
    const int first = (kBoardCellPixels - kBoardTilePixels) / 2,
              last = first + kBoardTilePixels - 1;
    return inCell >= first - 1 && inCell <= first + 1 ? true
                                                      : inCell >= last - 1 && inCell <= last + 1;
}

SpriteBoardObjects CreateSpriteBoard(Material& material)
{
    SpriteBoardObjects board;
    auto* atlas = static_cast<Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    board.objects.push_back(atlas);
    atlas->InitTexture(kAtlasSize, kAtlasSize, kTexFormatRGBA32, 0, 1, 0);
    const std::vector<uint8_t> pixels = MakeSpriteBoardAtlas();
    // Copies 256 * 256 * 4 bytes, which relies on the texture having been initialised with the
    // same size and a four-byte format just before.
    std::memcpy(atlas->GetPixelData()->GetData(), pixels.data(), pixels.size());
    atlas->SetFilterMode(0);
    atlas->SetWrapMode(1);
    atlas->Apply();

    auto newSprite = [&](const Rectf& rect)
    {
        auto* sprite = static_cast<Sprite*>(
            CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault));
        sprite->Initialize(atlas, rect, Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect,
                           Vector4f(0, 0, 0, 0), kBoardPixelsPerUnit);
        sprite->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        board.objects.push_back(sprite);
        board.sprites.push_back(sprite);
        return sprite;
    };
    for (int kind = 0; kind < kBoardTileKinds; ++kind)
        newSprite(Rectf(float(kind * kBoardCellPixels), 0, kBoardTilePixels, kBoardTilePixels));
    // Made after the six kinds, so it becomes sprites[6] and leaves indices 0 to 5 equal to the
    // kinds.
    Sprite* background =
        newSprite(Rectf(0, 2 * kBoardCellPixels, kBoardCellPixels, kBoardCellPixels));

    // One sprite pixel on one screen pixel: size = screen height / (2 x pixels per unit).
    GameObject& cameraObject = NewObject(board, "Camera", "Camera");
    cameraObject.GetTransform()->SetPosition(Vector3f(0, 0, -10));
    auto& camera = *static_cast<Camera*>(cameraObject.QueryComponentExactClass(ClassID(Camera)));
    camera.SetOrthographic(true);
    // 256 / (2 * 32) = 4 units from the centre to the top, so the view is 8 units high, one for
    // each row.
    camera.SetOrthographicSize(kBoardScreenSize / (2 * kBoardPixelsPerUnit));
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBA(0, 0, 0, 1));

    const float half = kBoardCells / 2.0f;
    SpriteRenderer& back =
        NewRenderer(board, "Background", material, *background, 0, Vector3f(0, 0, 0));
    // The background sprite is 32 pixels, or one unit, wide; a scale of 8 stretches it over the
    // board. It shares z = 0 with the tiles, and its lower sorting order keeps it behind them.
    back.GetGameObject().GetTransform()->SetLocalScale(Vector3f(half * 2, half * 2, 1));
    // With rows outermost, the tile at (column, row) is tiles[row * 8 + column]. Centres run from
    // 0.5 - 4 = -3.5 to 3.5 on both axes.
    for (int row = 0; row < kBoardCells; ++row)
        for (int column = 0; column < kBoardCells; ++column)
            board.tiles.push_back(&NewRenderer(
                board, "Tile", material, *board.sprites[size_t(SpriteBoardTileKind(column, row))],
                1, Vector3f(float(column) + 0.5f - half, float(row) + 0.5f - half, 0)));
    return board;
}
