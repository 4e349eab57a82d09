/*
 * Keeps a renderer's cached world bounds current and works out which lightmaps or light probes
 * light it. A raised dirty flag leads to one refresh through the virtual UpdateTransformInfo, so
 * bounds are computed on demand. The lightmap indices decide in UsesLightProbesNow whether probes
 * count at all, while CalculateLightProbeSH looks only at the probe usage.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include "Foundation/Math/SphericalHarmonicsL2.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/ObjectModel/Transform.h"

BaseRenderer::BaseRenderer(RendererType type) : m_RendererType(static_cast<uint8_t>(type))
{
}

void BaseRenderer::GetWorldAABB(AABB& result)
{
    RefreshTransformInfo();
    result = m_TransformInfo.worldAABB;
}

void BaseRenderer::RefreshTransformInfo()
{
    // One refresh serves both flags, and they drop only after UpdateTransformInfo has returned, so
    // an override can still ask which of them caused the call.
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = m_BoundsDirty = false;
    }
}

int BaseRenderer::GetLightmapIndexInt(int which) const
{
    const uint16_t index = GetLightmapIndex(which);
    return index == kLightmapIndexNone ? -1 : index;
}

void BaseRenderer::SetLightmapIndexInt(int index, int which)
{
    uint16_t stored = kLightmapIndexNone;
    // The cast folds both range checks into one: -1 becomes 0xFFFFFFFF, fails the test and keeps
    // "none" without an error, while 70000 fails too but is reported.
    if (static_cast<unsigned>(index) <= 0xFFFFu)
        stored = static_cast<uint16_t>(index);
    else if (index != -1)
        ErrorString(FormatString("Lightmap index must be less than %d", 65535).c_str());
    (which == 0 ? m_LightmapIndex : m_DynamicLightmapIndex) = stored;
}

void BaseRenderer::SetLightmapST(const Vector4f& scaleOffset, int which)
{
    (which == 0 ? m_LightmapST : m_DynamicLightmapST) = scaleOffset;
}

bool BaseRenderer::UsesLightProbesNow(bool probesAvailable, bool probeDataAvailable) const
{
    const bool noLightmaps = m_LightmapIndex >= 0xFFFE && m_DynamicLightmapIndex >= 0xFFFE;
    return noLightmaps && ((m_LightProbeUsage == 1 && probesAvailable) ||
                           (m_LightProbeUsage == 2 && probeDataAvailable));
}

bool BaseRenderer::CalculateLightProbeSH(const AABB& bounds, SphericalHarmonicsL2& sh)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (m_LightProbeUsage == 2)
    {
        // Without lightmap settings the result is black instead of whatever sh held before, and
        // the caller is still told that sh was written.
        if (settings != nullptr)
            settings->GetProbeCoefficients(m_LightProbeSlot, sh);
        else
            sh.SetZero();
        return true;
    }
    if (m_LightProbeUsage != 1)
        return false;
    const Transform* anchor = m_ProbeAnchor;
    const Vector3f position = anchor != nullptr ? anchor->GetPosition() : bounds.m_Center;
    if (settings != nullptr)
        settings->InterpolateLightProbes(position, m_LightProbeSlot, sh);
    else
        sh.SetZero();
    return true;
}
