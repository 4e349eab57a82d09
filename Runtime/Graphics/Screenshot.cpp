/*
 * Turns a recorded request into a PNG file in two stages: the calling thread reads the frame's
 * pixels, then a writer thread converts and saves them. A size factor of 2 or more renders the
 * frame again in shifted passes and interleaves their pixels into a larger image. There is one
 * request slot, so a newer request replaces one not yet taken. There is also one writer thread
 * object, so a new write first waits for the previous one.
 */
#include "Runtime/Graphics/Screenshot.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Foundation/Threads/Thread.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PngEncoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectTypes/PPtr.h"

namespace
{
struct TakeScreenshotJob
{
    // A copy of the requested path, so the request slot can be reset or refilled while the file is
    // being written.
    EngineString path;
    std::unique_ptr<ImageBuffer> image;

    // The writer thread's entry: owns and frees the job.
    static void* Run(void* userData);
};

std::unique_ptr<EngineString> s_PendingPath;
int s_PendingFactor = 1;
void (*s_BeforeTileRender)() = nullptr;
void (*s_BeforeTileRead)() = nullptr;
void (*s_OnFailure)(const char* path, int error) = nullptr;
Thread s_Writer;

void* TakeScreenshotJob::Run(void* userData)
{
    // Takes ownership at once, so the job is freed however the function ends.
    std::unique_ptr<TakeScreenshotJob> job(static_cast<TakeScreenshotJob*>(userData));
    ImageBuffer& image = *job->image;
    // Converts in place and drops the alpha channel the capture came with.
    image.ConvertFrom(image, image.GetWidth(), image.GetHeight(), kTexFormatRGB24, kBlitModeCopy);
    // Cleared so that a stale error from earlier work is not reported; the handler gets 0 when the
    // failed save set none.
    errno = 0;
    if (!SaveImageToPNGFile(image, job->path.c_str()))
    {
        // Read before logging, which could itself change errno.
        const int error = errno;
        ErrorString("Failed to store screen shot");
        // Runs on the writer thread, and the path pointer is valid only during the call because
        // the job is freed afterwards.
        if (s_OnFailure != nullptr)
            s_OnFailure(job->path.c_str(), error);
    }
    return nullptr;
}
// What a tiled capture changes, put back when it ends: each camera's viewport
// and projection (its own or the automatic one), each texture's mip bias and
// the anisotropic limits.
class TiledCaptureState
{
public:
    explicit TiledCaptureState(int factor)
    {
        // Cameras are remembered by ID together with whether their projection was automatic, since
        // the matrix alone could not tell that when it is put back.
        const RenderRegistry& registry = GetRenderRegistry();
        for (const RenderRegistry::CameraList* list :
             {&registry.GetOffscreenCameras(), &registry.GetOnscreenCameras()})
            for (int id : *list)
                if (Camera* camera = PPtr<Camera>(id))
                    m_Cameras.push_back({id, camera->GetNormalizedViewportRect(),
                                         camera->IsImplicitProjection(),
                                         camera->GetProjectionMatrix()});
        dynamic_array<int, alignof(int)> ids(kMemTempAlloc);
        Object::FindAllDerivedObjectIDs(ClassID(Texture), &ids, false);
        // Each pass is drawn at normal size, so mip selection would suit the small frame and blur
        // the large one. The bias drops by log2(factor) plus one level: with factor 4 it drops by
        // 3, taking 0.5 to -2.5.
        const float lowered = 1.0f + std::log2(float(factor));
        for (int id : ids)
            if (Texture* texture = PPtr<Texture>(id))
            {
                const float bias = texture->GetMipBias();
                m_Textures.push_back({id, bias});
                // Other textures are still recorded, but their bias stays as it was.
                if (texture->HasMipMap() && texture->GetDimension() == kTexDim2D)
                    texture->GetSettings().m_MipBias = bias - lowered;
                texture->ApplySettings();
            }
        // The old limits must be read before the next line overwrites them.
        Texture::GetAnisoLimits(m_AnisoMin, m_AnisoMax);
        Texture::SetAnisoLimits(16, 16);
    }
    ~TiledCaptureState()
    {
        Texture::SetAnisoLimits(m_AnisoMin, m_AnisoMax);
        // Objects are looked up again by ID, so those destroyed while the tiles were rendered are
        // skipped.
        for (const TextureBias& entry : m_Textures)
            if (Texture* texture = PPtr<Texture>(entry.id))
            {
                texture->GetSettings().m_MipBias = entry.bias;
                texture->ApplySettings();
            }
        for (const CameraView& view : m_Cameras)
            if (Camera* camera = PPtr<Camera>(view.id))
            {
                camera->SetNormalizedViewportRect(view.viewport);
                RestoreProjection(*camera, view);
            }
    }
    TiledCaptureState(const TiledCaptureState&) = delete;
    TiledCaptureState& operator=(const TiledCaptureState&) = delete;

