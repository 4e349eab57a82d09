#pragma once
// A renderer without materials whose layer, lightmap index, light-probe usage
// and transform info a test sets directly.

#include <cstdint>

#include "Runtime/Camera/BaseRenderer.h"

class StubRenderer : public BaseRenderer
{
public:
    explicit StubRenderer(int layer = 0, int lightmapIndex = -1, uint32_t probeUsage = 0)
        : m_Layer(layer)
    {
        SetLightmapIndexInt(lightmapIndex);
        m_LightProbeUsage = probeUsage;
    }
    void Render(int, const ChannelAssigns&) override {}
    int GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterialID(int) const override { return PPtr<Material>(); }
    int GetLayer() const override { return m_Layer; }
    void UpdateTransformInfo() override {}
    void SetTransformInfo(const TransformInfo& info) { m_TransformInfo = info; }

private:
    int m_Layer;
};
