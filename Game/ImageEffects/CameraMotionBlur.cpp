/*
 * Blurs the rendered frame by camera motion, with the filter type choosing between one blur vector
 * for the whole picture and a velocity texture. OnRenderImage does the work: it computes the
 * current view-projection, compares it with the remembered one, draws the velocity or sets the
 * vector, and runs the final pass. Remember stores the matrix and camera pose that the next frame
 * is measured against, so it has to run after CalculateViewProjection and after the current frame
 * has used the old values. Start seeds that state, and OnDisable destroys the materials and the
 * helper camera, which are made again on demand.
 */
#include "Game/ImageEffects/CameraMotionBlur.h"

#include "Game/ImageEffects/EffectProperties.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/GL.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::ImageEffects
{
using TavixEngine::Mathf;
using TavixEngine::Matrix4x4;
using TavixEngine::Vector3;
using TavixEngine::Vector4;

namespace
{
// The preferred velocity format; OnRenderImage falls back to kHDRFormat where the device lacks it.
constexpr RenderTextureFormat kTwoChannelHalfFormat = RenderTextureFormat(13);

// Point filtering keeps a lookup from averaging unrelated velocities across an edge, and clamping
// keeps lookups past the border from wrapping to the opposite side.
void PointClamp(Texture* texture)
{
    texture->set_filterMode(TavixEngine::FilterMode::Point);
    texture->set_wrapMode(TavixEngine::TextureWrapMode::Clamp);
}
}  // namespace

void CameraMotionBlur::ctor()
{
    EffectBase::ctor();
    filterType = 2;
    preview = false;
    previewScale = Vector3{1.0f, 1.0f, 1.0f};
    movementScale = 0.0f;
    rotationScale = 1.0f;
    maxVelocity = 8.0f;
    minVelocity = 0.1f;
    velocityScale = 0.375f;
    softZDistance = 0.005f;
    velocityDownsample = 1;
    jitter = 0.05f;
    showVelocity = false;
    showVelocityScale = 1.0f;
    prevFrameCount = 0;
    wasActive = false;
    prevFrameForward = Vector3{0.0f, 0.0f, 1.0f};
    prevFrameUp = Vector3{0.0f, 1.0f, 0.0f};
    prevFramePos = Vector3{0.0f, 0.0f, 0.0f};
}

bool CameraMotionBlur::PrepareResources()
{
    VerifySupport(true, true);
    motionBlurMaterial = EnsureMaterial(shader, motionBlurMaterial);
    // The second material is made only while filter type 3 is selected. If it is absent,
    // OnRenderImage sees that it is not alive and renders type 3 as type 2.
    if (supportsCompute && filterType == 3)
        dx11MotionBlurMaterial = EnsureMaterial(dx11MotionBlurShader, dx11MotionBlurMaterial);
    return SupportedOrWarned();
}

void CameraMotionBlur::Start()
{
    PrepareResources();
    if (!Alive(camera))
        camera = GetComponent<TavixEngine::Camera>();
    wasActive = get_gameObject()->get_activeInHierarchy();
    CalculateViewProjection();
    Remember();
    // Cleared so that the first render of an active object calls Remember again. Any camera
    // movement between Start and that render then produces no blur.
    wasActive = false;
}

void CameraMotionBlur::OnEnable()
{
    EffectBase::OnEnable();
    if (!Alive(camera))
        camera = GetComponent<TavixEngine::Camera>();
    // The velocity is worked out from the camera's depth texture, so the camera has to be asked to
    // produce one.
    AddDepthTextureBits(camera, int32_t(TavixEngine::DepthTextureMode::Depth));
}

void CameraMotionBlur::OnDisable()
{
    DestroyIfAlive(motionBlurMaterial);
    motionBlurMaterial = nullptr;
    DestroyIfAlive(dx11MotionBlurMaterial);
    dx11MotionBlurMaterial = nullptr;
    DestroyIfAlive(tmpCam);
    tmpCam = nullptr;
}

// The world-to-camera matrix stands on the right, so it is applied to a point first and the
// projection second. The result goes into currentViewProjMat, which Remember copies.
void CameraMotionBlur::CalculateViewProjection()
{
    const Matrix4x4 projection =
        TavixEngine::GL::GetGPUProjectionMatrix(camera->get_projectionMatrix(), true);
    currentViewProjMat = projection * camera->get_worldToCameraMatrix();
}

void CameraMotionBlur::Remember()
{
    prevViewProjMat = currentViewProjMat;
    TavixEngine::Transform* transform = get_transform();
    prevFrameForward = transform->get_forward();
    prevFrameUp = transform->get_up();
    prevFramePos = transform->get_position();
}

// Moves the remembered position 0.75 of the way to the present one, so the translation part of the
// blur sees only what remains of the move. Used for filter type 0 alone, before the distance is
// measured.
void CameraMotionBlur::StartFrame()
{
    prevFramePos = Vector3::Slerp(prevFramePos, get_transform()->get_position(), 0.75f);
}

TavixEngine::Camera* CameraMotionBlur::GetTmpCam()
{
    using TavixEngine::GameObject;
    if (!Alive(tmpCam))
    {
        // The name is derived from the camera's object: "Main" gives "_Main_MotionBlurExclusion".
        // Searching for it first lets an existing helper be reused instead of adding a second one.
        System::String* name = System::String::Concat(
            System::String::Concat(System::String::New("_"), camera->get_gameObject()->get_name()),
            System::String::New("_MotionBlurExclusion"));
        tmpCam = GameObject::Find(name);
        if (!Alive(tmpCam))
        {
            tmpCam = New<GameObject>(name);
            tmpCam->AddComponent<TavixEngine::Camera>();
        }
    }
    tmpCam->set_hideFlags(kHideFlagsDontSave);
    TavixEngine::Transform* from = camera->get_transform();
    TavixEngine::Transform* to = tmpCam->get_transform();
    to->set_position(from->get_position());
    to->set_rotation(from->get_rotation());
    to->set_localScale(from->get_localScale());
    auto* excluding = tmpCam->GetComponent<TavixEngine::Camera>();
    // CopyFrom comes before the setters below because it would overwrite them. It runs on each
    // call, so the helper follows changes to the main camera's settings.
    excluding->CopyFrom(camera);
    // Disabled, the helper does not render by itself; OnRenderImage renders it explicitly.
    excluding->set_enabled(false);
    excluding->set_depthTextureMode(TavixEngine::DepthTextureMode::None);
    // Clearing nothing preserves the velocities that pass 0 has already written to the target;
    // only pixels covered by the excluded layers are drawn over.
    excluding->set_clearFlags(TavixEngine::CameraClearFlags::Nothing);
    return excluding;
}

void CameraMotionBlur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // This return comes before any temporary texture is taken, so there is nothing to release on
    // it.
    if (!PreparedOrCopied(source, destination))
        return;
    EffectSurface& surface = GetEffectSurface();
    if (!Alive(camera))
        camera = GetComponent<TavixEngine::Camera>();
    if (filterType == 0)
        StartFrame();

    const RenderTextureFormat format =
        TavixEngine::SystemInfo::SupportsRenderTextureFormat(kTwoChannelHalfFormat)
            ? kTwoChannelHalfFormat
            : kHDRFormat;
    // A downsample below 1 is taken as 1.
    const int32_t downsample = Mathf::Max(velocityDownsample, 1);
    // The division rounds up, so a partial block still gets a pixel: a width of 1365 with a
    // downsample of 2 gives 683.
    RenderTexture* velocity =
        surface.GetTemporary((source->get_width() + downsample - 1) / downsample,
                             (source->get_height() + downsample - 1) / downsample, 0, format);

    // The limits are written back to the public field. The floor of 2 also keeps t from being zero
    // in the tile divisions. With filter type 2, a setting of 0.5 becomes 2 and one of 25 becomes
    // 10; type 3 on its own material has no upper cap.
    maxVelocity = Mathf::Max(2.0f, maxVelocity);
    const bool fallback = filterType == 3 && !Alive(dx11MotionBlurMaterial);
    if (filterType == 2 || filterType == 4 || fallback)
        maxVelocity = Mathf::Min(maxVelocity, kMaxRadius);
    const int32_t t = int32_t(maxVelocity);
    // One tile covers t by t velocity pixels, rounded up. The maximum given to the shaders is the
    // whole-number ratio of the two widths, so it can fall below t: with t = 8, a width of 1920
    // gives 240 tiles and 8, while 1366 gives 171 tiles and 7.
    const int32_t tileWidth = (velocity->get_width() + t - 1) / t;
    const int32_t tileHeight = (velocity->get_height() + t - 1) / t;
    const float usedMaximum = float(velocity->get_width() / tileWidth);
    RenderTexture* tiles = surface.GetTemporary(tileWidth, tileHeight, 0, format);
    RenderTexture* neighbours = surface.GetTemporary(tileWidth, tileHeight, 0, format);
    for (Texture* texture : {static_cast<Texture*>(velocity), static_cast<Texture*>(tiles),
                             static_cast<Texture*>(neighbours)})
        PointClamp(texture);
    if (Alive(noiseTexture))
        noiseTexture->set_filterMode(TavixEngine::FilterMode::Point);
    source->set_wrapMode(TavixEngine::TextureWrapMode::Clamp);

    CalculateViewProjection();
    const bool active = get_gameObject()->get_activeInHierarchy();
    // On becoming active the remembered state is stale, so it is replaced with the current one.
    // Previous and current then match, and the first frame shows no jump.
    if (active && !wasActive)
        Remember();
    wasActive = active;

    Material* m = motionBlurMaterial;
    const Matrix4x4 inverse = currentViewProjMat.get_inverse();
    surface.SetMatrix(m, Properties::inverseViewProjection, inverse);
    surface.SetMatrix(m, Properties::previousViewProjection, prevViewProjMat);
    // Takes a current clip-space position back to the world and on to where it was in the previous
    // frame, combining the two matrices above into one.
    surface.SetMatrix(m, Properties::toPreviousViewProjection, prevViewProjMat * inverse);
    surface.SetFloat(m, Properties::maxVelocity, usedMaximum);
    surface.SetFloat(m, Properties::maxRadius, usedMaximum);
    // What the main and the compute-capable materials both read.
    auto setShared = [&](Material* material)
    {
        surface.SetFloat(material, Properties::minVelocity, minVelocity);
        surface.SetFloat(material, Properties::velocityScale, velocityScale);
        surface.SetFloat(material, Properties::jitter, jitter);
        surface.SetTexture(material, Properties::noiseTexture, noiseTexture);
        surface.SetTexture(material, Properties::velocityTexture, velocity);
        surface.SetTexture(material, Properties::neighbourMaxTexture, neighbours);
    };
    setShared(m);
    surface.SetTexture(m, Properties::tileTexture, tiles);

    // Preview invents motion for a still camera: the previous matrix is rebuilt from the current
    // view, shifted in camera space by a third of previewScale. Both matrices that depend on it
    // must be set again.
    if (preview)
    {
        const Matrix4x4 offset =
            Matrix4x4::TRS(previewScale * 0.3333f, TavixEngine::Quaternion::get_identity(),
                           Vector3{1.0f, 1.0f, 1.0f});
        const Matrix4x4 projection =
            TavixEngine::GL::GetGPUProjectionMatrix(camera->get_projectionMatrix(), true);
        prevViewProjMat = projection * offset * camera->get_worldToCameraMatrix();
        surface.SetMatrix(m, Properties::previousViewProjection, prevViewProjMat);
        surface.SetMatrix(m, Properties::toPreviousViewProjection, prevViewProjMat * inverse);
    }

    if (filterType != 0)
    {
        BlitPass(source, velocity, m, 0);
        const int32_t excluded = TavixEngine::LayerMask::op_Implicit(excludeLayers);
        if (excluded != 0)
            if (TavixEngine::Camera* excluding = GetTmpCam();
                Alive(excluding) && Alive(replacementClear) && replacementClear->get_isSupported())
            {
                excluding->set_targetTexture(velocity);
                excluding->set_cullingMask(excluded);
                excluding->RenderWithShader(replacementClear, System::String::New(""));
            }
    }
    else
    {
        TavixEngine::Transform* transform = get_transform();
        const Vector3 up = transform->get_up();
        const Vector3 forward = transform->get_forward();
        const float upAlignment = Vector3::Dot(up, Vector3{0.0f, 1.0f, 0.0f});
        const Vector3 distance = prevFramePos - transform->get_position();
        const float fieldOfView = camera->get_fieldOfView();
        const float width = float(source->get_width());
        // Angles become pixels as a share of the field of view: a turn of 6 degrees at a field of
        // view of 60 and a width of 1920 gives 0.1 * 1440 = 144.
        const float turn =
            Vector3::Angle(forward, prevFrameForward) / fieldOfView * (width * 0.75f);
        // upAlignment divides the turn between y and z. A level camera (1) puts it all in y; one
        // looking straight down (0) puts it all in z.
        Vector4 blur{
            rotationScale * Vector3::Angle(up, prevFrameUp) / fieldOfView * (width * 0.75f),
            rotationScale * upAlignment * turn, rotationScale * (1.0f - upAlignment) * turn, 0.0f};
        // Translation is added only when the camera has moved and movementScale is above zero; the
        // default of 0 leaves rotation alone.
        if (distance.get_magnitude() > Mathf::Epsilon && movementScale > Mathf::Epsilon)
        {
            const float scale = movementScale * (width * 0.5f);
            blur.w = scale * Vector3::Dot(forward, distance);
            blur.x += scale * Vector3::Dot(up, distance);
            blur.y += scale * Vector3::Dot(transform->get_right(), distance);
        }
        if (preview)
        {
            const float half = 0.5f * fieldOfView;
            blur =
                Vector4{previewScale.y * half, previewScale.x * half, 0.0f, previewScale.z * half};
        }
        surface.SetVector(m, Properties::blurDirection, blur);
    }

    // The state is replaced only now, since the matrices and the blur vector above needed the old
    // one; earlier, the frame would be compared with itself. The frame count limits this to once
    // per frame when the camera renders repeatedly.
    if (!preview && TavixEngine::Time::get_frameCount() != prevFrameCount)
    {
        prevFrameCount = TavixEngine::Time::get_frameCount();
        Remember();
    }
    source->set_filterMode(TavixEngine::FilterMode::Bilinear);

    if (showVelocity)
    {
        surface.SetFloat(m, Properties::displayVelocityScale, showVelocityScale);
        BlitPass(velocity, destination, m, 1);
    }
    else if (filterType == 3 && !fallback)
    {
        Material* c = dx11MotionBlurMaterial;
        setShared(c);
        // The floor keeps the depth softness above zero: a setting of 0 is passed as 0.00025.
        surface.SetFloat(c, Properties::softZDistance, Mathf::Max(0.00025f, softZDistance));
        surface.SetFloat(c, Properties::maxRadius, usedMaximum);
        BlitPass(velocity, tiles, c, 0);
        BlitPass(tiles, neighbours, c, 1);
        BlitPass(source, destination, c, 2);
    }
    else if (filterType == 2 || filterType == 4 || fallback)
    {
        surface.SetFloat(m, Properties::softZDistance, Mathf::Max(0.00025f, softZDistance));
        // The order is fixed: pass 2 reduces velocity to tiles, pass 3 spreads the tiles to their
        // neighbours, and the final pass reads the neighbour texture bound by setShared.
        BlitPass(velocity, tiles, m, 2);
        BlitPass(tiles, neighbours, m, 3);
        BlitPass(source, destination, m, filterType == 4 ? 7 : 4);
    }
    else if (filterType == 0)
        BlitPass(source, destination, m, 6);
    else if (filterType == 1)
        BlitPass(source, destination, m, 5);
    else
        surface.Copy(source, destination);

    // Every branch above arrives here, so the three temporaries are returned whichever filter ran,
    // including those that never used the tiles.
    surface.ReleaseTemporary(velocity);
    surface.ReleaseTemporary(tiles);
    surface.ReleaseTemporary(neighbours);
}
}  // namespace Game::ImageEffects

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::CameraMotionBlur, "Game.ImageEffects",
                                 "Game.ImageEffects", "CameraMotionBlur",
                                 CAMERA_MOTION_BLUR_MEMBERS);
