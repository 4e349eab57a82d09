#pragma once
// TextMesh: a text shown as geometry in the scene. It places the cached layout
// of its text by anchor and alignment, scales it by the font's pixel scale and
// its character size into a mesh of its own, and hands that mesh to the game
// object's MeshRenderer, which draws it with the font's material.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Mesh;

namespace TextRenderingPrivate
{
class Font;
}

class TextMesh : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(TextMesh, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit TextMesh(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;

    // Each setter stores and rebuilds only when the value differs.
    void SetText(const EngineString& text);
    void SetFont(TextRenderingPrivate::Font* font);
    void SetFontSize(int size);
    void SetFontStyle(int style);
    void SetOffsetZ(float offset);
    void SetAlignment(int alignment);
    void SetAnchor(int anchor);
    void SetCharacterSize(float size);
    void SetLineSpacing(float spacing);
    void SetTabSize(float size);
    void SetRichText(bool richText);
    void SetColor(ColorRGBA32 color);

    const EngineString& GetText() const { return m_Text; }
    // The font used: the own font, else the built-in "Arial.ttf"; null
    // without either.
    TextRenderingPrivate::Font* GetFont() const;
    int GetFontSize() const { return m_FontSize; }
    int GetFontStyle() const { return m_FontStyle; }
    float GetOffsetZ() const { return m_OffsetZ; }
    int GetAlignment() const { return m_Alignment; }
    int GetAnchor() const { return m_Anchor; }
    float GetCharacterSize() const { return m_CharacterSize; }
    float GetLineSpacing() const { return m_LineSpacing; }
    float GetTabSize() const { return m_TabSize; }
    bool GetRichText() const { return m_RichText; }
    ColorRGBA32 GetColor() const { return m_Color; }

    // The generated mesh, made when missing.
    Mesh& GetMesh();
    // Hands the mesh to the game object's MeshRenderer and fills its empty
    // first material slot with the font's material; only while active.
    void SetupMeshRenderer();
    // Lays the text out again into the mesh.
    void RebuildMesh();

protected:
    ~TextMesh() override = default;

private:
    // The game object's component of exactly class MeshRenderer, or null.
    class MeshRenderer* FindMeshRenderer() const;

    EngineString m_Text;
    PPtr<TextRenderingPrivate::Font> m_Font;
    float m_OffsetZ = 0;
    int16_t m_Alignment = 0;  // 0 left, 1 centre, 2 right
    int16_t m_Anchor = 0;     // 0 upper left ... 8 lower right, row by row
    float m_CharacterSize = 1;
    float m_LineSpacing = 1;
    float m_TabSize = 4;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_RichText = true;
    int32_t m_MeshID = 0;  // the generated mesh, while this ID still finds it
};

namespace TextRenderingPrivate
{
// Rebuilds the mesh of every TextMesh, in the order the object registry
// lists them.
void RebuildEveryTextMesh();
}  // namespace TextRenderingPrivate
