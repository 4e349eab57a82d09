#pragma once
// SpriteRenderer (class 212): draws one sprite on its game object, tinted by
// one colour, with the sprite's texture as "_MainTex" of the renderer's own
// property block and the built-in sprite material by default. Vertices go
// straight from the sprite into the device's dynamic vertex buffer: alone
// (placed by the GPU), or merged with the sprites after it into dynamic
// batches of at most 2,048 indices (placed on the CPU).

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Runtime/Graphics/Renderer.h"

class Sprite;
struct SpriteVertex;
class Texture2D;
struct BatchInstanceData;

class SpriteRenderer : public Renderer
{
    TAVIX_DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer)
    TAVIX_DECLARE_TRANSFER()
public:
    // Indices of one dynamic batch at most.
    static constexpr uint32_t kMaxBatchIndices = 2048;

    explicit SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();
    // Keeps the built-in "Sprites-Default.mat"; run once graphics are up.
    static void LoadDefaultMaterial();
    static Material* GetDefaultMaterial();

    void OnAfterLoad(AwakeMode mode) override;
    void ResetFromContext() override;
    void UpdateLocalAABB() override;
    void UpdateTransformInfo() override;

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return true; }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels) override;

    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    // Only a changed sprite marks the renderer dirty and refreshes the texture.
    void SetSprite(PPtr<Sprite> sprite);
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color) { m_Color = color; }

    // "_MainTex" and "_MainTex_TexelSize" of the sprite's texture into the
    // renderer's own property block.
    void UpdateSpriteTexture();
    static void SetTextureProperties(PropertyBlock& block, const Texture2D* texture);
    // Index and vertex counts of the resolved sprite; false (both 0) when
    // there is nothing to draw.
    bool GetMeshCounts(uint32_t& indexCount, uint32_t& vertexCount) const;
    // The sprite's vertices and indices; both null under the same conditions.
    bool GetMeshPointers(const SpriteVertex*& vertices, const uint16_t*& indices) const;
    // The channels written per vertex: position, colour and uv always,
    // normal and tangent when the pass reads them. A pass reading tangents
    // without normals gets normals too: the writer emits tangents only with them.
    static uint32_t GetVertexChannelMask(const ChannelAssigns& channels);
    // The tint as the vertices carry it (linearised in linear colour space).
    uint32_t GetVertexColor() const;

    // What a batch draws of one entry: its drawable sprite (null when it
    // draws nothing) and its vertex colour.
    struct RunItem
    {
        Sprite* sprite;
        uint32_t color;
    };
    // Draws entries [0, count) as one dynamic batch of the given totals;
    // items[i] belongs to entry i.
    static void DrawSpriteRun(const BatchInstanceData* entries, const RunItem* items, int count,
                              uint32_t indexCount, uint32_t vertexCount,
                              const ChannelAssigns& channels);

private:
    // The tint for a known colour space: a run asks for the space once.
    uint32_t GetVertexColor(bool linear) const;

    PPtr<Sprite> m_Sprite;
    ColorRGBA m_Color{1, 1, 1, 1};
};
