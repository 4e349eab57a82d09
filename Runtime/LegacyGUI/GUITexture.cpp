/*
 * Draws textures in pixel space, either for a GUITexture element or for a caller's rectangle. An
 * element keeps its own property sheet, built from the shared shader; RenderGUIElement rebuilds it
 * when the texture's size or mip skip differs from the cached values. DrawGUITexture keeps no such
 * state and writes the texture into the given or the shared material on each call. Both reserve a
 * dynamic chunk, fill it, commit it and then draw it once per shader pass. The shared material and
 * shader are file statics, set on first use and cleared by CleanupClass.
 */
#include "Runtime/LegacyGUI/GUITexture.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Streaming/ResourceManager.h"

TAVIX_IMPLEMENT_CLASS(GUITexture);

namespace
{
FastPropertyName s_MainTex;
// Runs during static initialisation for its side effect; the comma expression only gives the call
// a variable to live in.
[[maybe_unused]] const bool s_NameQueued = (FastPropertyName::Init(&s_MainTex, "_MainTex"), true);

// Position, colour and first texture coordinate.
constexpr uint32_t kGUIVertexChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
CachedMeshVertexFormat s_GUIVertexFormat{kGUIVertexChannels};

PPtr<Material> s_SharedMaterial;
PPtr<Shader> s_SharedShader;

// The fields follow the channels of kGUIVertexChannels: 12 bytes of position, 4 of colour and 8 of
// texture coordinate.
struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24, "GUI vertices are 24 bytes");

// A grid of 4 by 4 vertices has 9 cells of two triangles each, hence 9 * 6 = 54 indices.
constexpr uint32_t kNineSliceVertices = 16;
constexpr uint32_t kNineSliceIndices = 54;

float RoundPixel(float v)
{
    // Halves go up for either sign: 2.5 gives 3 and -2.5 gives -2.
    return std::floor(v + 0.5f);
}

// Four columns by four rows, row by row; two triangles per cell, the cells by
// their lower left vertex.
void WriteNineSlice(void* vertexMemory, void* indexMemory, const float xs[4], const float ys[4],
                    const float us[4], const float vs[4], ColorRGBA32 color)
{
    auto* vertices = static_cast<GUIVertex*>(vertexMemory);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[4 * row + column] =
                GUIVertex{xs[column], ys[row], 0, color, us[column], vs[row]};
    auto* indices = static_cast<uint16_t*>(indexMemory);
    // 3 and 7 are left out because they end a row and have no right neighbour, 12 to 15 because
    // they form the last row. Cell 5 gives the triangles 5, 9, 6 and 6, 9, 10.
    for (uint16_t a : {0, 1, 2, 4, 5, 6, 8, 9, 10})
    {
        const uint16_t cell[6] = {
            a, uint16_t(a + 4), uint16_t(a + 1), uint16_t(a + 1), uint16_t(a + 4), uint16_t(a + 5)};
        for (uint16_t index : cell)
            *indices++ = index;
    }
}

// The master texture limit for a texture with mip maps, else 0.
int MipSkip(const Texture& texture)
{
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

bool IsPowerOfTwoOrZero(int value)
{
    // Subtracting 1 flips the lowest set bit and those below it: 64 & 63 is 0, but 100 & 99 is 96.
    // 0 passes too, so an element whose size is not cached yet counts as unpadded.
    return (value & (value - 1)) == 0;
}

// The data part of a padded non-power-of-two texture: data size over device
// size at the mip skip; (1, 1) for every other texture.
Vector2f PaddedScale(const Texture& texture, int width, int height, bool& padded)
{
    padded = texture.GetDimension() == kTexDim2D &&
             (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height)) &&
             !texture.IsNPOTUsable() && texture.GetUsageMode() != 6;
    if (!padded)
        return Vector2f(1, 1);
    // Both sizes are shifted alike, so the ratio holds for the reduced texture: 100 data texels in
    // a device width of 128 give 100 / 128 = 0.78125, and at skip 1 50 / 64 gives the same. A
    // device size shifted down to 0 takes the scale 1 instead of a division by zero.
    const int skip = MipSkip(texture);
    const int deviceWidth = texture.GetGPUWidth() >> skip;
    const int deviceHeight = texture.GetGPUHeight() >> skip;
    const float sx = deviceWidth < 1 ? 1.0f : float(width >> skip) / float(deviceWidth);
    const float sy = deviceHeight < 1 ? 1.0f : float(height >> skip) / float(deviceHeight);
    return Vector2f(sx, sy);
}

