// Video textures: buffer and device sizes, the edge copy, size overflows, the
// player loop's update, pause and stop of every video texture; camera
// textures over front-end calls of the test's own: the device list, capture,
// frames and the image buffer, and buffers freed once whoever made them.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Allocator/BaseAllocator.h"
#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/ObjectModel/IAudio.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Keeps a copy of the pixels of each partial upload, so that a test can still compare them after
// the texture has changed its image buffer.
class VideoTestDevice : public TextureTestDevice
{
public:
    // One recorded call, with the arguments the tests compare. The mip level and colour space are
    // left out and only go on to the base class.
    struct SubUpload
    {
        TextureID texture;
        RectInt region;
        int format;
        std::vector<uint32_t> pixels;
    };
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int mipLevel,
                                const RectInt& region, int format, int colorSpace) override
    {
        // Reads the data as 32-bit pixels packed without gaps between rows, so the copy is right
        // only for four-byte formats whose row length equals region.width. A 4 x 4 region copies
        // 16 values.
        const auto* pixels = reinterpret_cast<const uint32_t*>(data);
        subUploads.push_back(
            {texture, region, format,
             std::vector<uint32_t>(pixels, pixels + size_t(region.width) * region.height)});
        TextureTestDevice::UploadTextureSubData2D(texture, data, mipLevel, region, format,
                                                  colorSpace);
    }
    std::vector<SubUpload> subUploads;
};

// A fake front end: cameras by name, one capture at a time, frames of the
// size set here whose pixel (x, y) from the top reads y * 100 + x.
struct FakeCameras
{
    // The position in this list is the index that startCapture receives.
    std::vector<std::string> names;
    // When true, startCapture still logs the request but returns null, as a front end does that
    // cannot open the camera.
    bool refuse = false;
    int width = 4, height = 3;
    // Counts of calls, not of cameras: playing again after a pause adds another to started.
    int started = 0, paused = 0, released = 0;
    WebCamCaptureRecord* record = nullptr;
    std::vector<std::string> opened;  // "index WxH@fps"
};
// The lambdas in FakeCalls capture nothing, so they reach the running test's cameras through this
// pointer. It is set in SetUp and null between tests.
FakeCameras* s_Cameras = nullptr;
// Only the address is used, as a non-null capture handle. Every capture shares it, so the fake
// cannot tell two textures apart by their controller.
int s_Controller = 0;

// Builds the table from a zeroed struct, so an entry not filled in here stays null, which
// WebCamTexture treats as a call that is not there.
WebCamFrontEndCalls FakeCalls()
{
    WebCamFrontEndCalls calls = {};
    calls.enumerateDevices = [](void* context, void (*report)(void*, const char*, int))
    {
        // The context must go back unchanged, because it is the device list that the callback
        // appends to. The 0 reports each camera as not front-facing.
        for (const std::string& name : s_Cameras->names)
            report(context, name.c_str(), 0);
    };
    calls.startCapture = [](int index, int width, int height, int fps,
                            WebCamCaptureRecord* record) -> void*
    {
        // Logged before the refusal check, so a refused attempt shows in opened as well.
        s_Cameras->opened.push_back(std::to_string(index) + " " + std::to_string(width) + "x" +
                                    std::to_string(height) + "@" + std::to_string(fps));
        if (s_Cameras->refuse)
            return nullptr;
        s_Cameras->record = record;
        return &s_Controller;
    };
    calls.start = [](void*) { ++s_Cameras->started; };
    calls.pause = [](void*) { ++s_Cameras->paused; };
    calls.stopAndRelease = [](void*) { ++s_Cameras->released; };
    calls.extents = [](void*, int* width, int* height)
    {
        *width = s_Cameras->width;
        *height = s_Cameras->height;
    };
    calls.readToMemory = [](void*, void* destination, int width, int height)
    {
        auto* to = static_cast<uint32_t*>(destination);
        // With a height of 3, row 0 in memory takes y = 2 from the top and reads 200, 201 and so
        // on, while the last row takes y = 0 and reads 0, 1 and so on.
        for (int row = 0; row < height; ++row)  // bottom-up
            for (int x = 0; x < width; ++x)
                to[row * width + x] = uint32_t((height - 1 - row) * 100 + x);
    };
    // 90 here and true below differ from the fallbacks 0 and false, so a test can tell that a
    // value came from the front end.
    calls.rotationDegrees = [](void*) { return 90; };
    calls.isVerticallyMirrored = [](void*) { return true; };
    return calls;
}

