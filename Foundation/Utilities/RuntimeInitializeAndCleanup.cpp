/*
 * Keeps a fixed table of start-up and clean-up records, sorts it by order at start-up, runs it
 * forwards then and backwards at clean-up. StaticObjectHolderBase builds on the same table: Setup
 * registers a cleanup in every creation mode, and an init just for the mode that creates in the
 * initialise pass. Registration and both passes share the table without a lock, so they must not
 * overlap across threads.
 */
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Foundation/Allocator/MemoryManager.h"

namespace
{
struct InitCleanupEntry
{
    int order;
    void* userData;
    RuntimeInitCleanupFunc init;
    RuntimeInitCleanupFunc cleanup;
    // Set once init has been started; it stays false for entries without an init.
    bool done;
};

// Filled by static constructors, so it must need no constructor itself.
constinit InitCleanupEntry s_Entries[kMaxInitCleanupRegistrations] = {};
constinit int s_Count = 0;
}  // namespace

void RegisterInitCleanupPair(RuntimeInitCleanupFunc init, RuntimeInitCleanupFunc cleanup, int order,
                             void* userData)
{
    // The table size is a build-time limit: overflowing it is a programming error.
    if (s_Count >= kMaxInitCleanupRegistrations)
        __builtin_trap();
    s_Entries[s_Count++] = InitCleanupEntry{order, userData, init, cleanup, false};
}

void RunRuntimeInitializeCallbacks()
{
    // std::sort is not stable, so entries with equal order may run in any sequence; one that
    // depends on another needs a higher order.
    std::sort(s_Entries, s_Entries + s_Count,
              [](const InitCleanupEntry& a, const InitCleanupEntry& b)
              { return a.order < b.order; });
    // An init may register further entries: they are appended and run in this pass.
    for (int i = 0; i < s_Count; ++i)
    {
        // The reference stays good while init registers more entries, because the table is a fixed
        // array and new ones go behind the present ones.
        InitCleanupEntry& entry = s_Entries[i];
        if (entry.init != nullptr && !entry.done)
        {
            entry.done = true;
            entry.init(entry.userData);
        }
    }
}

void RunRuntimeCleanupCallbacks()
{
    // Entries appended by an init sit behind the sorted ones and are therefore cleaned up first.
    for (int i = s_Count - 1; i >= 0; --i)
    {
        // done is not consulted, so a cleanup must cope with its init not having run, as Destroy
        // does with its null test.
        if (s_Entries[i].cleanup != nullptr)
            s_Entries[i].cleanup(s_Entries[i].userData);
    }
}

StaticObjectHolderBase::StaticObjectHolderBase(const char* name, const char* area,
                                               MemLabelIdentifier label, size_t size, int alignment,
                                               ConstructFunc construct, DestructFunc destruct)
    : m_Label(label), m_Alignment(alignment), m_Size(size), m_Construct(construct),
      m_Destruct(destruct)
{
    // strncpy writes no terminator when the source fills the 31 bytes, hence the explicit one;
    // longer names are cut.
    std::strncpy(m_Name, name != nullptr ? name : "", sizeof(m_Name) - 1);
    m_Name[sizeof(m_Name) - 1] = '\0';
    std::strncpy(m_Area, area != nullptr ? area : "", sizeof(m_Area) - 1);
    m_Area[sizeof(m_Area) - 1] = '\0';
}

void StaticObjectHolderBase::Setup(StaticObjectHolderBase* holder, StaticCreationMode mode,
                                   int order)
{
    if (mode == kStaticCreateAtConstruction)
        holder->Create();
    // In first-access mode the init is null, and the object comes from Get. The cleanup is
    // registered regardless and does nothing if no object was made.
    RegisterInitCleanupPair(mode == kStaticCreateInInitializePass ? &CreateIfMissing : nullptr,
                            &Destroy, order, holder);
}

void* StaticObjectHolderBase::Create()
{
    void* memory = NewWithLabel(m_Size, m_Label, m_Alignment, __FILE__, __LINE__);
    // m_Object stays null until the constructor returns, so T's constructor must not call Get on
    // its own holder: that would start another creation.
    m_Object = m_Construct(memory);
    return m_Object;
}

void StaticObjectHolderBase::CreateIfMissing(void* holder)
{
    auto* self = static_cast<StaticObjectHolderBase*>(holder);
    if (self->m_Object == nullptr)
        self->Create();
}

void StaticObjectHolderBase::Destroy(void* holder)
{
    auto* self = static_cast<StaticObjectHolderBase*>(holder);
    if (self->m_Object == nullptr)
        return;
    self->m_Destruct(self->m_Object);
    FreeWithLabel(self->m_Object, self->m_Label);
    // Null makes a repeated Destroy do nothing and IsCreated report false.
    self->m_Object = nullptr;
}
