/*
 * Draws the tree prototypes side by side into one texture, at the viewing camera's pitch and yaw.
 * The constructor fixes the areas with LayOut and makes two textures and a hidden camera;
 * UpdateImposters then decides on each call whether to draw and into which texture. The one
 * without mip maps serves while the camera turns, the other once it rests. Render clears the whole
 * target, and RenderPrototype aims the shared camera at one tree and its area.
 */
#include "Runtime/Terrain/TreeImposter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/RenderLoops/SavedRenderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace
{
constexpr float kTurnThreshold = 0.0017453292f;  // a tenth of a degree, in radians
constexpr float kTwoPi = 6.2831855f;
constexpr float kImposterPi = 3.1415927f;
constexpr int kClearSolidColor = 2;
constexpr int kClearNothing = 4;

RenderTexture* MakeImposterTexture(int width, bool mipMaps)
{
    auto* texture = static_cast<RenderTexture*>(
        CreateObjectFromClassID(ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->SetHideFlags(kHideFlagHideAndDontSave);
    texture->SetName("Tree Imposter Texture");
    texture->SetWidth(width);
    texture->SetHeight(TreeImposter::kTextureHeight);
    texture->SetColorFormat(kRTFormatARGB32);
    texture->SetDepthFormat(kDepthBuffer16);
    texture->SetMipMap(mipMaps);
    texture->SetMipMapBias(-1.0f);
    texture->SetSRGBReadWrite(false);
    texture->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}

// d wrapped into (-pi, pi].
float WrapAngle(float d)
{
    // Makes a step across the full turn small: from 6.2830 to 0.0010 the difference is -6.2820,
    // which becomes about 0.0012, below kTurnThreshold.
    d -= std::floor(d / kTwoPi) * kTwoPi;
    return d > kImposterPi ? d - kTwoPi : d;
}

bool Still(float last, float now)
{
    // last is the angle of the last drawing, not of the previous update, so a slow turn adds up
    // until it passes the threshold. The infinity set at construction never counts as still.
    return std::isfinite(last) && std::fabs(WrapAngle(now - last)) < kTurnThreshold;
}
}  // namespace

int TreeImposter::LayOut(const float* aspects, int count, dynamic_array<Rectf>* areas)
{
    dynamic_array<float> shares(kMemTempAlloc);
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // Width in texels at full texture height, at most a square, plus one texel in the sum.
        // Aspects 0.5 and 1 give 128 and 256, and a sum of 386.
        shares.push_back(float(kTextureHeight) * std::min(aspects[i], 1.0f));
        sum += shares.back() + 1.0f;
    }
    const int c = int(sum + 0.5f);
    int p = 1;
    while (p < c)
        p *= 2;
    // Takes the nearer power of two, the larger on a tie: 386 is 130 above 256 but 126 below 512,
    // so the width is 512. Areas are fractions of the sum, so they fit whatever width results.
    int width = c - p / 2 < p - c ? p / 2 : p;
    width = std::min(width, int(kMaximumWidth));
    if (areas != nullptr)
    {
        areas->clear();
        const float texel = 1.0f / float(width);
        float total = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            const float share = shares[size_t(i)] / sum;
            // One texel stays free on either side, which separates neighbours under filtering. In
            // the example the first share is 128 / 386 = 0.3316, so its area starts at 0.0020 and
            // is 0.3277 wide.
            areas->push_back(Rectf(total + texel, 0.0f, share - 2.0f * texel, 1.0f));
            total += share;
        }
    }
    return width;
}

