#pragma once
// TrailRenderer (class 96): a ribbon left behind a moving game object. While
// the object moves it records world positions with their times; points older
// than the lifetime are dropped; the ribbon runs from the object (start width,
// colour 0) to the oldest point (end width, colour 4) and is built per camera
// like a line. When the trail has run out it can destroy its game object.

#include <algorithm>
#include <list>

#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Graphics/Renderer.h"

class TrailRenderer : public Renderer
{
    TAVIX_DECLARE_OBJECT_CLASS(TrailRenderer, Renderer)
    TAVIX_DECLARE_TRANSFER()
public:
    static constexpr int kColorCount = 5;

    explicit TrailRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();

    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    // The transform moved: bounds dirty, and a point may be recorded.
    void OnTransformChanged();

    float GetTime() const { return m_Time; }
    void SetTime(float seconds) { m_Time = seconds; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool value) { m_Autodestruct = value; }
    float GetStartWidth() const { return m_Parameters.startWidth; }
    float GetEndWidth() const { return m_Parameters.endWidth; }
    void SetWidths(float start, float end)
    {
        m_Parameters.startWidth = start;
        m_Parameters.endWidth = end;
    }
    ColorRGBA32 GetColor(int index) const { return m_Colors[index]; }
    void SetColor(int index, ColorRGBA32 color) { m_Colors[index] = color; }

    // Recorded world points, oldest first, and their times.
    const std::list<Vector3f>& GetPoints() const { return m_Points; }
    const std::list<float>& GetTimes() const { return m_Times; }
    bool GetHadTrail() const { return m_HadTrail; }
    const LineBounds& GetBounds() const { return m_Bounds; }

protected:
    ~TrailRenderer() override = default;

private:
    // The trail's half width margin around its points.
    float HalfWidth() const
    {
        return std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
    }

    bool m_Moved = false;
    bool m_HadTrail = false;
    std::list<Vector3f> m_Points;
    std::list<float> m_Times;
    LineBounds m_Bounds{};
    ColorRGBA32 m_Colors[kColorCount];
    LineParameters m_Parameters;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
};
