/*
 * Keeps a game object's component list, works out whether the object is active within its
 * hierarchy, and passes messages to the components that handle them. A change of activity runs as
 * one pass over the transform subtree: it refreshes cached states, deactivates components on the
 * way and wakes the queued ones at the end. Active objects are linked into one of two process-wide
 * lists, chosen by tag, which InitializeClass has to create first. The consistency check repairs
 * the component list in several passes whose order matters, ending with the merge of surplus
 * transforms.
 */
#include "Runtime/ObjectModel/GameObject.h"

#include <utility>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(GameObject);

namespace
{
// A component entry of this class (outside the engine's class table) that did
// not load is destroyed without a message.
constexpr int kQuietlyDroppedComponentClassID = 17;

// Exists between InitializeClass and CleanupClass; the lists must not be asked for outside that
// span.
ActiveGameObjectLists* s_ActiveLists = nullptr;

// An empty list is a head linked to itself, so linking and unlinking need no null tests at the
// ends. The null owner tells the head apart from a game object's node.
void MakeEmptyList(ActiveGameObjectNode& head)
{
    head.next = &head;
    head.prev = &head;
    head.owner = nullptr;
}

bool IsTransformClass(int classID)
{
    return classID == ClassID(Transform) || classID == ClassID(RectTransform);
}

// Gives 0 for an empty entry, which makes several empty entries look like duplicates of one
// another in CheckConsistency.
int InstanceIDOf(const Component* component)
{
    return component != nullptr ? component->GetInstanceID() : 0;
}
}  // namespace

ActiveGameObjectLists& GetActiveGameObjectLists()
{
    return *s_ActiveLists;
}

void GameObject::InitializeClass()
{
    // A repeated call must keep the existing heads, because nodes may already be linked to them.
    if (s_ActiveLists != nullptr)
        return;
    s_ActiveLists = TAVIX_NEW(ActiveGameObjectLists, kMemBaseObject);
    MakeEmptyList(s_ActiveLists->tagged);
    MakeEmptyList(s_ActiveLists->untagged);
}

void GameObject::CleanupClass()
{
    // The heads are part of this allocation, so game objects have to be unlinked before it is
    // freed.
    TAVIX_DELETE(s_ActiveLists, kMemBaseObject);
    s_ActiveLists = nullptr;
    CleanupMessageHandler();
}

// A new object starts switched off with its active state unknown, and its list node is unlinked,
// which a null next pointer stands for.
GameObject::GameObject(MemLabelIdentifier label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(label), m_Layer(0), m_Tag(0), m_IsActive(0),
      m_IsActiveCached(kActiveCacheUnknown), m_IsDestroying(0), m_IsActivating(0),
      m_SupportedMessages(0), m_ActiveGONode{nullptr, nullptr, this}
{
    m_Name.Reset();
}

GameObject::~GameObject()
{
    // Destruction deactivates first; an object freed while still linked must
    // not leave a dangling node in the global list.
    UnlinkFromActiveList();
}

// Loading writes the tag, the active flag and the component list directly into the fields, so the
// message mask and the list membership are derived from them again here.
void GameObject::OnAfterLoad(AwakeMode awakeMode)
{
    (void)awakeMode;
    UpdateSupportedMessages();
    UpdateActiveGameObjectList();
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name.Assign(name, GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component)
            component->SetHideFlags(flags);
}

// Component list queries

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component == component)
            return static_cast<int>(i);
    return -1;
}

Component* GameObject::QueryComponentExactClass(int classID) const
{
    // The test uses the class ID stored in the entry, not the component, so an entry without a
    // component can match and null is returned.
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].classID == classID)
            return m_Component[i].component;
    return nullptr;
}

Component* GameObject::QueryComponentDerivedFrom(int classID) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (IsDerivedFromClassID(m_Component[i].classID, classID))
            return m_Component[i].component;
    return nullptr;
}

Transform* GameObject::GetTransform() const
{
    // Takes the first transform entry. MergeDuplicateTransforms moves the transform it keeps to
    // index 0, so the search then ends at once.
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (IsTransformClass(m_Component[i].classID))
            return static_cast<Transform*>(m_Component[i].component);
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
        count += IsDerivedFromClassID(m_Component[i].classID, classID) ? 1 : 0;
    return count;
}

