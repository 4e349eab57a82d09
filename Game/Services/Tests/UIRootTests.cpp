// The UI root and the screen base on test screens: prefabs of the test's own
// resources, each a ProbeScreen with an animator; the end of a state is told
// by the screens' state event behaviour, as the animator's exit of it would.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/UI/GraphicRaycaster.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Data;
// Screens are prepared as inactive prefabs under the resource paths that UIRoot loads from, then
// shown, hidden and closed through the root. The tests compare the root's history and cache, the
// active state of the screens, and the events that ScreenLog gathers in one global record. No
// animation has to play: a test ends a screen's opening or closing itself by sending the enter and
// exit of its state. The orientation is set on the watcher, either quietly through its Mode field
// or with its listeners told through SetMode.
#define PROBE_SCREEN_MEMBERS(X)                                                                    \
    X(Field, ScreenKind, portrait, kScriptingFieldPublic)                                          \
    X(Field, ScreenKind, landscape, kScriptingFieldPublic)                                         \
    X(Field, bool, skipShow, kScriptingFieldPublic)                                                \
    X(Field, int32_t, flagRead, kScriptingFieldPublic)                                             \
    X(Field, int32_t, hides, kScriptingFieldPublic)                                                \
    X(Method, OnEnable)

// A screen that shows itself when enabled (unless told not to), with its
// orientation pair, counting its hides and keeping the swap flag its Show read.
class ProbeScreen : public ScreenBase
{
    TAVIX_MANAGED_CLASS(ProbeScreen, ScreenBase)

    void OnEnable() override
    {
        // With skipShow the screen becomes active without Show ever running, which lets a test
        // tell the effects of Show from those of being enabled.
        if (!skipShow)
            Show();
        ScreenBase::OnEnable();
    }
    void Show() override
    {
        // Read before the base Show, which sets the flag to 0; afterwards the value left by the
        // screen that was swapped out would be lost.
        flagRead = TavixEngine::PlayerPrefs::GetInt(Str(kScreenSwapFlagKey), 0);
        ScreenBase::Show();
    }
    void Hide() override
    {
        // Counts calls of Hide, whether or not the closing has come to its end.
        ++hides;
        ScreenBase::Hide();
    }
    // The pair comes from fields set on the prefab, so one class can play either variant, a screen
    // without a counterpart, or a pair holding 0.
    ScreenKind GetPortraitIndex() override { return portrait; }
    ScreenKind GetLandscapeIndex() override { return landscape; }

    TAVIX_MANAGED_MEMBERS(PROBE_SCREEN_MEMBERS)
};

// The kinds of the screens that UIRoot::ScreenShown and ScreenHidden were
// raised with, and the screen-open announcements.
struct ScreenEvents
{
    std::vector<int32_t> shown;
    std::vector<int32_t> hidden;
    std::vector<bool> opens;
    std::string told;  // the state event relays, in order
};
// Global because ScreenLog is registered without members; SetUp empties it for each test.
ScreenEvents g_ScreenEvents;

// Keeps nothing itself: what it hears goes to g_ScreenEvents. Its handlers are bound to the
// instance that SetUp creates.
class ScreenLog : public System::Object
{
    TAVIX_MANAGED_CLASS(ScreenLog, System::Object)

    void Shown(ScreenBase* screen) { g_ScreenEvents.shown.push_back(int32_t(screen->ScreenIndex)); }
    void Hidden(ScreenBase* screen)
    {
        g_ScreenEvents.hidden.push_back(int32_t(screen->ScreenIndex));
    }
    void Open(bool open) { g_ScreenEvents.opens.push_back(open); }
    void Timed(AnimatedBehaviour*, TavixEngine::Animator*, TavixEngine::AnimatorStateInfo state,
               int32_t)
    {
        char at[16];
        std::snprintf(at, sizeof at, "time@%.1f", state.normalizedTime);
        Write(at);
    }
    void Exited(AnimatedBehaviour*, TavixEngine::Animator*, TavixEngine::AnimatorStateInfo, int32_t)
    {
        Write("exit");
    }
    static void Write(const std::string& word)
    {
        g_ScreenEvents.told += (g_ScreenEvents.told.empty() ? "" : " ") + word;
    }
};

