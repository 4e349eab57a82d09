#pragma once
// Motion blur from the camera: each pixel blurred along its motion since the
// last frame (from the depth texture and the two frames' view-projections,
// through tile and neighbour maxima of the velocity), or the whole picture
// along one direction from the camera's own rotation and movement.

#include "Game/ImageEffects/EffectBase.h"
#include "ScriptInterface/ScriptingAPI/LayerMask.h"

namespace TavixEngine
{
class Camera;
class GameObject;
}  // namespace TavixEngine

namespace Game::ImageEffects
{
#define CAMERA_MOTION_BLUR_MEMBERS(X)                                                              \
    X(Field, int32_t, filterType, kScriptingFieldPublic)                                           \
    X(Field, bool, preview, kScriptingFieldPublic)                                                 \
    X(Field, TavixEngine::Vector3, previewScale, kScriptingFieldPublic)                            \
    X(Field, float, movementScale, kScriptingFieldPublic)                                          \
    X(Field, float, rotationScale, kScriptingFieldPublic)                                          \
    X(Field, float, maxVelocity, kScriptingFieldPublic)                                            \
    X(Field, float, minVelocity, kScriptingFieldPublic)                                            \
    X(Field, float, velocityScale, kScriptingFieldPublic)                                          \
    X(Field, float, softZDistance, kScriptingFieldPublic)                                          \
    X(Field, int32_t, velocityDownsample, kScriptingFieldPublic)                                   \
    X(Field, TavixEngine::LayerMask, excludeLayers, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::GameObject*, tmpCam, kScriptingFieldPrivate)                             \
    X(Field, Shader*, shader, kScriptingFieldPublic)                                               \
    X(Field, Shader*, dx11MotionBlurShader, kScriptingFieldPublic)                                 \
    X(Field, Shader*, replacementClear, kScriptingFieldPublic)                                     \
    X(Field, Material*, motionBlurMaterial, kScriptingFieldPrivate)                                \
    X(Field, Material*, dx11MotionBlurMaterial, kScriptingFieldPrivate)                            \
    X(Field, TavixEngine::Texture2D*, noiseTexture, kScriptingFieldPublic)                         \
    X(Field, float, jitter, kScriptingFieldPublic)                                                 \
    X(Field, bool, showVelocity, kScriptingFieldPublic)                                            \
    X(Field, float, showVelocityScale, kScriptingFieldPublic)                                      \
    X(Field, TavixEngine::Matrix4x4, currentViewProjMat, kScriptingFieldPrivate)                   \
    X(Field, TavixEngine::Matrix4x4, prevViewProjMat, kScriptingFieldPrivate)                      \
    X(Field, int32_t, prevFrameCount, kScriptingFieldPrivate)                                      \
    X(Field, bool, wasActive, kScriptingFieldPrivate)                                              \
    X(Field, TavixEngine::Vector3, prevFrameForward, kScriptingFieldPrivate)                       \
    X(Field, TavixEngine::Vector3, prevFrameUp, kScriptingFieldPrivate)                            \
    X(Field, TavixEngine::Vector3, prevFramePos, kScriptingFieldPrivate)                           \
    X(FieldAs, "_camera", TavixEngine::Camera*, camera, kScriptingFieldPrivate)                    \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, Start, OnEnable, OnDisable, OnRenderImage)

// Filter types: 0 the camera's motion (pass 6), 1 local blur (pass 5), 2
// reconstruction (passes 2 and 3, final 4), 3 reconstruction on the
// compute-capable material (its passes 0, 1, 2; type 2 without it), 4 the
// reconstruction variant (final pass 7). Pass 0 writes the velocity, 1
// shows it.
class CameraMotionBlur : public EffectBase
{
    TAVIX_MANAGED_CLASS(CameraMotionBlur, EffectBase)

    static constexpr float kMaxRadius = 10.0f;

    void ctor();
    bool PrepareResources() override;
    void Start();
    void OnEnable();
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void CalculateViewProjection();
    void Remember();
    void StartFrame();
    // The hidden camera that clears the excluded layers from the velocity.
    TavixEngine::Camera* GetTmpCam();

    TAVIX_MANAGED_MEMBERS(CAMERA_MOTION_BLUR_MEMBERS)
};
}  // namespace Game::ImageEffects