    // Every camera's projection moved by (dx, dy) of its pixels.
    void Jitter(float dx, float dy) const
    {
        for (const CameraView& view : m_Cameras)
            if (Camera* camera = PPtr<Camera>(view.id))
            {
                // Starts from the saved projection each time, so shifts do not add up from tile to
                // tile.
                RestoreProjection(*camera, view);
                Matrix4x4f projection = camera->GetProjectionMatrix();
                const Rectf pixels = camera->GetRenderRectangle();
                // Clip space spans 2 units across the viewport, so one pixel is 2 / width: a dx of
                // 0.25 at 800 pixels gives 0.25 / 400 = 0.000625. An empty viewport gets no shift
                // instead of a division by zero.
                const float ox = pixels.width > 0.0f ? dx / (pixels.width * 0.5f) : 0.0f;
                const float oy = pixels.height > 0.0f ? dy / (pixels.height * 0.5f) : 0.0f;
                // Both branches move the picture by -ox and -oy. An orthographic w is 1, so the
                // translation column does it directly; a perspective w is -z, so a term added to
                // the z column changes sign in the divide.
                if (camera->GetOrthographic())
                {
                    projection.Get(0, 3) -= ox;
                    projection.Get(1, 3) -= oy;
                }
                else
                {
                    projection.Get(0, 2) += ox;
                    projection.Get(1, 2) += oy;
                }
                camera->SetProjectionMatrix(projection);
            }
    }

private:
    struct CameraView
    {
        int id;
        Rectf viewport;
        bool implicitProjection;
        Matrix4x4f projection;
    };
    struct TextureBias
    {
        int id;
        float bias;
    };

    static void RestoreProjection(Camera& camera, const CameraView& view)
    {
        if (view.implicitProjection)
            camera.ResetProjectionMatrix();
        else
            camera.SetProjectionMatrix(view.projection);
    }

