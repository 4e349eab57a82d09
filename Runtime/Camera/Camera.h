#pragma once
// Camera: the component that looks at the scene from its game object's
// transform. It keeps its stored settings, the target it renders into and the
// rectangle that follows from it, lazily cached view, projection and clip
// matrices, conversions between world, screen (pixels, origin bottom left) and
// viewport (fractions of the target) points, and its registration with the
// render registry while enabled. Culling is in CameraCulling.h.

#include <cstdint>
#include <functional>
#include <map>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/PPtr.h"

class BaseRenderer;
class CommandBufferArray;
class Material;
struct RenderLoop;
struct ShaderGlobalState;
class Transform;
struct CullResults;
struct Plane;
struct RenderSurfaceBase;

enum CameraClearFlags
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepthOnly = 3,
    kCameraClearNothing = 4,
};

// Bits of a camera's depth texture mode.
enum DepthTextureMode
{
    kDepthTextureModeDepth = 1,
    kDepthTextureModeDepthNormals = 2,
};

enum RenderingPath
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertex = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
    kRenderPathDeferred = 3,
};

enum TransparencySortMode
{
    kTransparencySortDefault = 0,
    kTransparencySortPerspective = 1,
    kTransparencySortOrthographic = 2,
};

// Flags of a camera render.
enum CameraRenderFlags
{
    kRenderFlagExplicit = 1,         // even when disabled, with filters and the GUI layer
    kRenderFlagSetRenderTarget = 2,  // make the target current and set the viewport
    kRenderFlagPrepareImageFilters = 4,
    kRenderFlagDontRestoreRenderState = 8,
    kRenderFlagOpaqueImageFilterTarget = 0x10,
    kRenderFlagDontSendMessages = 0x20,
    kRenderFlagKeepIntermediateRenderers = 0x40,
};

// What a render takes from the camera before it is applied.
struct CameraRenderingState
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position;
    float fieldOfView;
    float aspect;
};

enum CameraTargetEye
{
    kTargetEyeLeft = 1,
    kTargetEyeRight = 2,
    kTargetEyeBoth = 3,
};

// The end of the frame: destroys the one-frame renderers that cameras which
// did not render this frame still hold.
void DeleteUnrenderedCameraIntermediateRenderers();

// What the render loops keep of one light's shadows for one camera render:
// the temporary render texture of its shadow map (may be null), the
// world-to-shadow matrices and the cascade values it was rendered with.
struct CameraShadowRecord
{
    Object* shadowMap = nullptr;
    Matrix4x4f worldToShadow[4] = {};
    Vector4f cascadeSpheres[4] = {};
    float splitDistances[5] = {};
    int cascadeCount = 1;
};

// The camera's per-render cache of shadow records, ordered by the light's
// instance ID, so that each light's shadow map is rendered at most once per
// camera render (both eyes of a stereo camera share it).
struct CameraTempTextureMap
{
    using Records = std::map<int, CameraShadowRecord, std::less<int>,
                             stl_allocator<std::pair<const int, CameraShadowRecord>, kMemRenderer>>;
    Records records;

    static CameraTempTextureMap* Create();
    static void Destroy(CameraTempTextureMap* map);
};

namespace PerObjectRenderCache
{
// The record stored under the light's instance ID (0 for a null light), or null.
const CameraShadowRecord* Find(const CameraTempTextureMap& map, const Object* light);
// Stores a copy under the light's instance ID; a record already there stays.
void Insert(CameraTempTextureMap& map, const CameraShadowRecord& record, const Object* light);
}  // namespace PerObjectRenderCache

// In key order, every non-null shadow map goes back to the temporary render
// texture pool; then the map is emptied (render loops'
// library, RenderLoops/CameraRender.cpp).
void ReleaseCachedTempTextures(CameraTempTextureMap& map);

// A ray: origin and unit direction.
struct CameraRay
{
    Vector3f origin;
    Vector3f direction;
};