namespace
{
using Kinds = std::vector<int32_t>;

// Casts without a check, so a test can also ask for numbers that are no screen, such as 80 or -1.
ScreenKind K(int32_t kind)
{
    return ScreenKind(kind);
}

class UIRootTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        // The screen exists, and is taller than wide, before the scene is set up, so that what the
        // scene creates finds a portrait screen.
        CreateScreenManager();
        GetScreenManager().SetScreenSize(640, 960);
        ServicesScene::SetUp();
        Reset();
        SingletonBehaviour<GameSoundPlayer>::s_Instance = nullptr;
        SingletonBehaviour<GameSoundPlayer>::s_Quitting = false;
        auto* record = New<PlayerSaveRecord>();
        record->set_Settings(New<PlayerSettingsRecord>());
        ProgressManager::get_Instance()->Record = record;
        watcher = OrientationWatcher::get_Instance();
        // Assigned directly, not through SetMode, so that no orientation change is announced.
        watcher->Mode = ScreenOrientationMode::Portrait;
        root = UIRoot::get_Instance();
        // Called by hand in place of the root's start message.
        root->Initialise();
        // Emptied before the log is subscribed, so the record holds only what the test itself
        // causes.
        g_ScreenEvents = {};
        log = New<ScreenLog>();
        UIRoot::add_ScreenShown(ScreenHandler::Bind<&ScreenLog::Shown>(log));
        UIRoot::add_ScreenHidden(ScreenHandler::Bind<&ScreenLog::Hidden>(log));
    }
    void TearDown() override
    {
        Reset();
        ServicesScene::TearDown();
        // Released last, after the scene whose objects may still use it.
        ReleaseScreenManager();
    }
    static void Reset() { ResetScreens(); }

    // The prefab of the kind, with its orientation pair (its own kind for
    // both unless given) and an animator.
    ProbeScreen* Prefab(int32_t kind, int32_t portrait = -1, int32_t landscape = -1,
                        bool raycaster = false)
    {
        // Inactive, so that OnEnable and with it Show do not run on the prefab itself.
        GameObject& object = NewGameObject(("Screen" + std::to_string(kind)).c_str(), false);
        auto* screen = AddScripted<ProbeScreen>(object);
        if (raycaster)
            AddScripted<TavixEngine::UI::GraphicRaycaster>(object);
        screen->ScreenIndex = K(kind);
        // Only a negative number means "not given". 0 is passed on, because a pair holding 0 is a
        // case of its own.
        screen->portrait = K(portrait < 0 ? kind : portrait);
        screen->landscape = K(landscape < 0 ? kind : landscape);
        Managed(object)->AddComponent<TavixEngine::Animator>();
        // The kind is the index into the path table, so it must lie within the table even if the
        // screen's ScreenIndex is changed later.
        AddResource(kScreenPaths[kind], Managed(object));
        return screen;
    }
    ProbeScreen* Show(int32_t kind, bool hideCurrent)
    {
        // A null result passes through the cast unchanged. Where a screen does come back it is a
        // ProbeScreen, as Prefab puts no other screen class on its objects.
        return static_cast<ProbeScreen*>(root->ShowScreen(K(kind), hideCurrent));
    }
    // Lists the kinds from the oldest to the current screen, which is the last one.
    Kinds History()
    {
        Kinds kinds;
        for (int32_t i = 0; i < root->History->get_Count(); ++i)
            kinds.push_back(int32_t(root->History->get_Item(i)->ScreenIndex));
        return kinds;
    }
    static bool Active(ScreenBase* screen) { return screen->get_gameObject()->get_activeSelf(); }
    // The root as its start message leaves it when nothing was shown before.
    void EmptyRoot()
    {
        // Both are cleared because Initialise keeps a history and a cache that already exist.
        root->History = nullptr;
        root->Cache = nullptr;
        root->Initialise();
    }
    // The screen's state of the given name left, as its animator tells it.
    static void EndState(ScreenBase* screen, const char* state = kStateEventDefaultStateName)
    {
        // A fresh behaviour for each call carries no state over from an earlier one. It belongs to
        // no scene object, so it is destroyed by hand below.
        auto* events = TavixEngine::ScriptableObject::CreateInstance<ScreenStateEvents>();
        TavixEngine::AnimatorStateInfo info{};
        info.nameHash = TavixEngine::Animator::StringToHash(Str(state));
        // Enter comes before exit, as with a real animator. Only the state whose name the
        // behaviour checks for has an effect on the screen, hence the default name.
        events->OnStateEnter(screen->GetComponent<TavixEngine::Animator>(), info, 0);
        events->OnStateExit(screen->GetComponent<TavixEngine::Animator>(), info, 0);
        TavixEngine::Object::DestroyImmediate(events);
    }

    OrientationWatcher* watcher = nullptr;
    UIRoot* root = nullptr;
    ScreenLog* log = nullptr;
};