TreeImposter::TreeImposter(const TreeDatabase& database)
    : m_Database(database), m_Areas(kMemTerrain),
      m_LastPitch(std::numeric_limits<float>::infinity()),
      m_LastYaw(std::numeric_limits<float>::infinity())
{
    m_ViewMatrix.SetIdentity();
    if (!GetGraphicsCaps().supportsRenderToTexture)
        return;
    const std::vector<TreePrototypeData>& records = database.GetPrototypeData();
    dynamic_array<float> aspects(kMemTempAlloc);
    for (const TreePrototypeData& record : records)
        aspects.push_back(record.aspect);
    // The areas are fixed from here on and indexed by prototype, so a database rebuilt with other
    // prototypes needs a new imposter.
    m_Width = LayOut(aspects.data(), int(aspects.size()), &m_Areas);
    m_Turning = MakeImposterTexture(m_Width, false);
    m_MipMapped = MakeImposterTexture(m_Width, true);

    const char* components[] = {"Transform", "Camera"};
    GameObject& object = CreateGameObjectWithHideFlags("Imposter Camera", true,
                                                       kHideFlagHideAndDontSave, components, 2);
    m_Camera = static_cast<Camera*>(object.QueryComponentExactClass(ClassID(Camera)));
    m_Camera->SetTargetTexture(m_MipMapped);
    m_Camera->SetClearFlags(kClearSolidColor);
    m_Camera->SetBackgroundColor(ColorRGBA(0.2f, 0.2f, 0.2f, 0.0f));
    m_Camera->SetOrthographic(true);
    // With no layer to show and the camera disabled, it just lends its matrices and target to the
    // draws in RenderPrototype.
    m_Camera->SetCullingMask(0);
    m_Camera->SetEnabled(false);
    m_Available = true;
}

TreeImposter::~TreeImposter()
{
    // The camera goes first, since it targets one of the textures destroyed below.
    if (m_Camera != nullptr)
        DestroyObjectImmediate(m_Camera->GetGameObjectPtr());
    if (m_Turning != nullptr)
        DestroySingleObject(m_Turning);
    if (m_MipMapped != nullptr)
        DestroySingleObject(m_MipMapped);
}

bool TreeImposter::UpdateImposters(const Camera& camera)
{
    if (!m_Available)
        return false;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();

    const Transform* transform = camera.GetGameObject().GetTransform();
    const Vector3f euler = transform != nullptr ? QuaternionToEuler(transform->GetRotation())
                                                : Vector3f(0.0f, 0.0f, 0.0f);
    // Uses the last drawn angles; a turn in this same update is noticed by the next one.
    // m_UseMipMapped keeps the branch from repeating while the count stays high.
    if (m_StillFrames >= kStillFramesForMipMaps && !m_UseMipMapped)
    {
        m_UseMipMapped = true;
        m_Camera->SetTargetTexture(m_MipMapped);
        Render(m_LastPitch, m_LastYaw);
        return true;
    }
    // Covers the first call and a texture that has lost its surface. The same texture is refilled,
    // so the caller need not bind it again.
    if (!GetCurrentTexture()->IsCreated())
    {
        Render(euler.x, euler.y);
        return false;
    }
    if (Still(m_LastPitch, euler.x) && Still(m_LastYaw, euler.y))
    {
        ++m_StillFrames;
        return false;
    }
    m_StillFrames = 0;
    if (m_UseMipMapped)
    {
        m_UseMipMapped = false;
        m_Camera->SetTargetTexture(m_Turning);
        Render(euler.x, euler.y);
        return true;
    }
    Render(euler.x, euler.y);
    return false;
}

void TreeImposter::Render(float pitch, float yaw)
{
    m_LastPitch = pitch;
    m_LastYaw = yaw;
    Transform& transform = *m_Camera->GetGameObject().GetTransform();
    transform.SetRotation(EulerToQuaternion(Vector3f(pitch, yaw, 0.0f)));
    m_Camera->TransformChanged();
    // Taken before RenderPrototype moves the camera for each tree, so it carries this drawing's
    // rotation but not a tree's camera position.
    m_ViewMatrix = m_Camera->GetWorldToCameraMatrix();

    RenderTexture* target = GetCurrentTexture();
    if (!target->IsCreated())
        target->Create();
    ShaderGlobalState& globalState = GetShaderGlobalState();
    SavedRenderState saved;
    saved.Save();
    GetRenderRegistry().SetCurrentCamera(m_Camera);
    // RenderPrototype leaves the viewport on one area and the clear flags on nothing; both are put
    // back so the clear covers the whole texture.
    m_Camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    m_Camera->SetClearFlags(kClearSolidColor);
    m_Camera->SetupRender(globalState, kRenderFlagSetRenderTarget);
    m_Camera->Clear();
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    for (size_t i = 0; i < m_Database.GetPrototypeData().size(); ++i)
        RenderPrototype(int(i));
    saved.Restore(globalState);
}

