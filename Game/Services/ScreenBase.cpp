/*
 * Drives a screen's opening, closing and orientation swap. Show and Hide set an animator trigger
 * and leave a callback in nextExitCallback; OnShowFinished then switches the animator off, while
 * OnHideFinished calls Close, which hands the screen to the UI root. A turn of the device arrives
 * through the orientation watcher, and SwitchOrientation asks the root for the counterpart,
 * telling that screen's Show about the swap by a flag in PlayerPrefs. The subscriptions last from
 * OnEnable to OnDisable, so a disabled screen does not react to turns.
 */
#include "Game/Services/ScreenBase.h"

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/Scene/SceneBehaviours.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/TriggeredScreen.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Data;

const char* const kScreenSwapFlagKey = "ScreenSwapFlag";
const char* const kScreenShowTrigger = "Show";
const char* const kScreenSwapInTrigger = "SwapIn";
const char* const kScreenHideTrigger = "Hide";

using System::String;
using TavixEngine::PlayerPrefs;

namespace
{
constexpr float kMusicFadeSeconds = 2.0f;

// The portrait index for mode 1, the landscape one for mode 2, else none.
ScreenKind IndexForMode(ScreenOrientationMode mode, ScreenKind portrait, ScreenKind landscape)
{
    if (mode == ScreenOrientationMode::Portrait)
        return portrait;
    if (mode == ScreenOrientationMode::Landscape)
        return landscape;
    return ScreenKind::None;
}

ScreenOrientationMode WatcherMode()
{
    return Deref(OrientationWatcher::get_Instance())->get_Mode();
}
}  // namespace

void ScreenBase::ctor()
{
    // On by default, but a swap also needs a subclass that overrides both GetPortraitIndex and
    // GetLandscapeIndex: the base versions return None, and SwitchOrientation then stops.
    FollowsOrientation = true;
}

void ScreenBase::Awake()
{
    // The true asks for the watcher's current mode, so Portrait is only a filler value here. The
    // base hook is empty and does nothing until a subclass overrides it.
    if (PreloadFollowUp)
        PreloadFollowUpScreen(ScreenOrientationMode::Portrait, true);
}

void ScreenBase::OnEnable()
{
    // Handlers added here must be removed in OnDisable with the same methods; otherwise a screen
    // enabled a second time would be subscribed twice and react twice.
    UIRoot::add_ScreenShown(ScreenHandler::Bind<&ScreenBase::OnScreenShown>(this));
    UIRoot::add_ScreenHidden(ScreenHandler::Bind<&ScreenBase::OnScreenHidden>(this));
    Deref(OrientationWatcher::get_Instance())
        ->add_Changed(OrientationHandler::Bind<&ScreenBase::OnOrientationChanged>(this));
    ScreenOpenNotifier::add_ScreenOpenChanged(
        FlagHandler::Bind<&ScreenBase::HandleScreenOpenChanged>(this));
    if (Live(OpenSound))
        Deref(GameSoundPlayer::get_Instance())->PlayClip(OpenSound);
    // A looping entry added once; the music already playing is not restarted.
    if (Live(ScreenMusic))
        Deref(GameSoundPlayer::get_Instance())->PlayLoop(ScreenMusic);
}

void ScreenBase::OnDisable()
{
    UIRoot::remove_ScreenShown(ScreenHandler::Bind<&ScreenBase::OnScreenShown>(this));
    UIRoot::remove_ScreenHidden(ScreenHandler::Bind<&ScreenBase::OnScreenHidden>(this));
    // The live watcher only: disabling during teardown makes none.
    if (Live(OrientationWatcher::s_Instance))
        OrientationWatcher::s_Instance->remove_Changed(
            OrientationHandler::Bind<&ScreenBase::OnOrientationChanged>(this));
    ScreenOpenNotifier::remove_ScreenOpenChanged(
        FlagHandler::Bind<&ScreenBase::HandleScreenOpenChanged>(this));
}

void ScreenBase::Show()
{
    String* flagKey = String::New(kScreenSwapFlagKey);
    // Read here and cleared below, so the flag picks the swap-in animation for one opening: 1
    // gives SwapIn, while 0 or no stored value gives Show.
    const int32_t swapping = PlayerPrefs::GetInt(flagKey, 0);
    SyncLanguage();
    screenAnimator = GetComponent<TavixEngine::Animator>();
    if (Live(screenAnimator))
    {
        screenAnimator->set_enabled(true);
        screenAnimator->SetTrigger(
            String::New(swapping == 1 ? kScreenSwapInTrigger : kScreenShowTrigger));
    }
    nextExitCallback = AnimatedBehaviourCallback::Bind<&ScreenBase::OnShowFinished>(this);
    PlayerPrefs::SetInt(flagKey, 0);
    Deref(StoreManager::get_Instance())->SetPurchaseInProgress(false);
}

