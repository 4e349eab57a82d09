/*
 * Runs the level map: picks the group to show, loads that group's map prefab and turns taps on
 * nodes into a selected level and a screen. Map, screen and scene events arrive between OnEnable
 * and OnDisable, and each map setup ends in OnMapReady. OpenGroupOrSet and StoreCompletedLevel
 * leave one-shot values in PlayerPrefs, which OnMapReady takes and deletes to decide what to play.
 * InputEnabled is the shared switch that tap handling and level selection test. The functions at
 * the end are installed in g_LevelMapCalls, so the data and service layers can reach the map
 * through a table of plain function pointers.
 */
#include "Game/Map/LevelMapController.h"

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelMapCalls.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Map/LevelMapRoot.h"
#include "Game/Map/MapCamera.h"
#include "Game/Services/CameraFollow.h"
#include "Game/Services/GroupTransitionScreen.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/SettingsManager.h"
#include "GameKits/Gestures/Gestures.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Map
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Data;
using namespace Game::Services;

// These are the names under which values are stored, so renaming one orphans what is already
// saved. The first two are deleted when read; the other two persist as flags.
const char* const kMapPendingSetKey = "MapPendingSet";
const char* const kMapCompletedLevelKey = "MapCompletedLevel";
const char* const kAllLevelsDoneShownKey = "AllLevelsDoneShown";
const char* const kLevelJustFinishedKey = "LevelJustFinished";

using System::String;
using TavixEngine::Object;
using TavixEngine::PlayerPrefs;

namespace
{
// Screens over the map that leave its input alone.
constexpr int32_t kInputNeutralScreens[] = {68, 70};
constexpr ScreenKind kCoinStorePortrait = ScreenKind(9);
constexpr ScreenKind kCoinStoreLandscape = ScreenKind(10);

// Reads the integer preference and deletes it.
int32_t TakeInt(const char* key)
{
    String* name = String::New(key);
    // -1 stands for an absent key, which lets callers tell a stored 0 from nothing stored.
    const int32_t value = PlayerPrefs::GetInt(name, -1);
    PlayerPrefs::DeleteKey(name);
    return value;
}

// Without a catalog the total is 0, so the comparison in OnMapReady finds no levels remaining.
int32_t LevelTotal(LevelCatalog* catalog)
{
    return catalog != nullptr ? catalog->levelBound : 0;
}
}  // namespace

void LevelMapController::ctor()
{
    // A negative id means that no group is chosen yet. Initialise picks one only in that case, so
    // enabling the controller again keeps the current group.
    CurrentGroupId = -1;
    InputEnabled = true;
    LevelsRemain = true;
}

void LevelMapController::OnEnable()
{
    // The handlers are added before Initialise because LoadGroupMap creates a new map without
    // calling OnMapReady itself; the setup of that map relies on the MapReady event being heard.
    LevelMapRoot::add_MapReady(MapReadyHandler::Bind<&LevelMapController::OnMapReady>(this));
    UIRoot::add_ScreenShown(ScreenHandler::Bind<&LevelMapController::OnScreenShown>(this));
    UIRoot::add_ScreenHidden(ScreenHandler::Bind<&LevelMapController::OnScreenHidden>(this));
    SceneTransitionManager::add_TransitionFinished(
        CountHandler::Bind<&LevelMapController::OnSceneChanged>(this));
    Initialise();
}

// Undoes the four subscriptions of OnEnable one by one. An event added there needs its removal
// here, or it would go on calling a disabled controller.
void LevelMapController::OnDisable()
{
    LevelMapRoot::remove_MapReady(MapReadyHandler::Bind<&LevelMapController::OnMapReady>(this));
    UIRoot::remove_ScreenShown(ScreenHandler::Bind<&LevelMapController::OnScreenShown>(this));
    UIRoot::remove_ScreenHidden(ScreenHandler::Bind<&LevelMapController::OnScreenHidden>(this));
    SceneTransitionManager::remove_TransitionFinished(
        CountHandler::Bind<&LevelMapController::OnSceneChanged>(this));
}