TEST_F(UIRootTest, HistoryHoldsAScreenOnceAndClosingAPopupShowsTheScreenBelowAgain)
{
    Prefab(5);
    Prefab(6);
    ProbeScreen* screen = Show(5, false);
    ASSERT_NE(screen, nullptr);
    // Showing the kind again returns the same object from the cache and adds no second history
    // entry, but it does raise ScreenShown again.
    EXPECT_EQ(Show(5, false), screen);
    EXPECT_TRUE(screen->get_IsReused());
    EXPECT_EQ(History(), (Kinds{5}));
    // The popup leaves the screen below active.
    ProbeScreen* popup = Show(6, false);
    EXPECT_TRUE(Active(screen));
    EXPECT_TRUE(Active(popup));
    EXPECT_EQ(History(), (Kinds{5, 6}));
    EXPECT_EQ(root->get_CurrentScreen(), popup);
    EXPECT_EQ(root->CloseScreen(popup, false), screen);
    // CloseScreen makes the popup inactive at once, while a plain Hide waits for the end of the
    // closing state.
    EXPECT_FALSE(Active(popup));
    EXPECT_EQ(History(), (Kinds{5}));
    // The first show, the repeated show, the popup, and screen 5 once more when the popup closes.
    EXPECT_EQ(g_ScreenEvents.shown, (Kinds{5, 5, 6, 5}));
    EXPECT_EQ(g_ScreenEvents.hidden, (Kinds{6}));
    // Both are children of the one screens root.
    EXPECT_EQ(screen->get_transform()->get_parent(), root->ScreensRoot->get_transform());
    EXPECT_EQ(popup->get_transform()->get_parent(), root->ScreensRoot->get_transform());

    // Closing with clear-history hides every screen of the history and shows none.
    Show(6, false);
    g_ScreenEvents.shown.clear();
    // Null because no screen is left to show.
    EXPECT_EQ(root->CloseScreen(popup, true), nullptr);
    EXPECT_FALSE(Active(screen));
    EXPECT_FALSE(Active(popup));
    EXPECT_EQ(History(), Kinds{});
    EXPECT_EQ(g_ScreenEvents.shown, Kinds{});
    // The hidden screen raises ScreenHidden; the others are hidden silently.
    EXPECT_EQ(g_ScreenEvents.hidden, (Kinds{6, 6}));
}

// At the end of a run the watcher may go before the screens: a screen disabled
// afterwards neither makes a new watcher nor warns that it is gone.
TEST_F(UIRootTest, AScreenDisabledOnceTheWatcherIsGoneMakesNoWatcher)
{
    Prefab(5);
    Prefab(6);
    ProbeScreen* first = Show(5, false);
    ProbeScreen* second = Show(6, false);
    TavixEngine::Object::DestroyImmediate(watcher->get_gameObject());
    // The watcher is destroyed but still remembered at this point. The second screen is disabled
    // after it has been forgotten, when asking for the singleton could create a new one.
    first->set_enabled(false);
    // A torn-down scene forgets the destroyed singletons altogether.
    ForgetDestroyedSingletons();
    second->set_enabled(false);
    // Looks through the scene's objects instead of asking for the singleton, since asking could
    // itself create a watcher.
    EXPECT_EQ(
        TavixEngine::Object::FindObjectsOfType(System::TypeOf<OrientationWatcher>())->get_Length(),
        0);
}

TEST_F(UIRootTest, HideCurrentHidesTheScreenBelowAndTurnsItsRaycasterOff)
{
    // The pair is spelled out only to reach the raycaster argument.
    Prefab(3, 3, 3, true);
    Prefab(4);
    ProbeScreen* first = Show(3, false);
    auto* raycaster = first->GetComponent<TavixEngine::UI::GraphicRaycaster>();
    ASSERT_NE(raycaster, nullptr);
    EXPECT_TRUE(raycaster->get_enabled());
    Show(4, true);
    EXPECT_FALSE(Active(first));
    EXPECT_FALSE(raycaster->get_enabled());
    // A hide-current show takes the place of the screen below: 3 leaves the history, so closing 4
    // would not bring it back.
    EXPECT_EQ(History(), (Kinds{4}));
    EXPECT_EQ(g_ScreenEvents.hidden, (Kinds{3}));
}

