#pragma once
// Motion blur from the camera: each pixel blurred along its motion since the
// last frame (from the depth texture and the two frames' view-projections,
// through tile and neighbour maxima of the velocity), or the whole picture
// along one direction from the camera's own rotation and movement.

#include "Game/ImageEffects/EffectBase.h"
#include "Runtime/ScriptingAPI/LayerMask.h"

namespace TavixEngine
{
class Camera;
class GameObject;
}  // namespace TavixEngine

namespace Game::ImageEffects
{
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

    int32_t filterType;
    bool preview;
    TavixEngine::Vector3 previewScale;
    float movementScale;
    float rotationScale;
    float maxVelocity;
    float minVelocity;
    float velocityScale;
    float softZDistance;
    int32_t velocityDownsample;
    TavixEngine::LayerMask excludeLayers;
    TavixEngine::GameObject* tmpCam;
    Shader* shader;
    Shader* dx11MotionBlurShader;
    Shader* replacementClear;
    Material* motionBlurMaterial;
    Material* dx11MotionBlurMaterial;
    TavixEngine::Texture2D* noiseTexture;
    float jitter;
    bool showVelocity;
    float showVelocityScale;
    TavixEngine::Matrix4x4 currentViewProjMat;
    TavixEngine::Matrix4x4 prevViewProjMat;
    int32_t prevFrameCount;
    bool wasActive;
    TavixEngine::Vector3 prevFrameForward;
    TavixEngine::Vector3 prevFrameUp;
    TavixEngine::Vector3 prevFramePos;
    TavixEngine::Camera* camera;
};
}  // namespace Game::ImageEffects
