/*
 * Turns a camera's lens, transform and target settings into view, projection and clip matrices,
 * and uses these for frustum planes and for mapping points between world, screen and viewport.
 * Setters only raise dirty flags; const getters rebuild a cached matrix when it is next asked for,
 * and a matrix set from outside stays until it is reset. The target decides the pixel rectangle,
 * which in turn gives the aspect ratio unless one was set explicitly. A camera also enters itself
 * in the render registry and owns its render loop, command buffers and temporary textures, which
 * teardown releases.
 */
#include "Runtime/Camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Math/Plane.h"
#include "Runtime/Camera/CameraCalls.h"
#include "Runtime/Camera/CameraGfxTypes.h"
#include "Runtime/Camera/CameraRenderCalls.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/IVRDevice.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/StoredBitField.h"
#include "Runtime/Serialize/TransferClassReference.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(Camera);

namespace
{
// Only the main display exists on this platform.
constexpr unsigned kDisplayCount = 1;

void OnTransformChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->TransformChanged();
}

// Multiplies one row with the point taken as (x, y, z, 1), so the translation column counts in
// full. Row 3 of a clip matrix gives the w to divide by.
float Dot4(const Matrix4x4f& m, int row, const Vector3f& p)
{
    return m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z + m.Get(row, 3);
}

Vector3f Column(const Matrix4x4f& m, int column)
{
    return Vector3f(m.Get(0, column), m.Get(1, column), m.Get(2, column));
}

// The right-hand matrix acts on a point first: Multiply(projection, view) goes through the view,
// then the projection. The copy keeps a intact, since *= overwrites its left side.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result = a;
    result *= b;
    return result;
}

