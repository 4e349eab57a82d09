#pragma once
// The OpenGL ES device of the UI tests that draw: a headless main context and
// an offscreen screen of the scene's size, overlay canvases drawn over a
// black frame and read back.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Math/Rect.h"

class GfxDevice;
class GfxDeviceGLES;

class UIDevice
{
public:
    using Pixel = std::array<int, 4>;

    // False (with the reason) when no EGL display serves OpenGL ES.
    bool Create(int width, int height, const char** reason);
    void Destroy();
    bool IsCreated() const { return m_Device != nullptr; }

    // Overlay canvases fitted to the screen and drawn over a black frame.
    void DrawOverlays();
    // Rows from the bottom.
    std::vector<uint32_t> ReadScreen() const;
    Pixel At(const std::vector<uint32_t>& pixels, int x, int y) const;

private:
    GfxDeviceGLES* m_Device = nullptr;
    GfxDevice* m_Previous = nullptr;
    Rectf m_SavedWindow;
    int m_Width = 0;
    int m_Height = 0;
};

// Fails unless the picture (RGBA rows from the bottom) equals the reviewed PNG
// of that name in Golden/: exact in plain areas, within 3 a channel at edges.
// The picture is kept in the test folder when it differs or the PNG is missing.
void ExpectReviewedPicture(const std::vector<uint8_t>& picture, int width, int height,
                           const std::string& name);

// A graphics test fixture (Base, a GraphicTest) whose scene is made for the
// OpenGL ES device and drawn on it; skipped where no EGL display serves
// OpenGL ES. Derived set-ups return when IsSkipped().
template <typename Base>
class OnUIDevice : public Base
{
protected:
    void SetUp() override
    {
        const char* reason = nullptr;
        const bool created =
            m_Device.Create(int(Base::kScreenWidth), int(Base::kScreenHeight), &reason);
        Base::SetUp();
        if (!created)
            GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
    }
    void TearDown() override
    {
        Base::TearDown();
        if (m_Device.IsCreated())
            m_Device.Destroy();
    }
    // The rebuild pass, the overlays drawn, the screen read back.
    std::vector<uint32_t> Draw()
    {
        Base::Render();
        m_Device.DrawOverlays();
        return m_Device.ReadScreen();
    }
    // The drawn frame's pixels from (x, y), width by height, as RGBA rows from the bottom.
    std::vector<uint8_t> DrawAndCut(int x, int y, int width, int height)
    {
        const std::vector<uint32_t> screen = Draw();
        std::vector<uint8_t> cut(size_t(width) * size_t(height) * 4);
        for (int row = 0; row < height; ++row)
            std::memcpy(&cut[size_t(row) * size_t(width) * 4],
                        &screen[size_t(y + row) * size_t(Base::kScreenWidth) + size_t(x)],
                        size_t(width) * 4);
        return cut;
    }

    UIDevice m_Device;
};
