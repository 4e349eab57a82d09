/*
 * Turns a light's stored settings and its transform into the values rendering uses: final colour,
 * spot constants, light texture and keyword, vertex light data, and halo and flare entries.
 * UpdateDerivedState recomputes colour, texture, halo and flare after a load, and after a
 * transform change while the light is registered. The halo and flare read the position that
 * RefreshPlacement cached, so placement has to be refreshed first. Graphics work goes through
 * g_LightGraphicsHooks, whose entries may be null and are tested before use. Loading repairs
 * values in CheckConsistency and upgrades older data in UpgradeAfterRead.
 */
#include "Runtime/Camera/Light.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/StoredBitField.h"
#include "Runtime/Serialize/TransferClassReference.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(Light);

constinit CallTable<LightGraphicsHooks> g_LightGraphicsHooks{"LightGraphicsHooks"};

namespace
{

// Layers 1 and 2 never hide a light's flare.
constexpr uint32_t kFlareIgnoreLayers = 6;

// The cast relies on InitializeClass registering this handler for the Light class.
void OnLightTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Light*>(receiver)->OnTransformChanged();
}

// The render settings' values; zeros while no scene has them.
LightSceneValues CurrentLightSceneValues()
{
    LightSceneValues values;
    // Values are rebuilt when the hook reports failure, so nothing it may have written by then is
    // used.
    if (g_LightGraphicsHooks->getSceneValues == nullptr ||
        !g_LightGraphicsHooks->getSceneValues(values))
        values = LightSceneValues();
    return values;
}

// Gives back a halo or flare entry the light holds: the manager's removal,
// then the handle's value for none.
void ReleaseHandle(int& handle, int none, void (*release)(int))
{
    // Makes a second release harmless: RemoveFromManager and a later update can both get here. The
    // value for none differs, 0 for a halo and -1 for a flare, so the caller passes it.
    if (handle == none)
        return;
    if (release != nullptr)
        release(handle);
    handle = none;
}

// The layer bit of the light's game object (layer 0 without one).
uint32_t LightLayerBit(const Light& light)
{
    const GameObject* gameObject = light.GetGameObjectPtr();
    // The mask keeps the shift count in 0 to 31, as shifting a 32-bit value by 32 or more is
    // undefined. Layer 5 gives 32.
    return 1u << (gameObject != nullptr ? uint32_t(gameObject->GetLayer()) & 31u : 0u);
}
}  // namespace

template <class TransferFunction>
void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type", kFieldScript);
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_NormalBias, "m_NormalBias");
}

