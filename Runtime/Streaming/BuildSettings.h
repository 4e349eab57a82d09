#pragma once
// BuildSettings: which scenes the build holds and under which data-folder file
// each lies, the engine version of the content, the graphics APIs the build
// may use and a few build flags. A global manager of the main data file,
// read-only once loaded.

#include <cstdint>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/Hash128.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/Serialize/StoredOrderVector.h"

using EngineStringList = std::vector<EngineString, stl_allocator<EngineString, kMemManager>>;

class BuildSettings : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    // Graphics API codes of m_GraphicsAPIs; other codes are ignored.
    enum
    {
        kGraphicsAPIOpenGLES2 = 8,
        kGraphicsAPIOpenGLES3 = 11,
        kGraphicsAPIMetal = 16,
    };
    // The bytes of the build flags that nothing reads; stored back unchanged.
    enum
    {
        kReservedFlagCount = 11
    };

    explicit BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // Names the level files (level 0 is the main data file itself; level i's
    // file is "level<i-1>") and packs the version. An empty scene list becomes
    // one level with an empty name.
    void OnAfterLoad(AwakeMode awakeMode) override;

    // The data-folder file of a level; empty for an index out of range.
    EngineString GetLevelPathName(int index) const;
    // The level name of a scene (its file name without folder and extension);
    // empty for an index out of range.
    EngineString GetLevelName(int index) const;
    // The first level whose name equals name, ignoring ASCII case; -1 when
    // none. The name itself is taken whole: a folder or extension in it never
    // matches.
    int GetLevelIndex(const char* name) const;

    int GetLevelCount() const { return int(scenes.size()); }
    const dynamic_array<int32_t>& GetGraphicsAPIs() const { return m_GraphicsAPIs; }
    const EngineString& GetVersion() const { return m_Version; }

    EngineStringList scenes;
    EngineStringList levelFileNames;  // not stored
    EngineStringList preloadedPlugins;
    StoredOrderMap<int32_t, Hash128, kMemManager> runtimeClassHashes;
    StoredOrderMap<Hash128, Hash128, kMemManager> scriptHashes;
    uint8_t reservedFlags[kReservedFlagCount];
    bool isEmbedded;
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    bool hasClusterRendering;
    EngineString m_AuthToken;
    int32_t versionNumber;  // m_Version packed; not stored
    EngineString m_Version;
    dynamic_array<int32_t> m_GraphicsAPIs;

protected:
    ~BuildSettings() override = default;
};

// The manager in its slot; GetBuildSettings once the global managers are loaded,
// GetBuildSettingsPtr (null while the slot is empty) before.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();