TEST_F(UIRootTest, AFullCacheDestroysTheScreensNotInTheHistory)
{
    std::vector<ProbeScreen*> made;
    for (int32_t kind = 1; kind <= 12; ++kind)
        Prefab(kind);
    // Eleven cached, three of them shown.
    for (int32_t kind = 1; kind <= 11; ++kind)
    {
        ScreenBase* screen = root->GetScreen(K(kind));
        made.push_back(static_cast<ProbeScreen*>(screen));
        // Entered by hand, so the cache fills up without any show that might trim it on the way.
        root->Cache->set_Item(K(kind), screen);
    }
    // Puts the screens into the history without showing them; being there is what protects them
    // from the trim.
    for (int32_t kind : {2, 5, 9})
        root->PushHistory(made[kind - 1]);
    Show(12, false);
    // Eleven cached screens are over the limit of ten. The eight outside the history go, and the
    // three kept ones plus the new 12 make 4.
    EXPECT_EQ(root->Cache->get_Count(), 4);
    for (int32_t kind = 1; kind <= 11; ++kind)
    {
        const bool kept = kind == 2 || kind == 5 || kind == 9;
        // The pointers are not null even for destroyed screens; the engine's conversion to bool is
        // what tells whether the object still lives.
        EXPECT_EQ(TavixEngine::Object::op_Implicit(made[kind - 1]), kept) << kind;
        EXPECT_EQ(root->Cache->ContainsKey(K(kind)), kept) << kind;
    }
    EXPECT_EQ(History(), (Kinds{2, 5, 9, 12}));

    // Ten or fewer, or a history as long as the cache: nothing goes.
    root->ClearCache();
    for (ScreenBase* kept : {made[1], made[4], made[8]})
        root->Cache->set_Item(kept->ScreenIndex, kept);
    root->TrimCache();
    EXPECT_EQ(root->Cache->get_Count(), 3);
}

TEST_F(UIRootTest, APreloadedScreenIsShownLaterAsReused)
{
    Prefab(9);
    root->PreloadScreen(K(9));
    ScreenBase* preloaded = nullptr;
    ASSERT_TRUE(root->Cache->TryGetValue(K(9), preloaded));
    EXPECT_FALSE(Active(preloaded));
    // Only a show that finds the screen in the cache marks it as reused; preloading does not.
    EXPECT_FALSE(preloaded->get_IsReused());
    EXPECT_EQ(History(), Kinds{});
    EXPECT_EQ(g_ScreenEvents.shown, Kinds{});
    EXPECT_EQ(Show(9, false), preloaded);
    EXPECT_TRUE(preloaded->get_IsReused());
    EXPECT_TRUE(Active(preloaded));
    EXPECT_EQ(g_ScreenEvents.shown, (Kinds{9}));
}

TEST_F(UIRootTest, ClosingOverALandscapeScreenInPortraitShowsItsPortraitVariant)
{
    // Kinds 7 and 8 name each other as portrait and landscape, so either can stand in for the
    // other.
    Prefab(7, 7, 8);
    Prefab(8, 7, 8);
    Prefab(6);
    watcher->Mode = ScreenOrientationMode::Landscape;
    Show(8, false);
    ProbeScreen* popup = Show(6, false);
    // The device turned without the screens hearing it.
    watcher->Mode = ScreenOrientationMode::Portrait;
    // The screen below is 8, but the watcher says portrait. The root therefore shows 7, and 7
    // replaces 8 in the history instead of being added on top.
    ScreenBase* shown = root->CloseScreen(popup, false);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ScreenIndex, K(7));
    EXPECT_EQ(History(), (Kinds{7}));
}