void TreeImposter::RenderPrototype(int index)
{
    const TreePrototypeData& record = m_Database.GetPrototypeData()[size_t(index)];
    Mesh* mesh = record.mesh.Deref();
    // LOD trees and failed prototypes end here, and their areas keep the background.
    if (record.materials.empty() || mesh == nullptr)
        return;
    const float h = record.treeHeight, w = record.treeWidth;
    Transform& transform = *m_Camera->GetGameObject().GetTransform();
    const Vector3f forward = RotateVectorByQuat(transform.GetRotation(), Vector3f(0, 0, 1));
    // treeTop - h / 2 is the height of the bounds' centre. The camera backs away from it, by 32
    // units for h = 10 and w = 6; in an orthographic view that changes no size.
    transform.SetPosition(Vector3f(0.0f, record.treeTop - h / 2.0f, 0.0f) -
                          forward * (2.0f * (h + w)));
    m_Camera->TransformChanged();
    m_Camera->SetClearFlags(kClearNothing);
    m_Camera->SetNormalizedViewportRect(m_Areas[size_t(index)]);
    // Matches the widths from LayOut: h = 10 and w = 6 give a view 10 high and 6 wide, while h =
    // 10 and w = 15 give a square of 15.
    m_Camera->SetAspect(std::min(record.aspect, 1.0f));
    m_Camera->SetOrthographicSize(std::max(h, w) / 2.0f);
    ShaderGlobalState& globalState = GetShaderGlobalState();
    m_Camera->SetupRender(globalState, kRenderFlagSetRenderTarget);
    // The billboard variants: the shaders meant for the picture.
    for (size_t i = 0; i < record.billboardMaterials.size(); ++i)
    {
        Material* material = record.billboardMaterials[i];
        if (material == nullptr)
            continue;
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
            if (const ChannelAssigns* channels = material->SetPass(pass, globalState))
                DrawMeshNow(*channels, *mesh, Vector3f(0.0f, 0.0f, 0.0f),
                            Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), int(i));
    }
}

void TreeImposter::BillboardParamsForPitch(float pitchRadians, float& pitchTerm, float& fadeTerm)
{
    // Larger angles are upward tilts in disguise: 350 becomes -10, so the fade below sees 10.
    float degrees = pitchRadians * 180.0f / kImposterPi;
    if (degrees > 90.0f)
        degrees -= 360.0f;
    pitchTerm = 1.0f - std::cos(degrees * kImposterPi / 180.0f);
    const float a = std::fabs(degrees);
    float s = 0.0f;
    if (a >= 40.0f)
    {
        // Smoothstep from 40 to 90 degrees: 65 gives c = 0.5 and s = 0.5, while 45 gives 0.028,
        // which the floor of 0.1 replaces.
        const float c = std::clamp((a - 40.0f) / 50.0f, 0.0f, 1.0f);
        s = 3.0f * c * c - 2.0f * c * c * c;
    }
    fadeTerm = std::max(0.1f, s);
}

void TreeImposter::GetBillboardParams(float& pitchTerm, float& fadeTerm) const
{
    // Before the first drawing the pitch is infinite; 0 takes its place and gives the terms 0 and
    // 0.1.
    BillboardParamsForPitch(std::isfinite(m_LastPitch) ? m_LastPitch : 0.0f, pitchTerm, fadeTerm);
}