void ScreenBase::Hide()
{
    if (Live(ScreenMusic))
        Deref(GameSoundPlayer::get_Instance())->StopMusic(kMusicFadeSeconds);
    if (Live(CloseSound))
        Deref(GameSoundPlayer::get_Instance())->PlayClip(CloseSound);
    if (!Live(screenAnimator))
        screenAnimator = GetComponent<TavixEngine::Animator>();
    if (Live(screenAnimator))
    {
        // OnShowFinished has switched the animator off after the opening, and a disabled animator
        // would not play the closing animation.
        screenAnimator->set_enabled(true);
        screenAnimator->SetTrigger(String::New(kScreenHideTrigger));
    }
    // Replaces the opening's callback if that has not run yet, so a screen hidden while still
    // opening ends in OnHideFinished.
    nextExitCallback = AnimatedBehaviourCallback::Bind<&ScreenBase::OnHideFinished>(this);
}

void ScreenBase::OnScreenOpenChanged(bool)
{
    // The flag is ignored: whether it reports an opening or a closing, this screen hides unless a
    // subclass overrides the method.
    Hide();
}

void ScreenBase::ShowScreen(ScreenKind index, bool hideCurrent)
{
    Deref(UIRoot::get_Instance())->ShowScreen(index, hideCurrent);
}

void ScreenBase::ShowScreenForOrientation(ScreenKind portrait, ScreenKind landscape,
                                          bool hideCurrent, bool modeGiven,
                                          ScreenOrientationMode mode)
{
    // Without modeGiven the mode argument is overwritten by the watcher's. The useCurrentMode flag
    // of PreloadScreenForOrientation has the opposite sense: there true means the watcher's mode.
    if (!modeGiven)
        mode = WatcherMode();
    if (mode != ScreenOrientationMode::Portrait && mode != ScreenOrientationMode::Landscape)
        return;
    const ScreenKind chosen = IndexForMode(mode, portrait, landscape);
    // A screen that already is the wanted kind is left alone and not shown again.
    if (chosen != ScreenIndex)
        ShowScreen(chosen, hideCurrent);
}

void ScreenBase::Close(bool clearHistory, AnimatedBehaviourCallback* callback)
{
    // Stored before the root is called. A null callback, as OnHideFinished passes, drops whatever
    // callback was left.
    nextExitCallback = callback;
    Deref(UIRoot::get_Instance())->CloseScreen(this, clearHistory);
}

void ScreenBase::PlaySound(TavixEngine::AudioClip* clip)
{
    if (Live(clip))
        Deref(GameSoundPlayer::get_Instance())->PlayClip(clip);
}

void ScreenBase::PreloadFollowUpScreen(ScreenOrientationMode, bool)
{
}

void ScreenBase::PreloadScreen(ScreenKind index)
{
    Deref(UIRoot::get_Instance())->PreloadScreen(index);
}

void ScreenBase::PreloadScreenForOrientation(ScreenKind portrait, ScreenKind landscape,
                                             ScreenOrientationMode mode, bool useCurrentMode)
{
    if (useCurrentMode)
        mode = WatcherMode();
    if (mode != ScreenOrientationMode::Portrait && mode != ScreenOrientationMode::Landscape)
        return;
    PreloadScreen(IndexForMode(mode, portrait, landscape));
}

void ScreenBase::OnScreenShown(ScreenBase*)
{
}

void ScreenBase::OnScreenHidden(ScreenBase*)
{
}

void ScreenBase::OnOrientationChanged(ScreenOrientationMode mode)
{
    // Layout and preloading come before the swap, because the swap may hide this screen.
    if (HasOrientationLayout)
        OnOrientationLayout(mode, false);
    if (PreloadFollowUp)
        PreloadFollowUpScreen(mode, false);
    if (FollowsOrientation)
        SwitchOrientation(mode);
}

void ScreenBase::Start()
{
    if (HasOrientationLayout)
        OnOrientationLayout(ScreenOrientationMode::Portrait, true);
}

