// Cameras rendered on request on a recording device: a stand-alone render
// puts back what it changed, and a render into a cube map draws the faces of
// its mask from the camera's position, refusing what it cannot fill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/RenderLoops/SavedRenderState.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Counts frames and keeps the view matrices set, and can report an invalid
// state.
class FrameDevice : public RecordingGfxDevice
{
public:
    // The previously current device is read in the initialiser, before the body installs this one,
    // and the destructor hands it back. Otherwise the global pointer would still name this object
    // after its end.
    FrameDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(this); }
    ~FrameDevice() override { SetGfxDevice(m_Previous); }

    // Both frame calls are counted and then forwarded, so the base class still tracks the frame
    // that the tests query with IsInsideFrame.
    void BeginFrame() override
    {
        ++framesBegun;
        RecordingGfxDevice::BeginFrame();
    }
    void EndFrame() override
    {
        ++framesEnded;
        RecordingGfxDevice::EndFrame();
    }
    bool IsValidState() override { return valid; }
    // The log keeps the matrices in call order, so a test can find a view that a later call has
    // replaced.
    void SetViewMatrix(const Matrix4x4f& matrix) override
    {
        views.push_back(matrix);
        RecordingGfxDevice::SetViewMatrix(matrix);
    }

    // A test sets this to false to make IsValidState fail for the renders that follow.
    bool valid = true;
    int framesBegun = 0;
    int framesEnded = 0;
    std::vector<Matrix4x4f> views;

private:
    GfxDevice* m_Previous;
};

// Compares element by element with an absolute tolerance of 1e-5, which absorbs rounding from
// multiplying a rotation by a translation.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::abs(a.m_Data[i] - b.m_Data[i]) > 1e-5f)
            return false;
    return true;
}

// The world-to-camera matrix of a cube face seen from the position: the
// face's rows, then the move to the position.
Matrix4x4f FaceView(const float rows[3][3], const Vector3f& position)
{
    // The translation acts on a point first, then the rotation. For face 0 and position (1, 2, 3),
    // the point (2, 2, 3) moves to (1, 0, 0) and the rows turn it into (0, 0, -1), straight ahead
    // of a camera looking down -z.
    Matrix4x4f rotation;
    rotation.SetIdentity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation.Get(r, c) = rows[r][c];
    Matrix4x4f translation;
    translation.SetTranslate(-position);
    rotation *= translation;
    return rotation;
}

// The index is the face number and also its bit in the mask. The third row is the negated view
// direction: (-1, 0, 0) for face 0 means it looks along +x, and the six entries run +x, -x, +y,
// -y, +z, -z.
const float kFaceRows[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// Owns the textures that its helpers create and a time manager of its own, which stands in the
// global slot while a test runs.
class CameraStandaloneRenderTest : public CameraScene
{
protected:
    CameraStandaloneRenderTest()
    {
        // The old manager must be read before the slot is overwritten, since the destructor puts
        // it back.
        m_PreviousTime = GetManagerPtrFromContext(kTimeManagerSlot);
        m_Time = NewObjectOfClass<TimeManager>();
        SetManagerInContext(kTimeManagerSlot, m_Time);
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 64.0f, 32.0f));
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRenderToTexture = caps.supportsRenderToCubemap = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
    }
    ~CameraStandaloneRenderTest() override
    {
        // A test may leave its own camera current and its own texture active, so both globals are
        // cleared before the objects behind them are destroyed.
        GetRenderRegistry().SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr);
        // The cubemap renders' temporary textures, while their device is current.
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->DestroyAllTextures();
        // Destroys in reverse order of creation, while the device member still exists.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        // The slot gets its old manager back before m_Time is destroyed, so it does not point to a
        // dead object in between.
        SetManagerInContext(kTimeManagerSlot, m_PreviousTime);
        DestroySingleObject(m_Time);
    }

    // The cube map is recorded in m_Objects before InitTexture runs, so it is cleaned up even if
    // the expectation fails. The returned reference stays valid until the fixture ends.
    Cubemap& NewCubemap(int format, bool readable = true)
    {
        auto* cube = NewObjectOfClass<Cubemap>();
        m_Objects.push_back(cube);
        EXPECT_TRUE(cube->InitTexture(8, 8, format, 0));
        cube->SetIsReadable(readable);
        return *cube;
    }
    // Sets just the description. A size of 0 is accepted here, and one test uses it to make a
    // render fail later.
    RenderTexture& NewRenderTexture(int dimension, int size)
    {
        auto* texture = NewObjectOfClass<RenderTexture>();
        m_Objects.push_back(texture);
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetDimension(dimension);
        return *texture;
    }

    // The faces whose view matrices the device was given, in order (a face
    // once however often its render sets it).
    std::vector<int> FacesDrawn(const Vector3f& position) const
    {
        // A view matching no face is skipped, and a repeat is dropped only directly after the same
        // face. Views of faces 2, 2, 5 give {2, 5}, but 2, 5, 2 gives {2, 5, 2}, so a wrong order
        // or a second visit still shows.
        std::vector<int> faces;
        for (const Matrix4x4f& view : device.views)
            for (int face = 0; face < 6; ++face)
                if (SameMatrix(view, FaceView(kFaceRows[face], position)) &&
                    (faces.empty() || faces.back() != face))
                    faces.push_back(face);
        return faces;
    }

    // Declared first among the members, so it is installed before the others are built and removed
    // after they are gone.
    FrameDevice device;
    GraphicsCapsScope m_Caps;
    std::vector<Object*> m_Objects;
    TimeManager* m_Time = nullptr;
    Object* m_PreviousTime = nullptr;
};
}  // namespace

