#pragma once
// The behaviour update lists: four managers of one kind that call Update,
// FixedUpdate, LateUpdate and (later in the frame) Update again on the
// behaviours registered with them. A behaviour joins with an execution-order
// key; keys run in ascending order and, within a key, in the order of joining.
// Behaviours may join, leave, be enabled, disabled or destroyed from inside the
// calls a pass makes.

#include <map>

#include "Foundation/Utilities/STLAllocator.h"

class Behaviour;

// A behaviour's membership of one list: linked into at most one list at a time,
// both links null while in none.
struct BehaviourListNode
{
    explicit BehaviourListNode(Behaviour* owner) : prev(nullptr), next(nullptr), owner(owner) {}
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;
    ~BehaviourListNode() { Unlink(); }

    bool IsInList() const { return next != nullptr; }
    // Links this node just before another (at the end of the list whose head that is).
    void InsertBefore(BehaviourListNode& other);
    void Unlink();
    // Makes this node the head of an empty list.
    void MakeEmptyHead() { prev = next = this; }
    // Moves the nodes of the list headed by source, in order, to the end of the
    // list headed by this node.
    void SpliceBack(BehaviourListNode& source);

    BehaviourListNode* prev;
    BehaviourListNode* next;
    Behaviour* owner;  // null in a list's head
};

struct ObjectGUIState;

// The node a behaviour with a GUI pass links into the GUI manager's list, with
// the two functions the manager calls it through.
struct GUIListNode : BehaviourListNode
{
    // Runs the behaviour's pass on the GUI state's current event; true when
    // the event came back used.
    using GUICall = bool (*)(GUIListNode& node, int layoutKind, int skinMode);
    using ObjectStateGetter = ObjectGUIState& (*)(GUIListNode& node);

    GUIListNode(Behaviour* owner_, GUICall call, ObjectStateGetter getter)
        : BehaviourListNode(owner_), guiCall(call), getObjectState(getter)
    {
    }

    GUICall guiCall;
    ObjectStateGetter getObjectState;
};

// Visits every member of the list headed by head once, in order. The members
// still to visit wait in a list of their own and each moves back just before
// its visit, so one that leaves before its turn is not visited and one that
// joins during the walk waits for the next.
template <class Visit>
void WalkBehaviourList(BehaviourListNode& head, Visit&& visit)
{
    BehaviourListNode waiting(nullptr);
    waiting.MakeEmptyHead();
    waiting.SpliceBack(head);
    while (waiting.next != &waiting)
    {
        BehaviourListNode& node = *waiting.next;
        node.InsertBefore(head);
        visit(*node.owner);
    }
    waiting.Unlink();
}

// A circular doubly linked list of nodes it does not own, around a head node.
class BehaviourList
{
public:
    BehaviourList();
    BehaviourList(const BehaviourList&) = delete;
    BehaviourList& operator=(const BehaviourList&) = delete;
    ~BehaviourList();

    bool empty() const { return m_Head->next == m_Head; }
    BehaviourListNode& head() { return *m_Head; }

private:
    BehaviourListNode* m_Head;  // allocated apart from the list
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    virtual ~BaseBehaviourManager();

    // One pass over the behaviours.
    virtual void Update() = 0;

    // Unlinks the node from any list and appends it to the pending list of the
    // key; it is first called in the next pass.
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    void RemoveBehaviour(BehaviourListNode& node);
    // Moves every key's pending behaviours, in order, to the end of its active list.
    void IntegrateLists();

protected:
    // The pass with the given operation of Behaviour.
    void CommonUpdate(void (Behaviour::*call)());

private:
    struct Lists
    {
        BehaviourList* active;
        BehaviourList* pending;
    };
    using ListMap = std::map<int, Lists, std::less<int>,
                             stl_allocator<std::pair<const int, Lists>, kMemBaseObject>>;

    ListMap m_Lists;
};

// Calls Behaviour::Update.
class BehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls Behaviour::FixedUpdate.
class FixedBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls Behaviour::LateUpdate.
class LateBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls Behaviour::Update, later in the frame than BehaviourManager.
class UpdateManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Made by the Behaviour class's initialisation, deleted by its cleanup.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
