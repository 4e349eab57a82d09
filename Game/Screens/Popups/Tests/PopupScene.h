/*
 * Builds a scene in which one popup can be shown, used and hidden without real services. A test
 * registers a screen under its kind with Prefab, has UIRoot make or show it with Cached or Show,
 * calls the screen's handlers, and then EndAnimation lets a pending hide finish. Answers about
 * users come from the TestUserRegistry that SetUp installs as the UserRegistry singleton.
 * Singletons, flags and events are static and outlive a test, so SetUp clears those that steer the
 * popups before it builds anything, and TearDown clears singletons and events again.
 */
#pragma once
// The popups' tests' scene: the level tests' scene with the screens' lists, a
// user registry whose connection, friends and other users the test decides
// over a social source that keeps what it was handed, each screen a
// prefab of the test's resources with an animator, the end of its hide
// animation told by the screens' state event behaviour as the animator's exit
// would tell it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/Scene/MenuWidgets.h"
#include "Game/Data/Scene/Tests/ListScene.h"
#include "Game/Online/Users/UserLists.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Online/Users/UserRows.h"
#include "Game/Online/Users/UserSource.h"
#include "Game/Screens/InLevel/LevelOfferPopup.h"
#include "Game/Screens/Popups/AccountPopups.h"
#include "Game/Screens/Popups/BirthDatePopup.h"
#include "Game/Screens/Popups/FriendRequestScreen.h"
#include "Game/Screens/Popups/StorePopups.h"
#include "Game/Screens/Popups/SupportPromptPopup.h"
#include "Game/Services/LinkPrompt.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/SettingsManager.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Game/Services/UIRoot.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "GameKits/SupportKit/SupportKit.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostURL.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/UI/Selectable.h"
#include "ScriptInterface/UI/Text.h"
#include "ScriptInterface/UI/Toggle.h"
#include "ScriptInterface/UI/VertexEffects.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;
// The one list of the source's fields: the class expands it into members, and the registration in
// PopupScene.cpp expands it again. A new field is added here and nowhere else.
#define TEST_USER_SOURCE_MEMBERS(X)                                                                \
    X(Field, Game::Online::UserList*, requested, kScriptingFieldPublic)                            \
    X(Field, int32_t, invites, kScriptingFieldPublic)                                              \
    X(Field, Game::Online::TextList*, invited, kScriptingFieldPublic)

// The social network's source: the requests and invites it was handed.
class TestUserSource : public Game::Online::UserSource
{
    TAVIX_MANAGED_CLASS(TestUserSource, Game::Online::UserSource)

    void SendRequests(Game::Online::UserList* users) override { requested = users; }
    // Counts the general invite, which names nobody; invites by id go to InviteUser and leave this
    // count alone.
    void Invite() override { ++invites; }
    void InviteUser(System::String* id) override
    {
        // The list is made at the first invite, so a null list means that nobody was invited by
        // id.
        if (invited == nullptr)
            invited = New<Game::Online::TextList>();
        invited->Add(id);
    }
    // The ids invited one by one so far.
    std::vector<std::string> Invited()
    {
        std::vector<std::string> ids;
        // The null test is part of the loop condition, so a missing list and an empty one both
        // give an empty result. Ids come in the order of the invites, repeats included.
        for (int32_t i = 0; invited != nullptr && i < invited->get_Count(); ++i)
            ids.push_back(Utf8(invited->get_Item(i)));
        return ids;
    }
    // The ids of the last request.
    std::vector<std::string> Requested()
    {
        std::vector<std::string> ids;
        // The source holds the list it was handed and not a copy, and each SendRequests replaces
        // the one before. The ids are read at the time of this call.
        for (int32_t i = 0; requested != nullptr && i < requested->get_Count(); ++i)
            ids.push_back(Utf8(requested->get_Item(i)->Id));
        return ids;
    }

    TAVIX_MANAGED_MEMBERS(TEST_USER_SOURCE_MEMBERS)
};

