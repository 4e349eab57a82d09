// Display surfaces built on Mesa: which buffers a surface gets, what reaches
// the screen at present, and which buffers a rebuild makes again.

#include <EGL/egl.h>
#include <GLES3/gl32.h>
// After the core header: the extension constants.
#include <GLES2/gl2ext.h>

#include <string>

#include "Classes/EntryPoints/RenderSurfaces.h"
#include "Classes/FrontEnd/Tavix/DisplayManager.h"
#include "Classes/Tests/DisplaySurfaceTestFixture.h"
#include "Platform/Host/HostScreens.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/TestCommandLine.h"

namespace
{
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// Answers 0 for an empty attachment. The framebuffer stays bound afterwards, which callers use.
GLint AttachmentName(uint32_t framebuffer, GLenum attachment)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // The type is asked first because OpenGL ES 2 raises an error when the name of an empty
    // attachment is queried.
    if (type == GL_NONE)
        return 0;
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return name;
}

TEST_F(DisplaySurfaceTest, EachSettingGetsItsBuffers)
{
    struct Case
    {
        const char* name;
        int renderWidth, renderHeight, samples;
        bool noDepth;
        bool target, multisampled, depth;
    };
    // Build drops the samples where multisampling is missing, so the multisampled rows expect
    // their extra framebuffer on OpenGL ES 3 only.
    const bool es3 = API() == 3;
    // The last three columns follow from the settings: a target when the render size is not the
    // screen's 640 x 960, a multisampled framebuffer from more than 1 sample, and depth unless it
    // is refused.
    const Case cases[] = {
        {"same size", 640, 960, 0, false, false, false, true},
        {"smaller", 480, 720, 0, false, true, false, true},
        {"4 samples", 640, 960, 4, false, false, es3, true},
        {"4 samples smaller", 480, 720, 4, false, true, es3, true},
        {"1 sample", 640, 960, 1, false, false, false, true},
        {"no depth", 640, 960, 0, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TavixDisplaySurfaceGLES* s = Build(c.renderWidth, c.renderHeight, c.samples, c.noDepth);
        EXPECT_NE(s->systemFramebuffer, 0u);
        EXPECT_EQ(s->targetFramebuffer != 0, c.target);
        EXPECT_EQ(s->targetColorRT != 0, c.target);
        EXPECT_EQ(s->msaaFramebuffer != 0, c.multisampled);
        EXPECT_EQ(s->depthRenderbuffer != 0, c.depth);
        // The engine draws into the first of the multisampled, target and
        // screen's framebuffers; the screen's own surfaces exist beside it.
        const bool separate = c.target || c.multisampled;
        EXPECT_EQ(s->systemColorBuffer != nullptr, separate);
        EXPECT_EQ(s->systemDepthBuffer != nullptr, separate);
        ASSERT_NE(s->engineColorBuffer, nullptr);
        EXPECT_EQ(s->engineColorBuffer->width, c.renderWidth);
        // A multisampled engine buffer names the target it resolves into.
        EXPECT_EQ(s->engineColorBuffer->textureID != 0, c.target);
        // The engine gets a depth surface in either case; the dummy flag, not a null pointer, says
        // that no buffer stands behind it.
        EXPECT_EQ((s->engineDepthBuffer->flags & kRenderSurfaceDummy) != 0, !c.depth);
        const uint32_t engineFramebuffer = s->msaaFramebuffer     ? s->msaaFramebuffer
                                           : s->targetFramebuffer ? s->targetFramebuffer
                                                                  : s->systemFramebuffer;
        EXPECT_EQ(AttachmentName(engineFramebuffer, GL_DEPTH_ATTACHMENT),
                  GLint(s->depthRenderbuffer));
        // AttachmentName left the engine's framebuffer bound, so this is the one being checked.
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }
    ForgetGLState();
}

TEST_F(DisplaySurfaceTest, WithoutPackedDepthStencilTheDepthHasNoStencil)
{
    SetTestCommandLine({"Tavix", "-no-extensions"});
    // SetUp has already worked out the flags with extensions on, so they are dropped and
    // determined again under the new command line.
    ResetRenderingFlags();
    InitRenderingGLES();
    TavixDisplaySurfaceGLES* s = Build(640, 960, 0, false);
    const bool es3 = API() == 3;
    // Packed depth and stencil is core in OpenGL ES 3 but an extension in 2, so only there does
    // the format fall back to plain 24-bit depth.
    EXPECT_EQ(s->depthFormat,
              es3 ? GLenum(GL_DEPTH24_STENCIL8_OES) : GLenum(GL_DEPTH_COMPONENT24_OES));
    EXPECT_EQ(AttachmentName(s->systemFramebuffer, GL_STENCIL_ATTACHMENT) != 0, es3);
    // Discarding follows the same split: core in OpenGL ES 3, an extension in 2.
    EXPECT_EQ(IsDiscardAvailable(), es3);
    // The command line is shared by the process; left as it was, later tests would start without
    // extensions.
    SetTestCommandLine({"Tavix"});
    ForgetGLState();
}

TEST_F(DisplaySurfaceTest, DestroyingTheScreensBuffersAloneTakesTheirDepthAlong)
{
    // At the screen's own size there is no target, so the depth buffer hangs on the screen's
    // framebuffer and has to go with it.
    TavixDisplaySurfaceGLES* s = Build(640, 960, 0, false);
    const uint32_t depth = s->depthRenderbuffer;
    DestroySystemBuffersGLES(s);
    EXPECT_EQ(s->depthRenderbuffer, 0u);
    EXPECT_FALSE(glIsRenderbuffer(depth));

    // A smaller render size gives a target that holds the depth buffer, so losing the screen's
    // buffers must leave it alone.
    TavixDisplaySurfaceGLES* t = Build(480, 720, 0, false);
    DestroySystemBuffersGLES(t);
    EXPECT_NE(t->depthRenderbuffer, 0u);  // the target's
}

// Left half red, right half blue, drawn into the engine's buffer; presented,
// the screen shows both halves in place.
TEST_F(DisplaySurfaceTest, ASmallerTargetIsCopiedOntoTheScreenAtPresent)
{
    for (int samples : {0, 4})
    {
        SCOPED_TRACE(samples);
        TavixDisplaySurfaceGLES* s = Build(480, 720, samples, false);
        // Either size of sample count has a framebuffer apart from the screen's here, since 480 x
        // 720 needs a target.
        const uint32_t engine = s->msaaFramebuffer ? s->msaaFramebuffer : s->targetFramebuffer;
        // The picture grows by 4/3 in both directions: the edge at column 240 of 480 lands at 320
        // of 640. The checks at 318 and 322 stay just clear of the blended seam.
        Fill(engine, 0, 0, 240, 720, kRed);
        Fill(engine, 240, 0, 240, 720, kBlue);
        PreparePresentGLES(s);
        PresentSurfaceGLES(s);
        // Both rounds share the layer, so its count runs on: 1 after the first, 2 after the
        // second.
        EXPECT_EQ(layer.presents, samples == 0 ? 1 : 2);
        const uint32_t red = RGBA(255, 0, 0, 255);
        const uint32_t blue = RGBA(0, 0, 255, 255);
        for (const auto& [x, y, expected] : {std::tuple{0, 0, red},
                                             {300, 480, red},
                                             {318, 959, red},
                                             {322, 0, blue},
                                             {639, 959, blue},
                                             {500, 100, blue}})
            EXPECT_EQ(Read(s->systemFramebuffer, x, y, 1, 1)[0], expected) << x << "," << y;
        // The seam: a blend of the two within a pixel or two.
        const uint32_t seam = Read(s->systemFramebuffer, 320, 480, 1, 1)[0];
        // Read as a little-endian number, red is the lowest byte and blue the third. Both are
        // nonzero only if the copy filters; picking the nearest pixel would leave one of them 0.
        EXPECT_NE(seam & 0xff, 0u);
        EXPECT_NE((seam >> 16) & 0xff, 0u);
    }
}

TEST_F(DisplaySurfaceTest, SameSizeRendersStraightIntoTheScreenWithNothingCopied)
{
    TavixDisplaySurfaceGLES* s = Build(640, 960, 0, false);
    EXPECT_EQ(s->engineColorBuffer->textureID, 0);
    // With no target the engine's framebuffer is the screen's own, so this fill has to come
    // through both present steps unchanged.
    Fill(s->systemFramebuffer, 0, 0, 640, 960, kBlue);
    PreparePresentGLES(s);
    PresentSurfaceGLES(s);
    EXPECT_EQ(Read(s->systemFramebuffer, 10, 10, 1, 1)[0], RGBA(0, 0, 255, 255));
}

TEST_F(DisplaySurfaceTest, ThePresentStepsRunInTheirOrderWithTheTargetBoundForTheScreenshot)
{
    // Static, because the hooks below are lambdas without captures; the list is cleared in case
    // the test is repeated in one process.
    static std::vector<std::string> s_Steps;
    static GLint s_ReadFramebuffer = -1;
    // OpenGL ES 2 has one framebuffer binding for both.
    static GLenum s_ReadBinding = 0;
    s_ReadBinding = API() == 3 ? GL_READ_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING;
    s_Steps.clear();
    DisplayPresentHooks& hooks = GetDisplayPresentHooks();
    // The hooks are shared by the whole process, so a copy is kept and put back before the
    // expectations.
    const DisplayPresentHooks saved = hooks;
    hooks.isScreenshotRequested = [] { return true; };
    hooks.takePendingScreenshot = []
    {
        s_Steps.push_back("screenshot");
        glGetIntegerv(s_ReadBinding, &s_ReadFramebuffer);
    };
    hooks.onFrameResolved = [] { s_Steps.push_back("resolved"); };
    TavixDisplaySurfaceGLES* s = Build(480, 720, 0, false);
    PreparePresentGLES(s);  // only the main surface takes screenshots
    s->screenshotAllowed = 1;
    PreparePresentGLES(s);
    hooks = saved;
    // The first pass gives only "resolved", although a screenshot is requested, because the
    // surface does not allow one yet; the second gives "screenshot" and then "resolved".
    EXPECT_EQ(s_Steps, (std::vector<std::string>{"resolved", "screenshot", "resolved"}));
    // Taken during the second pass: the screenshot reads the target at its 480 x 720, not the
    // stretched picture on the screen.
    EXPECT_EQ(s_ReadFramebuffer, GLint(s->targetFramebuffer));
}

TEST_F(DisplaySurfaceTest, AGLErrorIsPrintedWithTheSourceAndWorkGoesOn)
{
    TavixDisplaySurfaceGLES* s = Build(640, 960, 0, false);
    ConsoleCapture console;
    // GL keeps the error pending until somebody asks for it, so the next check inside the surface
    // code finds it and the message names that file, not this one.
    glEnable(0x1234);  // GL_INVALID_ENUM
    DestroyDepthBufferGLES(s);
    CreateDepthBufferGLES(s);
    // Finding the text at position 0 tests a prefix, so the number after the colon may change
    // freely.
    EXPECT_EQ(ConsoleCapture::Text().rfind(
                  "OpenGLES error 0x0500 in Classes/FrontEnd/Tavix/GlesHelper.cpp:", 0),
              0u)
        << ConsoleCapture::Text();
    EXPECT_NE(s->depthRenderbuffer, 0u);
}

// Rebuilds through the main screen's connection: a buffer that is rebuilt is a
// new GL object, so it loses the label the test gave the old one.
class SurfaceRebuild : public DisplaySurfaceTest
{
protected:
    void SetUp() override
    {
        DisplaySurfaceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Labels are core only from OpenGL ES 3.2, so their functions are looked up at run time
        // and the tests are skipped where they are missing.
        objectLabel = reinterpret_cast<PFNGLOBJECTLABELPROC>(eglGetProcAddress("glObjectLabel"));
        getObjectLabel =
            reinterpret_cast<PFNGLGETOBJECTLABELPROC>(eglGetProcAddress("glGetObjectLabel"));
        if (objectLabel == nullptr || getObjectLabel == nullptr)
            GTEST_SKIP() << "no object labels";
        HostResetScreens();
        // The test has a connection of its own, without a display manager, so nothing but its own
        // calls rebuilds the surface.
        connection = std::make_unique<DisplayConnection>(HostGetMainScreen());
        connection->CreateWithLayer(&layer);
    }
    void TearDown() override
    {
        // The connection goes first, while the context that holds its GL objects still exists.
        connection.reset();
        HostResetScreens();
        DisplaySurfaceTest::TearDown();
    }

    // Marks an object so that Kept can recognise it later. Name 0 means there is no object, and
    // labelling it would be a GL error. The length -1 says that the text ends at its null
    // character.
    void Label(GLenum kind, uint32_t name)
    {
        if (name != 0)
            objectLabel(kind, name, -1, "old");
    }
    // GL may give a freed name to a new object, so an equal number proves nothing; only the label
    // tells the old object from its successor. Name 0 counts as not kept.
    bool Kept(GLenum kind, uint32_t name)
    {
        char text[8] = {};
        // Asking for the label of a name that is no longer an object would raise a GL error, so
        // existence is checked first.
        if (name == 0 || !(kind == GL_FRAMEBUFFER ? glIsFramebuffer(name) : glIsRenderbuffer(name)))
            return false;
        getObjectLabel(kind, name, sizeof(text), nullptr, text);
        return std::string(text) == "old";
    }

    PFNGLOBJECTLABELPROC objectLabel = nullptr;
    PFNGLGETOBJECTLABELPROC getObjectLabel = nullptr;
    std::unique_ptr<DisplayConnection> connection;
};

TEST_F(SurfaceRebuild, OnlyWhatAChangedParameterNeedsIsMadeAgain)
{
    struct Case
    {
        const char* name;
        RenderingSurfaceParams params;
        bool system, target, depth;
    };
    const RenderingSurfaceParams base = {0, 480, 720, 0, 0, 0};
    // The flags say what has to be new. A changed size replaces the target and its depth, but not
    // the screen's buffers, which follow the layer; sRGB alone replaces nothing.
    const Case cases[] = {
        {"same", base, false, false, false},
        {"no depth and stencil", {0, 480, 720, 0, 1, 0}, false, false, true},
        {"sRGB", {0, 480, 720, 1, 0, 0}, false, false, false},
        {"size", {0, 400, 600, 0, 0, 0}, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row starts from the same base; otherwise the difference from the row before would
        // decide what is rebuilt.
        connection->RecreateSurface(base);
        TavixDisplaySurfaceGLES* s = connection->SurfaceGLES();
        Label(GL_FRAMEBUFFER, s->systemFramebuffer);
        Label(GL_FRAMEBUFFER, s->targetFramebuffer);
        Label(GL_RENDERBUFFER, s->depthRenderbuffer);
        // The names are noted now because the rebuild changes the surface in place: s stays valid,
        // but its fields may hold other names.
        const uint32_t system = s->systemFramebuffer;
        const uint32_t target = s->targetFramebuffer;
        const uint32_t depth = s->depthRenderbuffer;
        connection->RecreateSurface(c.params);
        EXPECT_EQ(!Kept(GL_FRAMEBUFFER, system), c.system);
        EXPECT_EQ(!Kept(GL_FRAMEBUFFER, target), c.target);
        // When depth is switched off, the old renderbuffer is gone and no new one follows; Kept is
        // false for it, which the row counts as changed.
        EXPECT_EQ(!Kept(GL_RENDERBUFFER, depth), c.depth);
        // The engine's surfaces follow whatever was made again.
        EXPECT_EQ(s->engineDepthBuffer->width, int(s->renderWidth));
        EXPECT_EQ((s->engineDepthBuffer->flags & kRenderSurfaceDummy) != 0,
                  c.params.noDepthAndStencil != 0);
    }
    ForgetGLState();
}

TEST_F(SurfaceRebuild, ASurfaceWithoutScreenBuffersGetsOnlyThose)
{
    connection->RecreateSurface({0, 480, 720, 0, 0, 0});
    TavixDisplaySurfaceGLES* s = connection->SurfaceGLES();
    // The parameters stay the same, so only the missing buffers can cause the rebuild. The depth
    // belongs to the 480 x 720 target and survives this call.
    DestroySystemBuffersGLES(s);
    Label(GL_FRAMEBUFFER, s->targetFramebuffer);
    Label(GL_RENDERBUFFER, s->depthRenderbuffer);
    connection->RecreateSurface({0, 480, 720, 0, 0, 0});
    EXPECT_NE(s->systemFramebuffer, 0u);
    // The label proves that these are the old objects and not new ones under the same names.
    EXPECT_TRUE(Kept(GL_FRAMEBUFFER, s->targetFramebuffer));
    EXPECT_TRUE(Kept(GL_RENDERBUFFER, s->depthRenderbuffer));
    ForgetGLState();
}

TEST_F(SurfaceRebuild, AScreenSizeWithAFractionAlwaysCountsAsChanged)
{
    // At scale 1 the width is 320.5 pixels, which the surface stores as 320. The two never compare
    // equal, so the same parameters still remake the screen's buffers on the second call.
    layer.boundsWidth = 320.5f;
    connection->RecreateSurface({0, 0, 0, 0, 0, 0});
    TavixDisplaySurfaceGLES* s = connection->SurfaceGLES();
    EXPECT_EQ(s->screenWidth, 320u);
    Label(GL_FRAMEBUFFER, s->systemFramebuffer);
    // Noted before the second rebuild, which replaces the framebuffer and may reuse its number;
    // the missing label shows the difference.
    const uint32_t system = s->systemFramebuffer;
    connection->RecreateSurface({0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(Kept(GL_FRAMEBUFFER, system));
    ForgetGLState();
}
}  // namespace
