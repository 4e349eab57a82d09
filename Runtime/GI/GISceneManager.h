#pragma once
// GISceneManager: the engine side's switchboard of realtime GI. It keeps the
// clients sorted by their sort order and calls them when a scene is loaded,
// once a frame (the player loop's realtime-GI step) and at clean-up. In the
// frame step it finds, for each client, whether the GI lights or the ambient
// environment changed and hands it only the differences. Main thread only.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/GI/GILightTracking.h"

// The phase bits of GetUpdatePhases, run in the order 32, 8, 16, 64.
enum GIUpdatePhase
{
    kGIPhaseLights = 8,
    kGIPhaseEnvironment = 16,
    kGIPhasePreUpdate = 32,
    kGIPhaseUpdate = 64,
};

// A client of the scene manager. The order of the virtual operations is part
// of the interface; those nothing calls keep their places with harmless bodies.
class GISceneManagerClient
{
public:
    GISceneManagerClient() = default;
    GISceneManagerClient(const GISceneManagerClient&) = delete;
    GISceneManagerClient& operator=(const GISceneManagerClient&) = delete;

    virtual int32_t GetSortOrder() { return 2147483647; }
    virtual int32_t GetUpdatePhases() { return 0; }
    virtual void RefreshInputs() {}
    virtual void RefreshInputsSecondary() {}
    virtual void ReservedHookA() {}
    virtual void OnSceneLoaded(const EngineString& scenePath) { static_cast<void>(scenePath); }
    virtual int32_t ReservedAbstractA() = 0;
    virtual void ReservedAbstractB() = 0;
    virtual int32_t ReservedQueryA() { return 1; }
    virtual void PreUpdate() {}
    virtual void ReservedHookB() {}
    virtual void ReservedHookC() {}
    virtual void ReservedHookD() {}
    // Takes out the removed keys, then adds the added entries.
    virtual void OnLightsChanged(const GILightSetDiff& diff);
    virtual void OnEnvironmentChanged(const Hash128& hash) { m_EnvironmentHash = hash; }
    virtual void ReservedHookE() {}
    virtual void ReservedHookF() {}
    // A mask of light lightmapping values (1, 2, 4).
    virtual int32_t GetLightSelection() { return 3; }
    virtual void Update() {}
    virtual void ReservedHookG() {}
    virtual void ReservedHookH() {}
    // Empties the light set and zeroes the environment hash.
    virtual void Clear();
    virtual void ReservedHookI() {}
    virtual int32_t ReservedQueryB() { return -1; }
    virtual void ReleaseInputBuffers() {}
    virtual Hash128 GetEnvironmentHash() { return ComputeGIEnvironmentHash(); }
    virtual bool IsActive() { return true; }

    GILightSet& GetLightSet() { return m_LightSet; }
    const Hash128& GetStoredEnvironmentHash() const { return m_EnvironmentHash; }

protected:
    virtual ~GISceneManagerClient() = default;

    GILightSet m_LightSet;
    Hash128 m_EnvironmentHash;

    friend class GISceneManager;
};

class GISceneManager
{
public:
    // Makes the global manager and installs the frame step as the player
    // loop's realtime-GI hook and the scene-load ends; Destroy undoes both.
    static void Create();
    static void Destroy();
    static GISceneManager* Get() { return s_Instance; }
    static bool Exists() { return s_Instance != nullptr; }

    // Appends and sorts by sort order, lower first, null after all.
    void AddClient(GISceneManagerClient* client);
    // Takes out the first entry equal to client; the others keep their order.
    void RemoveClient(GISceneManagerClient* client);
    size_t GetClientCount() const { return m_Clients.size(); }

    // Every client in order, unless the runtime GI mode is 2.
    void OnSceneLoaded(const EngineString& scenePath);
    // Clear on every client in order, whatever the mode.
    void ReleaseAllClients();
    // The frame step: phases 32, 8, 16 and 64 over the clients active at its
    // start, unless the runtime GI mode is 2.
    void Update();

private:
    GISceneManager() : m_Clients(kMemGI) {}

    dynamic_array<GISceneManagerClient*> m_Clients;
    static GISceneManager* s_Instance;
};