// Only the cached state and the command buffer array are set up here; the defaults of the stored
// settings are in Reset. The array belongs to the light and is destroyed in the destructor.
Light::Light(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_CommandBuffers(CommandBufferArray::Create(kLightEventCount))
{
    m_WorldToLocal.SetIdentity();
    m_VertexData.position[3] = 1.0f;
    m_VertexData.spotDirection[2] = 1.0f;
    m_VertexData.spotDirection[3] = 1.0f;
    m_VertexData.color[3] = 1.0f;
    m_VertexData.spotAngle = 0.0f;
    m_VertexData.type = kLightDirectional;
}

Light::~Light()
{
    // A light destroyed while listed leaves no dangling link behind.
    if (m_Registry != nullptr)
        m_Registry->Remove(*this);
    CommandBufferArray::Destroy(m_CommandBuffers);
}

void Light::InitializeClass()
{
    // Data that stored the value as m_IndirectIntensity is read into the field Transfer now calls
    // m_BounceIntensity.
    RegisterRenamedField("Light", "m_IndirectIntensity", "m_BounceIntensity");
    RegisterMessageHandler(ClassID(Light), kOnTransformChanged, &OnLightTransformChanged,
                           kOnTransformChanged.parameterKind);
}

void Light::CleanupClass()
{
}

template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Type, "m_Type", kFieldScript);
    transfer.Transfer(m_Color, "m_Color", kFieldScript);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", kFieldScript);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", kFieldScript);
    // Data of version 2 or older takes its cookie size from the spot angle, 30 degrees giving 60,
    // so m_SpotAngle must be transferred before this point. All other transfers go through the
    // stored field.
    bool readCookieSize = true;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        readCookieSize = !transfer.IsStoredVersionAtMost(2);
    if (readCookieSize)
        transfer.Transfer(m_CookieSize, "m_CookieSize");
    else
        m_CookieSize = 2.0f * m_SpotAngle;
    transfer.Transfer(m_Shadows, "m_Shadows");
    TransferReferenceOfClass(transfer, m_Cookie, ClassID(Texture), "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", kFieldScript);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped",
                      kFieldHidden | kFieldNotAnimatable);
    transfer.Align();
    TransferReferenceOfClass(transfer, m_Flare, ClassID(Flare), "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    // The mask travels through a StoredBitField wrapper and is copied back afterwards; without the
    // copy a read would never reach m_CullingMask.
    StoredBitField mask{m_CullingMask};
    transfer.Transfer(mask, "m_CullingMask");
    m_CullingMask = mask.m_Bits;
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");
    // Has to follow the transfer of m_Intensity, which the upgrade changes in place.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        UpgradeAfterRead(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(Light);

template <class TransferFunction>
void Light::UpgradeAfterRead(TransferFunction& transfer)
{
    // Older intensities were half as bright; in a linear project the doubled
    // value is stored gamma-encoded.
    if (!transfer.IsStoredVersionAtMost(5))
        return;
    m_Intensity *= 2.0f;
    // UpdateColorAndSpotConstants later decodes colour times intensity from gamma to linear. For a
    // colour channel of 1 that undoes this encoding and gives back the doubled intensity.
    if (GetActiveColorSpace() == kLinearColorSpace)
        m_Intensity = LinearToGammaSpace(m_Intensity);
}

void Light::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    // Cotangent and secant of 15 degrees, half the default spot angle set above. They must change
    // together with that default, since they are written here as constants and not computed.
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

// Resolves the reference on each call and gives null when it names nothing or an object that is
// not a texture, so callers need no type check of their own.
Object* Light::GetCookieTexture() const
{
    Object* cookie = InstanceIDToObject(m_Cookie.GetInstanceID());
    return cookie != nullptr && IsDerivedFromClassID(cookie->GetClassID(), ClassID(Texture))
               ? cookie
               : nullptr;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    if (const Object* cookie = GetCookieTexture())
    {
        const bool cube = cookie->GetClassID() == ClassID(Cubemap);
        // A point light takes only a cubemap cookie and every other type only a cookie that is not
        // a cubemap. A mismatch drops the reference.
        if (m_Type == kLightPoint ? !cube : cube)
            m_Cookie = PPtr<Object>();
        else if (m_Type == kLightSpot)
        {
            // The square test needs a size from the graphics side. When the hook is unset or
            // reports no size, the cookie is kept.
            int width = 0, height = 0;
            if (g_LightGraphicsHooks->getTextureSize != nullptr &&
                g_LightGraphicsHooks->getTextureSize(*cookie, width, height) && width != height)
            {
                ErrorStringObject(
                    "Spotlight cookies must be square (width and height must be equal)",
                    GetInstanceID());
                m_Cookie = PPtr<Object>();
            }
        }
    }
    RepairFields();
}

// Without a game object or transform the previous placement stays. The matrix leaves out scale, so
// distances in light space remain in world units and can be compared with m_Range.
void Light::RefreshPlacement()
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr)
        return;
    m_WorldPosition = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrixNoScale();
}

void Light::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // Placement comes before UpdateDerivedState because the halo and flare updates send
    // m_WorldPosition. With bit 0 of the mode set, the cached placement is used as it is.
    if ((awakeMode & 1) == 0 && IsEnabledAndActive())
        RefreshPlacement();
    m_VertexDataValid = false;
    UpdateDerivedState();
}

void Light::CleanupBeforeDestroy()
{
    // Only the contents go here; the array itself lives until the destructor.
    m_CommandBuffers->ClearAll();
    Super::CleanupBeforeDestroy();
}

void Light::AddToManager()
{
    // Must come first: OnTransformChanged does not refresh the placement of an unregistered light,
    // so the cached position may be old when the halo and flare are sent.
    RefreshPlacement();
    if (LightRegistry* registry = GetLightRegistryPtr())
        registry->Add(*this);
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    if (LightRegistry* registry = GetLightRegistryPtr())
        registry->Remove(*this);
    // Handles are given back even when there is no registry, and are reset to none so that the
    // next AddToManager requests new entries.
    ReleaseHandle(m_HaloHandle, 0, g_LightGraphicsHooks->deleteHalo);
    ReleaseHandle(m_FlareHandle, -1, g_LightGraphicsHooks->removeFlare);
}

