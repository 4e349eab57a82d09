#pragma once
// ParticleRenderer (class 26): draws the particles of the emitter on its game
// object as one chunk of view-space quads per material pass, in six modes
// (camera-facing, stretched ahead, sorted camera-facing, stretched behind,
// horizontal, vertical), each quad capped to a share of the view's width and
// showing the texture tile of its age. Visible exactly while particles exist.

#include <cstdint>

#include "Foundation/Math/Rect.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ParticleSystem/Legacy/LegacyParticles.h"

class ParticleRenderer : public Renderer
{
    TAVIX_DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer)
    TAVIX_DECLARE_TRANSFER()
public:
    // m_StretchParticles; values outside draw as kBillboard.
    enum Mode
    {
        kBillboard = 0,
        kStretched = 1,  // ahead along the motion, across the screen direction
        kSortedBillboard = 2,
        kStretchedBehind = 3,  // behind the particle, facing the camera
        kHorizontal = 4,
        kVertical = 5,
    };
    // The texture tiles: columns, rows and passes through all tiles per life.
    struct UVAnimation
    {
        int32_t xTile = 1;
        int32_t yTile = 1;
        float cycles = 1.0f;

        static const char* GetTypeString() { return "UVAnimation"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    // One quad corner as the device reads it (channel mask 15).
    struct Vertex
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
        Vector2f uv;
    };
    static_assert(sizeof(Vertex) == 36);

    explicit ParticleRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void UpdateRenderer() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    // Onto the renderer update list, enabled or not (the emitter, every frame).
    void MarkForUpdate() { SetGameObjectActive(true); }
    // The tile rectangles: left to right, rows from the top; none for one tile.
    void BuildUVFrames();
    int GetFrameCount() const { return int(m_UVFrames.size()); }
    const Rectf& GetFrame(int index) const { return m_UVFrames[size_t(index)]; }
    // The tails of moving particles into the box.
    void ExtendBoundsForStretch(const ParticleArray& particles, Vector3f& boundsMin,
                                Vector3f& boundsMax) const;

    int32_t m_StretchParticles;
    float m_LengthScale;
    float m_VelocityScale;
    float m_MaxParticleSize;
    UVAnimation m_UVAnimation;  // "UV Animation"
    float m_CameraVelocityScale;

protected:
    ~ParticleRenderer() override = default;

private:
    dynamic_array<Rectf> m_UVFrames;
};
