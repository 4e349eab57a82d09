#pragma once
// The GL objects that belong to one native context, and the set of them that
// the device keeps: making a context current resets the GL state.

#include <cstdint>
#include <map>

class GLCalls;
class FramebufferManagerGLES;

struct GLContextObjects
{
    FramebufferManagerGLES* framebufferManager = nullptr;
    uint32_t vertexArray = 0;  // 0 without vertex array objects
};

class GLContextSet
{
public:
    // The framebuffer manager of a new context, made and destroyed by the device.
    using CreateFramebufferManager = FramebufferManagerGLES* (*)(GLCalls& gl);
    using DestroyFramebufferManager = void (*)(FramebufferManagerGLES* manager);
    // Deletes every framebuffer that the manager made.
    using ReleaseFramebuffers = void (*)(FramebufferManagerGLES* manager);

    static constexpr uintptr_t kMasterKey = 1;

    GLContextSet(int requestedLevel, int deviceType);
    ~GLContextSet();  // deletes the records' vertex arrays on the context that is current
    GLContextSet(const GLContextSet&) = delete;
    GLContextSet& operator=(const GLContextSet&) = delete;

    void SetFramebufferManagerHooks(CreateFramebufferManager create,
                                    DestroyFramebufferManager destroy, ReleaseFramebuffers release);

    // Makes the context of the key current (key 1: the master context, the
    // first ever made current) and resets the GL state, also when the key
    // was current already.
    GLContextObjects& MakeCurrent(GLCalls& gl, uintptr_t key);

    GLContextObjects* Current() const { return m_Current; }
    uintptr_t CurrentKey() const { return m_CurrentKey; }
    GLContextObjects* Master() const { return m_Master; }
    FramebufferManagerGLES* CurrentFramebufferManager() const;
    uint32_t CurrentVertexArray() const;
    int RequestedLevel() const { return m_RequestedLevel; }
    int DeviceType() const { return m_DeviceType; }

    // After a lost context: every record's framebuffers deleted and its vertex
    // array bound; then no record is current.
    void UnbindVertexArrays(GLCalls& gl);

private:
    std::map<uintptr_t, GLContextObjects> m_Contexts;
    GLCalls* m_GL = nullptr;
    uintptr_t m_CurrentKey = 0;
    GLContextObjects* m_Current = nullptr;
    uintptr_t m_MasterKey = 0;
    GLContextObjects* m_Master = nullptr;
    int m_RequestedLevel;
    int m_DeviceType;
    CreateFramebufferManager m_CreateManager = nullptr;
    DestroyFramebufferManager m_DestroyManager = nullptr;
    ReleaseFramebuffers m_ReleaseFramebuffers = nullptr;
};