TEST_F(CameraStandaloneRenderTest, ACubemapGetsTheFacesOfItsMaskFromTheCameraPosition)
{
    // Three different non-zero coordinates, so a view with a missing or swapped translation
    // matches no face.
    const Vector3f position(1.0f, 2.0f, 3.0f);
    Camera& camera = NewCamera(position);
    // A cube face spans 90 degrees, so a field of view of 60 reveals whether the camera's own
    // value returns after the render.
    camera.SetFieldOfView(60.0f);
    const float aspect = camera.GetAspect();
    struct Case
    {
        int mask;
        std::vector<int> faces;
    };
    // Bit n selects face n: 0x3F sets bits 0 to 5, and 0x24 is 32 + 4, which sets bits 5 and 2.
    // Faces are expected in rising order.
    const Case cases[] = {{0x3F, {0, 1, 2, 3, 4, 5}}, {0x01, {0}}, {0x24, {2, 5}}};
    for (const Case& c : cases)
    {
        Cubemap& cube = NewCubemap(kTexFormatARGB32);
        // The device serves all three cases, so the log and the counters start afresh for each.
        device.views.clear();
        device.framesBegun = device.framesEnded = 0;
        EXPECT_TRUE(camera.RenderToCubemap(&cube, c.mask)) << c.mask;
        EXPECT_EQ(FacesDrawn(position), c.faces) << c.mask;
        // One frame encloses all the faces, whether the mask names one or six.
        EXPECT_EQ(device.framesBegun, 1);
        EXPECT_EQ(device.framesEnded, 1);
        EXPECT_FALSE(device.IsInsideFrame());
        // The camera is as it was.
        EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 60.0f);
        EXPECT_FLOAT_EQ(camera.GetAspect(), aspect);
        EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
        EXPECT_EQ(camera.GetTargetTexture(), nullptr);
        EXPECT_FALSE(device.GetUserBackfaceMode());
    }
}

