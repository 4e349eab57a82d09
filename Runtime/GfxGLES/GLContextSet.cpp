/*
 * Keeps one record of GL objects, a framebuffer manager and a vertex array, for each native
 * context key, and makes a record the first time its key is made current. MakeCurrent is the
 * centre: it finds or creates the record, points m_Current at it and resets the GL state with that
 * record's vertex array. The first record made also becomes the master, which kMasterKey selects
 * from then on. The framebuffer manager hooks have to be set before the first MakeCurrent, because
 * a record gets its manager only when it is created. UnbindVertexArrays leaves the records in the
 * map but none current, so a MakeCurrent has to follow before the Current accessors return
 * anything but null or 0.
 */
#include "Runtime/GfxGLES/GLContextSet.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"

// Stores the two values for their getters and makes no GL call, so a set can be built before any
// context exists.
GLContextSet::GLContextSet(int requestedLevel, int deviceType)
    : m_RequestedLevel(requestedLevel), m_DeviceType(deviceType)
{
}

// Walks every record, not just the current one. The map then frees the records themselves, so
// pointers from Current() or Master() end with the set.
GLContextSet::~GLContextSet()
{
    for (auto& [key, record] : m_Contexts)
    {
        // m_GL is null if MakeCurrent was never called, and a vertex array of 0 means that none
        // was created for this record.
        if (m_GL != nullptr && record.vertexArray != 0)
            m_GL->DeleteVertexArray(record.vertexArray);
        // The manager is a raw pointer that the map does not free, so it goes back through the
        // destroy hook. Without that hook, or with a null manager, nothing is called.
        if (m_DestroyManager != nullptr && record.framebufferManager != nullptr)
            m_DestroyManager(record.framebufferManager);
    }
}

// Each hook may be null, and the step that would use it is then skipped. Records that already
// exist are not revisited: one created before the create hook was set keeps a null manager.
void GLContextSet::SetFramebufferManagerHooks(CreateFramebufferManager create,
                                              DestroyFramebufferManager destroy,
                                              ReleaseFramebuffers release)
{
    m_CreateManager = create;
    m_DestroyManager = destroy;
    m_ReleaseFramebuffers = release;
}

// Returns a reference into the map. It stays valid for the life of the set, since std::map does
// not move its nodes on insertion and no record is erased.
GLContextObjects& GLContextSet::MakeCurrent(GLCalls& gl, uintptr_t key)
{
    // Remembered, not owned: the destructor deletes vertex arrays through the last GLCalls passed
    // here, so that object must outlive the set.
    m_GL = &gl;
    // Key 1 is an alias once a record exists. On an empty set it falls through to the lookup below
    // and is stored as an ordinary key, and that record becomes the master.
    if (key == kMasterKey && !m_Contexts.empty())
    {
        m_Current = m_Master;
        // Takes the master's real key, not the alias. If the first context had key 500,
        // MakeCurrent(gl, 1) leaves m_CurrentKey at 500, and a later call with 500 skips the
        // lookup.
        m_CurrentKey = m_MasterKey;
    }
    else if (key != m_CurrentKey || m_Current == nullptr)
    {
        // Reached when the key changes or no record is current. The null test in the condition
        // matters for key 0, which equals the initial m_CurrentKey and would otherwise leave
        // m_Current null for the ResetState call below.
        auto found = m_Contexts.find(key);
        if (found == m_Contexts.end())
        {
            // Has to be read before the emplace below, after which the map is no longer empty.
            bool first = m_Contexts.empty();
            GLContextObjects record;
            // The manager and the vertex array are created while the record is still a local copy;
            // the map receives it complete.
            if (m_CreateManager != nullptr)
                record.framebufferManager = m_CreateManager(gl);
            // Without vertex array objects the field stays 0, and that 0 is what ResetState
            // receives.
            if (gl.Caps().gles.usesVertexArrayObjects)
                record.vertexArray = gl.CreateVertexArray();
            found = m_Contexts.emplace(key, record).first;
            if (first)
            {
                // Pointing into the map is sound because later insertions leave existing nodes
                // where they are. The master is set once and not changed afterwards.
                m_Master = &found->second;
                m_MasterKey = key;
            }
        }
        m_Current = &found->second;
        m_CurrentKey = key;
    }
    // Runs on every path, even when the key was current already, so a caller can repeat the call
    // just to bring the GL state back to a known start.
    gl.ResetState(m_Current->vertexArray);
    return *m_Current;
}

// Null has two causes: no record is current, or the current record was created without a create
// hook.
FramebufferManagerGLES* GLContextSet::CurrentFramebufferManager() const
{
    return m_Current != nullptr ? m_Current->framebufferManager : nullptr;
}

// A result of 0 does not tell whether no record is current or the current one has no vertex array
// object.
uint32_t GLContextSet::CurrentVertexArray() const
{
    return m_Current != nullptr ? m_Current->vertexArray : 0;
}

// Uses the GLCalls passed in and leaves m_GL as it was. The records keep their managers and vertex
// array numbers, and m_Master stays set, so a later MakeCurrent finds the same records again
// instead of creating new ones.
void GLContextSet::UnbindVertexArrays(GLCalls& gl)
{
    for (auto& [key, record] : m_Contexts)
    {
        // Releases only the framebuffers that the manager made; the manager object itself lives on
        // until the destructor hands it to the destroy hook.
        if (m_ReleaseFramebuffers != nullptr && record.framebufferManager != nullptr)
            m_ReleaseFramebuffers(record.framebufferManager);
        // Also called for records whose vertex array is 0. The map runs in ascending key order, so
        // the binding left at the end is that of the highest key.
        gl.BindVertexArray(record.vertexArray);
    }
    // The null pointer is what makes the next MakeCurrent look its record up again, whatever the
    // key. Clearing the key alone would not do, since 0 may itself be passed as a key.
    m_Current = nullptr;
    m_CurrentKey = 0;
}
