/*
 * Takes the player's engine up, through its frames and down again. Start-up comes in two halves,
 * one that needs no graphics device and one that does, and PlayerCleanup undoes both in an order
 * that keeps each service alive until its last user is gone. The halves share the main data file,
 * from which the global managers and then the first scene are read, and the manager context, whose
 * slots may be empty and are tested before many uses. Two file-level variables carry state between
 * calls: the pause state and whether engine graphics are up.
 */
#include "Runtime/Player/Player.h"

#include <string>

#include "Foundation/Files/AsyncReadManager.h"
#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/FileSystem.h"
#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineVersion.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/MainThread.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Foundation/Utilities/Version.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/CubeFilter.h"
#include "Runtime/Graphics/GrabPass.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Graphics/Skybox.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/BatchDelete.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/IAudio.h"
#include "Runtime/ObjectModel/IVRDevice.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/DataFolderFiles.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/PropertyLookup.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTimeParameters.h"
#include "Runtime/Streaming/BuildSettings.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "Runtime/Streaming/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Streaming/SceneLoadOperation.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/ScriptRuntimeStartup.h"

namespace
{
// Holds only kPlayerRunning or kPlayerPaused, since PlayerSetPauseState folds every other value
// into the latter. PlayerCleanup writes it directly, without the audio, VR and cursor steps of a
// normal pause.
int s_PauseState = kPlayerRunning;
// Makes the graphics start-up a one-time step and tells CleanupEngineGraphics whether there is
// anything to release.
bool s_EngineGraphicsInitialized = false;

// The built-in resource files and the real files behind them.
constexpr const char* kDefaultResourcesName = "library/tavix default resources";
constexpr const char* kDefaultResourcesFile = "Data/tavix default resources";
// Relative to the data folder, which is the current directory by the time this path is used; the
// default resources are joined to the application folder instead.
constexpr const char* kExtraResourcesFile = "Resources/tavix_builtin_extra";

// Changes only A to Z and leaves other bytes as they are, whatever the locale:
// "Resources/tavix_builtin_extra" becomes "resources/tavix_builtin_extra".
std::string AsciiLower(const char* text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

bool HasBuildSettings()
{
    return GetManagerPtrFromContext(kBuildSettingsSlot) != nullptr;
}

// The player settings' usable colour space while they exist.
int32_t PlayerSettingsColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetDesiredColorSpace() : kUninitializedColorSpace;
}

// Builds made by engines up to "2.6.1f3" get no focus messages.
bool BuildReceivesFocusMessages()
{
    // Parsed once, at the first call. The comparison is strict, so a build of exactly this version
    // gets no focus messages.
    static const int kLastVersionWithoutFocus = VersionStringToNumber("2.6.1f3");
    return GetBuildSettings().versionNumber > kLastVersionWithoutFocus;
}

void BroadcastBool(const MessageIdentifier& message, bool value)
{
    MessageData data;
    data.SetData(value, kMessageParameterBool);
    SendMessageToEveryActiveGameObject(message, data);
}

GameManager* ManagerInSlot(int slot)
{
    return static_cast<GameManager*>(GetManagerPtrFromContext(slot));
}

// The IDs of every live object of the class, collected before a pass acts.
dynamic_array<int> LiveObjectIDs()
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::FindAllDerivedObjectIDs(ClassID(Object), &ids, false);
    return ids;
}

// Persistent game objects are never accepted and wait for the later passes of DestroyAllObjects.
// With keepFlagged false the hide flag no longer matters.
bool IsGameObjectToDestroy(const Object& object, bool keepFlagged)
{
    return object.GetClassID() == ClassID(GameObject) && !object.IsPersistent() &&
           !(keepFlagged && (object.GetHideFlags() & kHideFlagDontSaveInEditor) != 0);
}

// Runs action on every live object that the filter accepts, looking each one
// up again when its turn comes (an earlier action may have destroyed it).
template <typename Filter, typename Action>
void ForEachLiveObject(const dynamic_array<int>& ids, Filter filter, Action action)
{
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && filter(*object))
            action(object);
    }
}