void Light::OnTransformChanged()
{
    // An unregistered light skips this work because AddToManager reads the transform again. Its
    // vertex data is marked stale either way.
    if (IsAddedToManager())
    {
        RefreshPlacement();
        UpdateDerivedState();
    }
    m_VertexDataValid = false;
}

void Light::UpdateDerivedState()
{
    UpdateColorAndSpotConstants();
    UpdateLightTexture();
    UpdateHalo();
    UpdateFlare();
}

void Light::UpdateLightTexture()
{
    const Object* cookie = GetCookieTexture();
    const int32_t attenuation = g_LightGraphicsHooks->getAttenuationTexture != nullptr
                                    ? g_LightGraphicsHooks->getAttenuationTexture()
                                    : 0;
    // The scene's spot cookie is looked up only for an active spot light; otherwise 0 stands for
    // no texture.
    const int32_t spotCookie =
        m_Type == kLightSpot && IsEnabledAndActive() ? CurrentLightSceneValues().spotCookie : 0;
    SelectLightTexture(cookie != nullptr ? cookie->GetInstanceID() : 0, attenuation, spotCookie);
}

void Light::UpdateHalo()
{
    if (m_DrawHalo && IsEnabledAndActive())
    {
        // The entry is requested on first need and kept for later updates. If none is granted the
        // handle stays 0, nothing is sent, and the next update tries again.
        if (m_HaloHandle == 0 && g_LightGraphicsHooks->addHalo != nullptr)
            m_HaloHandle = g_LightGraphicsHooks->addHalo();
        if (m_HaloHandle == 0)
            return;
        const float haloStrength = CurrentLightSceneValues().haloStrength;
        // The strength is gamma-encoded for the colour factor, but the last value sent below uses
        // it unencoded: strength 0.5 with range 10 gives 5.
        const float k = m_Intensity * LinearToGammaSpace(haloStrength);
        ColorRGBA32 color;
        ConvertColorToColor32(
            color, ColorRGBA(m_Color.r * k, m_Color.g * k, m_Color.b * k, m_Color.a * k));
        if (g_LightGraphicsHooks->updateHalo != nullptr)
            g_LightGraphicsHooks->updateHalo(m_HaloHandle, color, LightLayerBit(*this),
                                             m_WorldPosition, haloStrength * m_Range);
    }
    else
        ReleaseHandle(m_HaloHandle, 0, g_LightGraphicsHooks->deleteHalo);
}

void Light::UpdateFlare()
{
    Object* flare = InstanceIDToObject(m_Flare.GetInstanceID());
    // A reference that resolves to another class counts as no flare, so an entry already held is
    // released below.
    if (flare != nullptr && !IsDerivedFromClassID(flare->GetClassID(), ClassID(Flare)))
        flare = nullptr;
    if (flare != nullptr && IsEnabledAndActive())
    {
        const bool directional = m_Type == kLightDirectional;
        // A directional light has no meaningful position, so its forward direction is sent
        // instead, and the directional flag tells the receiver which of the two it got.
        const Vector3f position = directional ? GetForward() : m_WorldPosition;
        if (m_FlareHandle == -1 && g_LightGraphicsHooks->addFlare != nullptr)
            m_FlareHandle = g_LightGraphicsHooks->addFlare();
        if (m_FlareHandle == -1)
            return;
        const LightSceneValues values = CurrentLightSceneValues();
        const ColorRGBA color(m_Color.r * m_Intensity, m_Color.g * m_Intensity,
                              m_Color.b * m_Intensity, m_Color.a * m_Intensity);
        if (g_LightGraphicsHooks->updateFlare != nullptr)
            g_LightGraphicsHooks->updateFlare(m_FlareHandle, *flare, position, directional, color,
                                              LightLayerBit(*this), kFlareIgnoreLayers,
                                              values.flareStrength, values.flareFadeSpeed);
    }
    else
        ReleaseHandle(m_FlareHandle, -1, g_LightGraphicsHooks->removeFlare);
}