// Looks at this object first and then climbs the parent transforms. A parent without a game object
// is passed over and the climb goes on above it.
Component* GameObject::FindComponentExactInParents(int classID) const
{
    if (Component* component = QueryComponentExactClass(classID))
        return component;
    Transform* transform = GetTransform();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
         parent != nullptr; parent = parent->GetParent())
    {
        GameObject* gameObject = parent->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        if (Component* component = gameObject->QueryComponentExactClass(classID))
            return component;
    }
    return nullptr;
}

void GameObject::CollectComponentsInChildren(bool includeInactive, int classID,
                                             dynamic_array<Component*>& output) const
{
    // The walk takes a non-const object, hence the cast; the callback itself only reads the
    // objects and fills the output.
    ForEachGameObjectInHierarchy(
        const_cast<GameObject&>(*this),
        [&](GameObject& gameObject)
        {
            if (!includeInactive && !gameObject.IsActive())
                return;
            for (size_t i = 0; i < gameObject.m_Component.size(); ++i)
                if (IsDerivedFromClassID(gameObject.m_Component[i].classID, classID))
                    output.push_back(gameObject.m_Component[i].component);
        });
}

// Attaching and detaching

void GameObject::AttachComponentAndNotify(Component& component)
{
    // The entry and the back pointer are set before the component wakes, so it can already reach
    // its game object and the other components from OnAfterLoad.
    m_Component.push_back(ComponentPair{component.GetClassID(), &component});
    component.SetHideFlags(GetHideFlags());
    component.m_GameObject = this;
    component.OnAfterLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    // Sent after the component has joined the list, so the new component is among the receivers if
    // it handles the message.
    MessageData data;
    data.SetData<Object*>(&component, ClassID(Component));
    SendMessage(kOnDidAddComponent, data);
    UpdateSupportedMessages();
}

void GameObject::AttachComponentSilently(Component& component)
{
    // Nothing is woken or announced and the message mask stays old; OnAfterLoad of the game object
    // recomputes the mask later.
    m_Component.push_back(ComponentPair{component.GetClassID(), &component});
    component.m_GameObject = this;
}

void GameObject::RemoveComponentAtIndex(int index)
{
    TAVIX_ASSERT(index >= 0 && index < GetComponentCount());
    // The pointer is read before the erase, since the entry is gone afterwards. The component is
    // detached but not destroyed; that is left to the caller.
    Component* component = m_Component[index].component;
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->m_GameObject = nullptr;
    // By now the removed component is off the list, so the message goes to the remaining ones.
    MessageData data;
    data.SetData<Object*>(component, ClassID(Component));
    SendMessage(kOnDidRemoveComponent, data);
    UpdateSupportedMessages();
}

// Activation

bool GameObject::ComputeActive() const
{
    // The object's own state is cached first and the parent is asked only if that state is active.
    // With its own flag set under an inactive parent, the cache goes from active to inactive and
    // the result is false. A persistent object counts as inactive whatever its flag says.
    bool value = m_IsActive != 0 && !IsPersistent();
    m_IsActiveCached = value ? kActiveCacheActive : kActiveCacheInactive;
    Transform* transform = GetTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    if (parentObject == nullptr || !value)
        return value;
    value = parentObject->IsActive();
    m_IsActiveCached = value ? kActiveCacheActive : kActiveCacheInactive;
    return value;
}

// Reads the raw flags up the parent chain without using or changing a cache. Unlike ComputeActive
// it does not consider persistence, so a persistent object can be reported active here.
bool GameObject::IsActiveUncached() const
{
    if (m_IsActive == 0)
        return false;
    Transform* transform = GetTransform();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
         parent != nullptr; parent = parent->GetParent())
    {
        GameObject* gameObject = parent->GetGameObjectPtr();
        if (gameObject != nullptr && gameObject->m_IsActive == 0)
            return false;
    }
    return true;
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    // Under an inactive ancestor the flag is still stored, but the pass finds the object inactive
    // as before and wakes nothing.
    m_IsActive = 1;
    RunActivationPass(kNormalDeactivate);
}

