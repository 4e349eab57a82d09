/*
 * Makes hidden, zero-filled textures and fills a float buffer with the scene's ambient light as
 * six cube faces. CaptureGIEnvironment chooses the source from the render settings: a drawn
 * skybox, three colours or one flat colour. The first two build an image per face and pass it
 * through WriteEnvironmentFace, which makes it linear; the flat colour goes straight into the
 * buffer. The caller provides room for 6 × resolution × resolution × 4 floats. Drawing the skybox
 * borrows the graphics device, so the active target and viewport are noted first and put back
 * afterwards.
 */
#include "Runtime/GI/GIEnvironment.h"

#include <algorithm>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rect.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ScopedDeviceFrame.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Skybox.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Shaders/Material.h"

namespace
{
enum
{
    kFilterTrilinear = 2,
    kFaceCount = 6,
};

// T must be the class that classID names, because the cast is not checked.
template <class T>
T* NewHiddenTexture(int classID)
{
    auto* texture =
        static_cast<T*>(CreateObjectFromClassID(classID, 0, kMemGI, kCreateObjectDefault));
    texture->SetHideFlags(kHideFlagHideAndDontSave);
    texture->Reset();
    return texture;
}

// The pixel data is unshared before it is overwritten, so the zeros go into this texture's own
// copy. Without pixel data the fill is skipped and the upload still runs.
void ZeroAndUpload(Texture2D& texture)
{
    texture.UnshareTextureData();
    if (SharedTextureData* data = texture.GetPixelData())
        std::fill(data->GetData(), data->GetData() + data->GetDataSize(), uint8_t(0));
    texture.UploadWithoutMipRebuild();
}

// Clamps first and then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1.7 becomes 255.
uint8_t ToByte(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Four floats per texel, so at resolution 16 face 2 starts at float 2 × 256 × 4 = 2048. The
// factors are widened before they are multiplied, which keeps large sizes from overflowing an int.
float* FaceBlock(float* buffer, int resolution, int face)
{
    return buffer + size_t(face) * size_t(resolution) * size_t(resolution) * 4;
}
}  // namespace

Texture2D* CreateGITexture2D(int width, int height, int format, int usageMode, const char* name)
{
    Texture2D* texture = NewHiddenTexture<Texture2D>(ClassID(Texture2D));
    // When the pixels can't be set up the new object is destroyed here and the caller gets null.
    if (!texture->InitTexture(width, height, format, 0, 1))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetName(name);
    texture->SetUsageMode(usageMode);
    ZeroAndUpload(*texture);
    return texture;
}

Cubemap* CreateGICubemap(int size, int format, int usageMode, int mips)
{
    Cubemap* cubemap = NewHiddenTexture<Cubemap>(ClassID(Cubemap));
    // Only the exact value 1 asks for mips; any other number, also a larger one, gives none.
    if (!cubemap->InitTexture(size, size, format, mips == 1 ? Texture2D::kMipmapMask : 0,
                              kFaceCount))
    {
        DestroySingleObject(cubemap);
        return nullptr;
    }
    cubemap->SetFilterMode(kFilterTrilinear);
    cubemap->SetName("Tavix GI cubemap");
    cubemap->SetUsageMode(usageMode);
    ZeroAndUpload(*cubemap);
    return cubemap;
}

void WriteEnvironmentFace(float* buffer, float intensity, const ImageReference& image, int face)
{
    const int format = image.GetFormat();
    if (format != kTexFormatARGB32 && format != kTexFormatARGBFloat)
        return;
    const float k = GammaToLinearSpace(intensity);
    // The image width serves as the resolution that places the face, so the image must be square
    // and as large as the buffer's faces.
    const int size = image.GetWidth();
    float* out = FaceBlock(buffer, size, face);
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < size; ++x, out += 4)
        {
            float rgb[3];
            if (format == kTexFormatARGBFloat)
            {
                const float* texel = reinterpret_cast<const float*>(row) + 4 * x;
                // Float texels are taken as they are in linear colour space and converted
                // otherwise; byte texels are always converted. Channel 0 is alpha, so the colours
                // start at index 1.
                for (int c = 0; c < 3; ++c)
                    rgb[c] = linear ? texel[1 + c] : GammaToLinearSpace(texel[1 + c]);
            }
            else
            {
                const uint8_t* texel = row + 4 * x;
                for (int c = 0; c < 3; ++c)
                    rgb[c] = GammaToLinearSpace(float(texel[1 + c]) / 255.0f);
            }
            for (int c = 0; c < 3; ++c)
                out[c] = rgb[c] * k;
            out[3] = 1.0f;
        }
    }
}

namespace
{
// The six faces' view matrices (rows: right, up, back), +X -X +Y -Y +Z -Z,
// and the six-sided sky pass that draws each (its cube faces run +Z -Z +X -X
// +Y -Y).
const float kFaceBases[kFaceCount][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
// Indexed by the same face order as kFaceBases: face 0, +X, draws pass 2. Both tables must be
// reordered together.
const int kFaceSkyPass[kFaceCount] = {2, 3, 4, 5, 0, 1};

// The sky as seen from the origin, face by face, read back through a
// temporary target of half floats where the device has them (else bytes).
bool CaptureSkybox(const RenderSettings& settings, Material& sky, int resolution, float* buffer)
{
    // The byte format is required even where half floats would be used.
    if (!IsGfxDevice() || !GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB32])
        return false;
    GfxDevice& device = GetGfxDevice();
    ScopedDeviceFrame frame(device);
    if (!frame.CanDraw())
        return false;
    const bool half = GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf];
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* target =
        pool != nullptr ? pool->GetTempBuffer(resolution, resolution, kDepthBuffer16,
                                              half ? kRTFormatARGBHalf : kRTFormatARGB32, 0, 0, 1)
                        : nullptr;
    if (target == nullptr)
        return false;
    const int format = half ? kTexFormatARGBFloat : kTexFormatARGB32;
    const int texelBytes = half ? 16 : 4;
    // Holds a single face. It is reused for all six, so each face must be written to the buffer
    // before the next is read back.
    std::vector<uint8_t> pixels(size_t(resolution) * size_t(resolution) * size_t(texelBytes));
    ImageReference image(resolution, resolution, resolution * texelBytes, format, pixels.data());