void LevelMapController::Initialise()
{
    if (SettingsManager* settings = SettingsManager::get_Instance())
        settings->ResetEntryFlag();
    // The paths must be there before a group is loaded: LoadGroupMap returns at once while
    // GroupMapPaths is null.
    if (LevelCatalog* catalog = LevelCatalog::get_Instance())
    {
        catalog->EnsureLoaded();
        GroupMapPaths = catalog->GetGroupMapPaths();
    }
    if (CurrentGroupId < 0)
        ChooseGroup();
    // A map already in the scene is set up by a direct call; otherwise the prefab of the chosen
    // group is loaded.
    if (auto* root = Object::FindObjectOfType<LevelMapRoot>(); Live(root))
    {
        MapRoot = root;
        OnMapReady(root);
    }
    else
        LoadGroupMap(CurrentGroupId);
    CameraPlacer = Object::FindObjectOfType<MapCameraPlacer>();
}

// Takes the group of the next level to play. If that level belongs to no group, the level of the
// last result decides instead. Without a catalog the id is left as it was.
void LevelMapController::ChooseGroup()
{
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    if (catalog == nullptr)
        return;
    ProgressManager* progress = ProgressManager::get_Instance();
    CurrentGroupId = catalog->GetGroupOfLevel(progress->GetNextLevelNumber());
    if (CurrentGroupId < 0)
        CurrentGroupId = catalog->GetGroupOfLevel(progress->GetLastResultLevel());
}

void LevelMapController::LoadGroupMap(int32_t group)
{
    String* path = nullptr;
    // An unknown group changes nothing: the present map, CurrentGroupId and InputEnabled all stay
    // as they are.
    if (GroupMapPaths == nullptr || !GroupMapPaths->TryGetValue(group, path))
        return;
    // A map is built only for a different group or when no root is alive. For the group already
    // showing, OnMapReady runs again on the same root, which is how a newly stored set gets
    // played.
    if (group != CurrentGroupId || !Live(MapRoot))
    {
        // Clearing first also nulls MapRoot, so a missing prefab leaves no reference to the old
        // map.
        ClearMap();
        CurrentGroupId = group;
        // A group whose prefab is missing shows no map.
        auto* prefab = As<TavixEngine::GameObject>(TavixEngine::Resources::Load(path));
        if (Live(prefab))
        {
            auto* map = As<TavixEngine::GameObject>(Object::Instantiate(prefab));
            MapRoot = map->GetComponent<LevelMapRoot>();
            if (Live(MapRoot))
                MapRoot->get_gameObject()->SetActive(true);
        }
    }
    else
        OnMapReady(MapRoot);
    InputEnabled = true;
}

void LevelMapController::ClearMap()
{
    auto* roots = Object::FindObjectsOfType(System::TypeOf<LevelMapRoot>());
    for (int32_t i = 0; roots != nullptr && i < roots->get_Length(); ++i)
        if (auto* root = static_cast<LevelMapRoot*>((*roots)[i]); Live(root))
            Object::Destroy(root->get_gameObject());
    // The held root is destroyed separately, so it goes even if the search did not list it.
    if (Live(MapRoot))
        Object::Destroy(MapRoot->get_gameObject());
    MapRoot = nullptr;
}

// Reached from the MapReady event, from Initialise for a map already present and from LoadGroupMap
// when the group is already showing. It looks up the scroller and avatar again each time, since
// the map may have been replaced.
void LevelMapController::OnMapReady(LevelMapRoot* root)
{
    // The announced root is the map in the scene.
    if (Live(root))
    {
        MapRoot = root;
        root->RefreshNodes();
    }
    FindScroller();
    Avatar = Object::FindObjectOfType<LevelMapAvatar>();
    // Both values are taken before any branch, so neither can be replayed by a later setup. With
    // set 3 and level 12 stored, only the introduction of set 3 plays and level 12 is gone.
    const int32_t pendingSet = TakeInt(kMapPendingSetKey);
    const int32_t completed = TakeInt(kMapCompletedLevelKey);
    if (pendingSet >= 0)
    {
        // The completed level is consumed without its arrival.
        PlaySetIntroduction(pendingSet);
        // A completed level above 0 settles LevelsRemain without asking for progress; 0 or an
        // absent value falls through to the comparison at the end.
        if (completed > 0)
        {
            LevelsRemain = true;
            return;
        }
    }
    else if (completed < 0)
        PlaceAvatarHome();
    else
    {
        PlayLevelCompleted(completed);
        if (completed > 0)
        {
            LevelsRemain = true;
            return;
        }
    }
    // With a total of 50, next level 49 still leaves levels while 50 does not.
    LevelsRemain = ProgressManager::get_Instance()->GetNextLevelNumber() <
                   LevelTotal(LevelCatalog::get_Instance());
}

