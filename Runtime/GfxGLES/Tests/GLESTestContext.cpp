#include "Runtime/GfxGLES/Tests/GLESTestContext.h"

#include <cstdlib>
#include <string>

#include "Platform/Host/HostFolders.h"
#include "Runtime/Testing/ConsoleCapture.h"

bool PrepareHeadlessGL(const char** reason)
{
    static const bool s_Prepared = []
    {
        setenv("EGL_PLATFORM", "surfaceless", 0);
        // The software rasteriser also where a GPU exists: the tests compare with its tables.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // No rasteriser threads: they race with fence waits (Runtime/Testing/TestMain.cpp).
        setenv("LP_NUM_THREADS", "0", 0);
        // Windows on SDL's offscreen driver (EGL) unless the environment names one.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* tmp = getenv("TAVIX_TEST_TMP");
        std::string cache = std::string(tmp != nullptr ? tmp : "/tmp") + "/MesaShaderCache";
        setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 0);
        setenv("MESA_GLSL_CACHE_DIR", cache.c_str(), 0);
        // Program binaries go to the tests' scratch folder, not the user's caches.
        HostSetFolder(kHostCachesFolder,
                      (std::string(tmp != nullptr ? tmp : "/tmp") + "/GLESCaches").c_str());
        return true;
    }();
    (void)s_Prepared;
    return EAGLHeadlessDisplayAvailable(reason);
}

GLint GetGLInteger(GLenum name)
{
    GLint value = -12345;
    glGetIntegerv(name, &value);
    return value;
}

void GLESTest::SetUp()
{
    const char* reason = nullptr;
    if (!PrepareHeadlessGL(&reason))
        GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
    m_Context = EAGLContextCreate(m_API, nullptr);
    ASSERT_NE(m_Context, nullptr) << "EGL opened a display but made no OpenGL ES context";
    ASSERT_TRUE(EAGLContextSetCurrent(m_Context));
    caps = std::make_unique<GraphicsCaps>();
    {
        ConsoleCapture quiet;  // the detection prints the renderer and extensions
        gl.Init(m_Level, m_Level, *caps);
    }
    contexts = std::make_unique<GLContextSet>(m_Level, m_Level);
    contexts->MakeCurrent(gl, GLContextSet::kMasterKey);
}

void GLESTest::TearDown()
{
    contexts.reset();
    if (m_Context != nullptr)
        EAGLContextDestroy(m_Context);
    if (gActiveGLESCaps == &caps->gles)
        gActiveGLESCaps = nullptr;
    if (ActiveGLCalls == &gl)
        ActiveGLCalls = nullptr;
}

uint32_t GLESTest::ReadPixel(int x, int y)
{
    uint8_t rgba[4] = {};
    gl.gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3];
}