    RenderTexture* previousTarget = RenderTexture::GetActive();
    const RectInt previousViewport = device.GetViewport();
    {
        SavedDeviceMatrices saved(device);
        RenderTexture::SetActive(target);
        device.SetUserBackfaceMode(true);
        Matrix4x4f projection;
        // A 90 degree square view covers exactly one cube face, so the six views meet without gaps
        // or overlap.
        projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
        device.SetProjectionMatrix(projection);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity);

        const Light* sun = settings.GetSunLight();
        const GameObject* sunObject = sun != nullptr ? sun->GetGameObjectPtr() : nullptr;
        const Transform* sunTransform = sunObject != nullptr ? sunObject->GetTransform() : nullptr;
        // The sun's rotated -Z axis is the direction towards the light; with no sun, object or
        // transform it is plain (0, 0, -1). The fourth component 0 marks a direction, not a
        // position.
        const Vector3f d = sunTransform != nullptr
                               ? RotateVectorByQuat(sunTransform->GetRotation(), Vector3f(0, 0, -1))
                               : Vector3f(0, 0, -1);
        device.GetBuiltinVector(kShaderVecWorldSpaceLightPos0) = Vector4f(d.x, d.y, d.z, 0.0f);
        device.GetBuiltinVector(kShaderVecMainLightColor0) = Vector4f(0, 0, 0, 0);

        for (int face = 0; face < kFaceCount; ++face)
        {
            Matrix4x4f view;
            view.SetIdentity();
            // Only the rotation part is set. The translation stays zero from the identity, which
            // keeps the eye at the origin.
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    view.Get(row, column) = kFaceBases[face][row][column];
            device.SetViewMatrix(view);
            // All faces share one target, so colour and depth are cleared before each draw.
            device.Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 0), 1.0f, 0);
            Skybox::DrawFaceOrSphere(sky, kFaceSkyPass[face]);
            device.ReadbackImage(image, 0, 0, resolution, resolution, 0, 0);
            // The intensity is passed unconverted, since WriteEnvironmentFace makes it linear
            // itself.
            WriteEnvironmentFace(buffer, settings.m_AmbientIntensity, image, face);
        }
        device.SetUserBackfaceMode(false);
    }
    // The old target becomes active again before the temporary one goes back to the pool, so it
    // isn't the active target when it is released.
    RenderTexture::SetActive(previousTarget);
    device.SetViewport(previousViewport);
    pool->ReleaseTempBuffer(target);
    return true;
}
}  // namespace

bool CaptureGIEnvironment(int resolution, float* buffer)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr || resolution <= 0)
        return false;
    const float intensity = settings->m_AmbientIntensity;
    auto scaled = [intensity](const ColorRGBA& c)
    { return ColorRGBA(c.r * intensity, c.g * intensity, c.b * intensity, c.a * intensity); };
    // Skybox mode without a material falls through to the flat sky colour below. With a material,
    // a failed capture returns false and does not fall back.
    if (settings->m_AmbientMode == RenderSettings::kAmbientSkybox)
        if (Material* sky = settings->m_SkyboxMaterial.Deref())
            return CaptureSkybox(*settings, *sky, resolution, buffer);

    const size_t texels = size_t(resolution) * size_t(resolution);
    if (settings->m_AmbientMode == RenderSettings::kAmbientTrilight)
    {
        // The four side faces take the equator colour, +Y the sky and -Y the ground. The intensity
        // is already multiplied in, so the faces are written with intensity 1. Passing through
        // bytes caps each channel: 0.8 at intensity 2 is 1.6 and is stored as 255.
        const ColorRGBA equator = scaled(settings->m_AmbientEquatorColor);
        const ColorRGBA faces[kFaceCount] = {equator,
                                             equator,
                                             scaled(settings->m_AmbientSkyColor),
                                             scaled(settings->m_AmbientGroundColor),
                                             equator,
                                             equator};
        std::vector<uint8_t> pixels(texels * 4);
        const ImageReference image(resolution, resolution, resolution * 4, kTexFormatARGB32,
                                   pixels.data());
        for (int face = 0; face < kFaceCount; ++face)
        {
            const ColorRGBA& c = faces[face];
            const uint8_t argb[4] = {ToByte(c.a), ToByte(c.r), ToByte(c.g), ToByte(c.b)};
            for (size_t i = 0; i < texels; ++i)
                std::copy(argb, argb + 4, pixels.data() + 4 * i);
            WriteEnvironmentFace(buffer, 1.0f, image, face);
        }
        return true;
    }

    const ColorRGBA sky = scaled(settings->m_AmbientSkyColor);
    // The flat colour is not capped at 1 as the gradient's bytes are, and its fourth value is the
    // scaled alpha, left unconverted, instead of 1.
    const float texel[4] = {GammaToLinearSpace(sky.r), GammaToLinearSpace(sky.g),
                            GammaToLinearSpace(sky.b), sky.a};
    for (size_t i = 0; i < texels * kFaceCount; ++i)
        std::copy(texel, texel + 4, buffer + 4 * i);
    return true;
}