// Swaps in the recording device and the fake front end for each test, and puts the previous
// front-end table back afterwards.
class VideoTextureTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // Done after the base set-up so that m_Video is the device in place when the test body
        // runs.
        SetGfxDevice(&m_Video);
        m_SavedCalls = g_WebCamFrontEndCalls.EntriesForTests();
        s_Cameras = &cameras;
        g_WebCamFrontEndCalls.EntriesForTests() = FakeCalls();
    }
    // The fake entries go first and s_Cameras is cleared second. With the fakes still in the
    // table, closing a capture after that would count through a null pointer.
    void TearDown() override
    {
        g_WebCamFrontEndCalls.EntriesForTests() = m_SavedCalls;
        s_Cameras = nullptr;
        TextureTest::TearDown();
    }
    // Makes a camera that asks for 640x480 at 29.9 frames a second. The fake ignores the request
    // and delivers its own 4 x 3 frames, and the fraction shows how the rate is turned into an
    // integer. An empty device name picks the first camera.
    WebCamTexture& NewCamera(const char* device = "")
    {
        WebCamTexture& camera = NewTexture<WebCamTexture>();
        camera.SetDevice(device);
        camera.SetRequestedWidth(640);
        camera.SetRequestedHeight(480);
        camera.SetRequestedFPS(29.9f);
        return camera;
    }

    VideoTestDevice m_Video;
    FakeCameras cameras;

private:
    WebCamFrontEndCalls m_SavedCalls = {};
};

// Without non-power-of-two support each side is padded up to a power of two, and the buffer gets
// one spare column or row where the padding leaves room: 320 pads to 512 with a buffer of 321,
// while 512 needs no padding and stays 512. The UV scale is video size over padded size, so 320 /
// 512 = 0.625 and 240 / 256 = 0.9375. With support, all three sizes are equal and the scale is 1.
TEST_F(VideoTextureTest, SizesFollowTheDevicesNonPowerOfTwoSupport)
{
    struct Case
    {
        int npot, width, height;
        int paddedWidth, paddedHeight, bufferWidth, bufferHeight;
        float uvX, uvY;
    };
    const Case cases[] = {
        {0, 320, 240, 512, 256, 321, 241, 0.625f, 0.9375f},
        {2, 320, 240, 320, 240, 320, 240, 1.0f, 1.0f},
        {0, 512, 100, 512, 128, 512, 101, 1.0f, 100.0f / 128.0f},
        {0, 1, 1, 1, 1, 1, 1, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " npot " << c.npot);
        SetCaps(c.npot, 4096, false);
        // Clears what the previous case recorded, so that index 0 below is this case's upload.
        m_Video.Clear();
        WebCamTexture& texture = NewTexture<WebCamTexture>();
        texture.InitVideoMemory(c.width, c.height);
        EXPECT_EQ(texture.GetPaddedWidth(), c.paddedWidth);
        EXPECT_EQ(texture.GetPaddedHeight(), c.paddedHeight);
        EXPECT_EQ(texture.GetBufferWidth(), c.bufferWidth);
        EXPECT_EQ(texture.GetBufferHeight(), c.bufferHeight);
        EXPECT_FLOAT_EQ(texture.GetUVScaleX(), c.uvX);
        EXPECT_FLOAT_EQ(texture.GetUVScaleY(), c.uvY);
        // Four bytes for each padded pixel, so the first case takes 512 * 256 * 4 = 524288 bytes.
        // The smaller image buffer is not what is counted.
        EXPECT_EQ(texture.GetRuntimeMemorySize(), c.paddedWidth * c.paddedHeight * 4);
        EXPECT_TRUE(texture.IsUpdatedThisFrame());

        // One device texture at the padded size, opaque black, never a frame.
        ASSERT_EQ(m_Video.uploads.size(), 1u);
        const TextureTestDevice::Upload& upload = m_Video.uploads[0];
        EXPECT_EQ(upload.texture, texture.GetTextureID());
        EXPECT_EQ(upload.width, c.paddedWidth);
        EXPECT_EQ(upload.height, c.paddedHeight);
        EXPECT_EQ(upload.format, kTexFormatBGRA32);
        EXPECT_EQ(upload.flags, 3u);
        ASSERT_EQ(upload.bytes.size(), size_t(c.paddedWidth) * c.paddedHeight * 4);
        // The first byte of each pixel is 255 and the other three are 0. Read as a 32-bit value on
        // a little-endian machine that is 255, the value the image buffer is checked for below.
        for (size_t i = 0; i < upload.bytes.size(); ++i)
            ASSERT_EQ(upload.bytes[i], i % 4 == 0 ? 255 : 0) << i;
        EXPECT_TRUE(m_Video.subUploads.empty());
        EXPECT_EQ(Texture::FindByTextureID(texture.GetTextureID()), &texture);
        ASSERT_EQ(m_Video.params.size(), 1u);
        EXPECT_EQ(m_Video.params[0].settings.wrap, 1);
        EXPECT_FALSE(m_Video.params[0].settings.hasMips);

        // The image buffer has its own size, which can be smaller than the upload, so it is walked
        // by buffer width and height and not by the padded ones.
        const uint32_t* buffer = texture.GetImageBuffer();
        ASSERT_NE(buffer, nullptr);
        for (int i = 0; i < c.bufferWidth * c.bufferHeight; ++i)
            ASSERT_EQ(buffer[i], 255u) << i;
    }
}