TEST_F(CameraStandaloneRenderTest, WhatCannotBeRenderedIntoIsRefusedWithItsMessage)
{
    Camera& camera = NewCamera();
    struct Case
    {
        const char* what;
        Object* texture;
        const char* message;
    };
    // Each texture breaks one condition: the first cube map is readable but has the wrong format,
    // the second has an accepted format but is not readable.
    const Case cases[] = {
        {"RGBA32", &NewCubemap(kTexFormatRGBA32),
         "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
        {"not readable", &NewCubemap(kTexFormatRGB24, false),
         "Unable to render to cubemap, make sure it's marked as'Readable'"},
        {"2D render texture", &NewRenderTexture(kTexDim2D, 8), "Render texture must be a cubemap"},
        {"null", nullptr, "A valid Cubemap texture or render texture must be provided"},
    };
    for (const Case& c : cases)
    {
        // The expected error must be registered before the call that logs it.
        TestLog::ExpectError(c.message);
        EXPECT_FALSE(camera.RenderToCubemap(c.texture, 0x3F)) << c.what;
        // The refusal comes before any frame begins. The counter is not reset between cases, so it
        // stays at 0 throughout.
        EXPECT_EQ(device.framesBegun, 0) << c.what;
    }
}

TEST_F(CameraStandaloneRenderTest, AFailedTemporaryTextureEndsTheFrameItBegan)
{
    Camera& camera = NewCamera();
    // Being a cube, this texture passes the dimension check. Its size of 0 lets the render get as
    // far as beginning a frame and then fail.
    RenderTexture& empty = NewRenderTexture(kTexDimCube, 0);
    TestLog::ExpectError(
        "Error while rendering to cubemap - failed to get temporary render texture");
    EXPECT_FALSE(camera.RenderToCubemap(&empty, 0x3F));
    EXPECT_EQ(device.framesBegun, 1);
    EXPECT_EQ(device.framesEnded, 1);
    EXPECT_FALSE(device.IsInsideFrame());

    // An invalid device: the frame begun is ended and nothing is rendered.
    device.valid = false;
    // The cube map is readable and RGB24, so the device state is what makes this call fail.
    EXPECT_FALSE(camera.RenderToCubemap(&NewCubemap(kTexFormatRGB24), 0x3F));
    // The counters carry on from the first half: one frame ended there and one here.
    EXPECT_EQ(device.framesEnded, 2);
    EXPECT_FALSE(device.IsInsideFrame());
}

TEST_F(CameraStandaloneRenderTest, AStandaloneRenderPutsBackWhatItChanged)
{
    Camera& other = NewCamera(Vector3f(0.0f, 0.0f, -5.0f));
    Camera& camera = NewCamera(Vector3f(4.0f, 0.0f, 0.0f));
    RenderTexture& target = NewRenderTexture(kTexDim2D, 16);
    // An invalid device must leave the same state behind as a valid one, so everything is set up
    // again for both rounds.
    for (bool valid : {true, false})
    {
        device.valid = valid;
        device.framesBegun = device.framesEnded = 0;
        GetRenderRegistry().SetCurrentCamera(&other);
        RenderTexture::SetActive(&target);
        const RectInt viewport{1, 2, 3, 4};
        device.SetViewport(viewport);
        Matrix4x4f world;
        world.SetTranslate(Vector3f(7.0f, 8.0f, 9.0f));
        device.SetWorldMatrix(world);
        Matrix4x4f view;
        view.SetTranslate(Vector3f(0.0f, 1.0f, 0.0f));
        device.SetViewMatrix(view);
        // Drops the view set just above, leaving in the log what the render itself sets.
        device.views.clear();

        camera.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, nullptr);
        EXPECT_EQ(device.framesBegun, 1) << valid;
        EXPECT_EQ(device.framesEnded, 1) << valid;
        EXPECT_EQ(GetRenderRegistry().GetCurrentCamera(), &other) << valid;
        EXPECT_EQ(RenderTexture::GetActive(), &target) << valid;
        const RectInt restored = device.GetViewport();
        EXPECT_EQ(restored.x, 1);
        EXPECT_EQ(restored.width, 3);
        EXPECT_TRUE(SameMatrix(device.GetWorldMatrix(), world)) << valid;
        EXPECT_TRUE(SameMatrix(device.GetViewMatrix(), view)) << valid;
        // Only a valid device draws the camera.
        bool drawn = false;
        // The rendered camera stands at (4, 0, 0), so its view differs from both the other
        // camera's and the one set on the device. Finding it in the log shows that this camera was
        // drawn.
        for (const Matrix4x4f& view : device.views)
            drawn = drawn || SameMatrix(view, camera.GetWorldToCameraMatrix());
        EXPECT_EQ(drawn, valid);
    }
}
