/*
 * Turns a component's text settings into a mesh of its own and gives that mesh to the MeshRenderer
 * on the same game object. RebuildMesh does the work: it asks GetTextMeshGenerator for a cached
 * layout, builds a matrix from anchor, alignment and size, and copies the layout through it, so
 * the cached mesh stays unchanged for other users. Setters call RebuildMesh when their field
 * changes, and so does loading on an active game object. The mesh is held by instance ID, so
 * GetMesh can replace one that has been destroyed.
 */
#include "Runtime/TextRendering/TextMesh.h"

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/TransferColor32.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/UTF16String.h"

TAVIX_IMPLEMENT_CLASS(TextMesh);

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMeshGenerator;

namespace
{
// Repeats the renderer setup when a component-added message arrives, so a MeshRenderer that was
// missing when the text loaded can still receive the mesh. The text is not laid out again here.
void OnDidAddComponentMessage(Object* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}

bool IsOnActiveGameObject(const Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}
}  // namespace

TextMesh::TextMesh(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

void TextMesh::InitializeClass()
{
    RegisterMessageHandler(ClassID(TextMesh), kOnDidAddComponent, &OnDidAddComponentMessage, 0);
}

template <class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // The order of these calls is the order of the fields in serialized data, so moving one
    // changes the format. m_MeshID is left out because the mesh can be built again from the other
    // fields.
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    TransferColor32(transfer, m_Color, "m_Color", Color32Field::kScriptColor32);
}
TAVIX_IMPLEMENT_TRANSFER(TextMesh);

// Restores placement and spacing only: text, font, font size, style, colour and rich text keep
// their values.
void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0;
    m_CharacterSize = 1;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1;
    m_TabSize = 4;
}

void TextMesh::CleanupBeforeDestroy()
{
    // The lookup by ID copes with a mesh that is already gone.
    if (Object* mesh = Object::IDToPointer(m_MeshID))
        DestroySingleObject(mesh);
    m_MeshID = 0;
    Super::CleanupBeforeDestroy();
}

// On an inactive game object neither step runs, so loading builds no geometry there.
void TextMesh::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if (!IsOnActiveGameObject(*this))
        return;
    SetupMeshRenderer();
    RebuildMesh();
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    return TextRenderingPrivate::GetBuiltinFont();
}

Mesh& TextMesh::GetMesh()
{
    if (Object* mesh = Object::IDToPointer(m_MeshID))
        return static_cast<Mesh&>(*mesh);
    // The new mesh is empty; only RebuildMesh fills it.
    Mesh* mesh = TextRenderingPrivate::NewHiddenTextMesh();
    m_MeshID = mesh->GetInstanceID();
    return *mesh;
}

MeshRenderer* TextMesh::FindMeshRenderer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<MeshRenderer*>(gameObject->QueryComponentExactClass(ClassID(MeshRenderer)));
}

void TextMesh::SetupMeshRenderer()
{
    if (!IsOnActiveGameObject(*this))
        return;
    MeshRenderer* renderer = FindMeshRenderer();
    if (renderer == nullptr)
        return;
    renderer->SetSharedMesh(PPtr<Mesh>(GetMesh().GetInstanceID()));
    // Only an empty first slot is filled, so a material already assigned there is kept, and a
    // renderer without slots gets none.
    if (renderer->GetMaterialCount() > 0 && renderer->GetMaterial(0) == nullptr)
        if (Font* font = GetFont())
            renderer->SetMaterialAt(font->m_DefaultMaterial, 0);
}