void GameObject::Deactivate(int operation)
{
    // Must be asked before the flag is cleared, as it decides whether there is anything to
    // announce. An object already inactive through an ancestor just loses its own flag.
    bool wasActive = IsActive();
    m_IsActive = 0;
    if (wasActive)
        RunActivationPass(operation);
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

void GameObject::RunActivationPass(int operation)
{
    // Waking waits until the whole subtree has been visited, so the queue can order the components
    // of all its objects together.
    AwakeFromLoadQueue queue(kMemTempAlloc);
    ActivationPassStep(*this, operation, queue);
    queue.AwakeInOrder(kActivateAwakeFromLoad, false);
}

// The subtree is visited before this object's components are touched, so that
// every object of a newly active subtree reports active when the first wakes.
void GameObject::ActivationPassStep(GameObject& gameObject, int operation,
                                    AwakeFromLoadQueue& queue)
{
    // A component's Deactivate runs inside the pass and may try to switch the same object again;
    // the mark stops such a nested pass.
    TAVIX_FAIL_IF_OBJECT(gameObject.m_IsActivating,
                         "GameObject is already being activated or deactivated.",
                         gameObject.GetInstanceID());
    gameObject.m_IsActivating = 1;

    bool changed = true;
    bool now;
    // With no earlier state to compare against, the object is treated as changed.
    if (gameObject.m_IsActiveCached == kActiveCacheUnknown)
    {
        now = gameObject.IsActive();
    }
    else
    {
        bool was = gameObject.m_IsActiveCached != kActiveCacheInactive;
        // The cache is emptied before asking again, or the old state would come back. Parents are
        // refreshed before their children, so a child with its flag set whose parent was just
        // switched off goes from active to inactive and counts as changed.
        gameObject.m_IsActiveCached = kActiveCacheUnknown;
        now = gameObject.IsActive();
        changed = was != now;
    }

    if (Transform* transform = gameObject.GetTransform())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                ActivationPassStep(*child, operation, queue);
    }

    // An object whose state stays the same, such as a child switched off by its own flag under a
    // parent that becomes active, has no component woken or deactivated.
    if (changed)
    {
        for (size_t i = 0; i < gameObject.m_Component.size(); ++i)
        {
            Component* component = gameObject.m_Component[i].component;
            if (component == nullptr)
                continue;
            if (now)
            {
                // The owner is set again from the list before the component is queued, so that it
                // is in place when the component wakes.
                component->m_GameObject = &gameObject;
                queue.Add(*component);
            }
            else
            {
                // Deactivation is immediate and not queued, so components of the children are told
                // before those of their parent.
                component->Deactivate(operation);
            }
        }
        if (now)
            gameObject.UpdateActiveGameObjectList();
        else
            gameObject.UnlinkFromActiveList();
    }
    // Cleared before the queue wakes anything, so a waking component may switch this object again.
    gameObject.m_IsActivating = 0;
}

void GameObject::InvalidateActiveCache()
{
    // An unknown state has not been reported to anyone yet, so no pass is needed; the next
    // question computes it.
    if (m_IsActiveCached != kActiveCacheUnknown)
        RunActivationPass(kNormalDeactivate);
}

void GameObject::UnlinkFromActiveList()
{
    ActiveGameObjectNode& node = m_ActiveGONode;
    // Makes a second call harmless. Both pointers are cleared at the end so that this test holds
    // the next time.
    if (node.next == nullptr)
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.next = nullptr;
    node.prev = nullptr;
}

void GameObject::UpdateActiveGameObjectList()
{
    // Unlinking first means an object already in a list is moved and not linked twice.
    UnlinkFromActiveList();
    if (!IsActive())
        return;
    ActiveGameObjectNode& head = m_Tag != 0 ? s_ActiveLists->tagged : s_ActiveLists->untagged;
    // The node goes in directly behind the head. head.next is overwritten last because the lines
    // before still need the old first node: adding B to a list holding A gives head, B, A.
    m_ActiveGONode.next = head.next;
    m_ActiveGONode.prev = &head;
    head.next->prev = &m_ActiveGONode;
    head.next = &m_ActiveGONode;
}

void GameObject::MarkBeingDestroyed()
{
    // Set before the components are told, so a message mask update during their callbacks ends at
    // 0 and notifies none of them.
    m_IsDestroying = 1;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component)
            component->WillDestroyComponent();
}

// Messages

void GameObject::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    // Taken before any handler runs, because the object may no longer exist when the ID is needed.
    const int self = GetInstanceID();
    uint32_t destroyed = Object::GetDestroyedObjectCount();
    // The size is read again after every call: a handler may add or remove components.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        // A copy, because a handler that adds or removes components can move the array and leave a
        // reference dangling.
        ComponentPair entry = m_Component[i];
        if (entry.component != nullptr &&
            handler.HasMessageSupport(entry.classID, message.messageID))
        {
            MessageHandler::Dispatch(handler.GetClassHandlers(entry.classID), entry.component,
                                     message.messageID, data);
            // A handler may destroy this game object: then nothing is left to
            // walk. Only when some object was destroyed is the map asked.
            const uint32_t now = Object::GetDestroyedObjectCount();
            if (now != destroyed)
            {
                // The ID no longer leading to this address means the object is gone, so the method
                // must return before the loop reads m_Component again.
                if (Object::IDToPointer(self) != this)
                    return;
                // Remembers the new count, so an unrelated destruction costs one lookup and not
                // one per remaining component.
                destroyed = now;
            }
        }
    }
}