// The world point of a screen point at a distance along the view direction.
bool Unproject(const Matrix4x4f& clipToWorld, const Matrix4x4f& cameraToWorld, const Rectf& pixels,
               const Vector3f& screen, Vector3f& out)
{
    // Pixels become -1..1 across the rectangle: with x 0 and width 800, screen x 600 gives 600 * 2
    // / 800 - 1 = 0.5. The depth 0.95 merely picks some point on the pixel's line of sight; the
    // wanted distance is applied further down.
    const float ndc[3] = {(screen.x - pixels.x) * 2.0f / pixels.width - 1.0f,
                          (screen.y - pixels.y) * 2.0f / pixels.height - 1.0f, 0.95f};
    float q[4];
    for (int row = 0; row < 4; ++row)
        q[row] = clipToWorld.Get(row, 0) * ndc[0] + clipToWorld.Get(row, 1) * ndc[1] +
                 clipToWorld.Get(row, 2) * ndc[2] + clipToWorld.Get(row, 3);
    // A w this close to zero has no usable quotient. The output is still written, as zero, because
    // ScreenToWorldPoint returns it without looking at the result.
    if (std::fabs(q[3]) <= 1e-7f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    const Vector3f point(q[0] / q[3], q[1] / q[3], q[2] / q[3]);
    const Vector3f eye = cameraToWorld.GetPosition();
    // Camera space looks down its negative z axis, so the view direction is the third column
    // negated.
    const Vector3f forward = -Column(cameraToWorld, 2);
    const float t = Dot(point - eye, forward);
    // t is how far along the view direction the picked point lies. The perspective case divides by
    // it, so a point level with the eye is refused.
    if (std::fabs(t) < 1e-6f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    // A last row of 0, 0, 0, 1 means there is no perspective divide: lines of sight run parallel
    // and the point slides along forward. Otherwise it is scaled about the eye. With t = 10 and
    // screen.z = 5, the first case moves the point back by 5 units and the second halves its
    // offset from the eye.
    const bool orthographic = clipToWorld.Get(3, 0) == 0.0f && clipToWorld.Get(3, 1) == 0.0f &&
                              clipToWorld.Get(3, 2) == 0.0f && clipToWorld.Get(3, 3) == 1.0f;
    if (orthographic)
        out = point - forward * (t - screen.z);
    else
        out = eye + (point - eye) * (screen.z / t);
    return true;
}

// Divides all four numbers by the normal's length, so that the distance reads in world units: (0,
// 0, 2, 4) becomes normal (0, 0, 1) and distance 2. The normal must not be zero.
Plane NormalizedPlane(float a, float b, float c, float d)
{
    const float length = std::sqrt(a * a + b * b + c * c);
    return Plane{Vector3f(a / length, b / length, c / length), d / length};
}

// The cameras that got one-frame renderers since the last end of frame.
dynamic_array<Camera*>& CamerasAwaitingFrameEnd()
{
    // Never destroyed: a static destructor would free it after the memory
    // manager has stopped, where the block is lost.
    static dynamic_array<Camera*>& cameras = *new dynamic_array<Camera*>(kMemRenderer);
    return cameras;
}
}  // namespace

// Drops the one-frame renderers and takes the camera off the waiting list. Calling it again is
// harmless: the flag is then false and only an empty list is truncated.
void Camera::ReleaseIntermediateRenderers()
{
    m_IntermediateRenderers.Truncate(0);
    if (m_IntermediateAwaitFrameEnd)
    {
        dynamic_array<Camera*>& cameras = CamerasAwaitingFrameEnd();
        // The flag is true exactly while the camera is in the list, so the search finds it and
        // erase never gets the end iterator.
        cameras.erase(std::find(cameras.begin(), cameras.end(), this));
        m_IntermediateAwaitFrameEnd = false;
    }
}

void Camera::AddIntermediateRenderer(BaseRenderer& renderer)
{
    m_IntermediateRenderers.Add(renderer);
    // The flag lets a camera enter the list once, however many renderers it gets in a frame;
    // ReleaseIntermediateRenderers removes just one entry.
    if (!m_IntermediateAwaitFrameEnd)
    {
        CamerasAwaitingFrameEnd().push_back(this);
        m_IntermediateAwaitFrameEnd = true;
    }
}

void DeleteUnrenderedCameraIntermediateRenderers()
{
    dynamic_array<Camera*>& cameras = CamerasAwaitingFrameEnd();
    for (Camera* camera : cameras)
    {
        // The flag is cleared here directly, as ReleaseIntermediateRenderers would erase from the
        // list that this loop is walking. The whole list is emptied after the loop.
        camera->m_IntermediateRenderers.Truncate(0);
        camera->m_IntermediateAwaitFrameEnd = false;
    }
    cameras.clear();
}

// Tables of function pointers through which this code reaches rendering, graphics and shader
// functions. An entry may be null, so each use here tests it before the call. Being constinit, the
// tables are ready before any dynamic initialiser runs.
constinit CallTable<CameraRenderCalls> g_CameraRenderCalls{"CameraRenderCalls"};
constinit CallTable<CameraGraphicsCalls> g_CameraGraphicsCalls{"CameraGraphicsCalls"};
constinit CallTable<CameraShaderCalls> g_CameraShaderCalls{"CameraShaderCalls"};

void Camera::InitializeClass()
{
    RegisterMessageHandler(ClassID(Camera), kOnTransformChanged, &OnTransformChangedMessage, 0);
    // Data that carries the old field name is read into "orthographic", the name that Transfer
    // uses.
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
    // Without a keyword function the two stored indices are left as they are. The first keyword
    // only has to exist, so its index is not kept.
    if (auto createKeyword = g_CameraShaderCalls->createShaderKeyword)
    {
        createKeyword("SOFTPARTICLES_ON");
        s_HDRKeyword = createKeyword("TAVIX_HDR_ON");
        s_ColorSpaceGammaKeyword = createKeyword("TAVIX_COLORSPACE_GAMMA");
    }
}

void Camera::CleanupClass()
{
    // -1 marks the keywords as not created, so no index outlives the class registration.
    s_HDRKeyword = -1;
    s_ColorSpaceGammaKeyword = -1;
}

// The implicit and dirty flags all start true, so the first getter call computes each matrix from
// the settings. RenderLoop receives the camera while it is still being built: its constructor may
// keep the reference but cannot count on the matrices, which are filled in the body.
Camera::Camera(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_ClearFlags(kCameraClearSkybox),
      m_BackGroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f),
      m_NormalizedViewPortRect(0.0f, 0.0f, 1.0f, 1.0f), m_NearClip(0.3f), m_FarClip(1000.0f),
      m_FieldOfView(60.0f), m_Orthographic(false), m_OrthographicSize(5.0f), m_Depth(0.0f),
      m_CullingMask(0xFFFFFFFFu), m_RenderingPath(kRenderPathUsePlayerSettings), m_TargetDisplay(0),
      m_TargetEye(kTargetEyeBoth), m_HDR(false), m_OcclusionCulling(true),
      m_StereoConvergence(10.0f), m_StereoSeparation(0.022f), m_StereoMirrorMode(false),
      m_TempTextures(CameraTempTextureMap::Create()),
      m_CommandBuffers(CommandBufferArray::Create(kCommandBufferEventCount)),
      m_RenderLoop(TAVIX_NEW(RenderLoop, kMemRenderer)(*this)), m_ColorTargets(),
      m_ColorTargetCount(1), m_DepthTarget(nullptr), m_TargetBuffersOwner(nullptr),
      m_CurrentTargetTexture(nullptr), m_ReplacementTag(-1), m_EventMask(0xFFFFFFFFu),
      m_Velocity(0.0f, 0.0f, 0.0f), m_LastPosition(0.0f, 0.0f, 0.0f), m_LayerCullDistances(),
      m_Aspect(1.0f), m_OpaqueSortMode(0), m_TransparencySortMode(0), m_DepthTextureMode(0),
      m_DirtyWorldToCamera(true), m_DirtyProjection(true), m_DirtyWorldToClip(true),
      m_DirtyNonObliqueProjection(true), m_ImplicitWorldToCamera(true), m_ImplicitProjection(true),
      m_ImplicitNonObliqueProjection(true), m_ImplicitAspect(true), m_LayerCullSpherical(false),
      m_IsRendering(false), m_IsCulling(false), m_ClearStencilAfterLighting(false), m_Reserved(0)
{
    m_WorldToCameraMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldToClipMatrix.SetIdentity();
    m_NonObliqueProjection.SetIdentity();
}

CameraTempTextureMap* CameraTempTextureMap::Create()
{
    return TAVIX_NEW(CameraTempTextureMap, kMemRenderer)();
}

void CameraTempTextureMap::Destroy(CameraTempTextureMap* map)
{
    TAVIX_DELETE(map, kMemRenderer);
}

// Records are keyed by the light's instance ID, with 0 standing for "no light". The returned
// pointer refers into the map, so it must not be kept beyond the map's life; null means that
// nothing was stored.
const CameraShadowRecord* PerObjectRenderCache::Find(const CameraTempTextureMap& map,
                                                     const Object* light)
{
    const auto it = map.records.find(light != nullptr ? light->GetInstanceID() : 0);
    return it != map.records.end() ? &it->second : nullptr;
}

// Uses the same key rule as Find, including 0 for a null light; the two must stay in step or
// stored records would not be found.
void PerObjectRenderCache::Insert(CameraTempTextureMap& map, const CameraShadowRecord& record,
                                  const Object* light)
{
    map.records.emplace(light != nullptr ? light->GetInstanceID() : 0, record);
}

Camera::~Camera()
{
    // Comes first, so that the waiting list cannot keep a pointer to a dead camera. After
    // CleanupBeforeDestroy there is normally nothing left for it to do.
    ReleaseIntermediateRenderers();
    CameraTempTextureMap::Destroy(m_TempTextures);
    TAVIX_DELETE(m_RenderLoop, kMemRenderer);
    CommandBufferArray::Destroy(m_CommandBuffers);
}

// The order of the calls is the order of the stored data, and the names identify the fields, so
// neither can be changed without affecting data already saved.
template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", kFieldScript);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", kFieldScript);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", kFieldScript);
    transfer.Transfer(m_Orthographic, "orthographic");
    // A single bool was written just before; padding brings the float that follows back to an
    // aligned position. The pair of bools further down needs the same.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    // The mask goes through a wrapper type and is copied back afterwards. When reading, the copy
    // brings in the loaded bits; when writing, it puts back the same value.
    StoredBitField mask{m_CullingMask};
    transfer.Transfer(mask, "m_CullingMask");
    m_CullingMask = mask.m_Bits;
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    TransferReferenceOfClass(transfer, m_TargetTexture, ClassID(RenderTexture), "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
}
TAVIX_IMPLEMENT_TRANSFER(Camera);

