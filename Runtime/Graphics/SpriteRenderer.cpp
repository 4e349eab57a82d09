/*
 * Draws sprites by copying their vertices into the device's dynamic vertex buffer, one at a time
 * through Render or many at once through RenderBatch, which cuts its instances into runs for
 * DrawSpriteRun. Both paths take a channel mask from GetVertexChannelMask and derive stride and
 * vertex declaration from it, so the three have to agree. The texture travels separately, in the
 * renderer's property block, which UpdateSpriteTexture refreshes on load and on a sprite change.
 * The default material is set by a graphics initialisation callback that InitializeClass
 * registers.
 */
#include "Runtime/Graphics/SpriteRenderer.h"

#include <algorithm>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Streaming/ResourceManager.h"

TAVIX_IMPLEMENT_CLASS(SpriteRenderer);

namespace
{
PPtr<Material> s_DefaultMaterial;

FastPropertyName s_MainTex;
FastPropertyName s_MainTexTexelSize;
[[maybe_unused]] const bool s_NamesQueued =
    (FastPropertyName::Init(&s_MainTex, "_MainTex"),
     FastPropertyName::Init(&s_MainTexTexelSize, "_MainTex_TexelSize"), true);

constexpr uint32_t kNormalBit = 1u << kShaderChannelNormal;
constexpr uint32_t kTangentBit = 1u << kShaderChannelTangent;
constexpr uint32_t kAlwaysWritten =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// The declaration of the mask's channels packed in stream 0, from the format
// of each of the three masks a sprite pass can have.
VertexDeclaration* SpriteVertexDeclaration(uint32_t mask)
{
    // Ordered by slot: entry 0 has neither extra channel, 1 adds normals, 2 adds normals and
    // tangents. Being static, the formats are kept between calls.
    static CachedMeshVertexFormat s_Formats[3] = {{kAlwaysWritten},
                                                  {kAlwaysWritten | kNormalBit},
                                                  {kAlwaysWritten | kNormalBit | kTangentBit}};
    // Counts the extra channels: a normal alone gives 1, normal with tangent 2. A tangent without
    // a normal would also give 1 and pick a format that lacks tangents, so masks have to come from
    // GetVertexChannelMask, which rules that case out.
    const int slot = ((mask & kNormalBit) != 0) + ((mask & kTangentBit) != 0);
    return s_Formats[slot].Get()->GetVertexDeclaration(mask);
}

uint32_t SpriteVertexStride(uint32_t mask)
{
    return VertexData::CalculateStreamLayout(mask, kDefaultChannelFormats, nullptr);
}

// The resolved sprite of a renderer when it has something to draw.
Sprite* DrawableSprite(PPtr<Sprite> reference)
{
    Sprite* sprite = reference;
    if (sprite == nullptr)
        return nullptr;
    const SpriteRenderData& data = sprite->GetRenderData();
    return data.vertices.empty() || data.indices.empty() ? nullptr : sprite;
}
}  // namespace

void SpriteRenderer::InitializeClass()
{
    GetGlobalCallbacks().initializedEngineGraphics.Register(&SpriteRenderer::LoadDefaultMaterial);
    InitializeSpriteRendererAnimationBinding();
}

void SpriteRenderer::CleanupClass()
{
    // Undone in the reverse order of InitializeClass; the callback has to go so that it cannot set
    // the material again after it is dropped below.
    CleanupSpriteRendererAnimationBinding();
    GetGlobalCallbacks().initializedEngineGraphics.Unregister(&SpriteRenderer::LoadDefaultMaterial);
    s_DefaultMaterial = PPtr<Material>();
}

void SpriteRenderer::LoadDefaultMaterial()
{
    s_DefaultMaterial = PPtr<Material>(static_cast<Material*>(
        GetBuiltinResourceManager().GetResource(ClassID(Material), "Sprites-Default.mat")));
}

Material* SpriteRenderer::GetDefaultMaterial()
{
    return s_DefaultMaterial;
}

SpriteRenderer::SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererSprite, label, mode)
{
    m_CastShadows = 0;
    m_ReceiveShadows = 0;
    m_ReflectionProbeUsage = 0;
    m_LightProbeUsage = 0;
}

template <class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color", kFieldVectorOrColor);
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(SpriteRenderer);

void SpriteRenderer::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    SetDirty();
    // Loaded fields bypass SetSprite, so the property block is filled here from the sprite
    // reference just read.
    UpdateSpriteTexture();
}

void SpriteRenderer::ResetFromContext()
{
    Super::ResetFromContext();
    SetMaterialCount(1);
    SetMaterialAt(s_DefaultMaterial, 0);
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    // Compares references, so assigning the same sprite again does not pick up a texture that has
    // changed inside it; UpdateSpriteTexture does.
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    SetDirty();
    UpdateSpriteTexture();
}

void SpriteRenderer::UpdateSpriteTexture()
{
    const Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return;
    PropertyBlock& block = GetOrCreatePropertyBlock();
    SetTextureProperties(block, sprite->GetRenderData().texture);
    block.ComputeHash();
}