// The mouse is inside the window while its position lies on the screen, the
// edges included.
void UpdateMouseInsideWindow()
{
    ScreenManager* screen = GetScreenManagerPtr();
    const auto* input = static_cast<InputManager*>(GetManagerPtrFromContext(kInputManagerSlot));
    if (screen == nullptr || input == nullptr)
        return;
    const Vector2f& mouse = input->GetMousePosition();
    // On a screen 800 wide, x = 800 still counts as inside and x = 800.5 does not.
    screen->SetMouseInsideWindow(mouse.x >= 0.0f && mouse.x <= float(screen->GetWidth()) &&
                                 mouse.y >= 0.0f && mouse.y <= float(screen->GetHeight()));
}

// Pause and quit: the mouse leaves the window and the cursor may not stay locked.
void ReleaseMouseAndCursor()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetMouseInsideWindow(false);
        screen->SetAllowCursorLock(false);
    }
}

// The comma expression runs InstallFrameStep during static initialization and then yields true;
// the variable exists only to give that call a place to run.
[[maybe_unused]] const bool s_FrameStepsInstalled =
    (InstallFrameStep(FrameStep::MouseInsideWindowUpdate, "TavixPlayer", &UpdateMouseInsideWindow),
     true);
}  // namespace

bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder)
{
    // Tested before anything is created, so a missing file leaves nothing to take down.
    if (!IsFileCreated(AppendPathName(dataFolder, kMainDataFileName).c_str()))
    {
        PrintfConsole("No mainData file was found, quitting player!\n");
        return false;
    }
    CreatePersistentManager();
    // From here on relative names such as kMainDataFileName resolve inside the data folder, which
    // the preload below relies on.
    FileSystem::SetCurrentDirectory(dataFolder);
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap(kDefaultResourcesName,
                         AppendPathName(applicationFolder, kDefaultResourcesFile).c_str());
    // Only the lookup name is lowered. The target keeps its capital letter, which matters on a
    // case-sensitive file system.
    manager.SetPathRemap(AsciiLower(kExtraResourcesFile), kExtraResourcesFile);

    if (!InitializeEngine())
    {
        PrintfConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    // An empty string means success here and in PlayerLoadGlobalManagers; any other text is the
    // reason for the failure.
    EngineString error = PlayerPreloadGlobalManagers(kMainDataFileName);
    if (!error.empty())
    {
        PrintfConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    GetGlobalCallbacks().initializedEngineNoGraphics.Invoke();
    return true;
}

// The steps build on each other: the calling thread becomes the main thread first, and classes are
// registered before they are initialized and before their own initializers are called. There is no
// failing path, so the answer is always true.
bool InitializeEngine()
{
    SetCurrentThreadAsMainThread();
    StartBatchDeleteThread();
    RegisterAllClasses();
    InitializeAllClasses();
    CreateAsyncReadManager();
    CreateMessageHandler();
    InitManagerContext();
    InitializeEngineModules();
    CallClassInitializers();
    CreateScreenManager();
    GUIManager::Create();
    // From here colour space queries reach the player settings. CleanupEngine installs an empty
    // set under the same name to end that.
    g_ColorSpaceCalls.Install("TavixPlayer", {&PlayerSettingsColorSpace});
    return true;
}

// The device is judged before the global managers are loaded, so an unsupported GPU ends start-up
// without that load.
bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintfConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    if (const auto check = g_PlayerDeviceCalls->checkGraphicsRequirements)
    {
        const char* reason = check();
        // Both a null and an empty reason mean that the device is good enough.
        if (reason != nullptr && reason[0] != '\0')
        {
            PrintfConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", reason);
            return false;
        }
    }
    if (GetPlayerFrontEndSteps().graphicsSupported != nullptr)
        GetPlayerFrontEndSteps().graphicsSupported();
    EngineString error = PlayerLoadGlobalManagers(kMainDataFileName);
    if (!error.empty())
    {
        PrintfConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    SetupShaderTimeParameters(-1.0f);
    return true;
}

// A second call answers true without doing anything. If the null device cannot be initialized the
// flag stays false, so a later call tries again.
bool InitializeEngineGraphics()
{
    if (s_EngineGraphicsInitialized)
        return true;
    PrintfConsole("Initialize engine version: %s\n", kEngineVersionText);
    // A host that made no device starts graphics on the null device, as the
    // player does without GL: the built-in textures need one.
    if (!IsGfxDevice())
    {
        SetGfxDeviceFactory(&CreateNullGfxDeviceFor);
        if (!InitializeGfxDevice())
            return false;
    }
    GUIStyle::SetDefaultFont(nullptr);
    CreateJobQueue();
    Shadron::InitializeOnce();
    CallClassPostInitializers();
    CreateBuiltinTextures();
    ResolveMessageHandlers();
    GetBuiltinResourceManager().InitializeResources();
    Shader::LoadErrorShaderAtStartup();
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->WarmUpPreloadedShaders();
    // Set before the callback, so a listener that calls this function again returns at once
    // instead of creating the built-in resources twice.
    s_EngineGraphicsInitialized = true;
    GetGlobalCallbacks().initializedEngineGraphics.Invoke();
    return true;
}

// Binds the managers again and resets level state and time before the scene load is created, so
// the load begins from level 0 with a fresh clock.
void PlayerLoadFirstLevel()
{
    AwakeFromLoadQueue queue(kMemBaseObject);
    RebindManagerContext(queue);
    ResetLevelState(0);
    GetTimeManager().ResetTime();
    LoadSceneOperation* firstScene =
        CreateLoadSceneOperation(kMainDataFileName, FormatString(kSharedAssetsFileNameFormat, 0), 0,
                                 kSceneLoadFirstScene, true);
    // Makes the load synchronous. The operation is released only after this wait, and the
    // initialize-on-load methods run only once the scene load has completed.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    firstScene->Release();
    if (RuntimeInitializeOnLoadManager* initializeOnLoad = GetRuntimeInitializeOnLoadManagerPtr())
        initializeOnLoad->ExecuteInitializeOnLoad();
}

int RunPlayerFrames(int frameCount)
{
    int frames = 0;
    // The end conditions are tested after the frame is counted: with frameCount 3 and a quit asked
    // for in the second frame, the answer is 2. A negative count runs no frame.
    while (frameCount == 0 || frames < frameCount)
    {
        PlayerLoop(false, true);
        ++frames;
        if (GetInputManager().ShouldQuit() || PlayerEndsForMissingFile())
            break;
    }
    return frames;
}

void PlayerSetPauseState(int state)
{
    if (state == s_PauseState || !HasBuildSettings())
        return;
    GetTimeManager().SetFirstStepFlag();
    // A state of 1, for example, is stored as kPlayerPaused, which is 2, so later tests need to
    // know only two values.
    s_PauseState = state == kPlayerRunning ? kPlayerRunning : kPlayerPaused;
    if (IAudio* audio = GetIAudio())
        audio->SetPlayerPause(s_PauseState != kPlayerRunning);
    if (s_PauseState == kPlayerPaused)
        ReleaseMouseAndCursor();
    if (IVRDevice* device = GetIVRDevice())
        device->SetPaused(s_PauseState == kPlayerPaused);
}

int GetPlayerPause()
{
    return s_PauseState;
}

void PlayerSetFocus(bool focus)
{
    // The order matters: the version test reads the build settings, so their existence has to be
    // established first.
    if (!HasBuildSettings() || !BuildReceivesFocusMessages())
        return;
    BroadcastBool(kOnApplicationFocus, focus);
}

bool PlayerHandleQuit(bool forced)
{
    // Without player settings there is no running game to ask, so the quit is granted and no
    // message is sent.
    if (GetManagerPtrFromContext(kPlayerSettingsSlot) == nullptr)
        return true;
    InputManager& input = GetInputManager();
    // The request is made before scripts hear of it, so that a script can withdraw it while
    // handling the message. ShouldQuit is therefore read only after the broadcast.
    input.QuitApplication();
    MessageData none;
    SendMessageToEveryActiveGameObject(kOnApplicationQuit, none);
    if (!forced && !input.ShouldQuit())
        return false;
    if (IAudio* audio = GetIAudio())
        audio->StopVideoTextures();
    for (int slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot})
        if (GameManager* manager = ManagerInSlot(slot))
            manager->NetworkShutdownHook();
    ReleaseMouseAndCursor();
    return true;
}

// Can be refused only at the first step; once PlayerHandleQuit has agreed, the teardown runs to
// its end and the answer is true.
bool PlayerCleanup(bool forced)
{
    s_PauseState = kPlayerPaused;
    if (!PlayerHandleQuit(forced))
    {
        s_PauseState = kPlayerRunning;
        return false;
    }
    GetGlobalCallbacks().playerShutdown.Invoke();
    if (g_GISceneLoadHooks->releaseAllClients != nullptr)
        g_GISceneLoadHooks->releaseAllClients();
    // Stopped before the engine's objects are destroyed, but released only after CleanupEngine has
    // finished.
    StopPreloadManager();
    TavixEngine::SavePlayerPreferences();
    // The managed garbage of the last frames is collected and finalized while
    // the engine still runs, as at the end of a frame: the native parts that
    // its finalizers release (notification records among them) are not left
    // behind at exit.
    if (ScriptRuntimeIsInitialized())
    {
        ScriptRuntimeCollect();
        ScriptRuntimeRunFinalizers();
    }
    CleanupEngine();
    ReleasePreloadManager();
    CleanupScriptRuntime();
    // Has to outlive CleanupEngine, because DestroyAllObjects still uses the persistent manager to
    // detach the managers from their files.
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    if (GetPlayerFrontEndSteps().cleanedUp != nullptr)
        GetPlayerFrontEndSteps().cleanedUp();
    return true;
}

// The static starts zeroed, so both steps are null until the front end fills them in through the
// returned reference.
PlayerFrontEndSteps& GetPlayerFrontEndSteps()
{
    static PlayerFrontEndSteps steps = {};
    return steps;
}

void CleanupEngine()
{
    // A screenshot still being written uses the engine's memory and log.
    WaitForScreenshotWriter();
    if (const auto finish = g_PlayerDeviceCalls->finishRendering)
        finish();
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->DestroyAllTextures();
    // Comes before the class registry is freed, since the passes inside compare class IDs and ask
    // about class derivation.
    DestroyAllObjects();
    ReleaseScreenManager();
    CallClassCleanupsAndFreeRegistry();
    CleanupEngineModules();
    GUIManager::Destroy();
    CleanupEngineGraphics();
    StopBatchDeleteThread();
    DestroyJobQueue();
    CleanupLogging();
    g_ColorSpaceCalls.Install("TavixPlayer", {});
}

// May be called when graphics never started: the releases are then skipped. Clearing the flag lets
// InitializeEngineGraphics run in full again.
void CleanupEngineGraphics()
{
    if (s_EngineGraphicsInitialized)
    {
        CleanupBuiltinTextures();
        GrabPass::ResetGrabTextures();
        ForgetBlitCopyMaterial();
        ReleaseCubeFilterMaterials();
        Skybox::ReleaseMeshes();
        Shadron::CleanupOnce();
    }
    s_EngineGraphicsInitialized = false;
}

// Works in passes, from scene objects to managers, because objects may still use managers while
// they are destroyed. Each pass collects the IDs anew, so objects made by callbacks in an earlier
// pass are found too.
void DestroyAllObjects()
{
    // Scene objects: those the survivor flag marks go last.
    for (bool keepFlagged : {true, false})
        ForEachLiveObject(
            LiveObjectIDs(), [&](const Object& o) { return IsGameObjectToDestroy(o, keepFlagged); },
            [](Object* o) { DestroyObjectImmediate(o); });

    // Then every other object, managers last. Each deletion takes the object-map
    // lock only to remove the object from the map: destroy callbacks,
    // destructors and the persistent manager run outside it.
    auto isManager = [](const Object& o)
    { return IsDerivedFromClassID(o.GetClassID(), ClassID(GameManager)); };
    ForEachLiveObject(
        LiveObjectIDs(),
        [&](const Object& o)
        { return !isManager(o) && (o.GetHideFlags() & kHideFlagDontSaveInEditor) == 0; },
        &Object::DeleteObjectInternal);
    // Takes the flagged objects that the pass before left out; managers still wait.
    ForEachLiveObject(
        LiveObjectIDs(), [&](const Object& o) { return !isManager(o); },
        &Object::DeleteObjectInternal);
    // Goes from the highest slot down to 1. Slot 0 is not visited, so an object there is left to
    // the sweep after the loop.
    for (int slot = kManagerSlotCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerPtrFromContext(slot);
        if (manager == nullptr)
            continue;
        // Must come before the deletion, while the manager can still give its instance ID.
        if (PersistentManager* persistent = GetPersistentManagerPtr())
            persistent->MakeObjectUnpersistent(manager->GetInstanceID(), kKeepInFile);
        Object::DeleteObjectInternal(manager);
        // Cleared only after the deletion, so the manager can still be found through its slot
        // while it is being destroyed, and no stale pointer stays behind.
        SetManagerInContext(slot, nullptr);
    }
    // Accepts everything that is left, such as managers that sat in no visited slot.
    ForEachLiveObject(
        LiveObjectIDs(), [](const Object&) { return true; }, &Object::DeleteObjectInternal);
    ClearManagerContext();
}