void Camera::CleanupBeforeDestroy()
{
    // Everything that touches shared state is undone here, while the camera is still whole; the
    // destructor is left with freeing what the camera alone owns.
    m_CommandBuffers->ClearAll();
    // The memory may be freed on another thread: the one-frame renderers go now.
    ReleaseIntermediateRenderers();
    if (auto releaseRenderResources = g_CameraRenderCalls->releaseRenderResources)
        releaseRenderResources(*this);
    // Here, not in the destructor: the destructor may run on the delete thread
    // while the main thread culls and loads with the managers.
    RemoveCameraFromLODGroupManagers(*this);
    // The base class comes last, after the steps that still need the camera and its connections.
    Super::CleanupBeforeDestroy();
}

void Camera::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // A camera that is already registered is entered again, because loading may have changed
    // values while it was in the registry. With the lowest bit of the mode set this is skipped.
    if ((awakeMode & 1) == 0 && IsAddedToManager())
        ReRegister();
    // Loading writes the fields without going through the setters, so nothing has marked the
    // cached matrices as out of date yet.
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = true;
    if (m_ImplicitAspect)
        UpdateImplicitAspect();
    if (auto checkLoadedHDR = g_CameraRenderCalls->checkLoadedHDR; m_HDR && checkLoadedHDR)
        checkLoadedHDR(*this);
}