void TextMesh::RebuildMesh()
{
    Mesh& mesh = GetMesh();
    Font* font = GetFont();
    TextMeshGenerator* generator = TextRenderingPrivate::GetTextMeshGenerator(
        UTF16String(m_Text.c_str()), font, m_Anchor, m_Alignment, m_RichText, false, m_Color,
        m_FontSize, 0, m_TabSize, m_LineSpacing, m_FontStyle);
    // GetTextMeshGenerator returns null when it finds no font, so the read of font->m_PixelScale
    // further down depends on this return. The mesh then keeps its previous geometry.
    if (generator == nullptr || generator->m_Mesh == nullptr)
        return;

    const float w = generator->m_Rect.width, h = generator->m_Rect.height;
    // The odd rectangle makes GetTextOffset measure from the component's origin. Width -w shifts
    // the text left by 0, w/2 or w; height 2h, less the text's own h, leaves 0, h/2 or h as the
    // vertical offset. With w = 100, h = 20 and anchor 4 the result is (-50, 10).
    const Vector2f offset = generator->GetTextOffset(Rectf(0, 0, -w, 2 * h));
    float x = offset.x;
    // Layout x runs from each line's alignment point, so centred lines span -w/2 to w/2 and
    // right-aligned ones -w to 0. The shift puts the block's left edge at offset.x whatever the
    // alignment.
    if (m_Alignment == 1)
        x += w / 2;
    else if (m_Alignment == 2)
        x += w;
    const float s = font->m_PixelScale * m_CharacterSize;
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x * s, offset.y * s, m_OffsetZ));
    // Layout y grows downwards, so the negative scale turns it upwards. The translation is already
    // multiplied by s, while m_OffsetZ is used unscaled.
    matrix.Scale(Vector3f(s, -s, s));

    mesh.CopyTransformed(*generator->m_Mesh, matrix);
    AABB bounds;
    TransformAABB(generator->m_Mesh->GetBounds(), matrix, bounds);
    mesh.SetBounds(bounds);
    if (MeshRenderer* renderer = FindMeshRenderer())
        renderer->SetSharedMesh(PPtr<Mesh>(mesh.GetInstanceID()));
}

void TextMesh::SetText(const EngineString& text)
{
    if (m_Text == text)
        return;
    m_Text = text;
    RebuildMesh();
}

void TextMesh::SetFont(Font* font)
{
    const int32_t id = font != nullptr ? font->GetInstanceID() : 0;
    // Comparing IDs avoids resolving the stored reference. A null font is stored as 0, after which
    // GetFont falls back to the built-in font.
    if (m_Font.GetInstanceID() == id)
        return;
    m_Font = PPtr<Font>(id);
    RebuildMesh();
}

void TextMesh::SetColor(ColorRGBA32 color)
{
    if (m_Color == color)
        return;
    m_Color = color;
    RebuildMesh();
}

// The plain fields: store and rebuild on a change.
#define TEXT_MESH_VALUE_SETTER(Name, Type, field)                                                  \
    void TextMesh::Set##Name(Type value)                                                           \
    {                                                                                              \
        if (field == static_cast<decltype(field)>(value))                                          \
            return;                                                                                \
        field = static_cast<decltype(field)>(value);                                               \
        RebuildMesh();                                                                             \
    }
// The value is converted to the field's type before the comparison, so both sides have the same
// range: alignment 65537 narrows to 1 in 16 bits and counts as unchanged when the field holds 1.
TEXT_MESH_VALUE_SETTER(FontSize, int, m_FontSize)
TEXT_MESH_VALUE_SETTER(FontStyle, int, m_FontStyle)
TEXT_MESH_VALUE_SETTER(OffsetZ, float, m_OffsetZ)
TEXT_MESH_VALUE_SETTER(Alignment, int, m_Alignment)
TEXT_MESH_VALUE_SETTER(Anchor, int, m_Anchor)
TEXT_MESH_VALUE_SETTER(CharacterSize, float, m_CharacterSize)
TEXT_MESH_VALUE_SETTER(LineSpacing, float, m_LineSpacing)
TEXT_MESH_VALUE_SETTER(TabSize, float, m_TabSize)
TEXT_MESH_VALUE_SETTER(RichText, bool, m_RichText)
#undef TEXT_MESH_VALUE_SETTER

namespace TextRenderingPrivate
{
void RebuildEveryTextMesh()
{
    // The list is complete before the first rebuild, because RebuildMesh may create Mesh objects
    // and so must not run while objects are being searched.
    dynamic_array<Object*, alignof(Object*)> meshes(kMemTempAlloc);
    Object::FindAllDerivedObjects(ClassID(TextMesh), &meshes, false);
    for (Object* textMesh : meshes)
        static_cast<TextMesh*>(textMesh)->RebuildMesh();
}
}  // namespace TextRenderingPrivate