// The scale of the sheet's _MainTex slot for the texture, from the given base
// scale; a padded texture's slot is bound to its device texture.
void SetMainTextureScale(const Shadron::PropertySheet& sheet, Texture& texture, int width,
                         int height, Vector2f baseScale)
{
    const Shadron::PropertySheet::TextureProperty* slot =
        sheet.FindTextureProperty(s_MainTex.index);
    if (slot == nullptr || slot->texEnv == nullptr || slot->scaleOffset == nullptr)
        return;
    bool padded = false;
    const Vector2f data = PaddedScale(texture, width, height, padded);
    const Vector2f scale(baseScale.x * data.x, baseScale.y * data.y);
    if (padded)
        slot->texEnv->SetRawTexture(texture.GetTextureID(), scale.x, scale.y);
    // The same scale goes into the texture environment and into the sheet's own vector, so the two
    // copies agree.
    slot->texEnv->SetScale(scale.x, scale.y);
    slot->texEnv->SetOffset(0, 0);
    *slot->scaleOffset = Vector4f(scale.x, scale.y, 0, 0);
}

// Draws the committed chunk with every pass of the shader's active subshader.
void DrawChunkWithPasses(DynamicVBO& vbo, Shader& shader, const Shadron::PropertySheet* sheet,
                         uint32_t stateKey)
{
    Shadron::RuntimeShader* runtime = shader.GetRuntimeShader();
    // Without a runtime shader the count is 0 and the loop draws nothing.
    const int passes = runtime != nullptr ? runtime->GetActiveSubShader().passCount : 0;
    GfxDevice& device = GetGfxDevice();
    for (int pass = 0; pass < passes; ++pass)
    {
        device.AddSetPassCall();
        const ChannelAssigns* channels =
            shader.SetPass(0, pass, stateKey, sheet, &GetShaderGlobalState());
        // A pass that yields no channels is skipped; later passes still draw the same committed
        // chunk.
        if (channels == nullptr)
            continue;
        vbo.DrawCommittedChunk(channels, s_GUIVertexFormat.Get()->GetVertexDeclaration(
                                             channels->GetSourceMap() & kGUIVertexChannels));
    }
}
}  // namespace

Material* GetGUITextureMaterial()
{
    // The pointer resolves to null once the material is destroyed, so a lost material is made
    // again below.
    if (Material* material = s_SharedMaterial)
        return material;
    auto* shader = static_cast<Shader*>(
        GetBuiltinResourceManager().GetResource(ClassID(Shader), "Internal-GUITexture.shader"));
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kHideFlagHideAndDontSave);
    s_SharedMaterial = material;
    // Kept apart from the material because BuildProperties and RenderGUIElement read the shader
    // directly.
    s_SharedShader = material->GetShader();
    return material;
}

void DestroyGUITextureMaterial()
{
    // The material is destroyed while the pointer still names it; only then are both statics
    // cleared.
    if (Material* material = s_SharedMaterial)
        DestroyObjectImmediate(material);
    GUITexture::CleanupClass();
}

GUITexture::GUITexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_CachedMipSkip(Texture::GetMasterTextureLimit())
{
}

GUITexture::~GUITexture()
{
    // The element holds its sheet until this point or until BuildProperties replaces it.
    if (m_Sheet != nullptr)
        m_Sheet->Release(kMemShader);
}

void GUITexture::InitializeClass()
{
}

void GUITexture::CleanupClass()
{
    s_SharedMaterial = PPtr<Material>();
    s_SharedShader = PPtr<Shader>();
}

template <class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The sheet and the cached size are not transferred; they are derived from the texture again
    // after loading.
    transfer.Transfer(m_Texture, "m_Texture", kFieldScript);
    transfer.Transfer(m_Color, "m_Color", kFieldScript);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}
TAVIX_IMPLEMENT_TRANSFER(GUITexture);

void GUITexture::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_PixelInset = Rectf(0, 0, 0, 0);
}

void GUITexture::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    // On a freshly loaded element the cached size is still 0 by 0, which gives the scale (1, 1);
    // the first render then sees the real size and rebuilds the sheet.
    BuildProperties();
}

