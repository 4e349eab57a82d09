// Canvases drawn on the OpenGL ES device, 2.0 and 3.0, over a 640 x 960
// offscreen screen: coloured and textured quads of an overlay canvas, the same
// canvas drawn by an orthographic camera, and overlay canvases in sorting
// order. One test per process, as ctest runs them: the mesh formats keep the
// vertex declarations of the device that made them.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "ScriptInterface/UI/Tests/CanvasTestSupport.h"

namespace
{
// Draws canvases into an offscreen display and compares the pixels read back with exact colours.
// The fixture swaps in its own GLES device, shader assets, window size and two textures before
// each test, and takes them down in reverse dependency order afterwards. Each test builds canvases
// from screen-placed quads, fits them to the screen, begins a frame, renders and reads the pixels.
// The overlay and camera tests share one scene and one set of expectations, so the two drawing
// paths must agree.
constexpr int kWidth = 640;
constexpr int kHeight = 960;
using Pixel = std::array<int, 4>;

// Instantiated with the rendering API: OpenGL ES 2.0 or 3.0.
class CanvasGLES : public CanvasFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        const char* reason = nullptr;
        // A skip here leaves m_Device null, which is how TearDown knows that there is nothing to
        // undo.
        if (!PrepareHeadlessGL(&reason))
            GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
        ASSERT_TRUE(CreateHeadlessMainGLESContext(GetParam() == kRenderingAPIOpenGLES2
                                                      ? kEAGLRenderingAPIOpenGLES2
                                                      : kEAGLRenderingAPIOpenGLES3));
        // The API is selected before the device is created, and the renderer check below confirms
        // that the device followed it. TearDown sets the selection back to ES 3.0.
        SetTavixSelectedRenderingAPI(GetParam());
        m_Device = CreateGfxDeviceGLES(kGLContextLevelESHighest);
        ASSERT_NE(m_Device, nullptr);
        ASSERT_EQ(m_Device->GetRenderer(), GetParam() == kRenderingAPIOpenGLES2
                                               ? kGfxRendererOpenGLES20
                                               : kGfxRendererOpenGLES3x);
        ASSERT_TRUE(m_Device->CreateOffscreenDisplay(kWidth, kHeight));
        // The current device is remembered before it is replaced, so that TearDown can put it
        // back.
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(m_Device);
        m_Scope = new ShaderAssetScope(BuiltinShaderText("Internal-ErrorShader.shader").c_str());
        m_Scope->Add(BuiltinShaderText("UI-Default.shader"));
        // An existing screen manager is reused; m_MadeScreen makes TearDown release only one that
        // was made here.
        if (GetScreenManagerPtr() == nullptr)
        {
            CreateScreenManager();
            m_MadeScreen = true;
        }
        GetScreenManager().SetScreenSize(float(kWidth), float(kHeight));
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, float(kWidth), float(kHeight)));
        m_White = NewTexture(1,
                             [](int, int) {
                                 return std::array<uint8_t, 4>{255, 255, 255, 255};
                             });
        // Every texel has its own colour, so a flipped or transposed texture would fail: texel (3,
        // 1) is (180, 60, 200, 255). The largest product, 60 * 3 = 180, still fits a byte.
        m_Checker = NewTexture(
            4,
            [](int x, int y) {
                return std::array<uint8_t, 4>{uint8_t(60 * x), uint8_t(60 * y), 200, 255};
            });
    }
    void TearDown() override
    {
        if (m_Device == nullptr)
            return;
        GetRendererScene().ClearIntermediateRenderers();
        // Roots go from last to first, and before the textures in m_Objects that their renderers
        // use.
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            DestroyObjectImmediate(*it);
        m_Roots.clear();
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        if (Material* material = GetDefaultCanvasMaterial())
            DestroySingleObject(material);
        Material::ForgetSharedMaterials();
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
        if (m_MadeScreen)
            ReleaseScreenManager();
        delete m_Scope;
        // The previous device becomes current before this one is deleted, so the global pointer is
        // not left on a dead device. The GL context goes after the device, since releasing GL
        // objects needs a context.
        if (m_Previous != nullptr)
            SetGfxDevice(m_Previous);
        TAVIX_DELETE(m_Device, kMemGfxDevice);
        DestroyMainGLESContext();
        SetTavixSelectedRenderingAPI(kRenderingAPIOpenGLES3);
    }

    template <class Texel>
    int NewTexture(int size, Texel texel)
    {
        auto* texture = static_cast<Texture2D*>(
            CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
        // Registered before the expectations below, so that TearDown destroys the texture even
        // when one of them fails.
        m_Objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, 0));
        texture->SetFilterMode(0);
        ImageReference image;
        EXPECT_TRUE(texture->GetWriteImageReference(image, 0, 0));
        // Rows are addressed through GetRowPtr, so the copy does not assume that they are packed.
        // The array returned by texel lives until the end of the statement, long enough for
        // memcpy.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                std::memcpy(image.GetRowPtr(y) + x * 4, texel(x, y).data(), 4);
        texture->UploadTexture(false);
        return texture->GetInstanceID();
    }

    // A quad over screen pixels [x, x + w) x [y, y + h) of a canvas that
    // fills the screen at scale 1 (its origin is the screen's centre).
    CanvasRenderer& Quad(Canvas& canvas, int x, int y, int w, int h, ColorRGBA32 color, int texture)
    {
        GameObject& gameObject = NewObject("Quad", &Owner(canvas), {"CanvasRenderer"});
        CanvasRenderer& renderer = Get<CanvasRenderer>(gameObject);
        // Shifts from a corner origin to the centre origin: screen (100, 100) becomes canvas (100
        // - 320, 100 - 480) = (-220, -380).
        const std::vector<UIVertex> quad =
            QuadVertices(float(x - kWidth / 2), float(y - kHeight / 2), float(w), float(h), color);
        renderer.SetVertices(quad.data(), 4);
        renderer.SetMaterial(GetDefaultCanvasMaterial()->GetInstanceID(), texture);
        return renderer;
    }
    // Red and green overlapping, the green later; the checker texture apart.
    void FillCanvas(Canvas& canvas)
    {
        // Red covers pixels 100 to 299 on both axes and green 200 to 399, so they share 200 to
        // 299. The 80 pixel checker quad gives each of its 4 x 4 texels a block of 20 x 20 pixels.
        Quad(canvas, 100, 100, 200, 200, ColorRGBA32(255, 0, 0, 255), m_White);
        Quad(canvas, 200, 200, 200, 200, ColorRGBA32(0, 255, 0, 255), m_White);
        Quad(canvas, 440, 600, 80, 80, ColorRGBA32(255, 255, 255, 255), m_Checker);
    }
    void BeginFrame()
    {
        m_Device->BeginFrame();
        // Opaque black makes every uncovered pixel read as (0, 0, 0, 255), the black that the
        // expectations use.
        m_Device->Clear(kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    }
    std::vector<uint32_t> ReadScreen()
    {
        std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, 0);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kWidth, kHeight,
                                                reinterpret_cast<uint8_t*>(pixels.data())));
        return pixels;
    }
    // Copies the bytes in memory order, so the channels come out as R, G, B, A whatever the byte
    // order of the machine. Row 0 is the row that Quad calls y = 0, so no flip is needed.
    static Pixel At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &pixels[size_t(y) * kWidth + x], 4);
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    // Exact inside each quad, within 2 on its edge pixels.
    void ExpectFilledCanvas(const std::vector<uint32_t>& pixels)
    {
        const Pixel black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
        EXPECT_EQ(At(pixels, 50, 50), black);
        EXPECT_EQ(At(pixels, 150, 150), red);
        EXPECT_EQ(At(pixels, 250, 250), green);  // the later quad is on top
        EXPECT_EQ(At(pixels, 350, 350), green);
        EXPECT_EQ(At(pixels, 450, 450), black);
        // Samples near the middle of each texel's block: texel (3, 1) is read at pixel (510, 630)
        // and must be (180, 60, 200, 255).
        for (int ty = 0; ty < 4; ++ty)
            for (int tx = 0; tx < 4; ++tx)
                EXPECT_EQ(At(pixels, 440 + 20 * tx + 10, 600 + 20 * ty + 10),
                          (Pixel{60 * tx, 60 * ty, 200, 255}))
                    << tx << ", " << ty;
        // These are the outermost covered pixels: column 100 starts red and 299 ends it, while
        // column 399 and row 399 end green.
        for (const auto& [x, y, expected] :
             {std::tuple{100, 150, red}, std::tuple{299, 150, red}, std::tuple{399, 300, green},
              std::tuple{250, 399, green}})
            for (int c = 0; c < 4; ++c)
                EXPECT_LE(std::abs(At(pixels, x, y)[c] - expected[c]), 2) << x << ", " << y;
        // One pixel beyond the edges must still be background, which catches a quad that is
        // shifted or too wide.
        EXPECT_EQ(At(pixels, 99, 150), black);
        EXPECT_EQ(At(pixels, 400, 300), black);
    }

    GfxDeviceGLES* m_Device = nullptr;
    GfxDevice* m_Previous = nullptr;
    ShaderAssetScope* m_Scope = nullptr;
    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlasts the
    // device.
    GraphicsCapsScope m_Caps;
    std::vector<Object*> m_Objects;
    Rectf m_SavedWindow;
    bool m_MadeScreen = false;
    // The textures are kept as instance IDs, the form in which Quad hands them to SetMaterial.
    int m_White = 0;
    int m_Checker = 0;
};