void ScreenBase::HideScreenForOrientation(ScreenKind portrait, ScreenKind landscape,
                                          ScreenOrientationMode mode, bool useCurrent)
{
    if (useCurrent)
        mode = WatcherMode();
    if (mode != ScreenOrientationMode::Portrait && mode != ScreenOrientationMode::Landscape)
        return;
    // Goes straight to the UI root and past the virtual PreloadScreen, so a subclass's override of
    // that method is not reached from here.
    Deref(UIRoot::get_Instance())->PreloadScreen(IndexForMode(mode, portrait, landscape));
}

ScreenKind ScreenBase::GetPortraitIndex()
{
    return ScreenKind::None;
}

ScreenKind ScreenBase::GetLandscapeIndex()
{
    return ScreenKind::None;
}

void ScreenBase::SwitchOrientation(ScreenOrientationMode mode)
{
    const ScreenKind portrait = GetPortraitIndex();
    const ScreenKind landscape = GetLandscapeIndex();
    if (portrait == ScreenKind::None || landscape == ScreenKind::None)
        return;
    const bool matches = IsScreenForMode(mode, portrait, landscape);
    // The flag is stored before the request because the counterpart's Show reads it. With portrait
    // kind P and landscape kind L, a turn to landscape on P gives no match, flag 1 and a request
    // for L that hides P. The same turn on L gives flag 0, and ShowScreenForOrientation finds L in
    // place and does nothing.
    PlayerPrefs::SetInt(String::New(kScreenSwapFlagKey), matches ? 0 : 1);
    ShowScreenForOrientation(portrait, landscape, true, true, mode);
}

bool ScreenBase::IsScreenForMode(ScreenOrientationMode mode, ScreenKind portrait,
                                 ScreenKind landscape)
{
    if (mode == ScreenOrientationMode::Landscape)
        return landscape == ScreenIndex;
    if (mode == ScreenOrientationMode::Portrait)
        return portrait == ScreenIndex;
    return false;
}

ScreenKind ScreenBase::GetCurrentIndex()
{
    // A screen that does not follow turns answers with its own kind. For the others a mode other
    // than Landscape counts as portrait, and a screen without index overrides gets None.
    if (!FollowsOrientation)
        return ScreenIndex;
    return WatcherMode() == ScreenOrientationMode::Landscape ? GetLandscapeIndex()
                                                             : GetPortraitIndex();
}

void ScreenBase::OnShowFinished(AnimatedBehaviour*)
{
    if (Live(screenAnimator))
        screenAnimator->set_enabled(false);
}

void ScreenBase::OnHideFinished(AnimatedBehaviour*)
{
    Close(true, nullptr);
}

void ScreenBase::ShowForOrientation(ScreenKind portrait, ScreenKind landscape, bool hideCurrent)
{
    // Being static, this has no ScreenIndex to compare, so unlike ShowScreenForOrientation it
    // sends the request even when that kind is already showing.
    const ScreenOrientationMode mode = WatcherMode();
    if (mode == ScreenOrientationMode::Portrait || mode == ScreenOrientationMode::Landscape)
        Deref(UIRoot::get_Instance())
            ->ShowScreen(IndexForMode(mode, portrait, landscape), hideCurrent);
}

void ScreenBase::SyncLanguage()
{
    String* code = nullptr;
    // A script exception while the save is read is logged and ends only the sync, so Show carries
    // on and the screen still opens.
    try
    {
        code = Deref(Deref(Deref(ProgressManager::get_Instance())->GetSaveRecord())->get_Settings())
                   ->Text;
    }
    catch (const ScriptingThrownException& thrown)
    {
        GameLog::LogException(thrown.GetException());
        return;
    }
    if (code == nullptr)
        return;
    auto* languages = Tavix::Localisation::LanguageManager::get_Instance();
    if (languages == nullptr || languages->get_CurrentLanguage() == nullptr)
        return;
    // Show runs this at each opening; the comparison limits ChangeLanguage to the case where the
    // stored code differs from the current one.
    if (languages->get_CurrentLanguage()->Equals(code))
        return;
    languages->ChangeLanguage(code);
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::ScreenBase, "Game.Data", "Game.Puzzle",
                                 "ScreenBase", GAME_PUZZLE_SCREEN_BASE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::ScreenStateEvents, "Game.Data", "Game.Puzzle",
                                 "ScreenStateEvents", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TriggeredScreen, "Game.Data", "Game.Puzzle",
                                 "TriggeredScreen", TRIGGERED_SCREEN_MEMBERS);