// Stops at the first component that supports the message and would take it now; nothing is
// dispatched.
bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    const MessageHandler& handler = GetMessageHandler();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ComponentPair& entry = m_Component[i];
        if (entry.component != nullptr &&
            handler.HasMessageSupport(entry.classID, message.messageID) &&
            MessageHandler::CanHandleNow(handler.GetClassHandlers(entry.classID), entry.component,
                                         message))
            return true;
    }
    return false;
}

void GameObject::UpdateSupportedMessages()
{
    uint32_t old = m_SupportedMessages;
    // Cleared before the destruction test, so an object being destroyed is left with an empty mask
    // and its components are not notified.
    m_SupportedMessages = 0;
    if (m_IsDestroying)
        return;
    uint32_t mask = 0;
    // The mask is the union of what the components want: 0x100 and 0x1 give 0x101. Components hear
    // of it only if it differs from the old one.
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component)
            mask |= component->GetSupportedMessages();
    m_SupportedMessages = mask;
    if (mask == old)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component)
            component->SupportedMessagesDidChange(mask);
}

// Layer and tag

void GameObject::SetLayer(uint32_t layer)
{
    TAVIX_FAIL_IF(
        layer >= 32,
        "A game object can only be in one layer. The layer needs to be in the range [0...31]");
    m_Layer = layer;
    MessageData data;
    SendMessage(kOnLayersChanged, data);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // The tag picks the list, so a linked object is linked anew. An unlinked one chooses its list
    // when it becomes active.
    if (m_ActiveGONode.next != nullptr)
        UpdateActiveGameObjectList();
}

// Load-time repair