void SpriteRenderer::SetTextureProperties(PropertyBlock& block, const Texture2D* texture)
{
    if (texture == nullptr)
    {
        // Both properties are overwritten even without a texture, or the block would go on naming
        // the texture of the sprite before.
        block.SetTexture(s_MainTex.index, kTexDim2D, TextureID());
        block.SetVector(s_MainTexTexelSize.index, Vector4f(0, 0, 0, 0));
        return;
    }
    block.SetTexture(s_MainTex.index, kTexDim2D, texture->GetTextureID());
    block.SetVector(s_MainTexTexelSize.index,
                    Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                             float(texture->GetDataWidth()), float(texture->GetDataHeight())));
}

bool SpriteRenderer::GetMeshCounts(uint32_t& indexCount, uint32_t& vertexCount) const
{
    indexCount = vertexCount = 0;
    const Sprite* sprite = DrawableSprite(m_Sprite);
    if (sprite == nullptr)
        return false;
    indexCount = uint32_t(sprite->GetRenderData().indices.size());
    vertexCount = uint32_t(sprite->GetRenderData().vertices.size());
    return true;
}

bool SpriteRenderer::GetMeshPointers(const SpriteVertex*& vertices, const uint16_t*& indices) const
{
    const Sprite* sprite = DrawableSprite(m_Sprite);
    vertices = sprite != nullptr ? sprite->GetRenderData().vertices.data() : nullptr;
    indices = sprite != nullptr ? sprite->GetRenderData().indices.data() : nullptr;
    return sprite != nullptr;
}

uint32_t SpriteRenderer::GetVertexChannelMask(const ChannelAssigns& channels)
{
    // Drops the other channels a pass may ask for. A pass reading only tangents ends with
    // position, colour, uv, tangent and normal, which is slot 2 in SpriteVertexDeclaration.
    uint32_t mask = (channels.GetSourceMap() & (kNormalBit | kTangentBit)) | kAlwaysWritten;
    if ((mask & kTangentBit) != 0)
        mask |= kNormalBit;
    return mask;
}

uint32_t SpriteRenderer::GetVertexColor() const
{
    return GetVertexColor(GetActiveColorSpace() == kLinearColorSpace);
}

uint32_t SpriteRenderer::GetVertexColor(bool linear) const
{
    ColorRGBA color = m_Color;
    // Only red, green and blue go through the curve; alpha stays as set. In linear space a tint of
    // (0.5, 0.5, 0.5, 0.5) becomes roughly (0.21, 0.21, 0.21, 0.5) before it is packed into bytes.
    if (linear)
        color = ColorRGBA(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g),
                          GammaToLinearSpace(color.b), color.a);
    ColorRGBA32 bytes;
    ConvertColorToColor32(bytes, color);
    return bytes.AsUInt32();
}

void SpriteRenderer::UpdateLocalAABB()
{
    const Sprite* sprite = m_Sprite;
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->GetBounds() : AABB::zero;
}

void SpriteRenderer::UpdateTransformInfo()
{
    // Copied before the base call, so that the test below goes by the state at entry even if the
    // base update clears the flag. When it was set, the three scale bits give way to the
    // non-uniform one, whatever the scale: (-1, 1, 1) is marked like (2, 1, 1).
    const bool transformDirty = m_TransformDirty;
    Super::UpdateTransformInfo();
    // Mirrored sprites keep their winding: never an odd-negative-scale draw.
    if (transformDirty)
        m_TransformInfo.transformType =
            (m_TransformInfo.transformType &
             ~uint32_t(kUniformScaleTransform | kNonUniformScaleTransform |
                       kOddNegativeScaleTransform)) |
            kNonUniformScaleTransform;
}

void SpriteRenderer::Render(int, const ChannelAssigns& channels)
{
    const Sprite* sprite = DrawableSprite(m_Sprite);
    if (sprite == nullptr)
        return;
    const SpriteRenderData& data = sprite->GetRenderData();
    const uint32_t vertexCount = uint32_t(data.vertices.size());
    const uint32_t indexCount = uint32_t(data.indices.size());
    const uint32_t mask = GetVertexChannelMask(channels);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.ReserveChunk(SpriteVertexStride(mask), vertexCount, indexCount, kPrimitiveTriangles,
                          &vertices, &indices))
        return;
    // Vertices stay in the sprite's local space here, unlike in DrawSpriteRun, which passes each
    // entry's world matrix.
    Matrix4x4f identity;
    identity.SetIdentity();
    device.WriteSpriteVertices(vertices, static_cast<uint16_t*>(indices), mask, identity,
                               data.vertices.data(), vertexCount, data.indices.data(), indexCount,
                               GetVertexColor(), 0);
    // Commits just the counts that were reserved and written. The property block is applied
    // between here and the draw, so that the draw sees this sprite's texture.
    vbo.CommitChunk(vertexCount, indexCount);
    if (m_CustomProperties != nullptr)
        ApplyPropertyBlock(device, *m_CustomProperties);
    vbo.DrawCommittedChunk(&channels, SpriteVertexDeclaration(mask));
}

