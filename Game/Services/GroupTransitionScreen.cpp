/*
 * Covers the level map while it moves to another group. Configure leaves the wanted move in static
 * fields, which Show and RunGoToGroup read later, so it has to run before the screen opens. Show
 * either puts up the group's intro or starts a preload and binds two animation callbacks. A
 * callback that comes during the preload leaves a flag, and Update acts on the flags once the load
 * is done, the move before the close.
 */
#include "Game/Services/GroupTransitionScreen.h"

#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelMapCalls.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Data;

const char* const kLastLevelsReachedKey = "LastLevelsReached";
const char* const kIntroPathPrefix = "Intros/";
const char* const kMissingIntroFormat = "GroupTransitionScreen: no intro prefab for group {0}";

using System::String;
using TavixEngine::GameObject;

// Below 0 means that nothing is pending; 0 counts as a real group.
int32_t GroupTransitionScreen::PendingGroup = -1;
int32_t GroupTransitionScreen::PendingSecond = -1;
bool GroupTransitionScreen::ActivateSecondary = true;
bool GroupTransitionScreen::IntrosEnabled = false;

namespace
{
// The group to move to: the pending one, else the map's own.
int32_t TargetGroup()
{
    if (GroupTransitionScreen::PendingGroup >= 0)
        return GroupTransitionScreen::PendingGroup;
    // Stays -1 when the map has no current group to give.
    int32_t group = -1;
    return g_LevelMapCalls.Filled().currentGroup(&group) ? group : -1;
}
}  // namespace

void GroupTransitionScreen::Configure(int32_t group, int32_t second, bool activateSecondary,
                                      bool introsEnabled)
{
    PendingGroup = group;
    PendingSecond = second;
    ActivateSecondary = activateSecondary;
    IntrosEnabled = introsEnabled;
}

void GroupTransitionScreen::OnEnable()
{
    // The base goes first, because Show replaces a callback that the base's opening set.
    ScreenBase::OnEnable();
    Show();
}

void GroupTransitionScreen::Show()
{
    ScreenBase::Show();
    // Cleared on each showing, so that a request left from an earlier one cannot move or close
    // this one.
    loading = goToGroupRequested = closeRequested = false;
    pendingLoad = nullptr;
    const int32_t group = TargetGroup();
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    if (HasIntro(group))
    {
        // This branch starts no preload, so loading stays false and Update returns at once.
        ShowIntro(group);
    }
    else
    {
        if (Live(PrimaryObject))
            PrimaryObject->get_gameObject()->SetActive(true);
        if (Live(SecondaryObject))
        {
            SecondaryObject->get_gameObject()->SetActive(ActivateSecondary);
            ActivateSecondary = true;
        }
        // The completion replaces the one the base's opening set.
        nextEnterCallback =
            AnimatedBehaviourCallback::Bind<&GroupTransitionScreen::RequestGoToGroup>(this);
        nextExitCallback =
            AnimatedBehaviourCallback::Bind<&GroupTransitionScreen::RequestClose>(this);
        // Without a catalog, a group or a map path there is no preload, and the callbacks then act
        // as soon as they come.
        LevelGroup* target = Live(catalog) ? catalog->GetGroup(group) : nullptr;
        String* path = target != nullptr ? target->GetMapPath() : nullptr;
        if (path != nullptr && path->get_Length() > 0)
        {
            // Of this request the screen reads just whether it is done; the loaded map is not
            // taken from it here.
            pendingLoad = TavixEngine::Resources::LoadAsync(path, System::TypeOf<GameObject>());
            loading = true;
        }
        if (Live(TransitionSound))
            Deref(GameSoundPlayer::get_Instance())->PlayClip(TransitionSound);
    }
    const int32_t current = Deref(ProgressManager::get_Instance())->GetCurrentLevelNumber();
    const int32_t highest = Live(catalog) ? catalog->levelBound : 0;
    // With a bound of 100, level 99 stores 1 and level 98 stores 0.
    TavixEngine::PlayerPrefs::SetInt(String::New(kLastLevelsReachedKey),
                                     current >= highest - 1 ? 1 : 0);
}

void GroupTransitionScreen::Update()
{
    if (!loading)
        return;
    if (pendingLoad != nullptr && !pendingLoad->get_isDone())
        return;
    // Cleared before the two calls, since both return early while it is set.
    loading = false;
    // When both requests are waiting, the map moves while the screen still covers it, and then the
    // screen closes.
    RunGoToGroup();
    RunClose();
}

void GroupTransitionScreen::RequestGoToGroup(AnimatedBehaviour*)
{
    // The flag outlives a call that comes too early: RunGoToGroup then returns, and Update calls
    // it again after the load.
    goToGroupRequested = true;
    RunGoToGroup();
}

void GroupTransitionScreen::RequestClose(AnimatedBehaviour*)
{
    closeRequested = true;
    RunClose();
}

void GroupTransitionScreen::RunGoToGroup()
{
    if (loading || !goToGroupRequested)
        return;
    // Taken back before the move, so one request moves the map once.
    goToGroupRequested = false;
    const int32_t group = TargetGroup();
    const int32_t second = PendingSecond < 0 ? 0 : PendingSecond;
    g_LevelMapCalls.Filled().openGroupOrSet(group, second, false);
    // Reset after the move, so that the next one without a Configure call falls back on the map's
    // own group.
    PendingGroup = -1;
}

void GroupTransitionScreen::RunClose()
{
    if (loading || !closeRequested)
        return;
    closeRequested = false;
    Hide();
    Close(true, nullptr);
    TavixEngine::Resources::UnloadUnusedAssets();
}

bool GroupTransitionScreen::HasIntro(int32_t group)
{
    // Groups count from 1 and the list from 0: group 3 uses item 2. A null name means no intro,
    // while an empty one passes here and ends in ShowIntro's warning.
    return IntrosEnabled && GroupIntroNames != nullptr && group >= 1 &&
           group <= GroupIntroNames->get_Count() && GroupIntroNames->get_Item(group - 1) != nullptr;
}

GameObject* GroupTransitionScreen::LoadIntro(int32_t group)
{
    if (!HasIntro(group))
        return nullptr;
    String* name = GroupIntroNames->get_Item(group - 1);
    if (name->get_Length() == 0)
        return nullptr;
    // A name of Forest gives Intros/Forest.
    const std::string path = kIntroPathPrefix + name->ToUTF8();
    return As<GameObject>(TavixEngine::Resources::Load(String::New(path.c_str(), path.size()),
                                                       System::TypeOf<GameObject>()));
}

void GroupTransitionScreen::ShowIntro(int32_t group)
{
    GameObject* prefab = LoadIntro(group);
    if (!Live(prefab))
    {
        std::string text = kMissingIntroFormat;
        // Relies on the format holding the three characters {0}: without them find gives npos and
        // replace throws.
        text.replace(text.find("{0}"), 3, std::to_string(group));
        GameLog::LogWarning(String::New(text.c_str(), text.size()));
        return;
    }
    // Comes after the prefab check, so a missing intro leaves the map as it was.
    g_LevelMapCalls.Filled().clearMap();
    TavixEngine::Object::Instantiate(prefab);
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::GroupTransitionScreen, "Game.Data", "Game.Puzzle",
                                 "GroupTransitionScreen", GROUP_TRANSITION_SCREEN_MEMBERS);
