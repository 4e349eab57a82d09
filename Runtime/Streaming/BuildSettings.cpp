#include "Runtime/Streaming/BuildSettings.h"

#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Foundation/Utilities/Version.h"
#include "Foundation/Utilities/Word.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/DataFolderFiles.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(BuildSettings);

namespace
{
const char kDefaultVersion[] = "1.6.0";

// The file name after the last '/', without the extension that follows its last '.'.
EngineString LevelNameOfPath(const EngineString& path)
{
    size_t slash = path.rfind('/');
    size_t start = slash == EngineString::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    size_t end = dot == EngineString::npos || dot < start ? path.size() : dot;
    return path.substr(start, end - start);
}
}  // namespace

BuildSettings::BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), isEmbedded(false), enableDynamicBatching(true),
      isDebugBuild(true), usesOnMouseEvents(true), hasClusterRendering(false),
      versionNumber(VersionStringToNumber(kDefaultVersion)), m_Version(kDefaultVersion),
      m_GraphicsAPIs(label)
{
    std::memset(reservedFlags, 0, sizeof(reservedFlags));
}

void BuildSettings::OnAfterLoad(AwakeMode)
{
    levelFileNames = scenes;
    if (levelFileNames.empty())
    {
        levelFileNames.emplace_back(kMainDataFileName);
        scenes.emplace_back();
    }
    else
    {
        levelFileNames[0] = kMainDataFileName;
        for (size_t i = 1; i < levelFileNames.size(); ++i)
            levelFileNames[i] = FormatString(kLevelFileNameFormat, int(i - 1));
    }
    versionNumber = VersionStringToNumber(m_Version);
}

EngineString BuildSettings::GetLevelPathName(int index) const
{
    if (index < 0 || index >= int(levelFileNames.size()))
        return EngineString();
    return levelFileNames[size_t(index)];
}

EngineString BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= int(scenes.size()))
        return EngineString();
    return LevelNameOfPath(scenes[size_t(index)]);
}

int BuildSettings::GetLevelIndex(const char* name) const
{
    for (size_t i = 0; i < scenes.size(); ++i)
        if (StrICmp(LevelNameOfPath(scenes[i]).c_str(), name) == 0)
            return int(i);
    return -1;
}

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapping())
        return;
    static const char* const kReservedNames[kReservedFlagCount] = {
        "reserved0", "reserved1", "reserved2", "reserved3", "reserved4", "reserved5",
        "reserved6", "reserved7", "reserved8", "reserved9", "reserved10"};
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(reservedFlags[i], kReservedNames[i]);
    transfer.Transfer(isEmbedded, "isEmbedded");
    for (int i = 5; i < 10; ++i)
        transfer.Transfer(reservedFlags[i], kReservedNames[i]);
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(reservedFlags[10], kReservedNames[10]);
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
    transfer.Transfer(scriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
}
TAVIX_IMPLEMENT_TRANSFER(BuildSettings);

BuildSettings& GetBuildSettings()
{
    return *static_cast<BuildSettings*>(GetManagerFromContext(kBuildSettingsSlot));
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetManagerPtrFromContext(kBuildSettingsSlot));
}

namespace
{
// Scene loading asks the build settings in the context for its levels.
EngineString LevelFile(int index)
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelPathName(index) : EngineString();
}

int LevelIndexFromName(const char* name)
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelIndex(name) : -1;
}

EngineString LevelName(int index)
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelName(index) : EngineString();
}

InitCleanupRegistration s_LevelQueries(
    [](void*) {
        GetBuildLevelQueries() = {&LevelFile, &LevelIndexFromName, &LevelName};
    },
    [](void*) { GetBuildLevelQueries() = {}; });
}  // namespace