void SpriteRenderer::RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels)
{
    // Each renderer is read once here, its sprite resolved and its colour
    // converted; the runs draw from this list.
    dynamic_array<RunItem> items(kMemTempAlloc);
    // A negative count would turn into a huge size_t, hence the clamp. Leaving the elements
    // uninitialised works because the loop below writes each of them.
    items.resize_uninitialized(size_t(std::max(batch.count, 0)));
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    // Renderers of one atlas share a sprite: it is looked up once.
    PPtr<Sprite> last;
    Sprite* lastSprite = nullptr;
    for (int i = 0; i < batch.count; ++i)
    {
        // The cast is unchecked: each instance in the batch has to be a SpriteRenderer.
        const auto& renderer = *static_cast<const SpriteRenderer*>(batch.instances[i].renderer);
        const PPtr<Sprite> reference = renderer.GetSprite();
        // The null test covers the first pass, where an empty reference equals the empty last. It
        // also means that an undrawable sprite is looked up anew for each renderer using it.
        if (reference != last || lastSprite == nullptr)
        {
            last = reference;
            lastSprite = DrawableSprite(reference);
        }
        Sprite* sprite = lastSprite;
        items[size_t(i)] = RunItem{sprite, sprite != nullptr ? renderer.GetVertexColor(linear) : 0};
    }

    // Sprite runs are always merged, whatever the description's flag says.
    int start = 0;
    uint32_t indexCount = 0, vertexCount = 0;
    for (int i = 0; i < batch.count;)
    {
        const Sprite* sprite = items[size_t(i)].sprite;
        // Undrawable entries add nothing to the totals and do not split a run; DrawSpriteRun
        // passes over them.
        if (sprite == nullptr)
        {
            ++i;
            continue;
        }
        const uint32_t indices = uint32_t(sprite->GetRenderData().indices.size());
        const uint32_t vertices = uint32_t(sprite->GetRenderData().vertices.size());
        // Exactly 2,048 indices still fit. With sprites of 1,500, 500 and 100 indices the first
        // two make 2,000; the third would make 2,100, so the run of two is drawn, the totals
        // return to 0 and the third starts the next run.
        if (indexCount + indices <= kMaxBatchIndices)
        {
            indexCount += indices;
            vertexCount += vertices;
            ++i;
        }
        else if (indexCount == 0)
        {
            // Larger than a batch: drawn alone.
            DrawSpriteRun(batch.instances + i, &items[size_t(i)], 1, indices, vertices, channels);
            start = ++i;
        }
        else
        {
            DrawSpriteRun(batch.instances + start, &items[size_t(start)], i - start, indexCount,
                          vertexCount, channels);
            // i is not advanced, so the sprite that did not fit is tested again with empty totals:
            // it then either opens a new run or is drawn alone.
            start = i;
            indexCount = vertexCount = 0;
        }
    }
    // Draws what is left after the last cut; the totals are 0 here when no drawable sprite
    // followed it.
    if (start < batch.count && indexCount > 0)
        DrawSpriteRun(batch.instances + start, &items[size_t(start)], batch.count - start,
                      indexCount, vertexCount, channels);
}

void SpriteRenderer::DrawSpriteRun(const BatchInstanceData* entries, const RunItem* items,
                                   int count, uint32_t indexCount, uint32_t vertexCount,
                                   const ChannelAssigns& channels)
{
    if (indexCount == 0 || vertexCount == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // The first renderer's block stands for the whole run.
    if (count > 0)
        if (const PropertyBlock* block = entries[0].renderer->GetPropertyBlock())
            ApplyPropertyBlock(device, *block);
    const uint32_t mask = GetVertexChannelMask(channels);
    // Read before the batch opens and stored on each sprite whose data is used; the fence itself
    // is inserted after the batch ends. If the batch cannot be opened, neither step happens.
    const uint32_t fence = device.GetNextCommandFence();
    if (!device.BeginDynamicBatching(&channels, mask, SpriteVertexStride(mask),
                                     SpriteVertexDeclaration(mask), vertexCount, indexCount,
                                     kPrimitiveTriangles))
        return;
    for (int i = 0; i < count; ++i)
    {
        Sprite* sprite = items[i].sprite;
        if (sprite == nullptr)
            continue;
        sprite->SetWorkerFence(fence);
        const SpriteRenderData& data = sprite->GetRenderData();
        // entries and items are walked with the same index, so a caller has to offset both by the
        // same start.
        device.DynamicBatchSprite(&entries[i].worldMatrix, data.vertices.data(),
                                  uint32_t(data.vertices.size()), data.indices.data(),
                                  uint32_t(data.indices.size()), items[i].color);
    }
    device.EndDynamicBatching(0);
    device.InsertCommandFence();
}