void LevelMapController::FindScroller()
{
    CameraScroller = Object::FindObjectOfType<CameraFollow>();
}

// The flag changes even when no scroller is alive, so taps are still blocked or released.
void LevelMapController::SetInput(bool enabled)
{
    if (Live(CameraScroller))
        CameraScroller->set_DragEnabled(enabled);
    InputEnabled = enabled;
}

// Looks the scroller up first so that SetInput acts on the one now in the scene. A neutral screen
// returns before input is touched, whether it is being shown or hidden.
void LevelMapController::FollowScreen(ScreenBase* screen, bool inputOn)
{
    FindScroller();
    if (!Live(screen))
        return;
    for (int32_t neutral : kInputNeutralScreens)
        if (int32_t(screen->ScreenIndex) == neutral)
            return;
    SetInput(inputOn);
}

void LevelMapController::OpenLevelNode(LevelMapNode* node)
{
    if (!Live(node))
        return;
    // A gated node opens the store screen whatever InputEnabled says; that flag is tested only in
    // SelectLevel, on the other path.
    if (node->Gated)
    {
        ScreenBase::ShowForOrientation(kCoinStorePortrait, kCoinStoreLandscape, true);
        return;
    }
    if (Live(CameraPlacer))
        CameraPlacer->Place();
    SelectLevel(node->LevelNumber, node->TapSound);
}

// A refused level returns before anything changes, so there is no selection, screen or sound.
void LevelMapController::SelectLevel(int32_t level, TavixEngine::AudioClip* sound)
{
    if (!InputEnabled || !IsLevelPlayable(level))
        return;
    SelectedLevel = level;
    LevelCatalog::get_Instance()->SelectLevel(level);
    Deref(UIRoot::get_Instance())->ShowOrientedScreen(true);
    if (Live(sound))
        Deref(GameSoundPlayer::get_Instance())->PlayClip(sound);
}

// The level must be defined, must not lie beyond the next level, and must not belong to a later
// group than the one showing. With next level 21 and group 2 showing, level 21 of group 2 passes,
// level 22 fails, and any level of group 3 fails. The null test comes first because the other two
// read the definition.
bool LevelMapController::IsLevelPlayable(int32_t level)
{
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    LevelDefinition* definition = catalog != nullptr ? catalog->GetLevel(level) : nullptr;
    return definition != nullptr &&
           definition->levelNumber <= ProgressManager::get_Instance()->GetNextLevelNumber() &&
           definition->groupId <= CurrentGroupId;
}

// Checks playability again but not InputEnabled, and gives the catalog the level before the scene
// load is requested.
void LevelMapController::PlaySelectedLevel(int32_t level)
{
    if (!IsLevelPlayable(level))
        return;
    LevelCatalog::get_Instance()->SelectLevel(level);
    Deref(SceneTransitionManager::get_Instance())->LoadLevel(kLevelScene, false);
}

void LevelMapController::HandleMapTap(Tavix::Gestures::Gesture* hit)
{
    if (hit == nullptr || !InputEnabled || !Live(hit->Selection))
        return;
    TavixEngine::GameObject* target = hit->Selection;
    // A node takes the tap for itself. Without one, a decoration and a receiver on the same object
    // both get it.
    if (auto* node = target->GetComponent<LevelMapNode>(); Live(node))
    {
        OpenLevelNode(node);
        return;
    }
    if (auto* decoration = target->GetComponent<TappableMapDecoration>(); Live(decoration))
        decoration->Tap();
    if (auto* receiver = target->GetComponent<MapTapReceiver>(); Live(receiver))
        receiver->Tap(hit);
}

