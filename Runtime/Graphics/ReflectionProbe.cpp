/*
 * Holds the settings and render state of a reflection probe and picks the texture it supplies.
 * Realtime rendering is only requested here: ScheduleRender and RenderProbe queue steps with the
 * probes manager, and FinishRender takes the result over into the probe's own texture. Until that
 * has happened, GetTexture answers with the black cube. m_RenderInProgress blocks overlapping
 * sliced renders, and m_RealtimeTextureValid tells whether the texture holds a finished image.
 * Leaving the manager releases the texture, so a probe enabled again starts from black.
 */
#include "Runtime/Graphics/ReflectionProbe.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/CubeFilter.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/ReflectionProbes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/StoredBitField.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(ReflectionProbe);

ReflectionProbe::ReflectionProbe(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
    SetDefaults();
}

ReflectionProbe::~ReflectionProbe()
{
    // A probe destroyed while listed leaves no step or entry behind.
    if (ReflectionProbes* manager = GetReflectionProbesPtr(); manager && manager->IsActive(*this))
        manager->RemoveProbe(*this);
    ReleaseRealtimeTexture();
}

void ReflectionProbe::Reset()
{
    Super::Reset();
    SetDefaults();
}

// Shared by the constructor and Reset, as the settings have no initialisers of their own. It
// leaves the render state alone: the realtime texture and the progress flag survive a Reset.
void ReflectionProbe::SetDefaults()
{
    m_Type = kReflectionProbeCube;
    m_Mode = kReflectionProbeBaked;
    m_RefreshMode = kReflectionProbeRefreshOnAwake;
    m_TimeSlicingMode = kReflectionProbeAllFacesAtOnce;
    m_Resolution = 128;
    m_UpdateFrequency = 0;
    m_Importance = 1;
    m_BoxSize = Vector3f(10.0f, 10.0f, 10.0f);
    m_BoxOffset = Vector3f(0.0f, 0.0f, 0.0f);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    m_CullingMask = 0xFFFFFFFFu;
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBA(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
    m_BakedTexture = PPtr<Texture>();
    m_CustomBakedTexture = PPtr<Texture>();
    m_IntensityMultiplier = 1.0f;
    m_HDR = true;
    m_BoxProjection = false;
    m_RenderDynamicObjects = false;
    m_UseOcclusionCulling = true;
}

void ReflectionProbe::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Resolution <= 2)
        m_Resolution = 2;
    if (m_UpdateFrequency < 0)
        m_UpdateFrequency = 0;
    if (m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_ShadowDistance <= 0.0f)
        m_ShadowDistance = 0.0f;
    // Depends on the near clip corrected above: near 0.3 with far 0.1 gives far 0.30001. The
    // negated comparison also replaces a far clip that is NaN.
    if (!(m_FarClip > m_NearClip + 0.00001f))
        m_FarClip = m_NearClip + 0.00001f;
    if (m_IntensityMultiplier < 0.0f)
        m_IntensityMultiplier = 0.0f;
}

template <class TransferFunction>
void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_UpdateFrequency, "m_UpdateFrequency");
    transfer.Transfer(m_Importance, "m_Importance");
    transfer.Transfer(m_BoxSize, "m_BoxSize");
    transfer.Transfer(m_BoxOffset, "m_BoxOffset");
    transfer.Transfer(m_NearClip, "m_NearClip");
    transfer.Transfer(m_FarClip, "m_FarClip");
    transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    // The stored form needs a wrapper; copying the bits back is what brings a loaded mask into the
    // probe.
    StoredBitField mask{m_CullingMask};
    transfer.Transfer(mask, "m_CullingMask");
    m_CullingMask = mask.m_Bits;
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    transfer.Transfer(m_RenderDynamicObjects, "m_RenderDynamicObjects");
    transfer.Transfer(m_UseOcclusionCulling, "m_UseOcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
    transfer.Transfer(m_BakedTexture, "m_BakedTexture");
    // Intensities of version 1 and older were stored linear.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        if (transfer.IsStoredVersionAtMost(1))
            m_IntensityMultiplier = LinearToGammaSpace(m_IntensityMultiplier);
}
TAVIX_IMPLEMENT_TRANSFER(ReflectionProbe);

void ReflectionProbe::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // Baked and custom probes pass this test too, but ScheduleRender returns at once for them.
    if (m_RefreshMode != kReflectionProbeRefreshViaScripting)
        ScheduleRender();
    if (m_Mode == kReflectionProbeRealtime && m_HDR)
    {
        const int format = GetGfxDevice().GetDefaultHDRRTFormat();
        // The range test comes first because the format is used as an index into the support
        // table.
        if (format < 0 || format >= kRTFormatCount ||
            !GetGraphicsCaps().supportsRenderTextureFormat[format])
        {
            WarningStringObject("HDR Render Texture not supported, disabling HDR on reflection "
                                "probe.",
                                GetInstanceID());
            // m_HDR is a stored setting, so saving the probe after this keeps it off.
            m_HDR = false;
        }
    }
}

void ReflectionProbe::AddToManager()
{
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->AddProbe(*this);
}

void ReflectionProbe::RemoveFromManager()
{
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->RemoveProbe(*this);
    ReleaseRealtimeTexture();
}

// The probe owns its realtime texture and destroys it here. The render resources are not freed,
// only forgotten. Clearing the pointers makes a second call harmless, as when the destructor
// follows RemoveFromManager.
void ReflectionProbe::ReleaseRealtimeTexture()
{
    if (RenderTexture* texture = m_RealtimeTexture)
        DestroySingleObject(texture);
    m_RealtimeTexture = PPtr<RenderTexture>();
    m_RealtimeTextureValid = false;
    m_RenderResources = nullptr;
}