TEST_F(UIRootTest, APrefabWithoutAScreenOrAKindOutOfRangeShowsNothing)
{
    GameObject& bare = NewGameObject("Bare", false);
    AddResource(kScreenPaths[11], Managed(bare));
    Prefab(5);
    Show(5, false);
    // Hide-current is asked for, yet screen 5 stays as it is: the current screen is not touched
    // until the new one is known to exist.
    EXPECT_EQ(Show(11, true), nullptr);
    EXPECT_EQ(History(), (Kinds{5}));
    // The failed kind leaves no entry in the cache.
    EXPECT_EQ(root->Cache->get_Count(), 1);
    EXPECT_EQ(g_ScreenEvents.shown, (Kinds{5}));
    EXPECT_EQ(g_ScreenEvents.hidden, Kinds{});
    // A number outside the path table is an error of the caller and throws, unlike a kind in the
    // table whose prefab gives no screen, which returns null.
    BoardTests::ExpectManagedException([&] { Show(80, false); },
                                       System::IndexOutOfRangeException::GetScriptingClassStatic());
    BoardTests::ExpectManagedException([&] { Show(-1, false); },
                                       System::IndexOutOfRangeException::GetScriptingClassStatic());
}

// A kind whose prefab does not load is logged and shows nothing; kind 0 is no
// screen, so closing a popup over a screen that stands for kind 0 shows nothing again.
TEST_F(UIRootTest, AKindWithoutAPrefabOrKindZeroShowsNothing)
{
    Prefab(5);
    Prefab(6);
    ProbeScreen* screen = Show(5, false);
    TestLog::ExpectError("No screen prefab for kind 9 at Screens/Screen9");
    EXPECT_EQ(Show(9, true), nullptr);
    // Returns null like kind 9, but no error is announced for it here.
    EXPECT_EQ(Show(0, true), nullptr);
    root->PreloadScreen(K(0));
    EXPECT_TRUE(Active(screen));
    EXPECT_EQ(History(), (Kinds{5}));
    EXPECT_EQ(root->Cache->get_Count(), 1);
    EXPECT_EQ(g_ScreenEvents.hidden, Kinds{});

    // Loaded from the path of kind 12, but with index and pair set to 0, so the root meets a real
    // screen that counts as kind 0.
    ProbeScreen* none = Prefab(12, 0, 0);
    none->ScreenIndex = K(0);
    ProbeScreen* shown = Show(12, true);
    ProbeScreen* popup = Show(6, false);
    // The root looks for the screen to show again by its kind. Kind 0 yields none, so null comes
    // back although the screen below is still active and in the history.
    EXPECT_EQ(root->CloseScreen(popup, false), nullptr);
    EXPECT_TRUE(Active(shown));
    EXPECT_EQ(History(), (Kinds{0}));
}

// The root made by a show before its start message keeps that screen in its
// history, so the next hide-current show hides it.
TEST_F(UIRootTest, AScreenShownBeforeTheRootsStartIsHiddenByTheNextHideCurrentShow)
{
    // The state of a root whose start message has not run: neither history nor cache is there yet.
    root->History = nullptr;
    root->Cache = nullptr;
    Prefab(3);
    Prefab(4);
    ProbeScreen* first = Show(3, false);
    // Must not replace what the show before it has built. With a fresh history, screen 3 would be
    // unknown and would stay visible under screen 4.
    root->Initialise();
    EXPECT_EQ(History(), (Kinds{3}));
    Show(4, true);
    EXPECT_FALSE(Active(first));
    EXPECT_EQ(History(), (Kinds{4}));
    EXPECT_EQ(g_ScreenEvents.hidden, (Kinds{3}));
    // The cache has been kept as well: it holds 3, hidden but ready for reuse, and 4.
    EXPECT_EQ(root->Cache->get_Count(), 2);
}

