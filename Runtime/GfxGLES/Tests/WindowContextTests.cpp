/*
 * Drives the window's GL context through creation, drawing, presenting, sharing and resizing, and
 * proves where drawing landed by reading pixels back from framebuffer 0. The fixture opens a fresh
 * window for each test, and MakeMain adds the main context without making it current, so a test
 * has to make it current before its first GL call. Headless contexts are mixed in to check that
 * current-context tracking stays right when the two kinds alternate. The last test does without
 * the fixture to cover the case of no window.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <string>

#include "Platform/GLContext/GLESContextGlue.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"

namespace
{
// A 64 x 32 window on SDL's offscreen driver (EGL, no display server) unless
// the environment names another (ctest runs these once more on X11 in Xvfb).
class WindowContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, but TearDown still
        // runs. Its calls therefore also happen when there is no window or context.
        const char* reason = nullptr;
        if (!PrepareHeadlessGL(&reason))
            GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
        HostConfigureWindow({64, 32, 1.0f, 1});
        std::string error;
        ASSERT_TRUE(HostCreateMainWindow(error)) << error;
    }
    void TearDown() override
    {
        // The context is released from the thread first, then destroyed, and the window it draws
        // into goes last.
        ClearGLESContext();
        DestroyMainGLESContext();
        HostCloseWindow();
    }

    // ASSERT macros cannot be used in a function that returns a value, so a failure here is
    // recorded without stopping the test. Callers check the result for null before using it.
    EAGLContext* MakeMain(EAGLRenderingAPI api)
    {
        std::string error;
        EXPECT_TRUE(CreateWindowMainGLESContext(api, &error)) << error;
        return GetMainGLESContext();
    }
};

void ClearTo(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// One RGBA pixel of framebuffer 0 (0 when it cannot be read).
uint32_t WindowPixel(int x, int y)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    uint8_t p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Red goes into the top byte whatever the machine's byte order, so opaque red (255, 0, 0, 255)
    // reads as 0xFF0000FF and opaque green as 0x00FF00FF.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

TEST_F(WindowContext, MainContextDrawsIntoTheWindowAndPresents)
{
    for (EAGLRenderingAPI api : {kEAGLRenderingAPIOpenGLES2, kEAGLRenderingAPIOpenGLES3})
    {
        // Adds the API value to failure messages, since both rounds run the same checks.
        SCOPED_TRACE(int(api));
        EAGLContext* main = MakeMain(api);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(GetCurrentContext(), nullptr) << "making the context left it current";
        EXPECT_EQ(EAGLContextGetAPI(main), api);
        ASSERT_TRUE(InitMainGLESContext());
        EXPECT_EQ(GetCurrentGLESContext(), main);

        int width = 0;
        int height = 0;
        EAGLContextGetDrawableSize(main, width, height);
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 32);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        // Depth may be deeper than 24 bits, but the stencil must have exactly 8.
        EXPECT_GE(GetGLInteger(GL_DEPTH_BITS), 24);
        EXPECT_EQ(GetGLInteger(GL_STENCIL_BITS), 8);

        ClearTo(1, 0, 0);
        EXPECT_EQ(WindowPixel(0, 0), 0xFF0000FFu);
        // (63, 31) is the corner opposite (0, 0) in a 64 x 32 window, so the two reads show that
        // the clear covered the full extent.
        EXPECT_EQ(WindowPixel(63, 31), 0xFF0000FFu);
        EXPECT_TRUE(EAGLContextPresentRenderbuffer(main));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        ClearGLESContext();
        EXPECT_FALSE(EAGLContextPresentRenderbuffer(main))
            << "presenting needs the context current";
        // Each round ends without a main context, so the next API starts from the same state as
        // the first.
        DestroyMainGLESContext();
        EXPECT_EQ(GetMainGLESContext(), nullptr);
    }
}

// SDL keeps its own record of the current context: a headless context made
// current in between must not make the window's next make-current a no-op.
TEST_F(WindowContext, SwitchingWithHeadlessContextsKeepsEachOnItsOwnFramebuffer)
{
    EAGLContext* main = MakeMain(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(main, nullptr);
    EAGLContext* headless = EAGLContextCreate(kEAGLRenderingAPIOpenGLES3, nullptr);
    ASSERT_NE(headless, nullptr);

    ASSERT_TRUE(SetCurrentContext(main));
    // This green frame is not presented, so it must still be in the window's framebuffer after
    // each switch away and back.
    ClearTo(0, 1, 0);
    // The second round repeats the switch to the headless context after the window context has
    // been current again.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(SetCurrentContext(headless));
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_UNDEFINED))
            << "a surfaceless context has no framebuffer 0";
        ASSERT_TRUE(SetCurrentContext(main));
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_EQ(WindowPixel(10, 10), 0x00FF00FFu);
    }
    {
        // The scope makes the headless context current and puts back the previous one, main, when
        // it ends.
        ContextScope scope(headless);
        EXPECT_EQ(GetCurrentContext(), headless);
    }
    EXPECT_EQ(GetCurrentContext(), main);
    EXPECT_EQ(WindowPixel(10, 10), 0x00FF00FFu);

    // Making a window context while a headless one is current keeps the headless one.
    ASSERT_TRUE(SetCurrentContext(headless));
    EAGLContext* second = CreateSharedContext(main, kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetCurrentContext(), headless);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_UNDEFINED));
    EAGLContextDestroy(second);
    // The headless context is still current here, so it is released before it is destroyed.
    ClearGLESContext();
    EAGLContextDestroy(headless);
}

TEST_F(WindowContext, SharedContextIsOnTheWindowAndSharesObjects)
{
    EAGLContext* main = MakeMain(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(SetCurrentContext(main));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name; it becomes a texture object at its first bind. Without
    // this bind, glIsTexture would return false in the shared context as well.
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);

    EAGLContext* shared = CreateSharedContext(main, kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(GetCurrentContext(), main);
    {
        ContextScope scope(shared);
        EXPECT_TRUE(glIsTexture(texture));
        // The blue clear is made through the shared context and read back through main below,
        // which works only if both have the same window surface.
        ClearTo(0, 0, 1);
        int width = 0;
        int height = 0;
        EAGLContextGetDrawableSize(shared, width, height);
        EXPECT_EQ(width, 64);
    }
    EXPECT_EQ(GetCurrentContext(), main);
    EXPECT_EQ(WindowPixel(5, 5), 0x0000FFFFu) << "both contexts draw into the window";
    glDeleteTextures(1, &texture);
    EAGLContextDestroy(shared);
    // Destroying a context that is not current must leave the current one in place.
    EXPECT_EQ(GetCurrentContext(), main);
}

TEST_F(WindowContext, TheDrawableFollowsTheWindowSize)
{
    if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen")
        GTEST_SKIP() << "the offscreen driver's GL surface keeps its first size";
    EAGLContext* main = MakeMain(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(SetCurrentContext(main));
    // SDL reports the window of the context that is current, so main has to be made current before
    // this call.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    ClearTo(0, 0, 0);
    EXPECT_TRUE(EAGLContextPresentRenderbuffer(main));
    // Resized between two frames: the next frame has the new size.
    SDL_SetWindowSize(window, 100, 80);
    int width = 0;
    int height = 0;
    EAGLContextGetDrawableSize(main, width, height);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 80);
    glViewport(0, 0, width, height);
    ClearTo(1, 1, 0);
    // (99, 79) lies outside the old 64 x 32 area, so reading yellow there shows that the surface
    // itself grew and not just the reported size.
    EXPECT_EQ(WindowPixel(99, 79), 0xFFFF00FFu);
    EXPECT_TRUE(EAGLContextPresentRenderbuffer(main));
}

// A plain TEST, so no fixture has opened a window. Creating the window context must fail with a
// message and leave no main context behind.
TEST(WindowContextHeadless, WithoutAWindowThereIsNoWindowContext)
{
    const char* reason = nullptr;
    if (!PrepareHeadlessGL(&reason))
        GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
    std::string error;
    EXPECT_FALSE(CreateWindowMainGLESContext(kEAGLRenderingAPIOpenGLES3, &error));
    EXPECT_EQ(GetMainGLESContext(), nullptr);
    EXPECT_EQ(error, "the window has no OpenGL ES");

    EAGLContext* headless = EAGLContextCreate(kEAGLRenderingAPIOpenGLES3, nullptr);
    ASSERT_NE(headless, nullptr);
    ASSERT_TRUE(SetCurrentContext(headless));
    EXPECT_FALSE(EAGLContextPresentRenderbuffer(headless)) << "nothing to present";
    // Starting from -1 shows that the call really writes 0 and does not merely leave the values
    // alone.
    int width = -1;
    int height = -1;
    EAGLContextGetDrawableSize(headless, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    ClearGLESContext();
    EAGLContextDestroy(headless);
}
}  // namespace
