/*
 * Joins the managed camera to the engine's camera. The script-facing methods, many of them
 * generated by macros, forward through InternalCall; the functions in CameraInternalCalls resolve
 * the engine object with Self, convert vectors, rectangles, matrices and enums, and call it. The
 * 3D and 2D ray queries share one preparation step that sets the direction and layers. The Fire
 * methods run the other way and hand a camera to script callbacks.
 */
#include "ScriptInterface/ScriptingAPI/Camera.h"

#include <cmath>
#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/IPhysics2D.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace TavixEngine
{
// The name serves twice, as the method and pasted after Camera_, so get_depth forwards to
// Camera_get_depth. Renaming one side alone breaks the build.
#define TAVIX_CAMERA_GETTER(Type, name)                                                            \
    Type Camera::name()                                                                            \
    {                                                                                              \
        return InternalCall(Camera_##name)(this);                                                  \
    }
// Passes the value on unchanged; any limits are left to the engine's setter.
#define TAVIX_CAMERA_SETTER(Type, name)                                                            \
    void Camera::name(Type value)                                                                  \
    {                                                                                              \
        InternalCall(Camera_##name)(this, value);                                                  \
    }

// Not every property has a pair. The clip planes, orthographic, depth, hdr, aspect, the event mask
// and the pixel sizes have only a getter here.
TAVIX_CAMERA_GETTER(float, get_fieldOfView)
TAVIX_CAMERA_SETTER(float, set_fieldOfView)
TAVIX_CAMERA_GETTER(float, get_nearClipPlane)
TAVIX_CAMERA_GETTER(float, get_farClipPlane)
TAVIX_CAMERA_GETTER(float, get_orthographicSize)
TAVIX_CAMERA_SETTER(float, set_orthographicSize)
TAVIX_CAMERA_GETTER(bool, get_orthographic)
TAVIX_CAMERA_GETTER(float, get_depth)
TAVIX_CAMERA_GETTER(bool, get_hdr)
TAVIX_CAMERA_GETTER(float, get_aspect)
TAVIX_CAMERA_GETTER(int32_t, get_cullingMask)
TAVIX_CAMERA_SETTER(int32_t, set_cullingMask)
TAVIX_CAMERA_GETTER(int32_t, get_eventMask)
TAVIX_CAMERA_GETTER(RenderTexture*, get_targetTexture)
TAVIX_CAMERA_SETTER(RenderTexture*, set_targetTexture)
TAVIX_CAMERA_GETTER(int32_t, get_pixelWidth)
TAVIX_CAMERA_GETTER(int32_t, get_pixelHeight)
TAVIX_CAMERA_GETTER(CameraClearFlags, get_clearFlags)
TAVIX_CAMERA_SETTER(CameraClearFlags, set_clearFlags)
TAVIX_CAMERA_GETTER(DepthTextureMode, get_depthTextureMode)
TAVIX_CAMERA_SETTER(DepthTextureMode, set_depthTextureMode)
#undef TAVIX_CAMERA_GETTER
#undef TAVIX_CAMERA_SETTER

Rect Camera::get_pixelRect()
{
    // The engine call fills a caller's struct through a reference instead of returning one, so a
    // zeroed local is passed and then returned. The two matrix getters below work the same way.
    Rect value{};
    InternalCall(Camera_INTERNAL_get_pixelRect)(this, value);
    return value;
}

Matrix4x4 Camera::get_worldToCameraMatrix()
{
    Matrix4x4 value{};
    InternalCall(Camera_INTERNAL_get_worldToCameraMatrix)(this, value);
    return value;
}

Matrix4x4 Camera::get_projectionMatrix()
{
    Matrix4x4 value{};
    InternalCall(Camera_INTERNAL_get_projectionMatrix)(this, value);
    return value;
}

// The engine call takes its position by reference. Since the method takes it by value, the
// reference binds to this local copy and the script's own vector cannot change.
#define TAVIX_CAMERA_POINT(name)                                                                   \
    Vector3 Camera::name(Vector3 position)                                                         \
    {                                                                                              \
        return InternalCall(Camera_INTERNAL_CALL_##name)(this, position);                          \
    }
TAVIX_CAMERA_POINT(WorldToScreenPoint)
TAVIX_CAMERA_POINT(WorldToViewportPoint)
TAVIX_CAMERA_POINT(ViewportToWorldPoint)
TAVIX_CAMERA_POINT(ScreenToWorldPoint)
TAVIX_CAMERA_POINT(ScreenToViewportPoint)
#undef TAVIX_CAMERA_POINT

Ray Camera::ScreenPointToRay(Vector3 position)
{
    return InternalCall(Camera_INTERNAL_CALL_ScreenPointToRay)(this, position);
}

Camera* Camera::get_main()
{
    return InternalCall(Camera_get_main)();
}

int32_t Camera::get_allCamerasCount()
{
    return InternalCall(Camera_get_allCamerasCount)();
}

// Returns the number of cameras written, which may be less than the array's length.
int32_t Camera::GetAllCameras(System::ArrayOf<Camera*>* cameras)
{
    return InternalCall(Camera_GetAllCameras)(cameras);
}

void Camera::CopyFrom(Camera* other)
{
    InternalCall(Camera_CopyFrom)(this, other);
}

void Camera::RenderWithShader(Shader* shader, System::String* replacementTag)
{
    InternalCall(Camera_RenderWithShader)(this, shader, replacementTag);
}

void Camera::FireOnPreCull(Camera* camera)
{
    // The callback is null while nothing has been assigned to it, so it must be tested before
    // Invoke. The other two Fire methods follow the same rule.
    if (onPreCull != nullptr)
        onPreCull->Invoke(camera);
}

void Camera::FireOnPreRender(Camera* camera)
{
    if (onPreRender != nullptr)
        onPreRender->Invoke(camera);
}

void Camera::FireOnPostRender(Camera* camera)
{
    if (onPostRender != nullptr)
        onPostRender->Invoke(camera);
}

namespace CameraInternalCalls
{
namespace
{
::Camera& Self(Camera* camera)
{
    // Resolves the receiver of each instance call below. ::Camera is the engine's class and the
    // unqualified Camera the managed one.
    return EngineSelf<::Camera>(camera);
}

// Copies by component, so the engine and managed vectors need not share a layout, unlike the
// matrices in CopyMatrix.
Vector3f ToEngine(const Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

Vector3 ToManaged(const Vector3f& v)
{
    return Vector3{v.x, v.y, v.z};
}

void CopyMatrix(const Matrix4x4f& from, Matrix4x4& to)
{
    // Guards the raw copy below: the managed matrix must be exactly 16 floats, with no extra
    // field. The elements are not reordered, so both sides have to store them in the same order.
    static_assert(sizeof(Matrix4x4) == sizeof(float) * 16);
    std::memcpy(&to, from.GetPtr(), sizeof(to));
}

// A camera ray query's unit direction and layers (the camera's culling and
// event masks, never layer 2); false for a distance below the float epsilon
// or a direction of no length.
bool PrepareCameraRay(::Camera& camera, const Ray& ray, float distance, Vector3f& direction,
                      uint32_t& mask)
{
    // Zero and negative distances end here too. Both early exits leave mask unset, and the callers
    // declare it without a value, so it may be read only after a true result.
    if (distance < 1.1920929e-07f)
        return false;
    direction = ToEngine(ray.m_Direction);
    const float length = Magnitude(direction);
    // Must come before the division, which would otherwise divide by zero or blow up a tiny
    // vector.
    if (length <= 0.00001f)
        return false;
    // A direction of (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). With a unit direction, the
    // distance given to the physics query does not depend on how long the script's vector was.
    direction = direction / length;
    // A layer must be set in both masks, and ~4u clears bit 2. Culling mask 15 and event mask 6
    // give 6, then 2, so only layer 1 is searched.
    mask = camera.GetCullingMask() & camera.GetEventMask() & ~4u;
    return true;
}

GameObject* ManagedOrNull(::GameObject* gameObject)
{
    // Lets a hit that has no game object come back as null, the same answer as a miss.
    return gameObject != nullptr ? ManagedOf<GameObject>(gameObject) : nullptr;
}

// The object hit first along the ray within the distance; null without a hit.
GameObject* Raycast(::Camera& camera, const Ray& ray, float distance)
{
    IRaycast* raycast = GetIRaycast();
    Vector3f direction;
    uint32_t mask;
    // The order matters: a missing physics module ends the query first, and PrepareCameraRay fills
    // direction and mask before the cast uses them.
    if (raycast == nullptr || !PrepareCameraRay(camera, ray, distance, direction, mask))
        return nullptr;
    RaycastHit hit{};
    if (!raycast->Raycast(RaycastRay{ToEngine(ray.m_Origin), direction}, distance, mask, hit))
        return nullptr;
    return ManagedOrNull(raycast->GetHitGameObject(hit));
}

// The same against the 2D colliders: the rigid body's game object of the
// collider hit first, else the collider's own.
GameObject* Raycast2D(::Camera& camera, const Ray& ray, float distance)
{
    IPhysics2D* physics = GetIPhysics2D();
    Vector3f direction;
    uint32_t mask;
    if (physics == nullptr || !PrepareCameraRay(camera, ray, distance, direction, mask))
        return nullptr;
    RaycastHit2D hit{};
    // This call takes the hit before the distance and the mask as a signed int, unlike the 3D one;
    // the cast keeps the mask's bits.
    if (!physics->RaycastRay3DFirst(ToEngine(ray.m_Origin), direction, int(mask), hit, distance))
        return nullptr;
    return ManagedOrNull(physics->GetHitReceiver(hit));
}
}  // namespace

bool get_orthographic(Camera* self)
{
    return Self(self).GetOrthographic();
}

int32_t GetAllCameras(System::ArrayOf<Camera*>* cameras)
{
    // Has to precede the length check, which reads the array.
    if (cameras == nullptr)
        Throw(New<System::NullReferenceException>(System::String::New("(null)")));
    const RenderRegistry& registry = GetRenderRegistry();
    // The list order fixes the result order: onscreen cameras first, then offscreen ones.
    const RenderRegistry::CameraList* lists[] = {&registry.GetOnscreenCameras(),
                                                 &registry.GetOffscreenCameras()};
    // Tested before anything is written, so an array that is too short is left as it was. Two
    // onscreen cameras and one offscreen need a length of at least 3.
    if (cameras->get_Length() < get_allCamerasCount())
        Throw(New<System::ArgumentException>(System::String::New(
            "Passed in array to fill with cameras is to small to hold the number of cameras. Use "
            "Camera.allCamerasCount to get the needed size.")));
    int32_t written = 0;
    // The registry keeps instance IDs, so each is looked up to get its object. The write position
    // runs on across both lists, placing the second right after the first.
    for (const RenderRegistry::CameraList* list : lists)
        for (int id : *list)
            cameras->Data()[written++] = ManagedOf<Camera>(::Object::IDToPointer(id));
    // Clears the tail so that a reused array keeps no cameras from an earlier call. With 3 cameras
    // and a length of 5, slots 3 and 4 become null.
    for (int32_t i = written; i < cameras->get_Length(); ++i)
        cameras->Data()[i] = nullptr;
    return written;
}

int32_t get_allCamerasCount()
{
    // Must count the same lists that GetAllCameras fills. If that method wrote a list not counted
    // here, its length check could pass and the writes run past the end.
    const RenderRegistry& registry = GetRenderRegistry();
    return static_cast<int32_t>(registry.GetOnscreenCameras().size() +
                                registry.GetOffscreenCameras().size());
}

int32_t get_cullingMask(Camera* self)
{
    // The engine's mask is unsigned and the script's is signed. The bits stay the same, so a mask
    // with all 32 layers set reads as -1, and set_cullingMask turns -1 back into all layers.
    return static_cast<int32_t>(Self(self).GetCullingMask());
}

int32_t get_eventMask(Camera* self)
{
    return static_cast<int32_t>(Self(self).GetEventMask());
}

int32_t get_pixelHeight(Camera* self)
{
    return static_cast<int32_t>(Self(self).GetScreenPixelRect().height);
}

int32_t get_pixelWidth(Camera* self)
{
    // Width and height come from the screen pixel rectangle, while get_pixelRect reads the target
    // rectangle, so the two are separate engine values.
    return static_cast<int32_t>(Self(self).GetScreenPixelRect().width);
}

float get_aspect(Camera* self)
{
    return Self(self).GetAspect();
}

float get_depth(Camera* self)
{
    return Self(self).GetDepth();
}

bool get_hdr(Camera* self)
{
    return Self(self).IsHDREnabled();
}

float get_farClipPlane(Camera* self)
{
    return Self(self).GetFar();
}

float get_fieldOfView(Camera* self)
{
    return Self(self).GetFieldOfView();
}

float get_nearClipPlane(Camera* self)
{
    return Self(self).GetNear();
}

float get_orthographicSize(Camera* self)
{
    return Self(self).GetOrthographicSize();
}

RenderTexture* get_targetTexture(Camera* self)
{
    return ManagedOf<RenderTexture>(Self(self).GetTargetTexture());
}

void set_targetTexture(Camera* self, RenderTexture* value)
{
    // A null engine pointer is passed straight on to SetTargetTexture; nothing is refused here.
    Self(self).SetTargetTexture(ScriptingObjectGetEnginePtr(value));
}

void CopyFrom(Camera* self, Camera* other)
{
    ::Camera& camera = Self(self);
    ::Object* source = ScriptingObjectGetEnginePtr(other);
    // Has to stand before the next line, which dereferences source. The receiver is resolved
    // earlier, so a bad receiver is met before a bad argument.
    TAVIX_FAIL_IF(source == nullptr, "Camera to copy from must not be null");
    camera.CopyFrom(static_cast<::Camera&>(*source));
}

void RenderWithShader(Camera* self, Shader* shader, System::String* replacementTag)
{
    ::Camera& camera = Self(self);
    // A null tag becomes an empty string, so the engine is handed a valid character pointer either
    // way. The local keeps those characters alive during the render.
    const EngineString tag =
        replacementTag != nullptr ? ScriptingStringToStdString(replacementTag) : EngineString();
    camera.StandaloneRender(kRenderFlagSetRenderTarget, ScriptingObjectGetEnginePtr(shader),
                            tag.c_str());
}

void INTERNAL_get_pixelRect(Camera* self, Rect& value)
{
    const Rectf rect = Self(self).GetTargetRect(true);
    // Copied field by field from the engine's rectangle type into the managed one.
    value = Rect{rect.x, rect.y, rect.width, rect.height};
}

void INTERNAL_get_projectionMatrix(Camera* self, Matrix4x4& value)
{
    CopyMatrix(Self(self).GetProjectionMatrix(), value);
}

void INTERNAL_get_worldToCameraMatrix(Camera* self, Matrix4x4& value)
{
    CopyMatrix(Self(self).GetWorldToCameraMatrix(), value);
}

void set_clearFlags(Camera* self, CameraClearFlags value)
{
    // The engine stores the flags as a plain int, so the enum is cast here and cast back in
    // get_clearFlags. The enum's numbers therefore have to agree with the engine's; the depth
    // texture mode follows the same pattern.
    Self(self).SetClearFlags(static_cast<int>(value));
}

void set_cullingMask(Camera* self, int32_t value)
{
    Self(self).SetCullingMask(static_cast<uint32_t>(value));
}

void set_depthTextureMode(Camera* self, DepthTextureMode value)
{
    Self(self).SetDepthTextureMode(static_cast<int>(value));
}

void set_fieldOfView(Camera* self, float value)
{
    Self(self).SetFieldOfView(value);
}

void set_orthographicSize(Camera* self, float value)
{
    Self(self).SetOrthographicSize(value);
}

Camera* get_main()
{
    // Static, so there is no receiver to resolve; the engine chooses the camera.
    return ManagedOf<Camera>(FindMainCamera());
}

CameraClearFlags get_clearFlags(Camera* self)
{
    return static_cast<CameraClearFlags>(Self(self).GetClearFlags());
}

DepthTextureMode get_depthTextureMode(Camera* self)
{
    return static_cast<DepthTextureMode>(Self(self).GetDepthTextureMode());
}

GameObject* INTERNAL_CALL_RaycastTry(Camera* self, Ray& ray, float distance, int32_t)
{
    // The layers searched come from the camera's own culling and event masks, not from the last
    // argument.
    return Raycast(Self(self), ray, distance);
}

GameObject* INTERNAL_CALL_RaycastTry2D(Camera* self, Ray& ray, float distance, int32_t)
{
    // Takes its layers from the camera in the same way as the 3D call, but may return the rigid
    // body's object instead of the collider's.
    return Raycast2D(Self(self), ray, distance);
}

Ray INTERNAL_CALL_ScreenPointToRay(Camera* self, Vector3& position)
{
    // Only x and y are used; the z of the script's position has no effect on the ray.
    const CameraRay ray = Self(self).ScreenPointToRay(Vector2f(position.x, position.y));
    Ray result{};
    result.m_Origin = ToManaged(ray.origin);
    result.m_Direction = ToManaged(ray.direction);
    return result;
}

// The name is both the suffix of the call and the engine method it runs, so it must match a method
// of the engine camera. All three components are converted, z included, and the position passed in
// is not modified.
#define TAVIX_CAMERA_POINT_CALL(name)                                                              \
    Vector3 INTERNAL_CALL_##name(Camera* self, Vector3& position)                                  \
    {                                                                                              \
        return ToManaged(Self(self).name(ToEngine(position)));                                     \
    }
TAVIX_CAMERA_POINT_CALL(ScreenToViewportPoint)
TAVIX_CAMERA_POINT_CALL(ScreenToWorldPoint)
TAVIX_CAMERA_POINT_CALL(ViewportToWorldPoint)
TAVIX_CAMERA_POINT_CALL(WorldToScreenPoint)
TAVIX_CAMERA_POINT_CALL(WorldToViewportPoint)
#undef TAVIX_CAMERA_POINT_CALL
}  // namespace CameraInternalCalls
}  // namespace TavixEngine

namespace TavixEngine
{
TAVIX_MANAGED_ENUM_METADATA(CameraClearFlags, "TavixEngine", "TavixEngine", "CameraClearFlags");
TAVIX_MANAGED_ENUM_METADATA(DepthTextureMode, "TavixEngine", "TavixEngine", "DepthTextureMode");
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Camera, "TavixEngine", "TavixEngine", "Camera",
                                 CAMERA_MEMBERS);

// The slash marks a class nested in Camera, matching Camera::CameraCallback in C++.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Camera::CameraCallback, "TavixEngine", "TavixEngine",
                                 "Camera/CameraCallback", CAMERA_CALLBACK_MEMBERS);

// This type and the next are registered without members, so they publish nothing beyond the type
// itself.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::ImageEffectOpaque, "TavixEngine", "TavixEngine",
                                 "ImageEffectOpaque", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::ImageEffectTransformsToLDR, "TavixEngine",
                                 "TavixEngine", "ImageEffectTransformsToLDR", TAVIX_NO_MEMBERS);
