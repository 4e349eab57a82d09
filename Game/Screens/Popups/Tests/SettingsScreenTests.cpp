// The settings screen (the restricted mode only through the logout while
// connected, the birth date forgotten on each real change, the version, the
// game service's way, the notifications, the restore's message) and the
// message popup it opens.

#include <gtest/gtest.h>

#include "Game/Data/Achievements/AchievementPlatform.h"
#include "Game/Data/Achievements/Achievements.h"
#include "Game/Screens/Popups/GoalAndMessagePopups.h"
#include "Game/Screens/Popups/SettingsScreen.h"
#include "Game/Screens/Popups/SoundPopups.h"
#include "Game/Screens/Popups/Tests/PopupScene.h"
#include "Game/Services/NotificationScheduler.h"
#include "Game/Services/ServiceRegistry.h"

namespace DataTests
{
// Used twice, by the class for its member and by the registration below for its description, so
// the two cannot differ.
#define COUNTING_PLATFORM_MEMBERS(X) X(Field, int32_t, signIns, kScriptingFieldPublic)

// Counts the sign-ins asked of the game service.
class CountingPlatform : public Game::Data::AchievementPlatform
{
    TAVIX_MANAGED_CLASS(CountingPlatform, Game::Data::AchievementPlatform)

    void Authenticate() override { ++signIns; }

    TAVIX_MANAGED_MEMBERS(COUNTING_PLATFORM_MEMBERS)
};

// The probe is a managed object with a registered field, because the restricted-mode handler is
// bound to an object and one of its methods.
#define RESTRICTION_PROBE_MEMBERS(X) X(Field, int32_t, changes, kScriptingFieldPublic)

// Counts the restricted-mode events.
class RestrictionProbe : public System::Object
{
    TAVIX_MANAGED_CLASS(RestrictionProbe, System::Object)

    void Changed(bool) { ++changes; }

    TAVIX_MANAGED_MEMBERS(RESTRICTION_PROBE_MEMBERS)
};
}  // namespace DataTests

// Registrations stand at global scope with qualified names, as in PopupScene.cpp, so the namespace
// is closed before them and opened again after.
TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::CountingPlatform, "Game.Screens.Tests", "DataTests",
                                 "CountingPlatform", COUNTING_PLATFORM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::RestrictionProbe, "Game.Screens.Tests", "DataTests",
                                 "RestrictionProbe", RESTRICTION_PROBE_MEMBERS);

namespace DataTests
{
namespace
{
using Game::Data::AchievementManager;
using Game::Services::NotificationScheduler;
using Game::Services::RestrictedModeHandler;
using TavixEngine::UI::Toggle;

// Adds the real settings screen (23) and message popup (78) to the base scene, and a probe on the
// restricted-mode event. The screens they lead to are placeholders, since the tests check which
// kind comes up and not what it does.
class SettingsScreenTest : public PopupScene
{
protected:
    void SetUp() override
    {
        // The base comes first: it makes the UI root and the user registry.
        PopupScene::SetUp();
        Fresh<AchievementManager>();
        Fresh<NotificationScheduler>();
        MessagePopup::Message = nullptr;
        // 33, 44 and 57 are the kinds that the tests below expect from Current.
        for (int32_t kind : {33, 44, 57, 72})
            Placeholder(kind);
        Prefab<MessagePopup>(78);
        Prefab<SettingsScreen>(23);
        probe = New<RestrictionProbe>();
        // The event is static, so TearDown sets it to null; otherwise the next test's changes
        // would still reach this probe.
        SettingsManager::add_RestrictedModeChanged(
            RestrictedModeHandler::Bind<&RestrictionProbe::Changed>(probe));
    }
    void TearDown() override
    {
        // The static events go before the base takes down the scene that holds their listeners.
        SettingsManager::RestrictedModeChanged = nullptr;
        AchievementManager::SignInChanged = nullptr;
        StoreManager::RestoreFinished = nullptr;
        MessagePopup::Message = nullptr;
        Fresh<AchievementManager>();
        Fresh<NotificationScheduler>();
        PopupScene::TearDown();
    }
    // This template hides the base's Fresh of the same name inside this class. PopupScene's SetUp
    // and TearDown still call their own, so the services there are cleared as before.
    template <class T>
    static void Fresh()
    {
        SingletonBehaviour<T>::s_Instance = nullptr;
        SingletonBehaviour<T>::s_Quitting = false;
    }
    // The screen, cached with its toggles and labels, then shown.
    SettingsScreen* Open()
    {
        auto* screen = Cached<SettingsScreen>(23);
        // The restricted toggle stands for the whole set: widgets are made once per cached screen,
        // and a second Open in the same test keeps them. A test that sets this toggle itself must
        // also set the other four. VersionLabel is not among them.
        if (screen->RestrictedToggle == nullptr)
        {
            screen->RestrictedToggle = AddNew<Toggle>("Restricted");
            screen->NotificationsToggle = AddNew<Toggle>("Notifications");
            screen->SocialLabel = AddNew<TavixEngine::UI::Text>("Social");
            screen->UnrestrictedObjectA = Managed(NewGameObject("Unrestricted"));
            screen->NotificationsOffObject = Managed(NewGameObject("NotificationsOff"));
        }
        return Show<SettingsScreen>(23);
    }
    static bool BirthDateStored()
    {
        // Tells whether a date is stored, not which one.
        return PlayerPrefs::HasKey(Str(Game::Services::kBirthDateKey));
    }
    static void StoreBirthDate()
    {
        PlayerPrefs::SetString(Str(Game::Services::kBirthDateKey), Str("01/01/2000 00:00:00"));
    }
    // Each restricted-mode change the settings manager logs.
    static void ExpectRestricted(bool on)
    {
        // The change is logged as an error, so this must be called before the change. The mode is
        // written as a word: for true the line is "SettingsManager: restricted mode True".
        TestLog::ExpectError(std::string("SettingsManager: restricted mode ") +
                             (on ? "True" : "False"));
    }

