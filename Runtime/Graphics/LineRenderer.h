#pragma once
// LineRenderer (class 120): a polyline of stored points drawn as a ribbon that
// faces the camera, its width and colour going linearly from the first point
// to the last. The points are world positions or positions in the game
// object's space; the strip is built per camera and draw into the device's
// dynamic vertex buffer. Line renderers never batch.

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/StackOrTempArray.h"
#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Graphics/Renderer.h"

class LineRenderer : public Renderer
{
    TAVIX_DECLARE_OBJECT_CLASS(LineRenderer, Renderer)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();

    void OnAfterLoad(AwakeMode mode) override;
    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool value)
    {
        m_UseWorldSpace = value;
        SetDirty();
    }
    const dynamic_array<Vector3f>& GetPositions() const { return m_Positions; }
    // Replaces the points; marks the bounds dirty.
    void SetPositions(const Vector3f* points, size_t count);
    LineParameters& GetParameters() { return m_Parameters; }
    const LineParameters& GetParameters() const { return m_Parameters; }

protected:
    ~LineRenderer() override = default;

private:
    bool m_UseWorldSpace = true;
    LineParameters m_Parameters;
    dynamic_array<Vector3f> m_Positions;
};

// The temporary copy of a strip's points: on the stack up to
// kLineStackPointCount points, else a temporary allocation.
using LinePointArray = StackOrTempArray<Vector3f, kLineStackPointCount>;

// Draws points as a strip through the current camera: the dynamic-buffer
// chunk, the build, the camera-to-world matrix, the renderer's own block and
// the draw. Shared by lines and trails; n >= 2, bounds may be null.
void DrawLineStrip(LineParameters& params, const Vector3f* points, int n, LineBounds& bounds,
                   const PropertyBlock* block, const ChannelAssigns& channels);