void LevelMapController::OpenGroupOrSet(int32_t group, int32_t set, bool allowTransition)
{
    // On this path the set travels with the transition screen and nothing is stored or loaded
    // here.
    if (allowTransition && group != CurrentGroupId)
    {
        StartGroupTransition(group, set, -1, false);
        return;
    }
    // Must be stored before LoadGroupMap, which for the group already showing calls OnMapReady at
    // once, and that reads the value.
    PlayerPrefs::SetInt(String::New(kMapPendingSetKey), set);
    LoadGroupMap(group);
}

void LevelMapController::StartGroupTransition(int32_t group, int32_t set, int32_t level,
                                              bool groupFinished)
{
    TransitionStarted = true;
    // Only the sign of level is passed on: the -1 from OpenGroupOrSet becomes false. The screen is
    // configured before it is shown.
    GroupTransitionScreen::Configure(group, set, level >= 0, groupFinished);
    ScreenBase::ShowForOrientation(GroupTransitionScreen::kPortraitKind,
                                   GroupTransitionScreen::kLandscapeKind, true);
}

void LevelMapController::CheckAllLevelsDone()
{
    const int32_t reached = ProgressManager::get_Instance()->GetCurrentLevelNumber();
    const int32_t total = LevelTotal(LevelCatalog::get_Instance());
    String* shownKey = String::New(kAllLevelsDoneShownKey);
    String* pendingKey = String::New(kLevelJustFinishedKey);
    const int32_t shown = PlayerPrefs::GetInt(shownKey, 0);
    const int32_t pending = PlayerPrefs::GetInt(pendingKey, 0);
    // Shows the screen once per completion. With a total of 50, reaching 49 with a level just
    // finished shows it and sets the shown flag, which stops later calls. If the total grows to
    // 60, 49 is below 59, so the flag is cleared and the screen can appear again.
    if (reached >= total - 1 && shown == 0 && pending != 0)
    {
        Deref(UIRoot::get_Instance())->ShowScreen(ScreenKind(kAllLevelsDoneScreen), false);
        PlayerPrefs::SetInt(shownKey, 1);
        PlayerPrefs::SetInt(pendingKey, 0);
    }
    else if (reached < total - 1)
        PlayerPrefs::SetInt(shownKey, 0);
}

void LevelMapController::StoreCompletedLevel(int32_t level)
{
    PlayerPrefs::SetInt(String::New(kMapCompletedLevelKey), level);
}

void LevelMapController::ResumeInput()
{
    // Has to come before OpenLevelNode, because SelectLevel refuses every level while the flag is
    // off.
    InputEnabled = true;
    OpenLevelNode(CurrentNode);
}

// Hands the scroller the node's transform, where JumpCameraTo passes just its current position.
// Both do nothing without a live scroller.
void LevelMapController::ScrollCameraTo(LevelMapNode* node)
{
    if (Live(node) && Live(CameraScroller))
        CameraScroller->MoveTo(node->get_transform());
}

void LevelMapController::JumpCameraTo(LevelMapNode* node)
{
    if (Live(node) && Live(CameraScroller))
        CameraScroller->JumpTo(node->get_transform()->get_position());
}

// Searches the scene on every call and returns the first match. The null for no match can go
// straight to ScrollCameraTo or JumpCameraTo, which ignore it.
LevelMapNode* LevelMapController::FindNode(int32_t level)
{
    auto* nodes = Object::FindObjectsOfType(System::TypeOf<LevelMapNode>());
    for (int32_t i = 0; nodes != nullptr && i < nodes->get_Length(); ++i)
        if (auto* node = static_cast<LevelMapNode*>((*nodes)[i]); node->LevelNumber == level)
            return node;
    return nullptr;
}

LevelResultRecord* LevelMapController::GetLevelRecord(int32_t level)
{
    return ProgressManager::get_Instance()->GetLevelResult(level);
}

LevelResultRecord* LevelMapController::GetLastLevelRecord()
{
    ProgressManager* progress = ProgressManager::get_Instance();
    return progress->GetLevelResult(progress->GetLastResultLevel());
}

void LevelMapController::add_Changed(System::ActionOf<bool>* handler)
{
    Changed = System::ActionOf<bool>::Combine(Changed, handler);
}