void GUITexture::CleanupBeforeDestroy()
{
    // Lets go of the texture environments before the base cleanup, while the sheet itself stays
    // until the destructor.
    if (m_Sheet != nullptr)
        m_Sheet->ReleaseTexEnvs();
    Super::CleanupBeforeDestroy();
}

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
    // The cache is filled before BuildProperties, which takes the data size from it. With no
    // texture the old size and sheet stay, but RenderGUIElement returns before it uses them.
    if (texture != nullptr)
    {
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedMipSkip = MipSkip(*texture);
    }
    else
        m_CachedMipSkip = Texture::GetMasterTextureLimit();
    BuildProperties();
}

void GUITexture::BuildProperties()
{
    // Called for its side effect: it makes the shared material if needed and so sets
    // s_SharedShader, which the next line reads.
    GetGUITextureMaterial();
    Shader* shader = s_SharedShader;
    Texture* texture = m_Texture;
    if (texture == nullptr || shader == nullptr)
        return;
    // The old sheet goes only once a texture and a shader are known, so the return above leaves
    // m_Sheet usable. The assignment that follows at once keeps it from naming a released sheet.
    if (m_Sheet != nullptr)
        m_Sheet->Release(kMemShader);
    m_Sheet = shader->MakeProperties();
    if (m_Sheet == nullptr)
        return;
    // The texture goes in before the scale, because for a padded texture SetMainTextureScale binds
    // the device texture to this same slot and that binding has to be the last.
    m_Sheet->SetTexture(s_MainTex.index, texture);
    SetMainTextureScale(*m_Sheet, *texture, m_CachedWidth, m_CachedHeight, Vector2f(1, 1));
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    const Transform& transform = *GetGameObject().GetTransform();
    const Vector3f p = transform.GetPosition();
    const Vector3f s = transform.GetWorldScaleLossy();
    const float w = cameraRect.width, h = cameraRect.height;
    // The scale spreads evenly around the position, then the inset shifts both edges and its width
    // moves only the far one. With a camera width of 800, position 0.5, scale 0.25 and an inset of
    // x 10 and width 20, xMin is 800 * 0.375 + 10 = 310 and xMax is 800 * 0.625 + 30 = 530. At
    // scale 0 the inset alone gives the size.
    const float xMin = w * (p.x - s.x / 2) + m_PixelInset.x;
    const float xMax = w * (p.x + s.x / 2) + m_PixelInset.x + m_PixelInset.width;
    const float yMin = h * (p.y - s.y / 2) + m_PixelInset.y;
    const float yMax = h * (p.y + s.y / 2) + m_PixelInset.y + m_PixelInset.height;
    return Rectf(xMin, yMin, xMax - xMin, yMax - yMin);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture;
    if (texture == nullptr)
        return;
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    const int mipSkip = MipSkip(*texture);
    // The texture can change size, or the master texture limit can change, without a call to this
    // element. Both enter the padded scale, so the sheet is rebuilt before drawing.
    if (width != m_CachedWidth || height != m_CachedHeight || mipSkip != m_CachedMipSkip)
    {
        m_CachedWidth = width;
        m_CachedHeight = height;
        m_CachedMipSkip = mipSkip;
        BuildProperties();
    }
    // Read after the possible rebuild, which may have just created both.
    Shader* shader = s_SharedShader;
    Material* material = s_SharedMaterial;
    if (shader == nullptr || material == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices saved(device);
    // The origin is 0, 0 and not the camera rectangle's corner, because GetScreenRect uses only
    // the rectangle's width and height.
    LoadPixelOrthoMatrix(Rectf(0, 0, cameraRect.width, cameraRect.height), device, true, false);

    const Rectf r = GetScreenRect(cameraRect);
    // The edges are rounded, not the width: x 10.4 with width 5.3 covers pixels 10 to 16.
    const float x0 = RoundPixel(r.x), x3 = RoundPixel(r.x + r.width);
    const float y0 = RoundPixel(r.y), y3 = RoundPixel(r.y + r.height);
    // A border counts as pixels here and as texels in us and vs, so corners keep their size while
    // the middle stretches. A left border of 16 on a texture 64 wide puts the second column 16
    // pixels in, at u = 0.25.
    const float xs[4] = {x0, x0 + float(m_LeftBorder), x3 - float(m_RightBorder), x3};
    const float ys[4] = {y0, y0 + float(m_BottomBorder), y3 - float(m_TopBorder), y3};
    const float tw = float(width), th = float(height);
    const float us[4] = {0, float(m_LeftBorder) / tw, 1 - float(m_RightBorder) / tw, 1};
    const float vs[4] = {0, float(m_BottomBorder) / th, 1 - float(m_TopBorder) / th, 1};
    ColorRGBA32 color;
    ConvertColorToColor32(color, m_Color);

    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.ReserveChunk(sizeof(GUIVertex), kNineSliceVertices, kNineSliceIndices,
                          kPrimitiveTriangles, &vertices, &indices))
        return;
    WriteNineSlice(vertices, indices, xs, ys, us, vs, color);
    vbo.CommitChunk(kNineSliceVertices, kNineSliceIndices);
    DrawChunkWithPasses(vbo, *shader, m_Sheet, material->GetStateKey());
}