#define TEST_USER_REGISTRY_MEMBERS(X)                                                              \
    X(Field, bool, connected, kScriptingFieldPublic)                                               \
    X(Field, int32_t, logins, kScriptingFieldPublic)                                               \
    X(Field, int32_t, logouts, kScriptingFieldPublic)                                              \
    X(Field, int32_t, saves, kScriptingFieldPublic)                                                \
    X(Field, Game::Online::UserList*, friends, kScriptingFieldPublic)                              \
    X(Field, Game::Online::UserList*, others, kScriptingFieldPublic)                               \
    X(Field, TestUserSource*, source, kScriptingFieldPublic)

// A registry whose connection, friends and other users the test decides,
// counting logins, logouts and the saves that reach it.
class TestUserRegistry : public Game::Online::UserRegistry
{
    TAVIX_MANAGED_CLASS(TestUserRegistry, Game::Online::UserRegistry)

    Game::Online::UserList* GetFriends(Game::Online::UserKind) override { return friends; }
    // Plain field reads: a list the test has not set comes back as null, not as an empty list.
    Game::Online::UserList* GetOtherUsers(Game::Online::UserKind) override { return others; }
    // Only the count goes up: the record is neither looked at nor sent.
    void PublishProgressToAll(Game::Data::PlayerSaveRecord*) override { ++saves; }
    // A friend by id.
    Game::Online::CloudUserRecord* FindUser(Game::Online::UserKind, System::String* id) override
    {
        // Searches friends alone, never others, and the first match wins. Equals is called on the
        // friend's own id, so each friend in the list must have one.
        for (int32_t i = 0; friends != nullptr && i < friends->get_Count(); ++i)
            if (friends->get_Item(i)->get_Id()->Equals(id))
                return friends->get_Item(i);
        return nullptr;
    }
    Game::Online::UserSource* GetSource(Game::Online::UserKind) override { return source; }
    // The user kind is ignored, so the answer is the same for each network a screen asks about.
    bool IsConnected(Game::Online::UserKind) override { return connected; }
    Game::Online::CloudUserRecord* Login(Game::Online::UserKind) override
    {
        // A login is counted but does not connect: connected keeps its value and no user is
        // returned. A test that wants a finished login sets the state itself.
        ++logins;
        return nullptr;
    }
    void Disconnect(Game::Online::UserKind) override
    {
        // Unlike Login, this changes the state at once, so a screen that asks right after the
        // logout finds itself disconnected.
        ++logouts;
        connected = false;
    }

    TAVIX_MANAGED_MEMBERS(TEST_USER_REGISTRY_MEMBERS)
};

using namespace Game::Screens;
using Game::Online::UserKind;
using Game::Online::UserRegistry;
using TavixEngine::PlayerPrefs;

