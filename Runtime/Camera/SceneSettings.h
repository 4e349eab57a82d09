#pragma once
// SceneSettings (class 29, slot 19): a scene's baked occlusion data. Reading
// hands the stored bytes to the occlusion module (IUmbra), which keeps them
// as a tome; the manager keeps only that tome, the renderer of each of the
// tome's objects (indexed by the object's user ID) and the portal of each
// gate (indexed by the gate's user ID minus the number of renderers). After a
// load the renderer scene binds to the tome at its next camera render, through
// the occlusion hooks these settings install. Main thread only.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Camera/IUmbra.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectTypes/PPtr.h"

class OcclusionPortal;

class SceneSettings : public LevelGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(SceneSettings, LevelGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit SceneSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // Unbinds the renderer scene when it is bound to this tome, then frees it.
    void CleanupBeforeDestroy() override;
    // The renderer scene rebinds at its next camera render.
    void OnAfterLoad(AwakeMode awakeMode) override;
    bool HasSceneData() const override { return HasOcclusionData(); }

    bool HasOcclusionData() const { return m_Tome != nullptr; }
    const UmbraTome* GetUmbraTome() const { return m_Tome; }
    // Renderer references ("PPtr<Renderer>"), by object user ID.
    const dynamic_array<PPtr<Object>>& GetPVSObjects() const { return m_PVSObjectsArray; }
    const dynamic_array<PPtr<OcclusionPortal>>& GetPVSPortals() const { return m_PVSPortalsArray; }
    void SetPVSObjects(const dynamic_array<PPtr<Object>>& objects) { m_PVSObjectsArray = objects; }
    void SetPVSPortals(const dynamic_array<PPtr<OcclusionPortal>>& portals)
    {
        m_PVSPortalsArray = portals;
    }
    // Replaces the tome by what the module makes of the bytes (none for no
    // bytes or bytes it refuses).
    void LoadOcclusionData(const uint8_t* bytes, size_t size);
    void ReleaseOcclusionData();

protected:
    ~SceneSettings() override;

private:
    UmbraTome* m_Tome;
    dynamic_array<PPtr<Object>> m_PVSObjectsArray;
    dynamic_array<PPtr<OcclusionPortal>> m_PVSPortalsArray;
};

SceneSettings& GetSceneSettings();
SceneSettings* GetSceneSettingsPtr();

// The gate states of the current scene's tome, for occlusion modules: bit i
// for gate i, all closed but the gates whose user ID (gateUserID) names a
// portal of the scene settings; such a portal gets i as its index and opens
// its bit when OcclusionPortal::IsOpen. Null (nothing assigned) without
// scene settings, gates or portals. The words are kMemCulling memory, freed by
// the caller.
uint32_t* CreateSceneGateStates(int gateCount, int (*gateUserID)(const UmbraTome* tome, int gate));