// Measures the allocation through the allocator's byte count, since the row in front lies before
// the pointer that GetImageBuffer returns.
TEST_F(VideoTextureTest, TheBufferHasASpareRowInFront)
{
    SetCaps(0, 4096, false);
    WebCamTexture& texture = NewTexture<WebCamTexture>();
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(texture.GetMemoryLabel());
    // Taken once the texture exists, so that the difference holds only what InitVideoMemory
    // allocates.
    const size_t before = allocator->AllocatedBytes();
    texture.InitVideoMemory(320, 240);
    const size_t grown = allocator->AllocatedBytes() - before;
    const size_t expected = size_t(321) * 242 * 4;  // buffer width x (buffer height + 1)
    // 321 * 242 * 4 = 310728 bytes are needed. The upper bound leaves less than one more row of
    // 1284 bytes for the allocator's own overhead, so a second spare row would fail.
    EXPECT_GE(grown, expected);
    EXPECT_LT(grown, expected + 321 * 4);
    // The spare row is the allocation's own: writing it touches nothing else.
    std::memset(texture.GetImageBuffer() - 321, 0, 321 * 4);
    // The count returns to its starting value only if the block is freed from its real start, one
    // row before the image pointer.
    texture.ReleaseVideoMemory();
    EXPECT_EQ(texture.GetImageBuffer(), nullptr);
    EXPECT_EQ(allocator->AllocatedBytes(), before);
}

// Fills only the 3 x 3 video part of a 4 x 4 buffer and checks that the upload covers the whole
// buffer, spare column and row included.
TEST_F(VideoTextureTest, AFrameCopiesItsLastRowAndColumnIntoTheSpareOnes)
{
    SetCaps(0, 4096, false);
    WebCamTexture& texture = NewTexture<WebCamTexture>();
    texture.InitVideoMemory(3, 3);  // padded 4 x 4, buffer 4 x 4
    ASSERT_EQ(texture.GetBufferWidth(), 4);
    ASSERT_EQ(texture.GetBufferHeight(), 4);
    uint32_t* buffer = texture.GetImageBuffer();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            buffer[y * 4 + x] = uint32_t(y * 10 + x);
    texture.UploadFrame();
    ASSERT_EQ(m_Video.subUploads.size(), 1u);
    const VideoTestDevice::SubUpload& frame = m_Video.subUploads[0];
    EXPECT_EQ(frame.region, (RectInt{0, 0, 4, 4}));
    EXPECT_EQ(frame.format, kTexFormatBGRA32);
    // Each row repeats its third pixel in the spare column, and the spare row repeats the third
    // row. The corner therefore reads 22, the video's last pixel.
    const std::vector<uint32_t> expected = {0,  1,  2,  2,   //
                                            10, 11, 12, 12,  //
                                            20, 21, 22, 22,  //
                                            20, 21, 22, 22};
    EXPECT_EQ(frame.pixels, expected);
}