    RestrictionProbe* probe = nullptr;
};

// Begins with the mode off, tries the connected case, where nothing may change, and then runs four
// direct changes in a row.
TEST_F(SettingsScreenTest,
       RestrictedModeWhileConnectedWaitsForTheLogoutAndEachRealChangeForgetsTheBirthDate)
{
    SettingsManager* settings = SettingsManager::get_Instance();
    ExpectRestricted(false);
    settings->SetRestrictedMode(false);
    SettingsScreen* screen = Open();
    EXPECT_FALSE(screen->RestrictedToggle->get_isOn());
    EXPECT_TRUE(screen->UnrestrictedObjectA->get_activeSelf());

    // Asked for while connected: the logout popup, nothing changed yet.
    registry->connected = true;
    // A stored date and a zeroed counter make a change that comes too early visible in the checks
    // below.
    StoreBirthDate();
    probe->changes = 0;
    screen->RestrictedToggle->set_isOn(true);
    // Open puts no listener on the toggle, so the handler is called by hand once the switch has
    // its new value.
    screen->OnRestrictedChanged();
    EXPECT_FALSE(SettingsManager::IsRestrictedMode());
    EXPECT_TRUE(BirthDateStored());
    EXPECT_EQ(probe->changes, 0);
    // The next screen comes up when the settings screen's hide ends, so the popup is looked for
    // after this step.
    EndAnimation(screen);
    EXPECT_FALSE(Active(screen));
    EXPECT_TRUE(LogoutPopup::RestrictAfterLogout);
    // Kind 57 is a placeholder here, so no logout runs and the mode stays off for the cases that
    // follow.
    EXPECT_EQ(Current(), 57);

    registry->connected = false;
    // The order of the rows matters, as each starts from the mode the last one left. From off:
    // true is a change, true again is not, false is a change, false again is not; so the date is
    // cleared in the first and third rows.
    struct Case
    {
        bool wanted;
        bool cleared;  // a real change forgets the birth date
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.wanted << c.cleared);
        UIRoot::get_Instance()->HideAllScreens();
        screen = Open();
        // Stored again in each round, because a real change in the round before has removed it.
        StoreBirthDate();
        probe->changes = 0;
        screen->RestrictedToggle->set_isOn(c.wanted);
        ExpectRestricted(c.wanted);
        screen->OnRestrictedChanged();
        EXPECT_EQ(SettingsManager::IsRestrictedMode(), c.wanted);
        EXPECT_EQ(BirthDateStored(), !c.cleared);
        EXPECT_EQ(probe->changes, 1);  // the same value is stored and told again
        EXPECT_EQ(screen->UnrestrictedObjectA->get_activeSelf(), !c.wanted);
        EXPECT_TRUE(Active(screen));
    }
}

// Show is called again on the open screen after each change of a service, to see the labels and
// switches read anew.
TEST_F(SettingsScreenTest, TheVersionFillsItsPlaceholderAndTheLabelsAndSwitchesFollowTheServices)
{
    auto* screen = Cached<SettingsScreen>(23);
    screen->VersionLabel = AddNew<TavixEngine::UI::Text>("Version");
    // Text with {0} gets the version put in its place; text without it is left as it stands.
    const std::pair<const char*, std::string> cases[] = {
        {"Version {0}", std::string("Version ") + kGameVersionText}, {"Tavix", "Tavix"}};
    for (const auto& [prefabText, shown] : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        // The prefab's text is set again before each show, since filling it in has used up the {0}
        // of the round before.
        screen->VersionLabel->set_text(Str(prefabText));
        Open();
        EXPECT_EQ(Utf8(screen->VersionLabel->get_text()), shown);
    }
    registry->connected = true;
    screen->Show();
    EXPECT_EQ(Utf8(screen->SocialLabel->get_text()), "Logged in");

    // Without a scheduler the notification switch stays as it is; with one it
    // shows the stored switch, and a change stores, reports and shows it.
    ProgressManager::get_Instance()->SetNotificationsEnabled(false);
    // The switch is set to the opposite of the stored value, so staying true proves that the show
    // left it alone.
    screen->NotificationsToggle->set_isOn(true);
    screen->Show();
    EXPECT_TRUE(screen->NotificationsToggle->get_isOn());
    // Asking for the instance is what brings the scheduler into being; SetUp had cleared it. The
    // next show then turns the switch to the stored false.
    NotificationScheduler* scheduler = NotificationScheduler::get_Instance();
    screen->Show();
    EXPECT_FALSE(screen->NotificationsToggle->get_isOn());
    EXPECT_TRUE(screen->NotificationsOffObject->get_activeSelf());
    // Called just to empty the log, so the events read below come from the switch.
    Tagged();
    screen->NotificationsToggle->set_isOn(true);
    screen->OnNotificationsChanged();
    EXPECT_TRUE(scheduler->EnabledFlag);
    EXPECT_TRUE(NotificationScheduler::AreNotificationsEnabled());
    EXPECT_FALSE(screen->NotificationsOffObject->get_activeSelf());
    const std::vector<std::string> tagged = Tagged();
    // Looked for among the events instead of compared with the whole list, so other events tagged
    // by the same step do not matter.
    EXPECT_NE(std::find(tagged.begin(), tagged.end(),
                        std::string(kNotificationsSwitchEvent) + " {\"Enabled\":\"True\"}"),
              tagged.end());
}

TEST_F(SettingsScreenTest,
       TheGameServiceButtonAsksTheBirthDateBeforeASignInAndTheSocialButtonLogsOutOrConnects)
{
    // The manager and its counting platform are in place before the button is used, so a sign-in
    // ends in the counter.
    auto* achievements = AddNew<AchievementManager>("Achievements");
    SingletonBehaviour<AchievementManager>::s_Instance = achievements;
    auto* platform = AddNew<CountingPlatform>("Platform");
    achievements->platform = platform;
    SettingsManager* settings = SettingsManager::get_Instance();
    // signIns is the running total over both rows: too young leads to kind 33 with 0 sign-ins, and
    // old enough leaves no screen (0) with 1.
    struct Case
    {
        bool oldEnough;
        int32_t shown;
        int32_t signIns;
    } cases[] = {{false, 33, 0}, {true, 0, 1}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        settings->set_IsOldEnough(c.oldEnough);
        SettingsScreen* screen = Open();
        screen->OnGameService();
        EXPECT_TRUE(Active(screen));
        // The handler has only started the hide: the screen is still active before this step and
        // gone after it.
        EndAnimation(screen);
        EXPECT_FALSE(Active(screen));
        EXPECT_EQ(Current(), c.shown) << c.oldEnough;
        EXPECT_EQ(platform->signIns, c.signIns) << c.oldEnough;
    }

    // The connection decides first: connected gives the logout popup (57) even when not old
    // enough. Unconnected, the age chooses between 44 and the birth date (33).
    const std::tuple<bool, bool, int32_t> social[] = {
        {true, false, 57}, {false, true, 44}, {false, false, 33}};
    for (const auto& [connected, oldEnough, shown] : social)
    {
        UIRoot::get_Instance()->HideAllScreens();
        registry->connected = connected;
        SettingsScreen* screen = Open();
        settings->set_IsOldEnough(oldEnough);
        screen->OnSocial();
        EndAnimation(screen);
        EXPECT_FALSE(Active(screen));
        EXPECT_EQ(Current(), shown) << connected << oldEnough;
    }
}

TEST_F(SettingsScreenTest, ARestoreEndsInTheMessagePopupWhichShowsTheMessageHeldAtItsShow)
{
    // Made before any restore so that its label is attached by the time the settings screen brings
    // it up.
    auto* message = Cached<MessagePopup>(78);
    message->MessageLabel = AddNew<TavixEngine::UI::Text>("Message");
    Open();
    // On success the popup shows its own text for the empty one; on failure it shows the store's
    // text unchanged.
    const std::tuple<bool, const char*, const char*> cases[] = {
        {true, "", kRestoreSuccessText},
        {false, "The store is not available", "The store is not available"}};
    for (const auto& [success, text, shown] : cases)
    {
        // Raises the event directly, with no store involved. This needs the open settings screen,
        // because the event is null when nobody listens.
        StoreManager::RestoreFinished->Invoke(success, Str(text));
        EXPECT_EQ(Current(), 78);
        EXPECT_EQ(Utf8(message->MessageLabel->get_text()), shown);
        // The close takes effect at once, without an EndAnimation.
        message->OnClose();
        EXPECT_FALSE(Active(message));
    }
    // A later message shows at the next show only.
    Show<MessagePopup>(78);
    // SetMessage only stores the text. The label keeps the last row's message until Show copies
    // the new one.
    MessagePopup::SetMessage(Str("later"));
    EXPECT_EQ(Utf8(message->MessageLabel->get_text()), "The store is not available");
    message->Show();
    EXPECT_EQ(Utf8(message->MessageLabel->get_text()), "later");
    // Disabled, the screen hears no restore.
    UIRoot::get_Instance()->HideAllScreens();
    // Hiding disables the settings screen, which takes its handler off; as it was the one
    // listener, the event is null again.
    EXPECT_EQ(StoreManager::RestoreFinished, nullptr);
}
}  // namespace
}  // namespace DataTests