// On a change a screen compares itself with its pair. If it is the variant for the new orientation
// it writes 0 and stays; if it is the other one it writes 1 and the counterpart is shown, whose
// Show reads the 1 and writes 0. So turning screen 7 to landscape leaves 8 in the history, a flag
// of 0 and a flagRead of 1.
TEST_F(UIRootTest, OrientationChangesSwapOnlyTheOtherVariant)
{
    struct Case
    {
        const char* name;
        int32_t shown;  // the kind shown first, in portrait
        int32_t portrait, landscape;
        ScreenOrientationMode turnTo;
        int32_t flagAfter;
        Kinds history;
        int32_t counterpartRead;  // the swap flag the counterpart's Show read; -1 none shown
    };
    const Case cases[] = {
        {"the matching variant writes 0 and shows nothing",
         7,
         7,
         8,
         ScreenOrientationMode::Portrait,
         0,
         {7},
         -1},
        {"the other variant writes 1, the counterpart swaps in and writes 0",
         7,
         7,
         8,
         ScreenOrientationMode::Landscape,
         0,
         {8},
         1},
        {"a pair holding 0 ignores the change",
         7,
         0,
         8,
         ScreenOrientationMode::Landscape,
         5,
         {7},
         -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RemoveResources();
        // A fresh root, so that a screen cached by the case before, with its old pair, is not
        // shown again.
        EmptyRoot();
        Prefab(7, c.portrait, c.landscape);
        Prefab(8, c.portrait, c.landscape);
        // Starts from the opposite orientation, so that SetMode below is a real change.
        watcher->Mode = c.turnTo == ScreenOrientationMode::Portrait
                            ? ScreenOrientationMode::Landscape
                            : ScreenOrientationMode::Portrait;
        ProbeScreen* first = Show(c.shown, false);
        // The screens write only 0 or 1, so a 5 that is still there proves that nothing was
        // written. It is set after the show, which writes 0 itself.
        TavixEngine::PlayerPrefs::SetInt(Str(kScreenSwapFlagKey), 5);
        watcher->SetMode(c.turnTo);
        EXPECT_EQ(TavixEngine::PlayerPrefs::GetInt(Str(kScreenSwapFlagKey), -1), c.flagAfter);
        EXPECT_EQ(History(), c.history);
        auto* current = static_cast<ProbeScreen*>(root->get_CurrentScreen());
        if (c.counterpartRead < 0)
            EXPECT_EQ(current, first);
        else
            EXPECT_EQ(current->flagRead, c.counterpartRead);
        // Hidden, so that the screens of this case do not react to the turn of the next.
        root->HideAllScreens();
    }
}

TEST_F(UIRootTest, TheScreenOpenAnnouncementHidesEveryEnabledScreen)
{
    // Announcing with an empty event must do no harm. The log hears only the second and third
    // announcement before its list is checked.
    ScreenOpenNotifier::AnnounceScreenOpen();  // nobody listens
    ScreenOpenNotifier::add_ScreenOpenChanged(FlagHandler::Bind<&ScreenLog::Open>(log));
    ScreenOpenNotifier::AnnounceScreenOpen();
    Prefab(5);
    Prefab(6);
    ProbeScreen* screen = Show(5, false);
    ProbeScreen* popup = Show(6, false);
    ScreenOpenNotifier::AnnounceScreenOpen();
    EXPECT_EQ(g_ScreenEvents.opens, (std::vector<bool>{false, true}));
    EXPECT_EQ(screen->hides, 1);
    EXPECT_EQ(popup->hides, 1);
    // A hidden screen no longer hears it.
    root->CloseScreen(popup, false);
    ScreenOpenNotifier::AnnounceScreenOpen();
    // The screen below is still enabled and hears this announcement too, while the closed popup
    // stays at 1.
    EXPECT_EQ(screen->hides, 2);
    EXPECT_EQ(popup->hides, 1);
}

// The animator runs only while a screen opens or closes. The first end of the state switches it
// off; Hide switches it on again, and the next end makes the screen inactive and takes it out of
// the history.
TEST_F(UIRootTest, TheOpeningAndClosingEndAtTheirStatesEnd)
{
    Prefab(5);
    ProbeScreen* screen = Show(5, false);
    auto* animator = screen->GetComponent<TavixEngine::Animator>();
    EXPECT_TRUE(animator->get_enabled());
    EndState(screen, "Elsewhere");  // another state tells nothing
    EXPECT_TRUE(animator->get_enabled());
    EndState(screen);
    EXPECT_FALSE(animator->get_enabled());
    screen->Hide();
    EXPECT_TRUE(animator->get_enabled());
    // Still active after Hide, so that the closing animation can be seen.
    EXPECT_TRUE(Active(screen));
    EndState(screen);
    EXPECT_FALSE(Active(screen));
    EXPECT_EQ(History(), Kinds{});
    EXPECT_EQ(g_ScreenEvents.hidden, (Kinds{5}));
}

// Clearing the swap flag, ending a purchase in progress and starting the animator are effects of
// Show, not of the screen being enabled. The first case skips Show and finds all three untouched.
TEST_F(UIRootTest, AScreenThatNeverShowsLeavesTheFlagAndThePurchaseAlone)
{
    struct Case
    {
        bool skipShow;
        int32_t flagAfter;
        bool purchaseAfter;
        bool animatorOn;
    };
    for (const Case& c : {Case{true, 1, true, false}, Case{false, 0, false, true}})
    {
        RemoveResources();
        EmptyRoot();
        ProbeScreen* prefab = Prefab(5);
        prefab->skipShow = c.skipShow;
        // Off on the prefab, so an animator that runs afterwards was switched on by Show.
        prefab->GetComponent<TavixEngine::Animator>()->set_enabled(false);
        TavixEngine::PlayerPrefs::SetInt(Str(kScreenSwapFlagKey), 1);
        // Set on the field for both cases; the second expects the show to have cleared it.
        StoreManager::get_Instance()->PurchaseInProgress = true;
        ProbeScreen* screen = Show(5, false);
        EXPECT_EQ(TavixEngine::PlayerPrefs::GetInt(Str(kScreenSwapFlagKey), -1), c.flagAfter);
        EXPECT_EQ(StoreManager::get_Instance()->PurchaseInProgress, c.purchaseAfter);
        EXPECT_EQ(screen->GetComponent<TavixEngine::Animator>()->get_enabled(), c.animatorOn);
        root->HideAllScreens();
    }
}

TEST_F(UIRootTest, TheOpeningMusicIsNotRestartedWhenItIsCurrent)
{
    ProbeScreen* prefab = Prefab(5);
    prefab->ScreenMusic = NewClip("theme");
    // Both screens share one clip, so the second show asks for music that is already current.
    Prefab(6)->ScreenMusic = prefab->ScreenMusic;
    Show(5, false);
    GameSoundPlayer* player = GameSoundPlayer::get_Instance();
    EXPECT_EQ(Utf8(player->CurrentMusic), "theme");
    SoundSource* source = player->FindSource(Str("theme"));
    ASSERT_NE(source, nullptr);
    const int32_t sources = player->Sources->get_Count();
    Show(6, false);
    // The same number of sources and the same source object show that the music was left playing
    // and not set up a second time.
    EXPECT_EQ(player->Sources->get_Count(), sources);
    EXPECT_EQ(player->FindSource(Str("theme")), source);
}

// The screens' canvases render with the camera marked for them, found once.
TEST_F(UIRootTest, AShownScreensFirstCanvasTakesTheMarkedCamera)
{
    // The marker component, not the object's name, is what singles this camera out.
    GameObject& eyes = NewGameObject("UICamera");
    auto* camera = Managed(eyes)->AddComponent<TavixEngine::Camera>();
    Add<UICameraMarker>(eyes);
    ProbeScreen* prefab = Prefab(5);
    // The canvas sits on a child, so the screen has to search below its own object to find it.
    TavixEngine::GameObject* panel = NewChild(prefab->get_transform(), "Panel");
    panel->AddComponent<TavixEngine::Canvas>();
    // Only active canvases are found: this copy is made active.
    prefab->get_gameObject()->SetActive(true);
    Prefab(6);
    ProbeScreen* screen = Show(5, false);
    auto* canvas = screen->get_gameObject()->GetComponentInChildren<TavixEngine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->get_worldCamera(), camera);
    EXPECT_EQ(root->UICamera, camera);
    // A screen without a canvas leaves the camera as it is.
    Show(6, false);
    // The camera found for screen 5 stays on the root; a screen without a canvas does not clear
    // it.
    EXPECT_EQ(root->UICamera, camera);
}