// A stored resolution of -1 defers to the current quality level, or gives 0 when there are no
// quality settings. Any other value wins, 0 included.
int Light::GetActualShadowResolution() const
{
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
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
    // The limits keep the half angle between 0.5 and 89.5 degrees, where neither the sine nor the
    // cosine that UpdateColorAndSpotConstants divides by is zero.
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
        // Intensity is multiplied in before the conversion, so in a linear project it acts as a
        // gamma-space value: doubling it more than doubles the linear result. Alpha is scaled but
        // not converted.
        const float c = color[i] * m_Intensity;
        finalColor[i] = linear ? GammaToLinearSpace(c) : c;
    }
    m_FinalColor.a = m_Intensity * m_Color.a;

    // Half the cone angle in radians: 30 degrees gives about 0.2618, hence a cotangent of about
    // 3.732 and a secant of about 1.035.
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
    TAVIX_FAIL_IF_OBJECT(m_Type < 0 || m_Type > kLightArea, "Unsupported light type",
                         GetInstanceID());
    // An area light supplies only type, range and colour; the remaining members of data keep what
    // the caller had in them.
    if (m_Type == kLightArea)
        return;
    const Vector3f forward = GetForward();
    const bool directional = m_Type == kLightDirectional;
    const Vector3f position = directional ? forward : m_WorldPosition;
    data.position[0] = position.x;
    data.position[1] = position.y;
    data.position[2] = position.z;
    // The usual homogeneous convention: w of 0 marks xyz as a direction, 1 as a point.
    data.position[3] = directional ? 0.0f : 1.0f;
    const bool spot = m_Type == kLightSpot;
    const Vector3f spotDirection = spot ? forward : Vector3f(1.0f, 0.0f, 0.0f);
    data.spotDirection[0] = spotDirection.x;
    data.spotDirection[1] = spotDirection.y;
    data.spotDirection[2] = spotDirection.z;
    data.spotDirection[3] = 0.0f;
    data.quadAtten = directional ? 0.0f : AttenuationFactorForRange(m_Range);
    // -1 marks a light without a cone, whose spot direction above is just a fixed placeholder
    // axis.
    data.spotAngle = spot ? m_SpotAngle : -1.0f;
}

// Picks texture, matrix mode and shader keyword together, as they have to agree; the mode decides
// which matrix ComputeLightTextureMatrix builds. A texture ID of 0 means none. The light's own
// cookie wins over the attenuation texture or the scene's spot cookie.
void Light::SelectLightTexture(int32_t cookie, int32_t attenuationTexture, int32_t spotCookie)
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
            // Without a cookie a directional light needs no texture, and this mode makes
            // ComputeLightTextureMatrix return false.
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

// Builds the transform from world space to light texture space for the selected mode. When it
// returns false, out is left untouched. A spot light needs m_SpotCotangent to be current.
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
            // Makes w grow with depth so that the divide by w projects the cone. At 30 degrees the
            // factor is 2 / 3.732, about 0.536; the cone's edge lies at x = 0.268 z, so x / w is
            // 0.5 at every depth.
            projection.Get(3, 2) = 2.0f / m_SpotCotangent;
            projection.Get(3, 3) = 0.0f;
            projection *= m;
            m = projection;
            break;
        }
        case kLightTexturePoint:
        {
            // Distances become fractions of the range: with range 10, a point 5 units away ends up
            // at length 0.5.
            const float scale = 1.0f / m_Range;
            m.SetScale(Vector3f(scale, scale, scale));
            break;
        }
        case kLightTextureDirectionalCookie:
        {
            const float scale = 1.0f / m_CookieSize;
            // Scaling is applied first, then the shift by a half, which centres the cookie on the
            // light's axis. With size 10, local x from -5 to 5 maps to 0 to 1. Depth is flattened
            // to 0.
            m.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
            Matrix4x4f cookieScale;
            cookieScale.SetScale(Vector3f(scale, scale, 0.0f));
            m *= cookieScale;
            break;
        }
        default:
            return false;
    }
    // Multiplied on the right so that a point is taken into light space before the scaling or
    // projection above acts on it.
    m *= worldToLocal;
    out = m;
    return true;
}
