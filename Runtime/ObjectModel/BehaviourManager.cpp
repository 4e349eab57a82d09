/*
 * Runs the per-frame passes over circular linked lists, with one active and one pending list for
 * each execution-order key. New nodes wait in a pending list; CommonUpdate first splices the
 * pending lists onto the active ones, then walks the keys in ascending order and calls one
 * Behaviour method on the members. The four managers merely choose that method, and exist from
 * CreateBehaviourManagers to DestroyBehaviourManagers.
 */
#include "Runtime/ObjectModel/BehaviourManager.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/ObjectModel/Behaviour.h"

void BehaviourListNode::InsertBefore(BehaviourListNode& other)
{
    // Leaving the old list first keeps its neighbours from pointing at a node that now sits
    // elsewhere.
    Unlink();
    prev = other.prev;
    next = &other;
    other.prev->next = this;
    other.prev = this;
}

void BehaviourListNode::Unlink()
{
    if (next == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

void BehaviourListNode::SpliceBack(BehaviourListNode& source)
{
    // An empty source must stop here: its first and last node would be the source head itself,
    // which would then be linked in as a member.
    if (source.next == &source)
        return;
    BehaviourListNode* first = source.next;
    BehaviourListNode* last = source.prev;
    first->prev = prev;
    prev->next = first;
    last->next = this;
    prev = last;
    // The source's old links still point at the moved nodes, so it is reset to an empty list.
    source.MakeEmptyHead();
}

BehaviourList::BehaviourList() : m_Head(TAVIX_NEW(BehaviourListNode, kMemBaseObject)(nullptr))
{
    m_Head->MakeEmptyHead();
}

BehaviourList::~BehaviourList()
{
    // Members left behind become unlinked, not linked to a freed head.
    while (!empty())
        m_Head->next->Unlink();
    m_Head->Unlink();
    TAVIX_DELETE(m_Head, kMemBaseObject);
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& [order, lists] : m_Lists)
    {
        TAVIX_DELETE(lists.active, kMemBaseObject);
        TAVIX_DELETE(lists.pending, kMemBaseObject);
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    node.Unlink();
    auto it = m_Lists.find(executionOrder);
    if (it == m_Lists.end())
    {
        // A key gets its two lists on first use and keeps them, even when empty, until the manager
        // is destroyed.
        Lists lists{TAVIX_NEW(BehaviourList, kMemBaseObject)(),
                    TAVIX_NEW(BehaviourList, kMemBaseObject)()};
        it = m_Lists.emplace(executionOrder, lists).first;
    }
    node.InsertBefore(it->second.pending->head());
}

// Needs no key: unlinking works the same from a pending list, an active list or the waiting list
// of a running walk, and does nothing for a node in no list.
void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.Unlink();
}

void BaseBehaviourManager::IntegrateLists()
{
    // Joining order survives: active A, B with pending C, D becomes active A, B, C, D, and pending
    // is empty.
    for (auto& [order, lists] : m_Lists)
        lists.active->head().SpliceBack(lists.pending->head());
}

void BaseBehaviourManager::CommonUpdate(void (Behaviour::*call)())
{
    IntegrateLists();
    // Keys added by the calls are visited too when they come later.
    for (auto it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        // Calling through the member pointer still dispatches virtually, so the subclass's
        // override runs.
        WalkBehaviourList(it->second.active->head(),
                          [call](Behaviour& behaviour) { (behaviour.*call)(); });
    }
}

void BehaviourManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}

void FixedBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::FixedUpdate);
}

void LateBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::LateUpdate);
}

void UpdateManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;

template <class Manager>
void DeleteManager(Manager*& manager)
{
    TAVIX_DELETE(manager, kMemBaseObject);
    // Cleared so that CreateBehaviourManagers, which tests for null, can build the managers again.
    manager = nullptr;
}
}  // namespace

void CreateBehaviourManagers()
{
    // The four are made and deleted together, so testing the first one answers for all.
    if (s_BehaviourManager != nullptr)
        return;
    s_BehaviourManager = TAVIX_NEW(BehaviourManager, kMemBaseObject)();
    s_FixedBehaviourManager = TAVIX_NEW(FixedBehaviourManager, kMemBaseObject)();
    s_LateBehaviourManager = TAVIX_NEW(LateBehaviourManager, kMemBaseObject)();
    s_UpdateManager = TAVIX_NEW(UpdateManager, kMemBaseObject)();
}

void DestroyBehaviourManagers()
{
    DeleteManager(s_BehaviourManager);
    DeleteManager(s_FixedBehaviourManager);
    DeleteManager(s_LateBehaviourManager);
    DeleteManager(s_UpdateManager);
}

// This getter and the three below dereference without a check, so call them only while the
// managers exist.
BehaviourManager& GetBehaviourManager()
{
    return *s_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *s_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *s_LateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *s_UpdateManager;
}
