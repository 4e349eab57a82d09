#pragma once
// Sprite (class 213): a rectangle cut out of a 2D texture with a ready-made
// mesh for it, a quad or a tight polygon following the texture's alpha. Mesh
// positions are local units (texture pixels / pixels per unit) measured from
// the pivot; uvTransform maps a position back to texture pixels, so texture
// coordinates are recomputed whenever the texture's device size may have
// changed, and are never stored.

#include <cstdint>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/Annotations.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Mesh/MeshUserList.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Texture2D;

// Position (local units) and texture coordinate; the layout the sprite
// vertex writer reads.
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(SpriteVertex) == 20, "the sprite vertex writer reads 20-byte vertices");

enum SpriteMeshType : uint32_t
{
    kSpriteMeshTypeFullRect = 0,
    kSpriteMeshTypeTight = 1,
};

struct SpriteRenderData
{
    // settingsRaw bits.
    enum : uint32_t
    {
        kPackedBit = 1u << 0,
        kPackingModeRectangleBit = 1u << 1,
        kPackingRotationShift = 2,
        kPackingRotationMask = 0xFu << kPackingRotationShift,
        kMeshTypeTightBit = 1u << 6,
    };

    SpriteRenderData();

    PPtr<Texture2D> texture;
    dynamic_array<SpriteVertex> vertices;
    dynamic_array<uint16_t> indices;
    Rectf textureRect{0, 0, 0, 0};
    Vector2f textureRectOffset{0, 0};
    uint32_t settingsRaw = 0;
    Vector4f uvTransform{1, 0, 1, 0};  // (su, ou, sv, ov)
    bool uvDirty = true;               // not stored

    bool IsPacked() const { return (settingsRaw & kPackedBit) != 0; }
    int GetPackingMode() const { return (settingsRaw & kPackingModeRectangleBit) != 0 ? 1 : 0; }
    int GetPackingRotation() const
    {
        return int((settingsRaw & kPackingRotationMask) >> kPackingRotationShift);
    }
    uint32_t GetMeshType() const { return (settingsRaw & kMeshTypeTightBit) != 0 ? 1u : 0u; }

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum TAVIX_NODISCARD SpriteShapeResult
{
    kSpriteShapeBuilt,
    kSpriteShapeFailed,         // nothing written
    kSpriteShapeTooManyPoints,  // the mesh would not fit 16-bit indices; nothing written
};

class Sprite : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(Sprite, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    // Tight meshes need a rectangle at least this large on both sides.
    static constexpr float kMinTightSize = 32.0f;

    explicit Sprite(MemLabelIdentifier label, ObjectCreationMode mode);

    // Sets the sprite up from scratch; the caller keeps rect inside the texture.
    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, uint32_t extrude,
                    uint32_t meshType, const Vector4f& border, float pixelsToUnits);

    // Checks the stored mesh, then computes the texture coordinates.
    void OnAfterLoad(AwakeMode mode) override;
    // Waits for the worker fence, then tells every mesh user and unlinks them.
    void CleanupBeforeDestroy() override;

    // Recomputes every vertex's uv when dirty or forced; stays dirty while the
    // texture is missing.
    void RefreshUVs(bool force = false);
    // Marks the uv of every loaded sprite dirty (texture sizes changed).
    static void InvalidateAllUVs();

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }

    // Local box of the rectangle (not of a tight mesh), z extent 0.1.
    AABB GetBounds() const;
    // Empty margins between the rectangle and textureRect: left, bottom, right, top.
    Vector4f GetPadding() const;
    // (u min, v min, u max, v max); (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    // (border left + right, border bottom + top).
    Vector2f GetMinSize() const
    {
        return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w);
    }

    // The outline of the sprite's pixels as paths in local units; a negative
    // extrude takes the sprite's own. The paths are left as they are unless built.
    SpriteShapeResult GenerateOutline(uint32_t alphaTolerance, uint32_t holeDetection,
                                      std::vector<std::vector<Vector2f>>& paths, int extrude,
                                      float detail);

    // A batched draw reads the mesh until the device passes this fence.
    void SetWorkerFence(uint32_t fence)
    {
        m_WorkerFence = fence;
        m_FencePending = true;
    }
    MeshUserList& GetUsers() { return m_Users; }

protected:
    ~Sprite() override;

private:
    void GenerateQuad();

    Rectf m_Rect{0, 0, 0, 0};
    Vector2f m_Offset{0, 0};
    Vector4f m_Border{0, 0, 0, 0};
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    uint32_t m_WorkerFence = 0;
    bool m_FencePending = false;
    MeshUserList m_Users;
};

// The whole-pixel rectangle of rect inside a width x height texture; false
// when it starts left of or below the texture or ends more than one pixel
// past it (a one-pixel overshoot from rounding is clamped).
bool ClampSpriteRectToTexture(const Rectf& rect, int width, int height, int& x0, int& y0, int& x1,
                              int& y1);
// The values the outline generator gets for a sprite's extrude and detail.
int SpriteShapeExtrude(uint32_t extrude);
float SpriteShapeDetail(float detail);

// The outline (paths) and/or the mesh (vertices, indices, tight rectangle in
// crop pixels, uvTransform) of the rectangle's pixels, in local units around
// offset. Null outputs are not made.
struct SpriteShapeOutputs
{
    std::vector<std::vector<Vector2f>>* paths = nullptr;
    dynamic_array<SpriteVertex>* vertices = nullptr;
    dynamic_array<uint16_t>* indices = nullptr;
    Rectf* tightRect = nullptr;
    Vector4f* uvTransform = nullptr;
};
SpriteShapeResult BuildSpriteShape(Texture2D* texture, const Rectf& rect, const Vector2f& offset,
                                   uint32_t alphaTolerance, uint32_t holeDetection,
                                   uint32_t extrude, float pixelsToUnits, float detail,
                                   const SpriteShapeOutputs& outputs);
