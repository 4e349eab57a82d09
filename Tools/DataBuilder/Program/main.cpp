// DataBuilder <description.yaml> <data folder>: builds the player's data folder
// from a description. Exits with 1 (the reason printed) when it is refused.

#include <cstdio>

#include "Runtime/GameCode/RuntimeInitialize.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "ScriptInterface/ScriptingAPI/ScriptRuntimeStartup.h"
#include "Tools/DataBuilder/DataBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: DataBuilder <description.yaml> <data folder>\n");
        return 2;
    }
    RuntimeInitialize();
    // The script runtime, with the game's assemblies, binds script components.
    static const char* const arguments[] = {"", nullptr};
    InitializeScriptRuntime("", "", 1, arguments);
    InitializeEngine();
    CreatePersistentManager();
    bool built;
    {
        // Textures take their IDs from a device; the builder draws nothing.
        // The device goes before the runtime's clean-up, which its memory needs.
        NullGfxDevice device;
        SetGfxDevice(&device);
        {
            DataBuild build;
            built = build.Build(argv[1]) && build.Write(argv[2]);
            if (!built)
                std::fprintf(stderr, "DataBuilder: %s\n", build.Error().c_str());
        }
        CleanupEngine();
        SetGfxDevice(nullptr);
    }
    CleanupScriptRuntime();
    DestroyPersistentManager();
    RuntimeCleanup();
    return built ? 0 : 1;
}