// The fixture for popup tests. A derived fixture calls this SetUp first and this TearDown last,
// since its own prefabs and placeholders need the scene made here.
class PopupScene : public ListScene<LevelScene>
{
protected:
    void SetUp() override
    {
        ListScene<LevelScene>::SetUp();
        PlayerPrefs::DeleteAll();
        // Has to come before the get_Instance calls below, which could otherwise hand back an
        // object of the previous test.
        Fresh();
        // The event log is shared by the whole process; emptied here, it gives Tagged only what
        // this test caused.
        Tavix::ServiceSdks::Analytics().events.clear();
        // These statics carry a choice from one popup to the next, so a value left by an earlier
        // test would send a screen down another path.
        LevelOfferPopup::ReturnFromStore = false;
        ProductDetailPopup::SelectedProduct = nullptr;
        LogoutPopup::RestrictAfterLogout = false;
        TermsConsentPopup::ContinueToBirthDate = false;
        OrientationWatcher::get_Instance()->Mode = ScreenOrientationMode::Portrait;
        UIRoot::get_Instance()->Initialise();
        store = StoreManager::get_Instance();
        SingletonBehaviour<UserRegistry>::s_Quitting = false;
        registry = AddNew<TestUserRegistry>("Registry");
        registry->source = New<TestUserSource>();
        // From here on, code that asks for the UserRegistry singleton gets the test's registry,
        // with its source already in place.
        SingletonBehaviour<UserRegistry>::s_Instance = registry;
        // Coin amounts expected by a test are counted from zero.
        ProgressManager::get_Instance()->GetSaveRecord()->set_Coins(0);
        // Remembered before the test can load a level, because TearDown hands it to
        // ResetLevelState.
        loadedScene = GetLoadedLevelIndex();
        for (int32_t kind : {45, 46, 47, 55, 56, 59})
            Placeholder(kind);
    }
    void TearDown() override
    {
        ResetLevelState(loadedScene);
        PlayerPrefs::DeleteAll();
        Fresh();
        // Fresh leaves the user registry alone, so its pointer is dropped here, before the base
        // takes the scene down.
        SingletonBehaviour<UserRegistry>::s_Instance = nullptr;
        // Handlers bound to this test's screens would otherwise stay in the static events and be
        // called in a later test.
        UserRegistry::LoggedIn = nullptr;
        UserRegistry::LoginFailed = nullptr;
        UserRegistry::FriendsLoaded = nullptr;
        StoreManager::PurchaseFinished = nullptr;
        StoreManager::PurchaseFailed = StoreManager::PurchaseCancelled = nullptr;
        Game::Data::DatePicker::DateChosen = nullptr;
        Game::Services::LinkPrompt::Instance = nullptr;
        ListScene<LevelScene>::TearDown();
    }
    // Forgets the services by clearing their static pointers and quitting flags; it destroys no
    // object. It runs at both ends of a test, so neither an earlier fixture nor a later one shares
    // state with it.
    static void Fresh()
    {
        ResetScreens();
        SingletonBehaviour<LivesManager>::s_Instance = nullptr;
        SingletonBehaviour<LivesManager>::s_Quitting = false;
        SingletonBehaviour<SettingsManager>::s_Instance = nullptr;
        SingletonBehaviour<SettingsManager>::s_Quitting = false;
        SingletonBehaviour<SceneTransitionManager>::s_Instance = nullptr;
        SingletonBehaviour<SceneTransitionManager>::s_Quitting = false;
        SingletonBehaviour<ServiceRegistry>::s_Instance = nullptr;
        SingletonBehaviour<ServiceRegistry>::s_Quitting = false;
        SingletonBehaviour<JsonFileStore>::s_Instance = nullptr;
        SingletonBehaviour<JsonFileStore>::s_Quitting = false;
    }
    // The screen prefab of the kind, an instance of T with an animator.
    template <class T>
    T* Prefab(int32_t kind)
    {
        // Made inactive, so that the prefab itself does not act as a shown screen.
        GameObject& object = NewGameObject(("Screen" + std::to_string(kind)).c_str(), false);
        auto* screen = AddScripted<T>(object);
        screen->ScreenIndex = ScreenKind(kind);
        // EndAnimation looks this component up on the screen, so a screen made without it could
        // not be driven to its end.
        Managed(object)->AddComponent<TavixEngine::Animator>();
        // The kind is also the index into kScreenPaths: kind 23 names the object Screen23 and
        // files it under kScreenPaths[23], where it must be a valid index.
        AddResource(kScreenPaths[kind], Managed(object));
        return screen;
    }
    // The kind's screen made and cached, not shown.
    template <class T>
    T* Cached(int32_t kind)
    {
        // Making the screen without showing it leaves time to attach labels and toggles that its
        // first Show reads.
        UIRoot::get_Instance()->PreloadScreen(ScreenKind(kind));
        // The cast is unchecked: T must be the type that Prefab registered for this kind.
        return static_cast<T*>(UIRoot::get_Instance()->GetScreen(ScreenKind(kind)));
    }
    // A screen of no pair, which the root shows again as its own kind.
    void Placeholder(int32_t kind) { Prefab<ScreenBase>(kind)->FollowsOrientation = false; }
    // T must match the registered prefab here too. The returned screen is the one to pass to
    // EndAnimation and Active.
    template <class T>
    T* Show(int32_t kind)
    {
        return static_cast<T*>(UIRoot::get_Instance()->ShowScreen(ScreenKind(kind), false));
    }
    // The hide (or show) animation of the screen ends.
    static void EndAnimation(ScreenBase* screen)
    {
        // The behaviour is called by hand, so the animation ends at once and no frames need to
        // run. Whether the screen then goes inactive depends on what it was doing: a pending hide
        // completes, while a screen that was just shown may stay.
        auto* events = TavixEngine::ScriptableObject::CreateInstance<ScreenStateEvents>();
        TavixEngine::AnimatorStateInfo info{};
        info.nameHash = TavixEngine::Animator::StringToHash(Str(kStateEventDefaultStateName));
        auto* animator = screen->GetComponent<TavixEngine::Animator>();
        // Entering and leaving are told in the animator's order, with the same state info for
        // both.
        events->OnStateEnter(animator, info, 0);
        events->OnStateExit(animator, info, 0);
        // Each call makes its own behaviour object, so it is destroyed here instead of piling up
        // in the scene.
        TavixEngine::Object::DestroyImmediate(events);
    }
    // The kind of the current screen, 0 with none.
    static int32_t Current()
    {
        ScreenBase* screen = UIRoot::get_Instance()->get_CurrentScreen();
        // Tests write 0 in their tables for "no screen left", as after a hide that leads nowhere.
        return screen != nullptr ? int32_t(screen->ScreenIndex) : 0;
    }
    // Reads the object's own switch, whatever the state of its parents.
    static bool Active(ScreenBase* screen) { return screen->get_gameObject()->get_activeSelf(); }
    static int32_t Coins() { return ProgressManager::get_Instance()->GetCoins(); }
    // Writes straight to the save record, so no purchase or reward is involved.
    static void SetCoins(int32_t coins)
    {
        ProgressManager::get_Instance()->GetSaveRecord()->set_Coins(coins);
    }
    StoreProductRecord* Product(const char* id, ProductKind kind, const char* price,
                                int32_t quantity)
    {
        auto* product = New<StoreProductRecord>();
        product->ProductId = Str(id);
        product->Kind = kind;
        product->PriceText = Str(price);
        product->Quantity = quantity;
        // Returns what the store hands back from AddProduct, so the test goes on with the store's
        // own answer.
        return store->AddProduct(product);
    }
    // The analytics events tagged so far, "name attributes" each, then forgotten.
    static std::vector<std::string> Tagged()
    {
        // Lines keep the order of tagging. As reading also empties the log, a call just before an
        // action drops the older events, and the next call returns that action's alone.
        std::vector<std::string> lines;
        for (const auto& event : Tavix::ServiceSdks::Analytics().events)
            lines.push_back(event.name + " " + event.attributes);
        Tavix::ServiceSdks::Analytics().events.clear();
        return lines;
    }
    // A friend of the social network, named by its id, with a score of the level.
    Game::Online::CloudUserRecord* Friend(const char* id, int32_t level, float score)
    {
        auto* user = New<Game::Online::CloudUserRecord>();
        user->set_Id(Str(id));
        // The id doubles as the name, so a label showing the friend can be compared with the id.
        user->set_Name(Str(id));
        auto* result = New<Game::Data::LevelResultRecord>();
        result->Level = level;
        result->BestScore = score;
        user->Progress->AddLevelResult(result);
        // The friends list stays null until the first friend is made. Adding the same id twice
        // gives two entries, of which FindUser returns the first.
        if (registry->friends == nullptr)
            registry->friends = New<Game::Online::UserList>();
        registry->friends->Add(user);
        return user;
    }
    // The scene transition manager, whose restart the test watches.
    SceneTransitionManager* Transitions()
    {
        // The expectation has to be in place before the manager is made, because the missing
        // transition effect is logged as an error while it is being set up.
        TestLog::ExpectError(std::string(kTransitionEffectMissingError) +
                             kTransitionResourcePrefix + kTransitionEffectNames[0]);
        return AddNew<SceneTransitionManager>("Transitions");
    }

    StoreManager* store = nullptr;
    // The same object as the UserRegistry singleton, typed so that tests can set its state and
    // read its counts.
    TestUserRegistry* registry = nullptr;
    int loadedScene = 0;
};
}  // namespace DataTests
