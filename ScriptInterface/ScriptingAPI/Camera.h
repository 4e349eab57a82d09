#pragma once
// TavixEngine.Camera: a camera's settings, matrices and point conversions as
// scripts reach them, the camera lists, and the three events the engine raises
// around culling and rendering each camera.

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class GameObject;
class RenderTexture;

enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};
TAVIX_MANAGED_ENUM(CameraClearFlags)

enum class DepthTextureMode : int32_t
{
    None = 0,
    Depth = 1,
    DepthNormals = 2,
};
TAVIX_MANAGED_ENUM(DepthTextureMode)

#define CAMERA_MEMBERS(X)                                                                          \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(StaticInline, CameraCallback*, onPreCull, kScriptingFieldPublic)                             \
    X(StaticInline, CameraCallback*, onPreRender, kScriptingFieldPublic)                           \
    X(StaticInline, CameraCallback*, onPostRender, kScriptingFieldPublic)                          \
    X(Methods, get_fieldOfView, set_fieldOfView, get_nearClipPlane, get_farClipPlane,              \
      get_orthographicSize, set_orthographicSize, get_orthographic, get_depth, get_hdr,            \
      get_aspect, get_cullingMask, set_cullingMask, get_eventMask, get_targetTexture,              \
      set_targetTexture, get_pixelWidth, get_pixelHeight, get_pixelRect, get_clearFlags,           \
      set_clearFlags, get_depthTextureMode, set_depthTextureMode, get_worldToCameraMatrix,         \
      get_projectionMatrix, WorldToScreenPoint, WorldToViewportPoint, ViewportToWorldPoint,        \
      ScreenToWorldPoint, ScreenToViewportPoint, ScreenPointToRay, get_main, get_allCamerasCount,  \
      GetAllCameras, CopyFrom, RenderWithShader)                                                   \
    X(Method, FireOnPreCull, kScriptingMethodPrivate)                                              \
    X(Method, FireOnPreRender, kScriptingMethodPrivate)                                            \
    X(Method, FireOnPostRender, kScriptingMethodPrivate)

class Camera : public Behaviour
{
    TAVIX_MANAGED_CLASS(Camera, Behaviour)

#define CAMERA_CALLBACK_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

    class CameraCallback final : public System::TypedDelegate<CameraCallback, void(Camera* camera)>
    {
        TAVIX_MANAGED_CLASS(CameraCallback, System::MulticastDelegate)

        TAVIX_MANAGED_MEMBERS(CAMERA_CALLBACK_MEMBERS)
    };

    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_nearClipPlane();
    float get_farClipPlane();
    float get_orthographicSize();
    void set_orthographicSize(float value);
    bool get_orthographic();
    float get_depth();
    // The HDR setting as this device and quality level honour it.
    bool get_hdr();
    float get_aspect();
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    int32_t get_eventMask();
    // Null: the camera renders into the back buffer.
    RenderTexture* get_targetTexture();
    void set_targetTexture(RenderTexture* value);
    int32_t get_pixelWidth();
    int32_t get_pixelHeight();
    Rect get_pixelRect();
    CameraClearFlags get_clearFlags();
    void set_clearFlags(CameraClearFlags value);
    DepthTextureMode get_depthTextureMode();
    void set_depthTextureMode(DepthTextureMode value);
    Matrix4x4 get_worldToCameraMatrix();
    Matrix4x4 get_projectionMatrix();

    Vector3 WorldToScreenPoint(Vector3 position);
    Vector3 WorldToViewportPoint(Vector3 position);
    Vector3 ViewportToWorldPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    Ray ScreenPointToRay(Vector3 position);

    // The enabled camera of the oldest active game object tagged "MainCamera"
    // that has one; null when there is none.
    static Camera* get_main();
    static int32_t get_allCamerasCount();
    // Fills the array with the on-screen cameras, then the off-screen ones;
    // the tail is null. Raises when the array is too short.
    static int32_t GetAllCameras(System::ArrayOf<Camera*>* cameras);
    void CopyFrom(Camera* other);
    // Renders the camera now with the shader in place of the objects' own
    // (null: their own), choosing sub-shaders by the tag (null or empty: none).
    void RenderWithShader(Shader* shader, System::String* replacementTag);

    // Raise the events; nothing without a delegate.
    static void FireOnPreCull(Camera* camera);
    static void FireOnPreRender(Camera* camera);
    static void FireOnPostRender(Camera* camera);

    TAVIX_MANAGED_MEMBERS(CAMERA_MEMBERS)
};

// On a script's OnRenderImage: the filter runs after the camera's opaque
// queues, before the transparent ones.
class ImageEffectOpaque : public System::Object
{
    TAVIX_MANAGED_CLASS(ImageEffectOpaque, System::Object)
};

// On a script's OnRenderImage: the filter's output no longer needs HDR.
class ImageEffectTransformsToLDR : public System::Object
{
    TAVIX_MANAGED_CLASS(ImageEffectTransformsToLDR, System::Object)
};

namespace CameraInternalCalls
{
bool get_orthographic(Camera* self);
int32_t GetAllCameras(System::ArrayOf<Camera*>* cameras);
int32_t get_allCamerasCount();
int32_t get_cullingMask(Camera* self);
int32_t get_eventMask(Camera* self);
int32_t get_pixelHeight(Camera* self);
int32_t get_pixelWidth(Camera* self);
float get_aspect(Camera* self);
float get_depth(Camera* self);
bool get_hdr(Camera* self);
float get_farClipPlane(Camera* self);
float get_fieldOfView(Camera* self);
float get_nearClipPlane(Camera* self);
float get_orthographicSize(Camera* self);
RenderTexture* get_targetTexture(Camera* self);
void set_targetTexture(Camera* self, RenderTexture* value);
void CopyFrom(Camera* self, Camera* other);
void RenderWithShader(Camera* self, Shader* shader, System::String* replacementTag);
void INTERNAL_get_pixelRect(Camera* self, Rect& value);
void INTERNAL_get_projectionMatrix(Camera* self, Matrix4x4& value);
void INTERNAL_get_worldToCameraMatrix(Camera* self, Matrix4x4& value);
void set_clearFlags(Camera* self, CameraClearFlags value);
void set_cullingMask(Camera* self, int32_t value);
void set_depthTextureMode(Camera* self, DepthTextureMode value);
void set_fieldOfView(Camera* self, float value);
void set_orthographicSize(Camera* self, float value);
Camera* get_main();
CameraClearFlags get_clearFlags(Camera* self);
DepthTextureMode get_depthTextureMode(Camera* self);
GameObject* INTERNAL_CALL_RaycastTry(Camera* self, Ray& ray, float distance, int32_t layerMask);
GameObject* INTERNAL_CALL_RaycastTry2D(Camera* self, Ray& ray, float distance, int32_t layerMask);
Ray INTERNAL_CALL_ScreenPointToRay(Camera* self, Vector3& position);
Vector3 INTERNAL_CALL_ScreenToViewportPoint(Camera* self, Vector3& position);
Vector3 INTERNAL_CALL_ScreenToWorldPoint(Camera* self, Vector3& position);
Vector3 INTERNAL_CALL_ViewportToWorldPoint(Camera* self, Vector3& position);
Vector3 INTERNAL_CALL_WorldToScreenPoint(Camera* self, Vector3& position);
Vector3 INTERNAL_CALL_WorldToViewportPoint(Camera* self, Vector3& position);
}  // namespace CameraInternalCalls
}  // namespace TavixEngine
