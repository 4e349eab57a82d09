#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace
{
// SDL ends its EGL display when the window tests close their windows, and Mesa
// then unloads its driver; the leak checker of sanitizer builds would report
// the buffers the driver keeps for the process as leaked from an unknown
// module. A display of the tests' own, initialised once and never ended, keeps
// the driver loaded for the whole run, as the engine's context does in the
// player.
class GLDriverEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return;
        EGLDisplay display =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY)
            eglInitialize(display, nullptr, nullptr);
    }
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new GLDriverEnvironment);
}  // namespace