RenderTexture* ReflectionProbe::GetRealtimeTexture() const
{
    return m_RealtimeTexture;
}

int ReflectionProbe::GetTexture() const
{
    switch (m_Mode)
    {
        case kReflectionProbeBaked:
            return m_BakedTexture.GetInstanceID();
        case kReflectionProbeRealtime:
        {
            // Existing is not enough: the texture counts only once FinishRender has filled it.
            if (RenderTexture* texture = m_RealtimeTexture; texture && m_RealtimeTextureValid)
                return texture->GetInstanceID();
            const Cubemap* black = GetBlackCubeTexture();
            return black != nullptr ? black->GetInstanceID() : 0;
        }
        case kReflectionProbeCustom:
            return m_CustomBakedTexture.GetInstanceID();
        // CheckConsistency does not limit m_Mode, so a stored value outside the three modes ends
        // up here. It is logged and answered with 0, the same result as a missing black cube.
        default:
        {
            char message[64];
            std::snprintf(message, sizeof(message), "Unknown probe mode: %d", m_Mode);
            ErrorStringObject(message, GetInstanceID());
            return 0;
        }
    }
}

Vector3f ReflectionProbe::GetPosition() const
{
    const GameObject* object = GetGameObjectPtr();
    const Transform* transform = object != nullptr ? object->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f ReflectionProbe::GetBoxCenter() const
{
    // The offset is added along the world axes, so turning or scaling the object does not move the
    // box relative to it: position (1, 0, 0) and offset (0, 2, 0) give (1, 2, 0).
    return GetPosition() + m_BoxOffset;
}

Vector3f ReflectionProbe::GetBoxExtents() const
{
    // Half sizes, made positive because a negative box size is not corrected elsewhere in the
    // class: (10, -4, 2) gives (5, 2, 1).
    return Vector3f(std::fabs(m_BoxSize.x * 0.5f), std::fabs(m_BoxSize.y * 0.5f),
                    std::fabs(m_BoxSize.z * 0.5f));
}

void ReflectionProbe::ScheduleRender()
{
    if (m_Mode != kReflectionProbeRealtime)
        return;
    // 63 has the lowest six bits set, one for each cube face. Unlike the sliced path, this neither
    // checks that the probe is active nor sets the progress flag.
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->EnqueueStep(kProbeStepComplete, *this, 63);
}

void ReflectionProbe::RenderProbe(int timeSlicingMode)
{
    // A request made during a sliced render is dropped, not remembered, and that includes one
    // without time slicing.
    if (m_RenderInProgress)
        return;
    if (timeSlicingMode == kReflectionProbeNoTimeSlicing)
    {
        ScheduleRender();
        return;
    }
    ReflectionProbes* manager = GetReflectionProbesPtr();
    if (manager == nullptr || !manager->IsActive(*this))
        return;
    // Individual faces become six steps with masks 1, 2, 4, 8, 16 and 32; any other mode value
    // that gets here uses one step for all six.
    if (timeSlicingMode == kReflectionProbeIndividualFaces)
        for (int face = 0; face < 6; ++face)
            manager->EnqueueStep(kProbeStepRenderFaces, *this, 1 << face);
    else
        manager->EnqueueStep(kProbeStepRenderFaces, *this, 63);
    // Filtering works on the rendered faces, so these two steps must be queued after them. That
    // makes eight steps for individual faces and three otherwise.
    manager->EnqueueStep(kProbeStepFilterFirstMip, *this, 63);
    manager->EnqueueStep(kProbeStepFilterAndFinish, *this, 63);
    m_RenderInProgress = true;
}

// The caller owns the returned texture. Size, format and dimension have to be set before Create,
// which builds the texture from them.
RenderTexture* ReflectionProbe::CreateProbeTexture(bool mipMaps) const
{
    auto* texture = static_cast<RenderTexture*>(
        CreateObjectFromClassID(ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->SetHideFlags(kHideFlagHideAndDontSave);
    texture->SetName(GetName());
    texture->SetWidth(m_Resolution);
    texture->SetHeight(m_Resolution);
    GfxDevice& device = GetGfxDevice();
    texture->SetColorFormat(m_HDR ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat());
    texture->SetDepthFormat(kDepthBufferNone);
    texture->SetDimension(m_Type == kReflectionProbeCube ? kTexDimCube : kTexDim2D);
    // Conversion applies only to non-HDR textures in linear colour space.
    texture->SetSRGBReadWrite(GetActiveColorSpace() == kLinearColorSpace && !m_HDR);
    texture->SetMipMap(mipMaps);
    // Mip levels are allocated on request but not generated automatically, so the code rendering
    // into the texture has to fill them.
    texture->SetGenerateMips(false);
    texture->Create();
    texture->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}

void ReflectionProbe::FinishRender(ProbeRenderResources& resources)
{
    RenderTexture* texture = m_RealtimeTexture;
    // An existing texture is reused without comparing its size or format, so a changed resolution
    // shows only after ReleaseRealtimeTexture.
    if (texture == nullptr)
    {
        texture = CreateProbeTexture(GetGraphicsCaps().shaderLevel > 20);
        m_RealtimeTexture = PPtr<RenderTexture>(texture);
    }
    // With the same cube as both sources the blend is a plain copy. Only after it may the texture
    // be marked valid, or GetTexture would hand out an unfilled one.
    CubeBlend(resources.texture, resources.texture, texture, 1.0f);
    m_RealtimeTextureValid = true;
    // From here RenderProbe accepts a new request.
    m_RenderInProgress = false;
}