// A size that cannot be computed must leave the texture with no buffer and send nothing to the
// device.
TEST_F(VideoTextureTest, AnOverflowingSizeAllocatesNothing)
{
    struct Case
    {
        int width, height;
        const char* message;
    };
    // INT_MAX rows overflow when the spare row is added. 65536 * 65536 is 2^32, too large for the
    // product. A negative width is reported as an overflowing multiplication as well.
    const Case cases[] = {
        {1, INT_MAX, "integer overflow in addition"},
        {65536, 65536, "integer overflow in multiplication"},
        {-4, 4, "integer overflow in multiplication"},
    };
    // Non-power-of-two support keeps the buffer at the video's size, so these numbers reach the
    // overflow checks without padding.
    SetCaps(2, 4096, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        m_Video.Clear();
        WebCamTexture& texture = NewTexture<WebCamTexture>();
        TestLog::ExpectError(c.message);
        texture.InitVideoMemory(c.width, c.height);
        EXPECT_EQ(texture.GetImageBuffer(), nullptr);
        EXPECT_TRUE(m_Video.uploads.empty());
    }
}

TEST_F(VideoTextureTest, ThePlayerLoopUpdatesPausesAndStopsEveryVideoTexture)
{
    // The test goes through the real audio interface and the player loop's registered step, and
    // both are looked up only after the modules are up.
    InitializeEngineModules();
    // Cleans up in a destructor because a failing ASSERT returns from the test body early, which
    // would skip a plain call at the end.
    struct Modules
    {
        ~Modules() { CleanupEngineModules(); }
    } modules;
    IAudio* audio = GetIAudio();
    ASSERT_NE(audio, nullptr);
    const FrameStepCall frame = GetFrameStep(FrameStep::VideoTexturesUpdate);
    ASSERT_NE(frame, nullptr);
    cameras.names = {"Back"};
    WebCamTexture& a = NewCamera();
    WebCamTexture& b = NewCamera();
    a.Play();
    b.Play();
    // One start for each texture, although both open the same camera.
    EXPECT_EQ(cameras.started, 2);
    ASSERT_NE(a.GetCaptureRecord(), nullptr);

    // A frame between two frames: attached at once, bound by the next update,
    // marked updated for that frame only.
    m_Video.ClearCalls();
    // The record is handed out as const, but OnFrameReady writes to it as the front end would,
    // hence the cast.
    WebCamTexture::OnFrameReady(77, const_cast<WebCamCaptureRecord*>(a.GetCaptureRecord()));
    EXPECT_EQ(m_Video.GetCalls("RegisterNativeTexture"),
              RecordingGfxDevice::CallList{
                  FormatString("RegisterNativeTexture(%u, 77)", unsigned(a.GetTextureID()))});
    // Attaching the native texture does not mark the texture as updated. Only the update step does
    // that.
    EXPECT_FALSE(a.IsUpdatedThisFrame());
    frame();
    EXPECT_TRUE(a.IsUpdatedThisFrame());
    EXPECT_FALSE(b.IsUpdatedThisFrame());
    EXPECT_EQ(a.GetVideoWidth(), 4);
    EXPECT_EQ(a.GetVideoHeight(), 3);
    // Only one bind, since b received no frame and its update returns early.
    EXPECT_EQ(m_Video.GetCalls("SetTexture").size(), 1u);
    // A second update without a new frame clears the mark again.
    audio->UpdateVideoTextures();
    EXPECT_FALSE(a.IsUpdatedThisFrame());

    // A single scene load pauses them: frames no longer reach the texture.
    audio->PauseVideoTextures();
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
    EXPECT_EQ(cameras.paused, 2);
    // This frame arrives during the pause. The record keeps it as new, so it is not lost: the
    // first update after Play picks it up, as the checks below show.
    WebCamTexture::OnFrameReady(78, const_cast<WebCamCaptureRecord*>(a.GetCaptureRecord()));
    audio->UpdateVideoTextures();
    EXPECT_FALSE(a.IsUpdatedThisFrame());
    a.Play();
    audio->UpdateVideoTextures();
    EXPECT_TRUE(a.IsUpdatedThisFrame());

    // Unlike a pause, a stop releases both captures and drops their records, so a later Play has
    // to open the camera again.
    audio->StopVideoTextures();
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(cameras.released, 2);
    EXPECT_EQ(a.GetCaptureRecord(), nullptr);
    EXPECT_FALSE(a.IsCaptureStarted());
}

