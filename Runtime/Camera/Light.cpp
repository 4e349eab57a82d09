#include "Runtime/Camera/Light.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/Logging.h"

void Light::Reset()
{
    m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_SpotCotangent = 3.7320507f;
    m_SpotSecant = 1.0352762f;
    m_Lightmapping = kLightmappingRealtimeOnly;
    m_RenderMode = kLightRenderModeAuto;
    m_DrawHalo = false;
    m_Type = kLightPoint;
    m_CullingMask = 0xFFFFFFFFu;
    m_BounceIntensity = 1.0f;
    m_Shadows.Reset();
}

void Light::RepairFields()
{
    m_Type = std::clamp(m_Type, 0, 3);
    if (m_Lightmapping != kLightmappingBakedAndRealtime &&
        m_Lightmapping != kLightmappingBakedOnly && m_Lightmapping != kLightmappingRealtimeOnly)
        m_Lightmapping = kLightmappingRealtimeOnly;
    // Written as "not at least" so that a NaN is repaired too.
    if (!(m_Range >= 0.0f))
        m_Range = 0.0f;
    m_SpotAngle = !(m_SpotAngle >= 1.0f) ? 1.0f : std::min(m_SpotAngle, 179.0f);
    if (!(m_CookieSize >= 0.0f))
        m_CookieSize = 0.0f;
    m_Shadows.m_Bias = !(m_Shadows.m_Bias >= 0.0f) ? 0.0f : std::min(m_Shadows.m_Bias, 10.0f);
    m_Shadows.m_NormalBias =
        !(m_Shadows.m_NormalBias >= 0.0f) ? 0.0f : std::min(m_Shadows.m_NormalBias, 3.0f);
}

void Light::UpdateColorAndSpotConstants()
{
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    float* finalColor = m_FinalColor.GetPtr();
    const float* color = m_Color.GetPtr();
    for (int i = 0; i < 3; ++i)
    {
        const float c = color[i] * m_Intensity;
        finalColor[i] = linear ? GammaToLinearSpace(c) : c;
    }
    m_FinalColor.a = m_Intensity * m_Color.a;

    const float halfAngle = m_SpotAngle * 0.5f / 360.0f * 2.0f * 3.1415927f;
    m_SpotCotangent = std::cos(halfAngle) / std::sin(halfAngle);
    m_SpotSecant = 1.0f / std::cos(halfAngle);
}

void Light::BuildVertexLightData(GfxVertexLight& data) const
{
    data.type = m_Type;
    data.range = m_Range;
    for (int i = 0; i < 4; ++i)
        data.color[i] = m_FinalColor.GetPtr()[i];
    if (m_Type < 0 || m_Type > kLightArea)
    {
        ErrorString("Unsupported light type");
        return;
    }
    if (m_Type == kLightArea)
        return;
    const Vector3f forward = GetForward();
    const bool directional = m_Type == kLightDirectional;
    const Vector3f position = directional ? forward : m_WorldPosition;
    data.position[0] = position.x;
    data.position[1] = position.y;
    data.position[2] = position.z;
    data.position[3] = directional ? 0.0f : 1.0f;
    const bool spot = m_Type == kLightSpot;
    const Vector3f spotDirection = spot ? forward : Vector3f(1.0f, 0.0f, 0.0f);
    data.spotDirection[0] = spotDirection.x;
    data.spotDirection[1] = spotDirection.y;
    data.spotDirection[2] = spotDirection.z;
    data.spotDirection[3] = 0.0f;
    data.quadAtten = directional ? 0.0f : AttenuationFactorForRange(m_Range);
    data.spotAngle = spot ? m_SpotAngle : -1.0f;
}

void Light::UpdateLightTexture(int32_t cookie, int32_t attenuationTexture, int32_t spotCookie)
{
    switch (m_Type)
    {
        case kLightPoint:
            m_LightTexture = cookie != 0 ? cookie : attenuationTexture;
            m_LightTextureMode = kLightTexturePoint;
            m_LightKeyword = cookie != 0 ? kLightKeywordPointCookie : kLightKeywordPoint;
            break;
        case kLightDirectional:
            m_LightTexture = cookie;
            m_LightTextureMode = cookie != 0 ? kLightTextureDirectionalCookie : kLightTextureNone;
            m_LightKeyword =
                cookie != 0 ? kLightKeywordDirectionalCookie : kLightKeywordDirectional;
            break;
        case kLightSpot:
            m_LightTexture = cookie != 0 ? cookie : spotCookie;
            m_LightTextureMode = kLightTextureSpot;
            m_LightKeyword = kLightKeywordSpot;
            break;
        default:
            break;
    }
}

bool Light::ComputeLightTextureMatrix(const Matrix4x4f& worldToLocal, Matrix4x4f& out) const
{
    Matrix4x4f m;
    switch (m_LightTextureMode)
    {
        case kLightTextureSpot:
        {
            const float scale = 1.0f / m_Range;
            m.SetScale(Vector3f(scale, scale, scale));
            Matrix4x4f projection;
            projection.SetIdentity();
            projection.Get(3, 2) = 2.0f / m_SpotCotangent;
            projection.Get(3, 3) = 0.0f;
            projection *= m;
            m = projection;
            break;
        }
        case kLightTexturePoint:
        {
            const float scale = 1.0f / m_Range;
            m.SetScale(Vector3f(scale, scale, scale));
            break;
        }
        case kLightTextureDirectionalCookie:
        {
            const float scale = 1.0f / m_CookieSize;
            m.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
            Matrix4x4f cookieScale;
            cookieScale.SetScale(Vector3f(scale, scale, 0.0f));
            m *= cookieScale;
            break;
        }
        default:
            return false;
    }
    m *= worldToLocal;
    out = m;
    return true;
}
