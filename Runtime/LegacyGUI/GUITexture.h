#pragma once
// GUITexture: a legacy GUI element that draws a texture into the rectangle its
// transform gives (position and scale in viewport units, plus a pixel inset),
// as a nine-slice with pixel borders. DrawGUITexture is the same drawing for
// any screen rectangle, which the immediate-mode GUI uses too.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Runtime/LegacyGUI/GUIElement.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Material;
class Shader;
class Texture;
namespace Shadron
{
class PropertySheet;
}

class GUITexture : public GUIElement
{
    TAVIX_DECLARE_OBJECT_CLASS(GUITexture, GUIElement)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit GUITexture(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    // Forgets the shared material and its shader.
    static void CleanupClass();

    void Reset() override;
    void OnAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // Stores the texture (or none) with its size and mip skip, then rebuilds
    // the material properties.
    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color) { m_Color = color; }
    void SetBorders(int left, int right, int top, int bottom);
    const Shadron::PropertySheet* GetPropertySheet() const { return m_Sheet; }

protected:
    ~GUITexture() override;

private:
    void BuildProperties();

    int32_t m_LeftBorder = 0;
    int32_t m_RightBorder = 0;
    int32_t m_TopBorder = 0;
    int32_t m_BottomBorder = 0;
    PPtr<Texture> m_Texture;
    ColorRGBA m_Color{0.5f, 0.5f, 0.5f, 0.5f};
    Rectf m_PixelInset{0, 0, 0, 0};
    Shadron::PropertySheet* m_Sheet = nullptr;
    int32_t m_CachedWidth = 0;
    int32_t m_CachedHeight = 0;
    int32_t m_CachedMipSkip = 0;
};

// Draws the texture's source rectangle (texture coordinates) into rect, in
// pixels with y growing downwards, as one quad when every border is 0 and
// as a nine-slice otherwise. Null material: the shared GUI texture material.
void DrawGUITexture(const Rectf& rect, Texture* texture, const Rectf& source, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color,
                    Material* material);
inline void DrawGUITexture(const Rectf& rect, Texture* texture, int leftBorder, int rightBorder,
                           int topBorder, int bottomBorder, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(rect, texture, Rectf(0, 0, 1, 1), leftBorder, rightBorder, topBorder,
                   bottomBorder, color, material);
}

// The material of "Internal-GUITexture.shader", made on first use; null when
// the shader cannot be had.
Material* GetGUITextureMaterial();
// Destroys that material if it was made; the next use makes it again.
void DestroyGUITextureMaterial();
