#pragma once
// GameObject: the scene entity. It owns nothing but the list of its attached
// components (in order; the transform is entry 0), a layer, a tag, a name and
// its own active flag. A game object is active in the hierarchy while its own
// flag and every ancestor's are set and it is not persistent; the active ones
// are linked into two global lists, tagged and untagged.
//
// Main thread only.

#include <cstdint>

#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/EditorExtension.h"
#include "Runtime/Serialize/SharedName.h"

struct AABB;
class AwakeFromLoadQueue;
class MonoScript;
class Transform;

// One entry of a game object's component list. The class ID is kept in the
// entry so that exact-class queries touch no component.
struct ComponentPair
{
    int32_t classID;
    Component* component;

    // Stored as a pair: "first" the class ID, "second" the component.
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(classID, "first");
        transfer.Transfer(component, "second");
    }
};
using ComponentContainer = dynamic_array<ComponentPair>;

// Membership of a game object in one of the active lists; both links are null
// while it is in none. The lists are circular with sentinel heads.
struct ActiveGameObjectNode
{
    ActiveGameObjectNode* next;
    ActiveGameObjectNode* prev;
    GameObject* owner;  // null in the sentinel heads
};

struct ActiveGameObjectLists
{
    ActiveGameObjectNode tagged;    // tag not 0
    ActiveGameObjectNode untagged;  // tag 0
};

// The two lists, tagged first. New members are linked at the front.
ActiveGameObjectLists& GetActiveGameObjectLists();

class GameObject : public EditorExtension
{
    TAVIX_DECLARE_OBJECT_CLASS(GameObject, EditorExtension)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit GameObject(MemLabelIdentifier label, ObjectCreationMode mode);

    // Class registration: the active lists live from InitializeClass to
    // CleanupClass, which also frees the message registry.
    static void InitializeClass();
    static void CleanupClass();

    // Object overrides. OnAfterLoad does not look at the awake mode.
    void OnAfterLoad(AwakeMode awakeMode) override;
    // Load-time repair of the component list.
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    // Stores the flags, then gives them to every component.
    void SetHideFlags(int flags) override;

    // The component list. The queries scan it in order.
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Component& GetComponentAtIndex(int index) const
    {
        TAVIX_ASSERT(index >= 0 && index < GetComponentCount());
        return *m_Component[index].component;
    }
    int GetComponentClassIDAtIndex(int index) const
    {
        TAVIX_ASSERT(index >= 0 && index < GetComponentCount());
        return m_Component[index].classID;
    }
    const ComponentContainer& GetComponentContainer() const { return m_Component; }
    // For code that fills or rebuilds the list itself (loading, cloning).
    ComponentContainer& GetComponentContainerInternal() { return m_Component; }

    int GetComponentIndex(const Component* component) const;  // -1 when absent
    Component* QueryComponentExactClass(int classID) const;
    Component* QueryComponentDerivedFrom(int classID) const;
    // QueryComponentDerivedFrom, except for script components (class 114): the
    // first whose managed instance is of the script's class or derives from it;
    // null without a script or class. Defined with the script component.
    Component* QueryComponentOfClassOrScript(int classID, const MonoScript* script) const;
    // The first component of class Transform or RectTransform, or null.
    Transform* GetTransform() const;
    // The box of the first renderer component in this object's own space;
    // false and a zero box without one or for a zero-size box (Intersection.cpp).
    bool GetRendererBounds(AABB& outBox);
    int CountDerivedComponents(int classID) const;
    // QueryComponentExactClass here, then on the game object of each transform parent upwards.
    Component* FindComponentExactInParents(int classID) const;
    // Depth first, parent before children, children in sibling order: the
    // components deriving from the class of every game object that is active in
    // the hierarchy (or of every one, with includeInactive). Appends.
    void CollectComponentsInChildren(bool includeInactive, int classID,
                                     dynamic_array<Component*>& output) const;

    // Appends the component; gives it the hide flags and this game object; wakes
    // it (kActivateAwakeFromLoad when active in the hierarchy, else
    // kDefaultAwakeFromLoad); sends
    // "OnDidAddComponent"; updates the supported messages.
    void AttachComponentAndNotify(Component& component);
    // Appends the component and sets its game object; nothing else.
    void AttachComponentSilently(Component& component);
    // Removes the entry, detaches the component, sends "OnDidRemoveComponent"
    // and updates the supported messages.
    void RemoveComponentAtIndex(int index);

    // Activation.
    // Active in the hierarchy; the answer is cached until the hierarchy changes.
    bool IsActive() const
    {
        if (m_IsActiveCached != kActiveCacheUnknown)
            return m_IsActiveCached != 0;
        return ComputeActive();
    }
    bool IsActiveUncached() const;
    bool IsSelfActive() const { return m_IsActive != 0; }
    void Activate();
    void Deactivate(int operation);  // DeactivateOperation
    void SetActive(bool active);
    void RunActivationPass(int operation);
    void InvalidateActiveCache();
    void UpdateActiveGameObjectList();
    // From now on the mask stays 0 and nothing can be added; never undone.
    void MarkBeingDestroyed();
    bool IsDestroying() const { return m_IsDestroying != 0; }
    bool IsActivating() const { return m_IsActivating != 0; }

    // Engine messages to the components, in list order.
    void SendMessage(const MessageIdentifier& message, MessageData& data);
    // Whether some component's class supports the message and accepts it now.
    bool WillHandleMessage(const MessageIdentifier& message);
    void UpdateSupportedMessages();
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }

    uint32_t GetLayer() const { return m_Layer; }
    // 0 to 31; sends "OnLayersChanged" even when the layer stays the same.
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    // Keeps the game object in the active list of its tag.
    void SetTag(uint16_t tag);

    // Leaves one transform, at entry 0: further ones are merged into the one
    // kept and destroyed; a missing one is added. Where a Transform and a
    // RectTransform meet, a kept RectTransform stays unless preferLater. A
    // persistent game object is left alone unless forced. True when exactly one
    // transform was found; foundCount (optional) receives how many were.
    bool MergeDuplicateTransforms(bool preferLater, bool force, int* foundCount = nullptr);

    // Layer, tag, active flag and name into a clone; the clone's cache is reset.
    void CopyFieldsForClone(GameObject& target) const;

protected:
    ~GameObject() override;

private:
    static void ActivationPassStep(GameObject& gameObject, int operation,
                                   AwakeFromLoadQueue& queue);
    void UnlinkFromActiveList();
    // Fills the cache from the own flag and the parent's answer.
    bool ComputeActive() const;

    enum : uint8_t
    {
        kActiveCacheInactive = 0,
        kActiveCacheActive = 1,
        kActiveCacheUnknown = 255,
    };

    ComponentContainer m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    uint8_t m_IsActive;
    mutable uint8_t m_IsActiveCached;
    uint8_t m_IsDestroying;
    uint8_t m_IsActivating;
    uint32_t m_SupportedMessages;
    SharedName m_Name;
    ActiveGameObjectNode m_ActiveGONode;
};