void DrawGUITexture(const Rectf& rect, Texture* texture, const Rectf& source, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color,
                    Material* material)
{
    Material* shared = GetGUITextureMaterial();
    TAVIX_FAIL_IF(texture == nullptr, "DrawGUITexture: texture is null");
    const float x0 = RoundPixel(rect.x), x3 = RoundPixel(rect.x + rect.width);
    // With y growing downwards the lower edge has the larger value. It still takes v0, so the
    // texture stands upright.
    const float top = RoundPixel(rect.y), bottom = RoundPixel(rect.y + rect.height);
    const bool quad = leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0;
    const uint32_t vertexCount = quad ? 4 : kNineSliceVertices;
    const uint32_t indexCount = quad ? 6 : kNineSliceIndices;

    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.ReserveChunk(sizeof(GUIVertex), vertexCount, indexCount, kPrimitiveTriangles,
                          &vertices, &indices))
        return;
    const float u0 = source.x, u1 = source.x + source.width;
    const float v0 = source.y, v1 = source.y + source.height;
    if (quad)
    {
        auto* v = static_cast<GUIVertex*>(vertices);
        v[0] = GUIVertex{x0, bottom, 0, color, u0, v0};
        v[1] = GUIVertex{x3, bottom, 0, color, u1, v0};
        v[2] = GUIVertex{x0, top, 0, color, u0, v1};
        v[3] = GUIVertex{x3, top, 0, color, u1, v1};
        // The same corner order as a cell of WriteNineSlice, so both shapes wind alike.
        const uint16_t quadIndices[6] = {0, 2, 1, 1, 2, 3};
        std::copy(quadIndices, quadIndices + 6, static_cast<uint16_t*>(indices));
    }
    else
    {
        const float tw = float(texture->GetDataWidth()), th = float(texture->GetDataHeight());
        const float xs[4] = {x0, x0 + float(leftBorder), x3 - float(rightBorder), x3};
        // Row 0 is the lower edge, as in RenderGUIElement, but here moving up means subtracting.
        const float ys[4] = {bottom, bottom - float(bottomBorder), top + float(topBorder), top};
        // Borders are divided by the whole texture's size, not by the source part: a border of 8
        // on a width of 64 with u0 = 0.25 ends at 0.375.
        const float us[4] = {u0, u0 + float(leftBorder) / tw, u1 - float(rightBorder) / tw, u1};
        const float vs[4] = {v0, v0 + float(bottomBorder) / th, v1 - float(topBorder) / th, v1};
        WriteNineSlice(vertices, indices, xs, ys, us, vs, color);
    }
    vbo.CommitChunk(vertexCount, indexCount);

    Material* drawn = material != nullptr ? material : shared;
    // The chunk is already committed here; with neither a given nor a shared material it is just
    // not drawn.
    if (drawn == nullptr)
        return;
    drawn->GetProperties();
    drawn->MarkPropertiesDirty();
    drawn->SetTexture(s_MainTex.index, texture);
    // Follows SetTexture for the same reason as in BuildProperties. The base scale is the
    // texture's own UV scale, which the padded scale then multiplies.
    if (const Shadron::PropertySheet* sheet = drawn->GetProperties())
        SetMainTextureScale(*sheet, *texture, texture->GetDataWidth(), texture->GetDataHeight(),
                            Vector2f(texture->GetUVScaleX(), texture->GetUVScaleY()));
    const int passes = drawn->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        const ChannelAssigns* channels = drawn->SetPass(pass, GetShaderGlobalState());
        if (channels == nullptr)
            continue;
        vbo.DrawCommittedChunk(channels, s_GUIVertexFormat.Get()->GetVertexDeclaration(
                                             channels->GetSourceMap() & kGUIVertexChannels));
    }
}
