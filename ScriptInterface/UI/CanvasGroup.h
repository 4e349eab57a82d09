#pragma once
// CanvasGroup: an alpha that multiplies every graphic below it, and the
// interactable and blocks-raycasts switches the UI library reads. Groups
// combine up the hierarchy unless one ignores the groups above it. Main
// thread only.

#include "Runtime/ObjectModel/Behaviour.h"

class Transform;

class CanvasGroup : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(CanvasGroup, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;
    // The alpha is kept in [0, 1].
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha);
    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    bool IsBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_BlocksRaycasts = blocks; }
    bool IsIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore);

    // Broadcasts "OnCanvasGroupChanged" over the subtree while the game
    // object is active.
    void NotifyChanged();

protected:
    ~CanvasGroup() override = default;

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// The alphas of the enabled groups from `from` up to (not including) `stop`,
// times startFactor; a group that ignores parent groups ends the walk and the
// product comes back without startFactor. A null stop walks to the root.
float CombinedCanvasGroupAlpha(const Transform& from, const Transform* stop, float startFactor);