// A scene change first forgets the cached screens and hides those shown.
TEST_F(UIRootTest, ASceneChangeBeginsWithTheScreensHiddenAndTheCacheEmptied)
{
    SingletonBehaviour<SceneTransitionManager>::s_Instance = nullptr;
    SingletonBehaviour<SceneTransitionManager>::s_Quitting = false;
    // The manager logs the missing first effect as soon as it is created, so the error is
    // announced before AddNew.
    TestLog::ExpectError(std::string(kTransitionEffectMissingError) + kTransitionResourcePrefix +
                         kTransitionEffectNames[0]);
    auto* manager = AddNew<SceneTransitionManager>("Transitions");
    Prefab(5);
    Prefab(6);
    ProbeScreen* screen = Show(5, false);
    ProbeScreen* popup = Show(6, false);
    // Dropped here so that the check below covers the scene change alone, which hides the screens
    // without raising ScreenHidden.
    g_ScreenEvents.hidden.clear();
    manager->Begin();
    EXPECT_EQ(manager->state, TransitionState::ShowEffect);
    EXPECT_EQ(root->Cache->get_Count(), 0);
    EXPECT_EQ(History(), Kinds{});
    EXPECT_FALSE(Active(screen));
    EXPECT_FALSE(Active(popup));
    // The screen is only forgotten, not destroyed. As the cache no longer knows it, the show below
    // has to make a new object.
    EXPECT_TRUE(TavixEngine::Object::op_Implicit(screen));
    EXPECT_EQ(g_ScreenEvents.hidden, Kinds{});
    // The next show makes the screen again.
    EXPECT_NE(Show(5, false), screen);
}

