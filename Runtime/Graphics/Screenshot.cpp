#include "Runtime/Graphics/Screenshot.h"

#include <memory>

#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/PngEncoder.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/Logging.h"

namespace
{
struct TakeScreenshotJob
{
    EngineString path;
    std::unique_ptr<ImageBuffer> image;

    // The writer thread's entry: owns and frees the job.
    static void* Run(void* userData);
};

std::unique_ptr<EngineString> s_PendingPath;
Thread s_Writer;

void* TakeScreenshotJob::Run(void* userData)
{
    std::unique_ptr<TakeScreenshotJob> job(static_cast<TakeScreenshotJob*>(userData));
    ImageBuffer& image = *job->image;
    image.ConvertFrom(image, image.GetWidth(), image.GetHeight(), kTexFormatRGB24, kBlitModeCopy);
    if (!SaveImageToPNGFile(image, job->path.c_str()))
        ErrorString("Failed to store screen shot");
    return nullptr;
}
}  // namespace

void RequestScreenshot(const char* path)
{
    s_PendingPath = std::make_unique<EngineString>(path);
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
    auto image = std::make_unique<ImageBuffer>(width > 0 ? width : 0, height > 0 ? height : 0,
                                               kTexFormatRGBA32);
    const bool captured =
        width > 0 && height > 0 &&
        GetGfxDevice().CaptureScreenshot(x, y, width, height, image->GetImageData());
    if (captured)
    {
        auto* job = new TakeScreenshotJob{*s_PendingPath, std::move(image)};
        WaitForScreenshotWriter();
        s_Writer.SetName("Screenshot");
        s_Writer.Run(&TakeScreenshotJob::Run, job);
    }
    else
    {
        ErrorString("Failed to capture screen shot");
    }
    s_PendingPath.reset();
}

void WaitForScreenshotWriter()
{
    // Joins a finished writer too.
    s_Writer.WaitForExit(false);
}
