/*
 * Stores a canvas group's settings and tells the subtree below when the combined alpha may have
 * changed. The alpha and ignore-parent setters, loading, reparenting and joining or leaving the
 * manager all go through NotifyChanged, whose broadcast carries no values. Receivers are expected
 * to ask again: CombinedCanvasGroupAlpha reads the groups afresh on each walk upwards, so no
 * combined value is stored here.
 */
#include "ScriptInterface/UI/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(CanvasGroup);

namespace
{
void OnTransformParentChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<CanvasGroup*>(receiver)->NotifyChanged();
}
}  // namespace

CanvasGroup::CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

void CanvasGroup::InitializeClass()
{
    RegisterMessageHandler(ClassID(CanvasGroup), kOnTransformParentChanged,
                           &OnTransformParentChangedMessage, 0);
}

template <class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha", kFieldScript);
    transfer.Transfer(m_Interactable, "m_Interactable", kFieldScript);
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts", kFieldScript);
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", kFieldScript);
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(CanvasGroup);

void CanvasGroup::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    const int mode = static_cast<int>(awakeMode);
    // The broadcast is skipped only when bits 1 and 4 are both set: mode 5 stays quiet, while 0, 1
    // and 4 each notify.
    if ((mode & 1) == 0 || (mode & 4) == 0)
        NotifyChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored alpha that is not a number is the default; clamp passes it through.
    m_Alpha = std::isnan(m_Alpha) ? 1.0f : std::clamp(m_Alpha, 0.0f, 1.0f);
}

void CanvasGroup::AddToManager()
{
    NotifyChanged();
}

void CanvasGroup::RemoveFromManager()
{
    NotifyChanged();
}

void CanvasGroup::SetAlpha(float alpha)
{
    // Setting the same value again returns early and spares the whole subtree a broadcast.
    if (alpha == m_Alpha)
        return;
    m_Alpha = alpha;
    NotifyChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore)
{
    if (ignore == m_IgnoreParentGroups)
        return;
    m_IgnoreParentGroups = ignore;
    NotifyChanged();
}

void CanvasGroup::NotifyChanged()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    MessageData data;
    gameObject->GetTransform()->BroadcastMessage(kOnCanvasGroupChanged, data);
}

float CombinedCanvasGroupAlpha(const Transform& from, const Transform* stop, float startFactor)
{
    float product = 1.0f;
    for (const Transform* t = &from; t != nullptr && t != stop; t = t->GetParent())
    {
        GameObject* gameObject = t->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        auto* group =
            static_cast<CanvasGroup*>(gameObject->QueryComponentExactClass(ClassID(CanvasGroup)));
        // Disabled groups are passed over before their ignore flag is read, so they cannot end the
        // walk.
        if (group == nullptr || !group->GetEnabled())
            continue;
        product *= group->GetAlpha();
        // The ignoring group's own alpha is already in the product. With alphas 0.5 and then 0.8
        // on the way up and startFactor 0.5, the result is 0.4 if the second group ignores its
        // parents, and 0.2 if it does not and no more groups follow.
        if (group->IsIgnoreParentGroups())
            return product;
    }
    return product * startFactor;
}