TEST_P(CanvasGLES, OverlayCanvasDrawsItsQuadsOverTheFrame)
{
    Canvas& canvas = NewCanvas("Canvas", nullptr, kCanvasScreenSpaceOverlay);
    FillCanvas(canvas);
    // Quad's coordinates hold only once the canvas fills the screen at scale 1, so fitting comes
    // before rendering.
    FitCanvasesToScreen();
    BeginFrame();
    RenderOverlayCanvases();
    ExpectFilledCanvas(ReadScreen());
}

TEST_P(CanvasGLES, CameraCanvasGivesTheSamePixels)
{
    CreateJobQueue(2);
    // The time manager in the context is swapped for the length of the test and put back before
    // the temporary one is destroyed, so the slot never points at a dead object.
    Object* previousTime = GetManagerPtrFromContext(kTimeManagerSlot);
    auto* time = NewObjectOfClass<TimeManager>();
    SetManagerInContext(kTimeManagerSlot, time);
    {
        GameObject& cameraObject = NewObject("Camera", nullptr, {"Camera"});
        Camera& camera = Get<Camera>(cameraObject);
        camera.SetOrthographic(true);
        // A half height of 480 shows 960 world units over 960 pixels, one unit a pixel, which is
        // what lets the overlay expectations apply unchanged.
        camera.SetOrthographicSize(kHeight / 2.0f);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
        // The camera sits off the origin, so the pixels match only if the canvas is placed
        // relative to it.
        cameraObject.GetTransform()->SetPosition(Vector3f(3.0f, -2.0f, -50.0f));
        Canvas& canvas = NewCanvas("Canvas", nullptr, kCanvasScreenSpaceCamera);
        canvas.SetCamera(&camera);
        canvas.SetPlaneDistance(10.0f);
        FillCanvas(canvas);

        // The canvases are sized, then placed in front of their camera, then submitted for the
        // camera step to draw.
        FitCanvasesToScreen();
        PlaceCameraCanvases();
        SubmitCameraSpaceCanvases();
        ASSERT_NE(GetFrameStep(FrameStep::RenderCameras), nullptr);
        // The device's own BeginFrame is enough here, because the camera clears to the same opaque
        // black itself.
        m_Device->BeginFrame();
        GetFrameStep(FrameStep::RenderCameras)();
        ExpectFilledCanvas(ReadScreen());
    }
    SetManagerInContext(kTimeManagerSlot, previousTime);
    DestroySingleObject(time);
    DestroyJobQueue();
}

