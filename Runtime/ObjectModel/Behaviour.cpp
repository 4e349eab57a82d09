/*
 * Keeps a behaviour's membership of the update lists in step with its enabled flag and its game
 * object's active state. SetEnabled and OnAfterLoad both go through UpdateManagerRegistration,
 * which calls the subclass's AddToManager or RemoveFromManager only when membership has to change,
 * while Deactivate leaves the lists directly.
 */
#include "Runtime/ObjectModel/Behaviour.h"

#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Behaviour);

Behaviour::Behaviour(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_Enabled(1), m_IsAddedToManager(0)
{
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

bool Behaviour::IsGameObjectActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void Behaviour::UpdateManagerRegistration(bool active)
{
    // The membership flag makes repeated calls harmless: a behaviour that is active, enabled and
    // already added matches neither branch.
    if (active && m_Enabled && !m_IsAddedToManager)
    {
        m_IsAddedToManager = 1;
        AddToManager();
    }
    else if ((!active || !m_Enabled) && m_IsAddedToManager)
    {
        m_IsAddedToManager = 0;
        RemoveFromManager();
    }
}

void Behaviour::SetEnabled(bool enabled)
{
    if (GetEnabled() == enabled)
        return;
    // Atomic because another thread may read the flag through GetEnabledFromAnyThread; relaxed
    // ordering promises nothing about other data.
    __atomic_store_n(&m_Enabled, uint8_t(enabled ? 1 : 0), __ATOMIC_RELAXED);
    UpdateManagerRegistration(IsGameObjectActive());
}

void Behaviour::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    UpdateManagerRegistration(IsGameObjectActive());
}

void Behaviour::Deactivate(int operation)
{
    Super::Deactivate(operation);
    if (m_IsAddedToManager)
    {
        m_IsAddedToManager = 0;
        RemoveFromManager();
    }
}

template <class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the enabled flag is transferred; membership is worked out again in OnAfterLoad.
    transfer.Transfer(m_Enabled, "m_Enabled", kFieldHidden | kFieldCheckBox);
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(Behaviour);