// Brings loaded values into the ranges the rest of the class relies on. An unknown target eye
// becomes both eyes, and the rendering path is clamped to the nearest valid end.
void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_RenderingPath < kRenderPathUsePlayerSettings)
        m_RenderingPath = kRenderPathUsePlayerSettings;
    if (m_RenderingPath > kRenderPathDeferred)
        m_RenderingPath = kRenderPathDeferred;
    if (m_TargetEye != kTargetEyeLeft && m_TargetEye != kTargetEyeRight)
        m_TargetEye = kTargetEyeBoth;
    // A perspective projection divides by the near distance, so it has to stay above zero.
    // Orthographic cameras may keep a zero or negative near plane.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // Must follow the near clamp, since it builds on the result. A perspective camera loaded with
    // near 0 and far 0 ends with 0.01 and 0.02, never with an empty depth range.
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = ColorRGBA(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_FieldOfView = 60.0f;
    m_OrthographicSize = 5.0f;
    m_Depth = 0.0f;
    m_ClearFlags = kCameraClearSkybox;
    m_Orthographic = false;
    m_HDR = false;
    m_TargetDisplay = 0;
    m_TargetEye = kTargetEyeBoth;
    m_Aspect = 1.0f;
    m_OpaqueSortMode = 0;
    m_TransparencySortMode = 0;
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::AddToManager()
{
    GetRenderRegistry().AddCamera(this);
    // The window or target may have changed size while the camera was not registered, so an
    // automatic aspect is worked out afresh.
    if (m_ImplicitAspect)
        UpdateImplicitAspect();
    // Movement is measured from here: the place the camera had before it was enabled must not show
    // up as speed.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    // With one display, only index 0 passes; a camera meant for display 1 is switched off again
    // straight after being added.
    if (m_TargetDisplay >= kDisplayCount)
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    GetRenderRegistry().RemoveCamera(this);
}

// Takes the old entry out before adding the new one, so the camera is never listed twice. Both
// callers first check that it is registered.
void Camera::ReRegister()
{
    RenderRegistry& registry = GetRenderRegistry();
    registry.RemoveCamera(this);
    registry.AddCamera(this);
}

// Targets and rectangles

Rectf Camera::GetTargetRect(bool zeroOrigin) const
{
    Rectf target;
    int width = 0, height = 0;
    Object* texture = m_TargetTexture;
    const auto renderTextureSize = g_CameraGraphicsCalls->renderTextureSize;
    // The size comes from the first source that can give one: the target texture, then the first
    // colour buffer unless it is the back buffer, then the window. Only the window can have an
    // origin other than zero, which is why zeroOrigin matters in that branch alone.
    if (texture != nullptr && renderTextureSize != nullptr &&
        renderTextureSize(*texture, width, height))
        target = Rectf(0.0f, 0.0f, float(width), float(height));
    else if (m_ColorTargets[0] != nullptr && !m_ColorTargets[0]->backBuffer)
        target =
            Rectf(0.0f, 0.0f, float(m_ColorTargets[0]->width), float(m_ColorTargets[0]->height));
    else
    {
        target = GetRenderRegistry().GetWindowRect();
        if (zeroOrigin)
            target.x = target.y = 0.0f;
    }
    // The normalised rectangle is scaled into the target and then cut to it. On an 800 pixel wide
    // target, x 0.5 and width 0.75 give 400 and 600, of which 400 remain inside.
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf rect(target.x + target.width * v.x, target.y + target.height * v.y,
               target.width * v.width, target.height * v.height);
    rect.Clip(target);
    return rect;
}

// Goes through RoundRectToPixels so that the result lies on whole pixels; GetTargetRect keeps the
// fractions.
Rectf Camera::GetScreenPixelRect() const
{
    const RectInt pixels = RoundRectToPixels(GetTargetRect(true));
    return Rectf(float(pixels.x), float(pixels.y), float(pixels.width), float(pixels.height));
}

Object* Camera::GetBuiltinRenderTexture(int type) const
{
    if (type == 2)
        return m_CurrentTargetTexture;
    if (type == 1)
    {
        const auto activeRenderTexture = g_CameraGraphicsCalls->activeRenderTexture;
        return activeRenderTexture != nullptr ? activeRenderTexture() : nullptr;
    }
    return m_RenderLoop->GetTempTexture(type);
}

Rectf Camera::GetRenderRectangle() const
{
    int width = 0, height = 0;
    const auto renderTextureSize = g_CameraGraphicsCalls->renderTextureSize;
    // While the camera draws into a texture other than its own target, the whole of that texture
    // is used and the viewport rectangle is left out. If its size cannot be had, the normal target
    // rectangle serves.
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != (Object*)m_TargetTexture &&
        renderTextureSize != nullptr && renderTextureSize(*m_CurrentTargetTexture, width, height))
        return Rectf(0.0f, 0.0f, float(width), float(height));
    return GetTargetRect(false);
}

void Camera::SetTargetTexture(Object* renderTexture)
{
    // Render textures hand over their surfaces once they exist; until then a
    // target texture is known by its ID and size.
    RenderSurfaceBase* colors[1] = {nullptr};
    SetTargetBuffers(renderTexture, 1, colors, nullptr, nullptr);
}

// A target is either a texture, known by its ID, or a set of surfaces with ID 0. The surfaces are
// only pointed to, never freed here, so they must stay alive while they are set.
void Camera::SetTargetBuffers(Object* renderTexture, int colorCount,
                              RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                              Object* owner)
{
    const int id = renderTexture != nullptr ? renderTexture->GetInstanceID() : 0;
    if (colorCount < 0)
        colorCount = 0;
    if (colorCount > kMaxColorTargets)
        colorCount = kMaxColorTargets;
    // With an unchanged texture ID there is nothing to do, whatever the surfaces are. Without a
    // texture, ID 0 matches ID 0, and the count, depth and each colour surface have to be compared
    // to tell whether the target changed.
    if (id == m_TargetTexture.GetInstanceID())
    {
        bool same = colorCount == m_ColorTargetCount && depth == m_DepthTarget;
        for (int i = 0; same && i < colorCount; ++i)
            same = colors[i] == m_ColorTargets[i];
        if (renderTexture != nullptr || same)
            return;
    }
    m_TargetTexture.SetInstanceID(id);
    // Slots beyond the count are cleared, so no pointer from an earlier, larger set is left
    // behind.
    for (int i = 0; i < kMaxColorTargets; ++i)
        m_ColorTargets[i] = i < colorCount ? colors[i] : nullptr;
    m_ColorTargetCount = colorCount;
    m_DepthTarget = depth;
    m_TargetBuffersOwner = owner;
    // The aspect reads the new target's size, so it has to be updated after the fields above are
    // set.
    if (m_ImplicitAspect)
        UpdateImplicitAspect();
    if (IsAddedToManager())
        ReRegister();
}

// Takes width over height of the visible target rectangle, such as 800 by 400 giving 2, and 1 when
// the height is zero. It also switches the camera back to automatic aspect, so callers that must
// respect an explicit one test m_ImplicitAspect first.
void Camera::UpdateImplicitAspect()
{
    const Rectf rect = GetTargetRect(true);
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_DirtyProjection = m_DirtyWorldToClip = true;
    m_ImplicitAspect = true;
}

void Camera::WindowSizeChanged()
{
    if (m_ImplicitAspect)
        UpdateImplicitAspect();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    // From now on resizing the window, changing the target or changing the viewport leaves the
    // aspect alone.
    m_ImplicitAspect = false;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        UpdateImplicitAspect();
}