// The state events of one layer: 'E' enter, 'U' update at a normalized time, 'X' exit.
TEST_F(UIRootTest, StateEventsTellTheTimeOnceAFrameAndTheExitOfTheirState)
{
    struct Step
    {
        char what;
        const char* state;
        float time;
    };
    struct Case
    {
        const char* name;
        bool checkStateName;
        std::vector<float> times;
        std::vector<Step> steps;
        const char* told;
    };
    // The state name that the behaviour compares with while checkStateName is on.
    const char* own = kStateEventDefaultStateName;
    const Case cases[] = {
        {"no event times: only the exit",
         true,
         {},
         {{'E', own, 0}, {'U', own, 0.5f}, {'X', own, 1}},
         "exit"},
        {"another state clears the pending times and never tells",
         true,
         {0.2f},
         {{'E', own, 0},
          {'E', "Other", 0},
          {'U', "Other", 0.5f},
          {'X', "Other", 1},
          {'U', own, 0.5f}},
         ""},
        {"without the name check every state tells",
         false,
         {0.2f},
         {{'E', "Other", 0}, {'U', "Other", 0.3f}, {'X', "Other", 1}},
         "time@0.3 exit"},
        {"two times passed in one frame tell once",
         true,
         {0.2f, 0.4f},
         {{'E', own, 0}, {'U', own, 0.5f}, {'U', own, 0.6f}},
         "time@0.5"},
        {"a looping state tells again only after it is entered again",
         true,
         {0.5f},
         {{'E', own, 0},
          {'U', own, 0.6f},
          {'U', own, 1.6f},
          {'U', own, 2.6f},
          {'E', own, 0},
          {'U', own, 0.7f}},
         "time@0.6 time@0.7"},
    };
    auto* screen = AddNew<ScreenBase>("Probe");
    screen->add_AnimatorStateEntered(AnimatedStateHandler::Bind<&ScreenLog::Timed>(log));
    screen->add_AnimatorStateExited(AnimatedStateHandler::Bind<&ScreenLog::Exited>(log));
    // The animator is on a child, so the behaviour has to find the screen above it to pass the
    // events on.
    TavixEngine::GameObject* picture = NewChild(screen->get_transform(), "Picture");
    auto* animator = picture->AddComponent<TavixEngine::Animator>();
    for (const Case& c : cases)
    {
        g_ScreenEvents.told.clear();
        // New for each case, since the pending times live in the behaviour and would leak into the
        // next case.
        auto* events = TavixEngine::ScriptableObject::CreateInstance<ScreenStateEvents>();
        EXPECT_TRUE(events->checkStateName);
        // Set before the first enter, which already depends on whether the name is checked.
        events->checkStateName = c.checkStateName;
        events->eventTimes = New<System::Collections::Generic::List<float>>();
        for (float time : c.times)
            events->eventTimes->Add(time);
        for (const Step& step : c.steps)
        {
            TavixEngine::AnimatorStateInfo info{};
            info.nameHash = TavixEngine::Animator::StringToHash(Str(step.state));
            info.normalizedTime = step.time;
            info.length = 1;
            if (step.what == 'E')
                events->OnStateEnter(animator, info, 0);
            else if (step.what == 'U')
                events->OnStateUpdate(animator, info, 0);
            else
                events->OnStateExit(animator, info, 0);
        }
        EXPECT_EQ(g_ScreenEvents.told, c.told) << c.name;
        TavixEngine::Object::DestroyImmediate(events);
    }
}
}  // namespace
}  // namespace DataTests

// The list includes OnEnable as a method besides the fields, so that the runtime knows this
// class's own version of the message.
TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::ProbeScreen, "Game.Data.Tests", "DataTests",
                                 "ProbeScreen", PROBE_SCREEN_MEMBERS);

// Registered without members: the handlers are bound directly from C++ and need no entry here.
TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::ScreenLog, "Game.Data.Tests", "DataTests", "ScreenLog",
                                 TAVIX_NO_MEMBERS);