TEST_P(CanvasGLES, OverlayCanvasesDrawInSortingOrder)
{
    // The canvas with the higher order is created first, so drawing in creation order would put
    // blue on top and fail.
    Canvas& later = NewCanvas("Five", nullptr, kCanvasScreenSpaceOverlay);
    later.SetEnabled(false);
    later.SetSortingOrder(5);
    later.SetEnabled(true);
    Canvas& earlier = NewCanvas("MinusOne", nullptr, kCanvasScreenSpaceOverlay);
    earlier.SetEnabled(false);
    earlier.SetSortingOrder(-1);
    earlier.SetEnabled(true);
    Quad(later, 100, 100, 100, 100, ColorRGBA32(255, 255, 0, 255), m_White);
    Quad(earlier, 150, 150, 100, 100, ColorRGBA32(0, 0, 255, 255), m_White);
    FitCanvasesToScreen();
    BeginFrame();
    RenderOverlayCanvases();
    const std::vector<uint32_t> pixels = ReadScreen();
    // Yellow covers 100 to 199 and blue 150 to 249. Pixel 175 lies in both and must show order 5;
    // pixel 225 lies only in blue and proves that the lower canvas was drawn too.
    EXPECT_EQ(At(pixels, 175, 175), (Pixel{255, 255, 0, 255}));
    EXPECT_EQ(At(pixels, 225, 225), (Pixel{0, 0, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(APIs, CanvasGLES,
                         ::testing::Values(kRenderingAPIOpenGLES2, kRenderingAPIOpenGLES3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == kRenderingAPIOpenGLES2 ? "ES2" : "ES3"; });
}  // namespace
