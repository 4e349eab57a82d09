#pragma once
// Start and stop of the script runtime, once per process: at launch, before
// the engine initialises, and in the player's shutdown after the engine's own
// cleanup.

// Registers every internal call, then starts the runtime with its root domain;
// always answers true. The folders (assemblies, configuration) and the argument
// vector are settings of a runtime that reads assemblies from files: ours has
// them registered in code and takes none of them. The process locale is left
// as it is, so the engine's number texts read the same before and after.
bool InitializeScriptRuntime(const char* dataFolder, const char* configFolder, int argumentCount,
                             const char* const* arguments);

// Removes the log hook, gives back the operations that script handles still
// hold, then shuts the runtime down.
void CleanupScriptRuntime();

// The root domain's name and the version the runtime reports.
inline constexpr const char* kScriptRootDomainName = "VEXRUN Root Domain";
inline constexpr const char* kScriptRuntimeVersion = "v2.0.50727";
