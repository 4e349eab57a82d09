#pragma once
// The board sample's scene made in code, for the tests and benchmarks that
// draw it: a 256 x 256 RGBA32 atlas of six tile kinds and a background, an
// 8 x 8 board of sprite renderers over one background renderer, and an
// orthographic camera that puts one sprite pixel on one screen pixel. The
// sample's data folder describes the same scene (Tools/DataBuilder/Samples/board).

#include <cstdint>
#include <vector>

class Material;
class Object;
class Sprite;
class SpriteRenderer;

constexpr int kBoardScreenSize = 256;
constexpr int kBoardCells = 8;
constexpr int kBoardCellPixels = 32;
constexpr int kBoardTilePixels = 28;
constexpr int kBoardTileKinds = 6;
constexpr float kBoardPixelsPerUnit = 32.0f;

// The atlas's pixels, RGBA32, rows from the bottom: tile kind k at
// (32 k, 0), 28 x 28, a 2-pixel border around its own fill; the background
// at (0, 64), 32 x 32.
std::vector<uint8_t> MakeSpriteBoardAtlas();
// The kind of the tile in a cell.
int SpriteBoardTileKind(int column, int row);
// Whether a screen column or row lies on or next to a tile's edge.
bool IsSpriteBoardTileEdge(int coordinate);

struct SpriteBoardObjects
{
    std::vector<Object*> objects;        // to destroy, in creation order
    std::vector<SpriteRenderer*> tiles;  // row by row from the bottom
    std::vector<Sprite*> sprites;        // the tile kinds, then the background
};
// The atlas, its sprites, the camera, the background and the 64 tiles, all
// drawn with material.
SpriteBoardObjects CreateSpriteBoard(Material& material);