class Camera : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(Camera, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    enum
    {
        kNumLayers = 32,
        kMaxColorTargets = 8,
    };

    explicit Camera(MemLabelIdentifier label, ObjectCreationMode mode);

    // The "OnTransformChanged" handler, the earlier name of "orthographic" and
    // the camera's shader keywords.
    static void InitializeClass();
    static void CleanupClass();
    // The keywords "TAVIX_HDR_ON" and "TAVIX_COLORSPACE_GAMMA"; -1 when no
    // registry was installed at class initialisation.
    static int GetHDRKeyword() { return s_HDRKeyword; }
    static int GetColorSpaceGammaKeyword() { return s_ColorSpaceGammaKeyword; }

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;
    // The stored defaults; leaves the culling and event masks, occlusion
    // culling and the stereo fields.
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Targets and rectangles.
    Rectf GetTargetRect(bool zeroOrigin) const;
    Rectf GetScreenPixelRect() const;
    Rectf GetRenderRectangle() const;
    // Null renders into the back buffer.
    void SetTargetTexture(Object* renderTexture);
    void SetTargetBuffers(Object* renderTexture, int colorCount, RenderSurfaceBase* const* colors,
                          RenderSurfaceBase* depth, Object* owner);
    int GetTargetTextureID() const { return m_TargetTexture.GetInstanceID(); }
    Object* GetTargetTexture() const { return m_TargetTexture; }
    // The surfaces the camera renders into (null: the back buffer's).
    RenderSurfaceBase* GetTargetColorBuffer() const { return m_ColorTargets[0]; }
    RenderSurfaceBase* GetTargetDepthBuffer() const { return m_DepthTarget; }
    // The render texture the camera renders into right now (null: the back buffer).
    void SetCurrentTargetTexture(Object* texture) { m_CurrentTargetTexture = texture; }
    void WindowSizeChanged();
    void UpdateImplicitAspect();
    void SetAspect(float aspect);
    float GetAspect() const { return m_Aspect; }

    // Settings.
    void SetNormalizedViewportRect(const Rectf& rect);
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetFieldOfView(float degrees);
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetNearClipPlane(float distance);
    float GetNear() const { return m_NearClip; }
    void SetFarClipPlane(float distance);
    float GetFar() const { return m_FarClip; }
    void SetOrthographicSize(float size);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographic(bool orthographic);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetBackgroundColor(const ColorRGBA& color) { m_BackGroundColor = color; }
    const ColorRGBA& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetClearFlags(int flags) { m_ClearFlags = flags; }
    int GetClearFlags() const { return static_cast<int>(m_ClearFlags); }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    void SetDepth(float depth) { m_Depth = depth; }
    float GetDepth() const { return m_Depth; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    int GetRenderingPath() const { return m_RenderingPath; }
    unsigned GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(unsigned display) { m_TargetDisplay = display; }
    int GetTargetEye() const { return m_TargetEye; }
    // Bit 0 the left eye, bit 1 the right.
    void SetTargetEye(int eyes) { m_TargetEye = eyes; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    void SetStereoMirrorMode(bool mirror) { m_StereoMirrorMode = mirror; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetUseOcclusionCulling() const { return m_OcclusionCulling; }
    void SetUseOcclusionCulling(bool use) { m_OcclusionCulling = use; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    // The deferred loops clear the target's stencil to 0 after their lights.
    bool GetClearStencilAfterLighting() const { return m_ClearStencilAfterLighting; }
    void SetClearStencilAfterLighting(bool clear) { m_ClearStencilAfterLighting = clear; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[kNumLayers]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    bool IsCurrentlyRendering() const { return m_IsRendering; }
    bool IsCurrentlyCulling() const { return m_IsCulling; }
    // Never into a target texture, unless the camera renders stereo right
    // now; always while the screen is in stereo mode; else what the VR device
    // says (false without one).
    bool GetStereoEnabled() const;
    bool IsRenderingStereo() const { return m_IsRenderingStereo; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // The camera's own one-frame renderers, drawn by this camera only. Its
    // render empties the list; so does the end of the frame, for a camera
    // that did not render.
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    const IntermediateRendererList& GetIntermediateRenderers() const
    {
        return m_IntermediateRenderers;
    }
    void AddIntermediateRenderer(BaseRenderer& renderer);
    // Destroys the one-frame renderers and stops waiting for the end of the frame.
    void ReleaseIntermediateRenderers();

    // Replacement shader (a Shader) and interned tag name (-1: none) used when
    // the camera renders.
    void SetReplacementShader(Object* shader, int tag);
    int GetReplacementShaderID() const { return m_ReplacementShader.GetInstanceID(); }
    int GetReplacementTag() const { return m_ReplacementTag; }

    void AddImageFilter(const ImageFilter& filter) { m_ImageFilters.AddImageFilter(filter); }
    void RemoveImageFilter(Behaviour* behaviour, ImageFilterCallback callback)
    {
        m_ImageFilters.RemoveImageFilter(behaviour, callback);
    }
    const ImageFilters& GetImageFilters() const { return m_ImageFilters; }

    // The command buffers of the camera's 23 rendering events.
    enum
    {
        kCommandBufferEventCount = 23
    };
    CommandBufferArray& GetCommandBuffers() { return *m_CommandBuffers; }
    // A render texture of the camera by built-in type: 2 the current target,
    // 1 the device's active render texture, other types the render loop's
    // temporary slots. Null when there is none.
    Object* GetBuiltinRenderTexture(int type) const;
    RenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    CameraTempTextureMap& GetTempTextureMap() { return *m_TempTextures; }
    Object* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }

    // Rendering (render loops' library, Runtime/RenderLoops/CameraRender.cpp;
    // the graphics library under it reaches them through CameraRenderCalls.h).
    void Render(CullResults& results, ShaderGlobalState& globalState, int flags);
    // Both eyes through the VR device: one cull with the device's culling
    // matrices, then each eye that the target eye bits (or mirror mode) name
    // with the device's eye matrices; afterwards the camera is as before.
    void RenderStereo(int flags);
    void DoRender(CullResults& results, ShaderGlobalState& globalState,
                  const CameraRenderingState& state, int flags);
    void RenderCulledScene(CullResults& results, int flags);
    CameraRenderingState GetRenderingState() const;
    void ApplyRenderingState(ShaderGlobalState& globalState, const CameraRenderingState& state,
                             int flags);
    void SetupRender(ShaderGlobalState& globalState, int flags);
    void SetupShaderValues(ShaderGlobalState& globalState, const CameraRenderingState& state);
    // Renders now, outside the frame's camera loop, even when disabled; with a
    // replacement shader (null: none) and tag name (null or empty: none)
    // (CameraStandaloneRender.cpp).
    void StandaloneRender(int flags, Object* replacementShader, const char* replacementTag);
    // Renders the faces of the mask (bit i: face i, +X -X +Y -Y +Z -Z) from
    // the camera's position into a readable Cubemap or a cube render texture.
    bool RenderToCubemap(Object* texture, int faceMask);
    // Makes the current target's surfaces (or the explicit buffers) active;
    // true when the first colour surface is the back buffer.
    bool SetActiveTargets();
    void RenderImageFilters(Object* targetTexture, bool opaqueStage);
    void ReleasePerRenderResources(CullResults& results);

    // The depth and depth-normals textures that the depth texture mode, soft
    // particles and screen-space shadows ask for, rendered before the scene
    // and published as "_CameraDepthTexture" and "_CameraDepthNormalsTexture"
    // (CameraDepthTextures.cpp).
    void UpdateDepthTextures(CullResults& results, ShaderGlobalState& globalState);
    void RenderDepthTexture(CullResults& results, ShaderGlobalState& globalState);
    void RenderDepthNormalsTexture(CullResults& results, ShaderGlobalState& globalState);
    // Gives both back to the temporary pool.
    void ReleaseDepthTextures();
    Object* GetDepthTexture() const { return m_DepthTexture; }
    Object* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // Screen-space shadow collection is available and the projection has no
    // oblique near plane.
    bool UsesScreenSpaceShadows() const;
    // The player default for -1; deferred paths only where they can run.
    int CalculateRenderingPath() const;
    bool IsHDREnabled() const;
    // The three warnings of an HDR camera that cannot have HDR.
    void CheckHDRSupport() const;
    bool UsesImageFilters() const;
    int GetTargetAntiAliasing() const;
    bool RendersDirectlyToScreen() const;
    // Clears by the clear flags; colorOnly keeps only the colour.
    void Clear(bool colorOnly = false);
    void ClearWithSkybox();
    void RenderSkybox();
    Material* GetSkyboxMaterial() const;
    // (the shadow distance within the far plane, the far plane).
    void GetShadowDistance(float& shadowDistance, float& farPlane) const;

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    // Whether the projection follows the camera's settings (no custom one set).
    bool IsImplicitProjection() const { return m_ImplicitProjection; }
    const Matrix4x4f& GetWorldToClipMatrix() const;
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCamera; }
    // The implicit projection of the current settings with another near and far.
    Matrix4x4f CalculateProjectionMatrix(float nearPlane, float farPlane) const;
    // The projection with another near plane and the camera's far, keeping the
    // shape of an explicit projection (skybox drawing).
    Matrix4x4f CalculateProjectionMatrixWithNear(float nearPlane) const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    // Left, right, bottom, top, near, far, normals inward. base receives the
    // distance that per-layer far planes are measured from.
    void CalculateFrustumPlanes(Plane planes[6], float& base, bool force, float farDistance) const;

    struct SavedMatrices
    {
        Matrix4x4f worldToCamera, projection, nonObliqueProjection;
        bool implicitWorldToCamera, implicitProjection, implicitNonObliqueProjection;
    };
    SavedMatrices SaveMatrices() const;
    void RestoreMatrices(const SavedMatrices& saved);

    // Points. Screen points are pixels of GetScreenPixelRect; z is the distance
    // along the view direction.
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* inFront = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    CameraRay ScreenPointToRay(const Vector2f& point) const;
    Vector3f ViewportToCameraPoint(const Vector3f& point) const;
    float GetFarPlaneWorldWidth() const;
    Vector3f GetPosition() const;

    // Transform pose, layer and every setting but HDR and the non-oblique
    // projection, from another camera.
    void CopyFrom(const Camera& other);

    // Culling (CameraCulling.cpp). Flags: 4, or 6 with occlusion culling.
    void Cull(CullResults& results);
    // Culls even when disabled: flags 5, or 7 with occlusion culling. The tag
    // is an interned tag name, -1 for none.
    void StandaloneCull(Object* replacementShader, int replacementTag, CullResults& results);
    bool IsValidToRender() const;
    // The matrices' dirty flags after the transform moved.
    void TransformChanged();

protected:
    ~Camera() override;

private:
    friend struct CameraCullingAccess;
    friend void DeleteUnrenderedCameraIntermediateRenderers();

    void MarkProjectionDirty();
    void ReRegister();
    Matrix4x4f ImplicitProjection(float nearPlane, float farPlane) const;
    void ClearTargetBuffers();

    static inline int s_HDRKeyword = -1;
    static inline int s_ColorSpaceGammaKeyword = -1;

    // Stored.
    uint32_t m_ClearFlags;
    ColorRGBA m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    float m_NearClip;
    float m_FarClip;
    float m_FieldOfView;
    bool m_Orthographic;
    float m_OrthographicSize;
    float m_Depth;
    uint32_t m_CullingMask;
    int32_t m_RenderingPath;
    PPtr<Object> m_TargetTexture;  // a RenderTexture
    uint32_t m_TargetDisplay;
    int32_t m_TargetEye;
    bool m_HDR;
    bool m_OcclusionCulling;
    float m_StereoConvergence;
    float m_StereoSeparation;
    bool m_StereoMirrorMode;

    // Run time.
    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable Matrix4x4f m_NonObliqueProjection;
    CameraTempTextureMap* m_TempTextures;
    CommandBufferArray* m_CommandBuffers;
    RenderLoop* m_RenderLoop;
    ImageFilters m_ImageFilters;
    RenderSurfaceBase* m_ColorTargets[kMaxColorTargets];  // null: the back buffer
    int m_ColorTargetCount;
    RenderSurfaceBase* m_DepthTarget;
    Object* m_TargetBuffersOwner;
    Object* m_CurrentTargetTexture;
    Object* m_DepthTexture = nullptr;         // RenderTexture of the temporary pool
    Object* m_DepthNormalsTexture = nullptr;  // likewise
    PPtr<Object> m_ReplacementShader;
    int m_ReplacementTag;
    IntermediateRendererList m_IntermediateRenderers;
    bool m_IntermediateAwaitFrameEnd = false;
    uint32_t m_EventMask;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_LayerCullDistances[kNumLayers];
    float m_Aspect;
    int32_t m_OpaqueSortMode;
    int32_t m_TransparencySortMode;
    int32_t m_DepthTextureMode;
    mutable bool m_DirtyWorldToCamera;
    mutable bool m_DirtyProjection;
    mutable bool m_DirtyWorldToClip;
    mutable bool m_DirtyNonObliqueProjection;
    bool m_ImplicitWorldToCamera;
    bool m_ImplicitProjection;
    bool m_ImplicitNonObliqueProjection;
    bool m_ImplicitAspect;
    bool m_LayerCullSpherical;
    bool m_IsRendering;
    bool m_IsCulling;
    bool m_ClearStencilAfterLighting;
    bool m_IsRenderingStereo = false;
    int32_t m_Reserved;
};

// The screen-space helpers every 2D drawing path uses.
struct RectInt;
// Whole pixels: near edges rounded, far edges rounded as unsigned (a negative
// far edge becomes 0).
RectInt RoundRectToPixels(const Rectf& rect);
// Ortho (x, x + width, y, y + height, -1, 100).
Matrix4x4f OrthoMatrixForRect(const Rectf& rect);
// Moves the projection by the offset in pixels; y negated when asked.
void ApplyHalfTexelOffset(const Vector2f& offset, bool negateY, Matrix4x4f& matrix);
// The six planes of a clip matrix: left, right, bottom, top, near, far,
// normals inward and of unit length.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);