    std::vector<CameraView> m_Cameras;
    std::vector<TextureBias> m_Textures;
    int m_AnisoMin = 1;
    int m_AnisoMax = 16;
};

// The frame rendered again in factor x factor tiles, each camera's projection
// jittered by a fraction of a pixel per tile; tile pixel (c, r) of tile
// (i, m) lands at (c * factor + i, r * factor + m), so the image is the frame
// rendered at factor times the size. Null when a read fails.
std::unique_ptr<ImageBuffer> CaptureTiles(int x, int y, int width, int height, int factor)
{
    auto large = std::make_unique<ImageBuffer>(width * factor, height * factor, kTexFormatRGBA32);
    std::vector<uint8_t> tile(size_t(width) * height * 4);
    // Must live through the whole loop; its destructor restores cameras and textures on success
    // and on failure alike.
    const TiledCaptureState state(factor);
    GfxDevice& device = GetGfxDevice();
    bool captured = true;
    // Factor 2 makes four passes, with shifts of -0.25 and 0.25 of a pixel on each axis.
    for (int m = 0; m < factor && captured; ++m)
        for (int i = 0; i < factor && captured; ++i)
        {
            // Tile pixel c then samples at c + (i + 0.5) / factor, the centre of large
            // pixel c * factor + i.
            state.Jitter((float(i) + 0.5f) / float(factor) - 0.5f,
                         (float(m) + 0.5f) / float(factor) - 0.5f);
            if (s_BeforeTileRender != nullptr)
                s_BeforeTileRender();
            RunFrameStep(FrameStep::RenderCameras);
            // As a frame draws: cameras, overlay canvases, then the immediate-mode GUI.
            RunFrameStep(FrameStep::CanvasRenderOverlays);
            RunFrameStep(FrameStep::ImmediateModeGUIRepaint);
            if (s_BeforeTileRead != nullptr)
                s_BeforeTileRead();
            // A failed read ends both loops after this pass. What is still copied from the tile
            // does not matter, as the large image is then dropped.
            captured = device.CaptureScreenshot(x, y, width, height, tile.data());
            uint8_t* out = large->GetImageData();
            const size_t largeRow = size_t(width) * factor * 4;
            // With width 100 and factor 2, a large row is 800 bytes. Pixel (3, 5) of tile (1, 0)
            // lands at (7, 10), byte 10 * 800 + 7 * 4 = 8028.
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c)
                    std::memcpy(out + size_t(r * factor + m) * largeRow +
                                    size_t(c * factor + i) * 4,
                                &tile[(size_t(r) * width + c) * 4], 4);
        }
    if (!captured)
        large.reset();
    return large;
}
}  // namespace

void RequestScreenshot(const char* path, int sizeFactor)
{
    // The path doubles as the pending flag: non-null means a screenshot is wanted.
    s_PendingPath = std::make_unique<EngineString>(path);
    s_PendingFactor = sizeFactor;
}

void SetScreenshotFailureHandler(void (*onFailure)(const char* path, int error))
{
    // The writer thread reads this without a lock, so set it while no write is running.
    s_OnFailure = onFailure;
}

void SetScreenshotTileHooks(void (*beforeRender)(), void (*beforeRead)())
{
    s_BeforeTileRender = beforeRender;
    s_BeforeTileRead = beforeRead;
}

bool IsScreenshotRequested()
{
    return s_PendingPath != nullptr;
}

void TakePendingScreenshot()
{
    if (s_PendingPath == nullptr)
        return;
    const Rectf& window = GetRenderRegistry().GetWindowRect();
    const int x = int(window.x), y = int(window.y);
    const int width = int(window.width), height = int(window.height);
    std::unique_ptr<ImageBuffer> image;
    // An empty window leaves the image null and ends in the failure branch.
    if (width > 0 && height > 0)
    {
        if (s_PendingFactor >= 2)
            image = CaptureTiles(x, y, width, height, s_PendingFactor);
        else
        {
            image = std::make_unique<ImageBuffer>(width, height, kTexFormatRGBA32);
            if (!GetGfxDevice().CaptureScreenshot(x, y, width, height, image->GetImageData()))
                image.reset();
        }
    }
    if (image != nullptr)
    {
        auto* job = new TakeScreenshotJob{*s_PendingPath, std::move(image)};
        // The thread object is reused, so the previous write has to be joined before Run is called
        // again. From Run on, the job belongs to the writer.
        WaitForScreenshotWriter();
        s_Writer.SetName("Screenshot");
        s_Writer.Run(&TakeScreenshotJob::Run, job);
    }
    else
    {
        // A failed capture is only logged; the failure handler is called for failed saves.
        ErrorString("Failed to capture screen shot");
    }
    // Cleared after a failure too, so the capture is not tried again on the next call.
    s_PendingPath.reset();
    s_PendingFactor = 1;
}

void WaitForScreenshotWriter()
{
    // Joins a finished writer too.
    s_Writer.WaitForExit(false);
}
