#pragma once
// Behaviour: the base of the components that can be switched on and off and
// take part in the per-frame passes (scripts, cameras, animators, ...). A
// behaviour is registered with its update lists (BehaviourManager.h) exactly
// while it is enabled and its game object is active in the hierarchy.

#include <cstdint>

#include "Runtime/ObjectModel/Component.h"

class Behaviour : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(Behaviour, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Behaviour(MemLabelIdentifier label, ObjectCreationMode mode);

    // The four update lists live from InitializeClass to CleanupClass.
    static void InitializeClass();
    static void CleanupClass();

    // The component part, then registration by the game object's state.
    void OnAfterLoad(AwakeMode awakeMode) override;
    // Leaves the update lists.
    void Deactivate(int operation) override;

    // Virtual operations added to Component's, in slot order.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // Stores the flag and joins or leaves the update lists as the game object's
    // state asks; nothing when the flag is unchanged.
    virtual void SetEnabled(bool enabled);
    // Join and leave the update lists the class uses.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    bool GetEnabled() const { return m_Enabled != 0; }
    // The flag as another thread reads it (the audio mixer).
    bool GetEnabledFromAnyThread() const
    {
        return __atomic_load_n(&m_Enabled, __ATOMIC_RELAXED) != 0;
    }
    bool IsAddedToManager() const { return m_IsAddedToManager != 0; }

protected:
    ~Behaviour() override = default;
    // Attached to a game object that is active in the hierarchy.
    bool IsGameObjectActive() const;

private:
    // Registered exactly while active and enabled. The flag changes before the
    // call, so an add or remove that comes back here sees the new state.
    void UpdateManagerRegistration(bool active);

    uint8_t m_Enabled;
    uint8_t m_IsAddedToManager;
};
