/*
 * Checks the EAGLContext functions and the main-context helpers on a headless EGL display. The
 * first test follows the current context through a scope and a second thread and shows that
 * objects are shared; the second takes the main context from creation to destruction. Both clear
 * the current context before they destroy one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"

TEST(EAGLContext, ContextsAreCurrentPerThreadAndShareObjects)
{
    const char* reason = nullptr;
    if (!PrepareHeadlessGL(&reason))
        GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
    EAGLContext* master = CreateSharedContext(nullptr, kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(master, nullptr);
    EAGLContext* shared = CreateSharedContext(master, kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(EAGLContextGetAPI(shared), kEAGLRenderingAPIOpenGLES3);

    ASSERT_TRUE(SetCurrentContext(master));
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    EXPECT_EQ(GetCurrentContext(), master);
    {
        ContextScope scope(shared);
        EXPECT_EQ(GetCurrentContext(), shared);
        EXPECT_TRUE(glIsBuffer(buffer) == GL_FALSE);  // named but never bound: not yet a buffer
        // The first bind turns the name into a buffer object; doing it in the shared context is
        // what lets the later check in master prove the sharing.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    EXPECT_EQ(GetCurrentContext(), master);
    EXPECT_TRUE(glIsBuffer(buffer)) << "objects are shared between the two contexts";

    // Another thread has no current context until it makes one current.
    EAGLContext* seen = master;
    // Joined before seen is read. It starts as master, so a null can only have been written by the
    // thread.
    std::thread([&] { seen = GetCurrentContext(); }).join();
    EXPECT_EQ(seen, nullptr);

    ClearGLESContext();
    EXPECT_EQ(GetCurrentContext(), nullptr);
    EAGLContextDestroy(shared);
    EAGLContextDestroy(master);
}

TEST(EAGLContext, MainContextGlue)
{
    const char* reason = nullptr;
    if (!PrepareHeadlessGL(&reason))
        GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
    // The steps below must start without a main context, so the test stops here if one is left
    // over.
    ASSERT_EQ(GetMainGLESContext(), nullptr);
    EXPECT_FALSE(CreateMasterGraphicsContext(3)) << "no main context yet";
    ASSERT_TRUE(CreateHeadlessMainGLESContext(kEAGLRenderingAPIOpenGLES2));
    EXPECT_TRUE(CreateMasterGraphicsContext(2));
    EXPECT_EQ(GetCurrentEAGLContext(), GetMainGLESContext());
    ClearCurrentContext();
    EXPECT_EQ(GetCurrentEAGLContext(), nullptr);
    EXPECT_TRUE(MakeMasterContextCurrent());
    EXPECT_EQ(GetCurrentEAGLContext(), GetMainGLESContext());
    // Starts true so that the false expected below must have been written by the call.
    bool recreate = true;
    EXPECT_TRUE(CheckGLESContextLost(recreate));
    EXPECT_FALSE(recreate);
    ClearCurrentContext();
    DestroyMainGLESContext();
    EXPECT_EQ(GetMainGLESContext(), nullptr);
}