// The number is added to the name already extended, not to the reported one. The third "Back"
// first becomes "Back 1", finds that taken too, and ends as "Back 1 2".
TEST_F(VideoTextureTest, CamerasOfOneNameAreNumbered)
{
    cameras.names = {"Back", "Back", "Back", "Front"};
    std::vector<WebCamDevice> devices;
    WebCamTexture::EnumerateDevices(devices);
    std::vector<std::string> names;
    for (const WebCamDevice& device : devices)
        names.push_back(device.name.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Back 1", "Back 1 2", "Front"}));
    // Lookup uses the numbered names, so cameras that report the same name can still be told apart
    // by index.
    EXPECT_EQ(WebCamTexture::FindDevice("Back 1 2"), 2);
    EXPECT_EQ(WebCamTexture::FindDevice("Front"), 3);
}

// An empty name means the first camera and fails only when there is none. A name that is given
// must match exactly.
TEST_F(VideoTextureTest, FindingACameraThatIsNotThere)
{
    struct Case
    {
        std::vector<std::string> cameras;
        const char* name;
        int index;
        const char* error;  // null: none
    };
    const Case cases[] = {
        {{"Back"}, "", 0, nullptr},
        {{"Back"}, "Side", -1, "Cannot find webcam device Side."},
        {{},
         "",
         -1,
         "No available webcams are found. Either there is no webcam connected, or they are all "
         "in use by other applications (like Skype)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cameras.names = c.cameras;
        // The expected error has to be announced before the lookup that logs it.
        if (c.error != nullptr)
            TestLog::ExpectError(c.error);
        EXPECT_EQ(WebCamTexture::FindDevice(c.name), c.index);
    }
}

// Two ways to end up without a capture: the name is not found, so startCapture is never called, or
// the front end refuses. In both the texture still counts as playing.
TEST_F(VideoTextureTest, PlayWithoutACameraStaysPlayingWithNoCapture)
{
    cameras.names = {"Back"};
    WebCamTexture& missing = NewCamera("Side");
    TestLog::ExpectError("Cannot find webcam device Side.");
    missing.Play();
    EXPECT_TRUE(missing.IsPlaying());
    EXPECT_FALSE(missing.IsCaptureStarted());
    // An empty log proves that the lookup failed before the front end was asked to open anything.
    EXPECT_TRUE(cameras.opened.empty());

    cameras.refuse = true;
    WebCamTexture& refused = NewCamera("Back");
    refused.Play();
    // The requested 29.9 is cut to 29, not rounded to 30. The leading 0 is the camera's index.
    EXPECT_EQ(cameras.opened, std::vector<std::string>{"0 640x480@29"});
    EXPECT_FALSE(refused.IsCaptureStarted());
    EXPECT_EQ(cameras.started, 0);
    EXPECT_TRUE(refused.IsPlaying());
}

// With Metal selected a started capture's texture ID gets the Metal device's
// placeholder until its frames come; with OpenGL ES, or without a capture, none.
TEST_F(VideoTextureTest, OnMetalAStartedCaptureAttachesThePlaceholder)
{
    // Static because the replacement call captures nothing. It outlives the test, so it is cleared
    // before use.
    static std::vector<TextureID> s_Attached;
    s_Attached.clear();
    // exchange installs the recording call and returns the old one, which the end of the test puts
    // back.
    const auto saved =
        std::exchange(g_MetalPlaceholderCalls.EntriesForTests().attachPlaceholderTexture,
                      [](TextureID texture) { s_Attached.push_back(texture); });
    // The selected API is global state, so it is saved here and restored after the loop.
    const int savedAPI = TavixSelectedRenderingAPI();
    cameras.names = {"Back"};
    struct Case
    {
        const char* name;
        int api;
        bool refuse, attached;
    };
    const Case cases[] = {
        {"Metal", kRenderingAPIMetal, false, true},
        {"Metal, capture refused", kRenderingAPIMetal, true, false},
        {"OpenGL ES 3", kRenderingAPIOpenGLES3, false, false},
        {"OpenGL ES 2", kRenderingAPIOpenGLES2, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetTavixSelectedRenderingAPI(c.api);
        cameras.refuse = c.refuse;
        s_Attached.clear();
        WebCamTexture& camera = NewCamera("Back");
        camera.Play();
        EXPECT_EQ(s_Attached, c.attached ? std::vector<TextureID>{camera.GetTextureID()}
                                         : std::vector<TextureID>{});
        // Ends this case's capture while its API is still selected.
        camera.Stop();
    }
    SetTavixSelectedRenderingAPI(savedAPI);
    g_MetalPlaceholderCalls.EntriesForTests().attachPlaceholderTexture = saved;
}

// Before Play there is no capture record, so each getter logs an error and returns its fallback.
// Once the capture runs, the values come from the front end.
TEST_F(VideoTextureTest, RotationAndMirroringWaitForTheCapture)
{
    cameras.names = {"Back"};
    WebCamTexture& camera = NewCamera();
    TestLog::ExpectError(
        "Accesing WebCamTexture.videoRotationAngle before it is fully inited. Returning 0");
    EXPECT_EQ(camera.GetVideoRotationAngle(), 0);
    TestLog::ExpectError("Accesing WebCamTexture.videoVerticallyMirrored before it is fully "
                         "inited. Returning false");
    EXPECT_FALSE(camera.IsVideoVerticallyMirrored());
    camera.Play();
    EXPECT_EQ(camera.GetVideoRotationAngle(), 90);
    EXPECT_TRUE(camera.IsVideoVerticallyMirrored());
}

// GetImageBuffer works here without any update in between, because it asks the front end for the
// frame's size itself.
TEST_F(VideoTextureTest, TheImageBufferHoldsTheFrameBottomUpAndIsReadOncePerFrame)
{
    cameras.names = {"Back"};
    WebCamTexture& camera = NewCamera();
    camera.Play();
    auto* record = const_cast<WebCamCaptureRecord*>(camera.GetCaptureRecord());
    WebCamTexture::OnFrameReady(5, record);
    const uint32_t* pixels = camera.GetImageBuffer();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(camera.GetBufferWidth(), 4);
    EXPECT_EQ(camera.GetBufferHeight(), 3);
    EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + 12),
              (std::vector<uint32_t>{200, 201, 202, 203, 100, 101, 102, 103, 0, 1, 2, 3}));
    // While this flag is set, a further call returns the same buffer without reading the frame
    // again.
    EXPECT_TRUE(record->bufferCurrent);
    EXPECT_EQ(camera.GetImageBuffer(), pixels);

    // A larger frame makes a new buffer.
    cameras.width = 6;
    // The new frame clears the flag, and the changed width makes the next GetImageBuffer
    // reallocate. Pixel 5 then lies in the first memory row, the bottom one with y = 2, and reads
    // 205.
    WebCamTexture::OnFrameReady(6, record);
    EXPECT_FALSE(record->bufferCurrent);
    pixels = camera.GetImageBuffer();
    EXPECT_EQ(camera.GetBufferWidth(), 6);
    EXPECT_EQ(pixels[5], 205u);
}

// A buffer made with a spare row and one made without are both freed once:
// by Stop, then never again by the texture's destruction.
TEST_F(VideoTextureTest, StopFreesEitherBufferOnce)
{
    cameras.names = {"Back"};
    // The first pass lets GetImageBuffer allocate, without a spare row. The second allocates
    // through InitVideoMemory, with one, and leaves that buffer untouched until Stop.
    for (bool fromFrame : {true, false})
    {
        SCOPED_TRACE(fromFrame ? "the frame's buffer" : "the video memory");
        WebCamTexture& camera = NewCamera();
        BaseAllocator* allocator = GetMemoryManager().GetAllocator(camera.GetMemoryLabel());
        const size_t before = allocator->AllocatedBytes();
        if (!fromFrame)
            camera.InitVideoMemory(320, 240);
        camera.Play();
        WebCamTexture::OnFrameReady(9, const_cast<WebCamCaptureRecord*>(camera.GetCaptureRecord()));
        if (fromFrame)
        {
            ASSERT_NE(camera.GetImageBuffer(), nullptr);
        }
        camera.Stop();
        EXPECT_EQ(camera.GetImageBuffer(), nullptr);
        EXPECT_EQ(allocator->AllocatedBytes(), before);
        // The capture is already closed, so this second Stop has no buffer left to free.
        camera.Stop();
        Forget(camera);
        // Destroyed inside the loop, so that the destructor runs on a texture whose buffer is
        // already gone.
        DestroySingleObject(&camera);
    }
}
}  // namespace
