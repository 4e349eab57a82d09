#pragma once
// The scene's lightmap settings as culling reads them. No lightmaps or light
// probes exist yet: the one instance answers mode 0 (non-directional) and no
// probes unless told otherwise.

struct LightmapSettings
{
    int lightmapsMode = 0;  // 0 non-directional, 1 combined directional, 2 separate
    bool lightProbesHaveProbes = false;
    bool lightProbesHaveData = false;
    // Not stored: 2 suspends the realtime GI scene manager.
    int runtimeGIMode = 1;

    int GetLightmapsMode() const { return lightmapsMode; }
    bool LightProbesHaveProbes() const { return lightProbesHaveProbes; }
    bool LightProbesHaveData() const { return lightProbesHaveData; }
    int GetRuntimeGIMode() const { return runtimeGIMode; }
};

// Main thread; culling copies what it needs before its jobs run.
LightmapSettings& GetLightmapSettings();