bool GameObject::MergeDuplicateTransforms(bool preferLater, bool force, int* foundCount)
{
    // The transform that survives so far and its index. The method returns true only if exactly
    // one transform was found; adding a missing one or merging several gives false, and foundCount
    // tells the cases apart.
    Transform* kept = nullptr;
    size_t keptIndex = 0;
    int found = 0;
    bool merged = false;
    auto answer = [&](bool result)
    {
        if (foundCount != nullptr)
            *foundCount = found;
        return result;
    };

    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        if (component == nullptr || !IsTransformClass(component->GetClassID()))
        {
            ++i;
            continue;
        }
        ++found;
        Transform* transform = static_cast<Transform*>(component);
        if (kept == nullptr)
        {
            kept = transform;
            keptIndex = i++;
            continue;
        }
        // Without force, a persistent object is left untouched as soon as a second transform turns
        // up, so the count reported is 2 even if more follow.
        if (!force && IsPersistent())
            return answer(false);

        // Transforms of one class, or any further ones after two classes have been merged, are
        // folded into the one kept.
        if (transform->GetClassID() == kept->GetClassID() || merged)
        {
            MergeTransformInto(*transform, *kept, false);
            RemoveComponentAtIndex(static_cast<int>(i));
            DestroySingleObject(transform);
        }
        else if (kept->GetClassID() == ClassID(RectTransform) && !preferLater)
        {
            // A RectTransform found first is kept over a later plain Transform, unless the caller
            // prefers the later one.
            MergeTransformInto(*transform, *kept, true);
            RemoveComponentAtIndex(static_cast<int>(i));
            DestroySingleObject(transform);
            merged = true;
        }
        else
        {
            // Here the later transform survives: either the earlier one is a plain Transform and
            // this is a RectTransform, or the caller asked for the later one.
            MergeTransformInto(*kept, *transform, true);
            RemoveComponentAtIndex(static_cast<int>(keptIndex));
            DestroySingleObject(kept);
            kept = transform;
            // Removing the earlier entry moves the later ones down by one. With the kept transform
            // at 1 and this one at 3, this one ends at 2, and index 3 already holds the next entry
            // to look at.
            keptIndex = i - 1;
            merged = true;
        }
        // Index i holds the next entry now.
    }

    if (found == 0)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!",
                          GetInstanceID());
        // The add merges too and so already puts the new transform first.
        Component* added = AddComponentWithoutChecks(*this, ClassID(Transform), nullptr);
        int index = GetComponentIndex(added);
        // If the add fails or the transform is already first, 0 makes the swap below drop out.
        keptIndex = added != nullptr && index > 0 ? static_cast<size_t>(index) : 0;
    }
    // A swap and not a shift: the component that was first takes the transform's old place, and
    // the others do not move.
    if (keptIndex != 0)
        std::swap(m_Component[keptIndex], m_Component[0]);
    return answer(found == 1);
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    const int selfID = GetInstanceID();

    // First pass: of several entries with the same instance ID the first stays, so 5, 7, 5 becomes
    // 5, 7. j does not advance after an erase, because the next entry has moved into its place.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        int id = InstanceIDOf(m_Component[i].component);
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (InstanceIDOf(m_Component[j].component) != id)
            {
                ++j;
                continue;
            }
            ErrorStringObject(
                FormatString(
                    "Object %s (named '%s') has multiple entries of the same %s component. "
                    "Removing it!",
                    GetClassName(), GetName(), ClassIDToName(m_Component[i].classID))
                    .c_str(),
                selfID);
            m_Component.erase(m_Component.begin() + j);
        }
    }

    // Second pass: drops entries whose object is not available, again without advancing after an
    // erase.
    for (size_t i = 0; i < m_Component.size();)
    {
        int id = InstanceIDOf(m_Component[i].component);
        if (IsObjectAvailable(id))
        {
            ++i;
            continue;
        }
        if (m_Component[i].classID == kQuietlyDroppedComponentClassID)
            DestroyObjectByInstanceID(id);
        else
            ErrorString(
                FormatString(
                    "Component %s could not be loaded when loading game object. Cleaning up!",
                    ClassIDToName(m_Component[i].classID))
                    .c_str());
        m_Component.erase(m_Component.begin() + i);
    }

    // The stored class ID may differ from that of the object actually loaded. Queries and message
    // dispatch go by the stored one, so it is brought into line before the transforms are
    // searched.
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component)
            m_Component[i].classID = component->GetClassID();

    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        if (component != nullptr && component->m_GameObject == this)
        {
            ++i;
            continue;
        }
        // A component without an owner is adopted by this object. One that names another game
        // object is not taken over; its entry is removed further down.
        if (component != nullptr && component->m_GameObject == nullptr)
        {
            component->m_GameObject = this;
            ErrorString(FormatString("Component (%s) has a broken GameObject reference. Fixing!",
                                     component->GetClassName())
                            .c_str());
            ++i;
            continue;
        }
        const char* className = component != nullptr ? component->GetClassName()
                                                     : ClassIDToName(m_Component[i].classID);
        ErrorString(FormatString("Failed to load component (%s)! Removing it!", className).c_str());
        // The component loses its entry here but is not destroyed; it is given the hide flags
        // instead.
        if (component != nullptr)
            component->SetHideFlags(kHideFlagHideAndDontSave);
        m_Component.erase(m_Component.begin() + i);
    }

    int found = 0;
    // A count of 0 was already reported when the missing transform was added, so only a count
    // above 1 needs a message here.
    if (!MergeDuplicateTransforms(false, false, &found) && found > 1)
    {
        ErrorStringObject(
            IsPersistent()
                ? "Prefab has multiple Transform components! Removing them automatically "
                  "would not be safe."
                : "GameObject has multiple Transform components! Merged into single one.",
            selfID);
    }
}

// Components are not copied here, and neither are the list node and the message mask. The active
// state is set to unknown because the copy may get a different parent.
void GameObject::CopyFieldsForClone(GameObject& target) const
{
    target.m_Layer = m_Layer;
    target.m_Tag = m_Tag;
    target.m_IsActive = m_IsActive;
    target.m_IsActiveCached = kActiveCacheUnknown;
    target.m_Name = m_Name;
}

template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // Skipped while cloning, since the list would name the source's components and not the copies.
    if ((transfer.GetOptions() & kIsCloningObject) == 0)
        transfer.Transfer(m_Component, "m_Component",
                          kFieldHidden | kFieldFollowReference | kFieldHierarchy);
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    // One path serves both directions through this local: a write leaves it as it was, while a
    // read replaces it, and the flag is then stored back as 0 or 1.
    bool isActive = m_IsActive != 0;
    transfer.Transfer(isActive, "m_IsActive");
    m_IsActive = isActive ? 1 : 0;
    // Other transfer types drop this branch at compile time. When type-tree data of version 3 or
    // lower is read into a persistent object, the stored flag is overridden and the object is
    // switched on.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(3) && IsPersistent())
            m_IsActive = 1;
    }
}

TAVIX_IMPLEMENT_TRANSFER(GameObject);
