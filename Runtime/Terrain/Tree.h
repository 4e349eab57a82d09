#pragma once
// Tree (class 193): the component a tree prefab carries beside its renderer.
// Each time the renderer is about to be drawn it moves the tree with the wind:
// a tree with a tree wind asset gets that wind's values (advanced once per
// frame for all the renderers of its LOD group) in the renderer's property
// block; another tree gets the wind zones' plain "_Wind" vector in its own
// space. Main thread only.

#include "Runtime/Graphics/SpeedTreeWindManager.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Renderer;
class SpeedTreeWindAsset;

class Tree : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(Tree, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Tree(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    // The message bit under which a visible renderer's game object is sent
    // "OnWillRenderObject".
    uint32_t GetSupportedMessages() override { return 16; }
    void WillDestroyComponent() override;

    void OnWillRenderObject();
    // Writes the asset's wind into the renderer's block; true while the wind
    // is active.
    bool UpdateSpeedTreeWind(SpeedTreeWindAsset& asset);
    // Whether the renderer's first material asks for some wind quality (no
    // tree wind otherwise).
    static bool MaterialAsksForWind(const Renderer& renderer);

    PPtr<SpeedTreeWindAsset> GetSpeedTreeWindAsset() const { return m_SpeedTreeWindAsset; }
    void SetSpeedTreeWindAsset(PPtr<SpeedTreeWindAsset> asset) { m_SpeedTreeWindAsset = asset; }
    // The frame time of the last wind step of this tree; -1 without one.
    float GetLastWindUpdateTime() const { return m_LastWindUpdateTime; }
    const WindSample& GetWindSample() const { return m_WindSample; }

protected:
    ~Tree() override;

private:
    Renderer* FindRenderer() const;

    PPtr<SpeedTreeWindAsset> m_SpeedTreeWindAsset;
    float m_LastWindUpdateTime = -1.0f;
    SpeedTreeLocalWind* m_LocalWind = nullptr;  // the wind manager's
    WindSample m_WindSample;
};