// Removing the last handler leaves Changed null, which is what HasChangeHandlers tests.
void LevelMapController::remove_Changed(System::ActionOf<bool>* handler)
{
    Changed = System::ActionOf<bool>::Remove(Changed, handler);
}

namespace
{
// What the data and service layers below ask of the map.
Object* ButtonObject(LevelMapNode* button)
{
    return button;
}

TavixEngine::MonoBehaviour* CopyButton(Object* prefab)
{
    // The cast is unchecked, so the prefab must be a LevelMapNode; SetButtonLevel below asks the
    // same of its button.
    return Object::Instantiate(static_cast<LevelMapNode*>(prefab));
}

void SetButtonLevel(TavixEngine::MonoBehaviour* button, int32_t level)
{
    static_cast<LevelMapNode*>(button)->SetLevel(level);
}

// On false the output is left untouched. True can still deliver -1 if no group has been chosen.
bool CurrentGroup(int32_t* group)
{
    LevelMapController* map = LevelMapController::get_Instance();
    if (map == nullptr)
        return false;
    *group = map->CurrentGroupId;
    return true;
}

bool ConditionFlag()
{
    LevelMapController* map = LevelMapController::get_Instance();
    return map != nullptr && map->ConditionFlag;
}

// Answers from SelectedButton, not from the level number that SelectLevel records. A null pointer
// is allowed when the caller only wants to know whether a button is selected.
bool SelectedLevel(int32_t* level)
{
    LevelMapController* map = LevelMapController::get_Instance();
    LevelMapNode* button = map != nullptr ? map->SelectedButton : nullptr;
    if (!Live(button))
        return false;
    if (level != nullptr)
        *level = button->LevelNumber;
    return true;
}

bool HasChangeHandlers()
{
    LevelMapController* map = LevelMapController::s_Instance;
    return Live(map) && map->Changed != nullptr;
}

void RemoveChangeHandler(System::ActionOf<bool>* handler)
{
    // Needs s_Instance to be set; HasChangeHandlers can tell the caller so beforehand.
    LevelMapController::s_Instance->remove_Changed(handler);
}

void OpenGroupOrSet(int32_t group, int32_t set, bool allowTransition)
{
    Deref(LevelMapController::get_Instance())->OpenGroupOrSet(group, set, allowTransition);
}

void ClearMap()
{
    Deref(LevelMapController::get_Instance())->ClearMap();
}

// Narrower than ClearMap: it destroys only the root the controller holds and leaves the MapRoot
// field as it is.
void DestroyMapRoot()
{
    LevelMapController* map = LevelMapController::s_Instance;
    if (Object::op_Implicit(map) && Object::op_Implicit(map->MapRoot))
        Object::Destroy(map->MapRoot->get_gameObject());
}

void HideMapRoot()
{
    // Works on whichever root the search finds and needs no controller. The map is only
    // deactivated, not destroyed.
    if (LevelMapRoot* root = Object::FindObjectOfType<LevelMapRoot>(); Live(root))
        root->get_gameObject()->SetActive(false);
}

// Initialising this constant installs the table during static initialisation; the comma expression
// supplies the value true. Entries are matched by position, and several share a signature, such as
// ClearMap, DestroyMapRoot and HideMapRoot, so swapping two of them would still compile.
[[maybe_unused]] const bool s_LevelMapCallsInstalled =
    (g_LevelMapCalls.Install("TavixGameMap",
                             {&LevelMapNode::GetScriptingClassStatic, &ButtonObject, &CopyButton,
                              &SetButtonLevel, &CurrentGroup, &ConditionFlag, &SelectedLevel,
                              &HasChangeHandlers, &RemoveChangeHandler, &OpenGroupOrSet, &ClearMap,
                              &DestroyMapRoot, &HideMapRoot}),
     true);
}  // namespace
}  // namespace Game::Map

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::TappableMapDecoration, "Game.Data", "Game.Puzzle",
                                 "TappableMapDecoration", TAPPABLE_MAP_DECORATION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::MapTapReceiver, "Game.Data", "Game.Puzzle",
                                 "MapTapReceiver", MAP_TAP_RECEIVER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::LevelMapController, "Game.Data", "Game.Puzzle",
                                 "LevelMapController", LEVEL_MAP_CONTROLLER_MEMBERS);
