#pragma once
// Component: the base of everything that can be attached to a game object
// (transforms, behaviours, renderers, colliders, script components, ...). It
// holds the reference back to its game object, null while detached.

#include <cstdint>

#include "Runtime/ObjectModel/EditorExtension.h"

class GameObject;
struct MessageIdentifier;
struct MessageData;

// Why Component::Deactivate is called.
enum DeactivateOperation
{
    kNormalDeactivate =
        0,  // the game object or an ancestor went inactive, or the hierarchy changed
    kWillDestroySingleComponentDeactivate = 1,  // the component itself is being destroyed
    kWillDestroyGameObjectDeactivate = 2,       // its game object is being destroyed
};

class Component : public EditorExtension
{
    TAVIX_DECLARE_OBJECT_CLASS(Component, EditorExtension)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Component(MemLabelIdentifier label, ObjectCreationMode mode);

    void OnAfterLoad(AwakeMode awakeMode) override { (void)awakeMode; }
    // Re-attaches a component whose game object does not list it.
    void CheckConsistency() override;
    // The re-attachment of CheckConsistency (reported): with notify as a
    // component added at run time (woken, announced to the other components),
    // else only listed, for a load that wakes every object afterwards.
    void AttachToUnlistingGameObject(bool notify);
    // The game object's name; the class name while detached.
    const char* GetName() const override;
    void SetName(const char* name) override;

    // Virtual operations added to Object's, in slot order.
    // The notifications the component wants (bit 8: transform changes).
    virtual uint32_t GetSupportedMessages() { return 0; }
    // The game object's new supported-messages mask.
    virtual void SupportedMessagesDidChange(uint32_t mask) { (void)mask; }
    // Destruction of the component or of its game object begins.
    virtual void WillDestroyComponent() {}
    // DeactivateOperation.
    virtual void Deactivate(int operation) { (void)operation; }

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    // For code that builds a game object's list itself (cloning); nothing else.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }

    // GameObject::SendMessage on the game object; nothing while detached.
    void SendMessage(const MessageIdentifier& message, MessageData& data);

protected:
    ~Component() override = default;

private:
    friend class GameObject;

    GameObject* m_GameObject;
};