// The clip matrix contains the projection, so the two flags go up together. With a custom
// projection set, the first flag has no effect until ResetProjectionMatrix.
void Camera::MarkProjectionDirty()
{
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetFieldOfView(float degrees)
{
    m_FieldOfView = degrees;
    MarkProjectionDirty();
}

void Camera::SetNearClipPlane(float distance)
{
    m_NearClip = distance;
    MarkProjectionDirty();
}

void Camera::SetFarClipPlane(float distance)
{
    m_FarClip = distance;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

void Camera::SetLayerCullDistances(const float distances[kNumLayers])
{
    // Copies the full array whatever the caller passes, as an array parameter is just a pointer:
    // the source has to hold kNumLayers floats.
    std::memcpy(m_LayerCullDistances, distances, sizeof(m_LayerCullDistances));
}

void Camera::SetReplacementShader(Object* shader, int tag)
{
    m_ReplacementShader = PPtr<Object>(shader);
    m_ReplacementTag = tag;
}

void Camera::TransformChanged()
{
    // The projection does not depend on where the camera stands, so it stays cached.
    m_DirtyWorldToCamera = m_DirtyWorldToClip = true;
}

// Matrices

Vector3f Camera::GetPosition() const
{
    const Transform* transform =
        GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    // A matrix set by the caller is returned untouched even when the dirty flag is up. The flag
    // then simply stays raised, and the transform is read again after ResetWorldToCameraMatrix.
    if (m_DirtyWorldToCamera && m_ImplicitWorldToCamera)
    {
        // Transforms look along positive z but camera space along negative z, hence the mirrored
        // axis: a point 5 units ahead of the transform gets view z -5. Without a transform the
        // camera sits at the origin.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        const Transform* transform =
            GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
        Matrix4x4f worldToLocal;
        if (transform != nullptr)
            worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        else
            worldToLocal.SetIdentity();
        m_WorldToCameraMatrix = Multiply(flip, worldToLocal);
        m_DirtyWorldToCamera = false;
    }
    return m_WorldToCameraMatrix;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCamera = false;
    m_DirtyWorldToClip = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCamera = true;
    m_DirtyWorldToCamera = m_DirtyWorldToClip = true;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f result;
    GetWorldToCameraMatrix().Invert(result);
    return result;
}

// The orthographic size is half the visible height: size 5 with aspect 2 covers -10..10 across and
// -5..5 up. Perspective uses the field of view instead and ignores that size.
Matrix4x4f Camera::ImplicitProjection(float nearPlane, float farPlane) const
{
    Matrix4x4f m;
    if (m_Orthographic)
        m.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect,
                   -m_OrthographicSize, m_OrthographicSize, nearPlane, farPlane);
    else
        m.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
    return m;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjection && m_ImplicitProjection)
    {
        m_ProjectionMatrix = ImplicitProjection(m_NearClip, m_FarClip);
        m_DirtyProjection = false;
    }
    return m_ProjectionMatrix;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjection = false;
    m_DirtyWorldToClip = true;
    // Zero x and y terms in the depth row mean that the near plane faces the view direction
    // squarely. Only such a matrix is remembered as the non-oblique one; an oblique matrix leaves
    // the earlier copy in place for CalculateProjectionMatrixWithNear.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_NonObliqueProjection = matrix;
        m_ImplicitNonObliqueProjection = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = m_ImplicitNonObliqueProjection = true;
    m_DirtyProjection = m_DirtyNonObliqueProjection = m_DirtyWorldToClip = true;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_DirtyWorldToClip)
    {
        // Both factors come from their getters, not from the members, so a pending change in
        // either is picked up before the product is cached.
        m_WorldToClipMatrix = Multiply(GetProjectionMatrix(), GetWorldToCameraMatrix());
        m_DirtyWorldToClip = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::CalculateProjectionMatrix(float nearPlane, float farPlane) const
{
    return ImplicitProjection(nearPlane, farPlane);
}

// Gives the camera's projection with another near plane and the same opening angle. When the
// projection is derived from the settings, these are enough to rebuild it; otherwise the frustum
// edges are recovered from the stored non-oblique matrix.
Matrix4x4f Camera::CalculateProjectionMatrixWithNear(float nearPlane) const
{
    if (m_ImplicitNonObliqueProjection)
    {
        if (m_DirtyNonObliqueProjection)
        {
            m_NonObliqueProjection = ImplicitProjection(m_NearClip, m_FarClip);
            m_DirtyNonObliqueProjection = false;
        }
        return ImplicitProjection(nearPlane, m_FarClip);
    }
    const Matrix4x4f& p = m_NonObliqueProjection;
    const float n = m_NearClip;
    // Frustum edges grow in proportion to the near distance. With near 0.3, a first diagonal term
    // of 1 and a centred matrix, the full width is 2 * 0.3 / 1 = 0.6, or -0.3..0.3; asking for a
    // near plane of 0.6 makes s = 2 and the edges -0.6..0.6.
    const float s = nearPlane / n;
    // The share of the width that lies right of the view axis: 0.5 when centred, more when the
    // frustum leans to the right. The same is done for the height.
    const float halfX = (p.Get(0, 2) + 1.0f) / 2.0f;
    const float halfY = (p.Get(1, 2) + 1.0f) / 2.0f;
    const float left = s * (2.0f * n / p.Get(0, 0)) * (halfX - 1.0f);
    const float right = s * (2.0f * n / p.Get(0, 0)) * halfX;
    const float bottom = s * (2.0f * n / p.Get(1, 1)) * (halfY - 1.0f);
    const float top = s * (2.0f * n / p.Get(1, 1)) * halfY;
    Matrix4x4f m;
    m.SetFrustum(left, right, top, bottom, nearPlane, m_FarClip);
    return m;
}

float Camera::GetProjectionNear() const
{
    const Matrix4x4f& p = GetProjectionMatrix();
    // An implicit projection was built from the near setting, so that is the answer. A matrix that
    // is off-centre, sheared or oblique does not fit the short formula below and gets the setting
    // too.
    if (m_ImplicitProjection || p.Get(0, 1) != 0.0f || p.Get(0, 2) != 0.0f || p.Get(1, 0) != 0.0f ||
        p.Get(1, 2) != 0.0f || p.Get(2, 0) != 0.0f || p.Get(2, 1) != 0.0f)
        return m_NearClip;
    // The near plane is the last row plus the depth row; its offset over the normal's length is
    // the distance. A perspective matrix for near 1 and far 3 has depth terms -2 and -3, so the
    // normal is -1 - 2 = -3 and the result 3 / 3 = 1.
    Vector3f n(p.Get(3, 0) + p.Get(2, 0), p.Get(3, 1) + p.Get(2, 1), p.Get(3, 2) + p.Get(2, 2));
    return -(p.Get(3, 3) + p.Get(2, 3)) / Magnitude(n);
}

float Camera::GetProjectionFar() const
{
    const Matrix4x4f& p = GetProjectionMatrix();
    if (m_ImplicitProjection || p.Get(0, 1) != 0.0f || p.Get(0, 2) != 0.0f || p.Get(1, 0) != 0.0f ||
        p.Get(1, 2) != 0.0f || p.Get(2, 0) != 0.0f || p.Get(2, 1) != 0.0f)
        return m_FarClip;
    // The far plane is the last row minus the depth row. For the same near 1 and far 3 the normal
    // is -1 + 2 = 1, and the result 3 / 1 = 3.
    Vector3f f(p.Get(3, 0) - p.Get(2, 0), p.Get(3, 1) - p.Get(2, 1), p.Get(3, 2) - p.Get(2, 2));
    return (p.Get(3, 3) - p.Get(2, 3)) / Magnitude(f);
}

// Fills the planes in the order left, right, bottom, top, near, far, with normals pointing
// inwards. base is the far plane's offset without its distance, so a far plane for another
// distance can be had by adding that distance to base.
void Camera::CalculateFrustumPlanes(Plane planes[6], float& base, bool force,
                                    float farDistance) const
{
    ExtractProjectionPlanes(GetWorldToClipMatrix(), planes);
    // A custom view matrix keeps the near and far planes taken from the clip matrix, unless the
    // caller forces them to be rebuilt from the camera's axis.
    if (!m_ImplicitWorldToCamera && !force)
    {
        base = planes[5].distance - farDistance;
        return;
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f p = cameraToWorld.GetPosition();
    Vector3f z = Column(cameraToWorld, 2);
    const float length = Magnitude(z);
    // Makes the axis unit length, so that the clip distances below count in world units. An axis
    // too short to normalise becomes zero instead of being divided.
    z = length > 1e-5f ? z / length : Vector3f(0.0f, 0.0f, 0.0f);
    const float pz = Dot(p, z);
    // z points backwards, so -z is the inward normal of the near plane. For a camera at the origin
    // with near 0.3, a point 2 units ahead scores 2 - 0.3 = 1.7, and one closer than 0.3 turns
    // negative.
    planes[4] = Plane{-z, pz - m_NearClip};
    base = -pz;
    planes[5] = Plane{z, base + farDistance};
}

// Copies the cached members as they are, without refreshing them. A stale implicit matrix does not
// matter, since RestoreMatrices has it computed again.
Camera::SavedMatrices Camera::SaveMatrices() const
{
    return SavedMatrices{m_WorldToCameraMatrix,  m_ProjectionMatrix,
                         m_NonObliqueProjection, m_ImplicitWorldToCamera,
                         m_ImplicitProjection,   m_ImplicitNonObliqueProjection};
}

void Camera::RestoreMatrices(const SavedMatrices& saved)
{
    m_WorldToCameraMatrix = saved.worldToCamera;
    m_ProjectionMatrix = saved.projection;
    m_NonObliqueProjection = saved.nonObliqueProjection;
    m_ImplicitWorldToCamera = saved.implicitWorldToCamera;
    m_ImplicitProjection = saved.implicitProjection;
    m_ImplicitNonObliqueProjection = saved.implicitNonObliqueProjection;
    // With every flag raised, matrices that are implicit again are rebuilt from the current
    // settings, while custom ones survive because their getters skip the rebuild.
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = m_DirtyNonObliqueProjection =
        true;
}

// Points

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* inFront) const
{
    const Matrix4x4f& m = GetWorldToClipMatrix();
    const Rectf pixels = GetScreenPixelRect();
    const float w = Dot4(m, 3, point);
    // A point in the plane of the eye has no place on the screen. inFront reports that the
    // division was possible; whether a point lies ahead or behind shows in the sign of the
    // returned z.
    if (std::fabs(w) <= 1e-7f)
    {
        if (inFront != nullptr)
            *inFront = false;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    if (inFront != nullptr)
        *inFront = true;
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    // Clip positions -1..1 are spread over the pixel rectangle: on 800 pixels starting at 0, clip
    // x 0.5 lands at 1.5 * 800 * 0.5 = 600. The z is not clip depth but the distance along the
    // view direction, which ScreenToWorldPoint expects back.
    return Vector3f(pixels.x + (Dot4(m, 0, point) / w + 1.0f) * pixels.width * 0.5f,
                    pixels.y + (Dot4(m, 1, point) / w + 1.0f) * pixels.height * 0.5f,
                    -Dot(point - cameraToWorld.GetPosition(), Column(cameraToWorld, 2)));
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point) const
{
    Matrix4x4f clipToWorld;
    GetWorldToClipMatrix().Invert(clipToWorld);
    Vector3f out;
    // The success flag is not needed: on failure the point has been set to zero, and that is what
    // the caller receives.
    Unproject(clipToWorld, GetCameraToWorldMatrix(), GetScreenPixelRect(), point, out);
    return out;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf r = GetTargetRect(true);
    // Only x and y are rescaled to 0..1 within the target rectangle; z keeps its distance in world
    // units. The rectangle must have a size.
    return Vector3f((point.x - r.x) / r.width, (point.y - r.y) / r.height, point.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    const Rectf r = GetTargetRect(true);
    return ScreenToWorldPoint(Vector3f(r.x + point.x * r.width, r.y + point.y * r.height, point.z));
}

CameraRay Camera::ScreenPointToRay(const Vector2f& point) const
{
    Matrix4x4f clipToWorld;
    GetWorldToClipMatrix().Invert(clipToWorld);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Rectf pixels = GetScreenPixelRect();
    Vector3f nearPoint;
    // The ray starts on the near plane, not at the eye. If no point can be computed, the result is
    // a ray from the camera's position along world z, so the direction is never undefined.
    if (!Unproject(clipToWorld, cameraToWorld, pixels, Vector3f(point.x, point.y, m_NearClip),
                   nearPoint))
        return CameraRay{GetPosition(), Vector3f(0.0f, 0.0f, 1.0f)};
    // Orthographic lines of sight are parallel, so each ray takes the view direction and only its
    // origin differs.
    if (m_Orthographic)
        return CameraRay{nearPoint, Normalize(-Column(cameraToWorld, 2))};
    Vector3f farPoint;
    // A second point 1000 units deeper on the same pixel gives the direction; the long baseline
    // keeps rounding errors in the two points small against their difference.
    if (!Unproject(clipToWorld, cameraToWorld, pixels,
                   Vector3f(point.x, point.y, m_NearClip + 1000.0f), farPoint))
        return CameraRay{GetPosition(), Vector3f(0.0f, 0.0f, 1.0f)};
    return CameraRay{nearPoint, Normalize(farPoint - nearPoint)};
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& point) const
{
    Matrix4x4f inverse;
    GetProjectionMatrix().Invert(inverse);
    const float v[4] = {2.0f * point.x - 1.0f, 2.0f * point.y - 1.0f,
                        2.0f * (point.z - m_NearClip) / m_FarClip - 1.0f, 1.0f};
    float r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = inverse.Get(row, 0) * v[0] + inverse.Get(row, 1) * v[1] +
                 inverse.Get(row, 2) * v[2] + inverse.Get(row, 3) * v[3];
    // With no usable w, x and y fall back to the view axis. z is handed back as it came in both
    // cases; only x and y are taken from the inverse projection.
    if (std::fabs(r[3]) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, point.z);
    return Vector3f(r[0] / r[3], r[1] / r[3], point.z);
}

float Camera::GetFarPlaneWorldWidth() const
{
    const Rectf r = GetTargetRect(true);
    // Places both bottom corners of the target at the far distance and measures between them, so
    // the width follows whatever projection is in force.
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(b - a);
}

// Copying

void Camera::CopyFrom(const Camera& other)
{
    Transform* to = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    const Transform* from =
        other.GetGameObjectPtr() != nullptr ? other.GetGameObject().GetTransform() : nullptr;
    // Scale, position and rotation are copied only if both cameras have a transform. This precedes
    // the field copies, so flags raised by the move are replaced by the state that belongs to the
    // copied matrices.
    if (to != nullptr && from != nullptr)
    {
        to->SetLocalScale(from->GetLocalScale());
        to->SetPosition(from->GetPosition());
        to->SetRotationSafe(from->GetRotation());
    }
    if (GetGameObjectPtr() != nullptr && other.GetGameObjectPtr() != nullptr)
        GetGameObject().SetLayer(other.GetGameObject().GetLayer());

    // Fields are assigned directly instead of through the setters, which would recompute the
    // aspect and raise flags along the way. The render loop, command buffers and temporary
    // textures are not taken over: each camera deletes its own, and sharing them would free them
    // twice.
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    // The dirty flags travel with the matrices, so a matrix that was out of date in the source is
    // also rebuilt here before use.
    m_DirtyWorldToCamera = other.m_DirtyWorldToCamera;
    m_DirtyProjection = other.m_DirtyProjection;
    m_DirtyWorldToClip = other.m_DirtyWorldToClip;
    m_ImplicitWorldToCamera = other.m_ImplicitWorldToCamera;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    std::memcpy(m_ColorTargets, other.m_ColorTargets, sizeof(m_ColorTargets));
    m_ColorTargetCount = other.m_ColorTargetCount;
    m_DepthTarget = other.m_DepthTarget;
    m_TargetBuffersOwner = other.m_TargetBuffersOwner;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_ClearStencilAfterLighting = other.m_ClearStencilAfterLighting;
    m_StereoSeparation = other.m_StereoSeparation;
    m_StereoConvergence = other.m_StereoConvergence;
    m_Reserved = other.m_Reserved;
    m_StereoMirrorMode = other.m_StereoMirrorMode;
    m_TargetDisplay = other.m_TargetDisplay;
    m_TargetEye = other.m_TargetEye;
    m_RenderingPath = other.m_RenderingPath;
    std::memcpy(m_LayerCullDistances, other.m_LayerCullDistances, sizeof(m_LayerCullDistances));
    m_OpaqueSortMode = other.m_OpaqueSortMode;
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
    m_ImplicitProjection = other.m_ImplicitProjection;
}

bool Camera::GetStereoEnabled() const
{
    // A camera with a target texture counts as stereo only while stereo rendering is in progress.
    // Otherwise either the screen or an active VR device can make it so.
    if (GetTargetTexture() != nullptr && !m_IsRenderingStereo)
        return false;
    if (auto isScreenStereo = g_CameraGraphicsCalls->isScreenStereo;
        isScreenStereo && isScreenStereo())
        return true;
    IVRDevice* device = GetIVRDevice();
    return device != nullptr && device->GetStereoEnabled();
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 1e-5f || v.height <= 1e-5f)
        return false;
    // The viewport has to overlap the target: x -0.5 with width 0.5 ends exactly at 0 and is
    // refused.
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    // Orthographic cameras need just a size that is not zero, and a negative one passes.
    // Perspective also needs a positive near plane and a field of view.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f;
}

// Screen-space helpers

namespace
{
// v floored into an int32: past its range the nearer end, NaN 0.
int32_t FloorToInt32InRange(float v)
{
    // Rounds down, not towards zero: -0.5 gives -1, where a plain cast would give 0.
    const float floored = std::floor(v);
    // Written as a negated comparison so that NaN, for which every comparison is false, enters
    // this branch too.
    if (!(floored >= -2147483648.0f))
        return std::isnan(v) ? 0 : INT32_MIN;
    // The bound is 2 to the power 31 because INT32_MAX has no exact float; the largest float below
    // it still fits the cast.
    return floored < 2147483648.0f ? static_cast<int32_t>(floored) : INT32_MAX;
}

// A far edge as an unsigned pixel: below 0 (or NaN) 0, past the range its end.
uint32_t FarEdgeInRange(float edge)
{
    if (!(edge > 0.0f))
        return 0u;
    return edge < 4294967296.0f ? static_cast<uint32_t>(edge) : UINT32_MAX;
}

int32_t DifferenceInRange(int32_t a, int32_t b)
{
    // Subtracts in 64 bits, where two 32-bit values cannot overflow: 2147483647 minus -1 is
    // 2147483648, which is then clamped to 2147483647.
    const int64_t d = int64_t(a) - int64_t(b);
    return int32_t(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}
}  // namespace

RectInt RoundRectToPixels(const Rectf& rect)
{
    // A stored rectangle may be huge or not finite: every conversion is kept
    // in range.
    RectInt pixels;
    // Edges are rounded, not sizes, so rectangles that share an edge also share the pixel
    // boundary. For x 10.6 and width 5.2 the left edge becomes 11, the right edge floor(16.3) =
    // 16, and the width 5.
    pixels.x = FloorToInt32InRange(rect.x + 0.5f);
    pixels.y = FloorToInt32InRange(rect.y + 0.5f);
    // The far edges convert as unsigned: a negative edge becomes 0.
    const float right = rect.x + rect.width + 0.5f;
    const float top = rect.y + rect.height + 0.5f;
    pixels.width = DifferenceInRange(static_cast<int32_t>(FarEdgeInRange(right)), pixels.x);
    pixels.height = DifferenceInRange(static_cast<int32_t>(FarEdgeInRange(top)), pixels.y);
    return pixels;
}

Matrix4x4f OrthoMatrixForRect(const Rectf& rect)
{
    Matrix4x4f m;
    // Maps the rectangle's own coordinates onto the full clip range, so geometry can be given in
    // the rectangle's units.
    m.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    return m;
}

void ApplyHalfTexelOffset(const Vector2f& offset, bool negateY, Matrix4x4f& matrix)
{
    const float y = negateY ? -offset.y : offset.y;
    // Has the effect of moving the input by minus the offset before the matrix acts. Only the
    // diagonal terms are used, so this holds for matrices that scale and shift without rotating.
    matrix.Get(0, 3) -= offset.x * matrix.Get(0, 0);
    matrix.Get(1, 3) -= y * matrix.Get(1, 1);
}

// A point is inside when -w <= x <= w, that is w + x >= 0 and w - x >= 0; the last row plus or
// minus row 0 therefore gives the left and right planes. Rows 1 and 2 give bottom, top, near and
// far in the same way.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    for (int row = 0; row < 3; ++row)
    {
        const float sign[2] = {1.0f, -1.0f};
        for (int side = 0; side < 2; ++side)
            planes[row * 2 + side] = NormalizedPlane(
                m.Get(3, 0) + sign[side] * m.Get(row, 0), m.Get(3, 1) + sign[side] * m.Get(row, 1),
                m.Get(3, 2) + sign[side] * m.Get(row, 2), m.Get(3, 3) + sign[side] * m.Get(row, 3));
    }
}

void Camera::GetShadowDistance(float& shadowDistance, float& farPlane) const
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    farPlane = m_FarClip;
    // Shadows never reach past the far plane: a quality setting of 150 with far 100 gives 100.
    // Without quality settings the distance is 0.
    shadowDistance = std::min(quality != nullptr ? quality->GetShadowDistance() : 0.0f, farPlane);
}
