#pragma once
// Images on a canvas for the image tests: sprites cut from test textures
// (with border, pixels per unit and optional trimmed padding), images made by
// name, and the drawn vertices read back from their renderers.

#include <gtest/gtest.h>

#include <vector>

#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Tests/World/GraphicFixture.h"

class ImageTest : public GraphicTest
{
public:
    using Image = TavixEngine::UI::Image;
    using Sprite = TavixEngine::Sprite;
    using Texture2D = TavixEngine::Texture2D;
    using Rect = TavixEngine::Rect;
    using Vector2 = TavixEngine::Vector2;
    using Vector4 = TavixEngine::Vector4;

    // Position and first texture coordinate of a drawn vertex.
    struct Corner
    {
        float x, y, u, v;
    };

protected:
    void SetUp() override;

    // The atlas sprite: pixels (32, 16) to (96, 48) of a 128 x 64 texture,
    // border (8, 4, 16, 8). Outer texture coordinates (0.25, 0.25, 0.75,
    // 0.75), inner (0.3125, 0.3125, 0.625, 0.625).
    Sprite* AtlasSprite(float pixelsPerUnit = 100.0f);
    // The same pixels without a border.
    Sprite* PlainAtlasSprite(float pixelsPerUnit = 100.0f);
    // Trims the sprite's drawn texture rectangle by (left, bottom, right, top) pixels.
    static void TrimPadding(Sprite* sprite, Vector4 padding);

    // An image over a rect of that size at (x, y) of the parent (the canvas
    // by default), anchored and pivoted at its lower left.
    Image* NewImage(const char* name, float width, float height, float x = 0.0f, float y = 0.0f,
                    RectTransform* parent = nullptr);
    // Renders, then reads the image's vertices.
    std::vector<Corner> Drawn(Image* image);
    static void ExpectCorners(const std::vector<Corner>& drawn,
                              const std::vector<Corner>& expected);

    ::Canvas* m_Canvas = nullptr;
    RectTransform* m_Root = nullptr;
};
