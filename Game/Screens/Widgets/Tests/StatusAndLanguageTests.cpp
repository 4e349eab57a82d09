// The status widgets over the player's progress (the lives, star triggers,
// the star total, the two-sprite switch) and the screens' side of the localisation kit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Screens/Widgets/LocalizedTexts.h"
#include "Game/Screens/Widgets/StatusWidgets.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Services;

namespace
{
using namespace Game::Screens;
using Tavix::Localisation::LanguageManager;

// Builds each widget on a fresh object in a level scene, feeds the managers it reads from, calls
// its methods by hand and checks the label, sprite or trigger that results. The lives, progress
// and language managers are reached through static instances, so what one test sets there stays
// until a fixture or the test itself clears it. The status tests use a fixture that destroys the
// sprites it made, the language tests one that resets the language state around each test.
// Warnings and errors a call should log are announced before that call.
class StatusWidgetTest : public LevelScene
{
protected:
    void TearDown() override
    {
        // The base scene is torn down before the sprites are destroyed, so the sprites outlast
        // whatever that teardown does with the widgets showing them.
        LevelScene::TearDown();
        for (::Object* object : m_Made)
            DestroySingleObject(object);
    }
    // Returns the scripting wrapper but records the engine object, since that is what the teardown
    // hands to DestroySingleObject.
    TavixEngine::Sprite* NewSprite()
    {
        ::Object* sprite =
            CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(sprite);
        return static_cast<TavixEngine::Sprite*>(GetOrCreateScriptingObject(sprite));
    }
    std::vector<::Object*> m_Made;
};

// Two parts below an hour, three with hours, nothing for no time left.
TEST_F(StatusWidgetTest, TheTimeToTheNextLifeHasTwoPartsOrThreeWithHours)
{
    struct Case
    {
        double seconds;
        const char* text;
    };
    // 3599 seconds is one short of an hour and keeps two parts, while 3605 gains the hour and pads
    // its minutes to "00". Without hours the minutes are not padded, as in "0:45". Hours do not
    // roll over into days, so 93600 seconds read "26:00:00".
    const Case cases[] = {{59 * 60 + 59, "59:59"},
                          {3600 + 5, "1:00:05"},
                          {45, "0:45"},
                          {0, ""},
                          {26 * 3600, "26:00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(LivesWidget::FormatDuration(c.seconds)), c.text) << c.seconds;
}

// The counts come from the lives manager; full lives show the full text and
// hide the timer (also when their countdown's end is this second, which the
// manager answers with 0), any time left shows it with the timer.
TEST_F(StatusWidgetTest, TheLivesWidgetShowsTheTimerOnlyWhileALifeRefills)
{
    // The instance and the quitting flag are both static; clearing them makes get_Instance below
    // start from a new manager and not from one left by earlier code.
    SingletonBehaviour<LivesManager>::s_Instance = nullptr;
    SingletonBehaviour<LivesManager>::s_Quitting = false;
    LivesManager* lives = LivesManager::get_Instance();
    lives->initialised = true;
    lives->set_Lives(3);
    lives->set_MaxLives(5);
    ::GameObject& object = NewGameObject("Lives");
    auto* widget = Add<LivesWidget>(object);
    widget->TimerLabel =
        NewChild(Managed(object)->get_transform(), "Timer")->AddComponent<TavixEngine::UI::Text>();
    widget->CountLabel =
        NewChild(Managed(object)->get_transform(), "Count")->AddComponent<TavixEngine::UI::Text>();
    // Group and label are the same component, so hiding the group shows up in the active flag read
    // from the label's object below.
    widget->TimerGroup = widget->TimerLabel;
    // Refresh copies the manager's 3 and 5 into the widget's fields; the count text is checked
    // after a separate call to UpdateCountLabel.
    widget->Refresh();
    EXPECT_EQ(widget->Lives, 3);
    EXPECT_EQ(widget->MaxLives, 5);
    widget->UpdateCountLabel();
    EXPECT_EQ(Utf8(widget->CountLabel->get_text()), "3");
    struct Case
    {
        int32_t lives;
        double seconds;
        const char* text;
        bool timerShown;
    };
    // MaxLives stays 5 throughout. With 3 lives, -1 means no countdown and reads "Full", whereas 0
    // keeps the timer shown with an empty text, as FormatDuration gives for 0. With 5 lives the
    // same 0 reads "Full", so the lives have to be compared as well as the time.
    for (const Case c : {Case{3, -1, "Full", false}, Case{3, 0, "", true},
                         Case{3, 75, "1:15", true}, Case{5, 0, "Full", false}})
    {
        widget->Lives = c.lives;
        widget->SecondsToNextLife = c.seconds;
        widget->UpdateTimerLabel();
        EXPECT_EQ(Utf8(widget->TimerLabel->get_text()), c.text) << c.seconds;
        EXPECT_EQ(widget->TimerLabel->get_gameObject()->get_activeSelf(), c.timerShown)
            << c.seconds;
    }

    // Once the lives manager is gone (the game quitting) the widget keeps its values.
    widget->Lives = 3;
    // The last case left the label at "Full", so the "1:15" checked at the end must have been
    // written anew from these 75 seconds.
    widget->SecondsToNextLife = 75;
    SingletonBehaviour<LivesManager>::s_Instance = nullptr;
    SingletonBehaviour<LivesManager>::s_Quitting = true;
    // One warning is expected for each time Refresh and Tick together ask for the missing manager.
    // Adding or removing a lookup in either changes this count.
    for (int asked = 0; asked < 3; ++asked)
        TestLog::ExpectWarning(std::string(Game::Board::kSingletonQuitWarningHead) +
                               "Game.Puzzle.LivesManager" + Game::Board::kSingletonQuitWarningTail);
    widget->Refresh();
    widget->Tick();
    EXPECT_EQ(widget->Lives, 3);
    EXPECT_EQ(widget->MaxLives, 5);
    EXPECT_EQ(widget->SecondsToNextLife, 75);
    EXPECT_EQ(Utf8(widget->TimerLabel->get_text()), "1:15");
    // Put back by hand, because a quitting flag left set would deny the manager to later tests in
    // the same process.
    SingletonBehaviour<LivesManager>::s_Instance = nullptr;
    SingletonBehaviour<LivesManager>::s_Quitting = false;
}

TEST_F(StatusWidgetTest, TheStarIconsTriggerFollowsTheLevelsBestStars)
{
    // Pairs of level and best stars. Level 3 is recorded with 0 stars and level 9 is left out, and
    // both must end in the same no-star trigger.
    SetResults({{1, 3}, {2, 1}, {3, 0}, {4, 2}, {5, 7}});
    struct Case
    {
        int32_t level;
        const char* trigger;
    };
    const Case cases[] = {
        {1, kThreeStarsTrigger}, {2, kOneStarTrigger}, {3, kNoStarTrigger},
        {4, kTwoStarsTrigger},   {5, nullptr},  // more than three: nothing
        {9, kNoStarTrigger},                    // never played
    };
    // EXPECT_STREQ tells a null pointer from an empty string, so level 5 with its 7 stars must
    // give null itself.
    for (const Case& c : cases)
        EXPECT_STREQ(LevelStarIcon::TriggerFor(c.level), c.trigger) << c.level;
    // Without an animator the icon only takes the level.
    auto* icon = AddNew<LevelStarIcon>("Stars");
    icon->SetLevel(4);
    EXPECT_EQ(icon->LevelNumber, 4);

    // Once the progress manager is gone (the game quitting) no star is known.
    TavixEngine::Object::DestroyImmediate(ProgressManager::get_Instance()->get_gameObject());
    TestLog::ExpectWarning(std::string(Game::Board::kSingletonQuitWarningHead) +
                           "Game.Puzzle.ProgressManager" + Game::Board::kSingletonQuitWarningTail);
    // Level 1 still has three stars in the results set above, but without the manager they cannot
    // be read and the answer falls back to no star.
    EXPECT_STREQ(LevelStarIcon::TriggerFor(1), kNoStarTrigger);
}

TEST_F(StatusWidgetTest, TheStarTotalCountsEveryGroupsStars)
{
    ::GameObject& object = NewGameObject("Total");
    auto* label = Add<StarTotalLabel>(object);
    label->Label = Add<TavixEngine::UI::Text>(object);
    // No table loaded yet: none.
    label->Refresh();
    EXPECT_EQ(label->Total, 0);
    // The level table has to be loaded before the second Refresh: the first one, without it, gave
    // 0.
    CatalogWith(NewTable({{1, {2, 2}}, {2, {3}}}))->EnsureLoaded();
    SetResults({{1, 3}, {2, 2}, {5, 1}, {7, 3}});
    label->Refresh();
    // 3 + 2 + 1 + 3 = 9; the levels without a result add nothing.
    EXPECT_EQ(label->Total, 9);
    EXPECT_EQ(Utf8(label->Label->get_text()), "9");
}

TEST_F(StatusWidgetTest, TheSwitchPutsItsSpriteOnTheImageUnlessItIsUnset)
{
    ::GameObject& object = NewGameObject("Switch");
    auto* image = Add<TavixEngine::UI::Image>(object);
    auto* toggle = Add<SpriteSwitch>(object);
    TavixEngine::Sprite* on = NewSprite();
    TavixEngine::Sprite* before = NewSprite();
    toggle->OnSprite = on;
    // Target is not assigned here: Start finds the image on the switch's own object, so it has to
    // run before the switch is used.
    toggle->Start();
    ASSERT_EQ(toggle->Target, image);
    // A known sprite goes on the image first, so that leaving it alone can be told from clearing
    // it to null.
    image->set_sprite(before);
    LevelStarIcon::SetSwitch(toggle, false);  // no off sprite: unchanged
    EXPECT_EQ(image->get_sprite(), before);
    LevelStarIcon::SetSwitch(toggle, true);
    EXPECT_EQ(image->get_sprite(), on);
    LevelStarIcon::SetSwitch(nullptr, true);  // no switch: nothing
}

// Starts each test with no language manager, no listeners and an empty save record. The change
// event is static, so a handler left by one test's widget would otherwise still be called in the
// next.
class LanguageTest : public LevelScene
{
protected:
    void SetUp() override
    {
        LevelScene::SetUp();
        LanguageManager::s_Instance = nullptr;
        LanguageManager::LanguageChanged = nullptr;
        ProgressManager::get_Instance()->Record = New<Game::Data::PlayerSaveRecord>();
    }
    void TearDown() override
    {
        TavixEngine::g_ApplicationFrontEndCalls.EntriesForTests().systemLanguage = nullptr;
        LanguageManager::s_Instance = nullptr;
        LanguageManager::LanguageChanged = nullptr;
        LevelScene::TearDown();
    }
    static void DeviceLanguage(int language)
    {
        // The hook's lambda captures nothing and reads the number from this static when it is
        // called, so a later DeviceLanguage call changes the answer.
        s_Device = language;
        TavixEngine::g_ApplicationFrontEndCalls.EntriesForTests().systemLanguage = []
        { return s_Device; };
    }
    static std::string Current()
    {
        return Utf8(LanguageManager::get_Instance()->get_CurrentLanguage());
    }
    // Reads the saved settings and not the manager, so a language that was applied but never
    // stored is noticed.
    static std::string Stored()
    {
        return Utf8(ProgressManager::get_Instance()->GetSettings()->Text);
    }
    static inline int s_Device = 42;
};

TEST_F(LanguageTest, AFirstStartTakesTheDevicesLanguageWhenHeldElseTheFirstAndStoresIt)
{
    struct Case
    {
        const char* stored;
        int device;  // the engine's language number: 10 English, 14 French, 15 German
        const char* applied;
    };
    // An empty stored string counts as no choice, just like null. In the last case the stored "fr"
    // beats an English device.
    const Case cases[] = {
        {nullptr, 14, "fr"},
        {nullptr, 15, "en"},  // not held: the first selectable language
        {"", 42, "en"},
        {"fr", 10, "fr"},  // a stored language wins
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.device);
        // A new record for each case; otherwise the language stored by the case before would win
        // over the device's.
        ProgressManager::get_Instance()->Record = New<Game::Data::PlayerSaveRecord>();
        ProgressManager::get_Instance()->GetSettings()->Text =
            c.stored != nullptr ? System::String::New(c.stored) : nullptr;
        // Sets "en" first, so that an "fr" afterwards must come from Start. In the cases ending in
        // "en" it is the stored value that shows Start did its work.
        LanguageManager::get_Instance()->ChangeLanguage(System::String::New("en"));
        DeviceLanguage(c.device);
        auto* selector = AddNew<LanguageSelector>("Languages");
        selector->Start();
        EXPECT_EQ(Current(), c.applied);
        EXPECT_EQ(Stored(), c.applied);
    }
}

TEST_F(LanguageTest, AnUnsupportedChoiceKeepsTheLanguageAndStillStoresIt)
{
    auto* selector = AddNew<LanguageSelector>("Languages");
    selector->Start();
    selector->Select(1);
    EXPECT_EQ(Current(), "fr");
    EXPECT_EQ(Stored(), "fr");
    (*selector->SelectableLanguages)[0] = System::String::New("de");
    // Cleared so that the "fr" found stored at the end must have been written by the Select below.
    ProgressManager::get_Instance()->GetSettings()->Text = nullptr;
    TestLog::ExpectError(kUnsupportedLanguageError);
    // Entry 0 is now "de", which the manager refuses. What gets stored is the language still in
    // force, "fr", and not the refused choice.
    selector->Select(0);
    EXPECT_EQ(Current(), "fr");
    EXPECT_EQ(Stored(), "fr");
}

TEST_F(LanguageTest, ALocalizedTextFollowsTheLanguageWithOneHandlerShowingAKeyWithoutText)
{
    ::GameObject& object = NewGameObject("Label");
    auto* text = Add<TavixEngine::UI::Text>(object);
    auto* localized = Add<LocalizedText>(object);
    localized->Key = System::String::New("BUTTON_CANCEL");
    localized->Start();
    EXPECT_EQ(localized->TextComponent, text);
    EXPECT_EQ(Utf8(text->get_text()), "Cancel");
    // Nothing is called on the widget here: its handler on the change event, added by Start,
    // rewrites the text.
    LanguageManager::get_Instance()->ChangeLanguage(System::String::New("fr"));
    EXPECT_EQ(Utf8(text->get_text()), "Annuler");
    // A key set twice keeps one handler (the key's setter used to add one each time).
    localized->set_Key(System::String::New("BUTTON_OK"));
    localized->set_Key(System::String::New("BUTTON_CANCEL"));
    ASSERT_NE(LanguageManager::LanguageChanged, nullptr);
    // Counted after Start and two key changes, so any of them adding a second handler would show
    // as 2 or more.
    EXPECT_EQ(LanguageManager::LanguageChanged->GetInvocationList()->get_Length(), 1);
    // Destroyed, it is no longer called.
    localized->OnDestroy();
    // Removing the last handler from a delegate leaves null and not an empty list, so null is the
    // check for no listeners.
    EXPECT_EQ(LanguageManager::LanguageChanged, nullptr);
    // A key without a text shows the key.
    TestLog::ExpectError("Localisation: no text for the key \"NO_SUCH_KEY\" in the language fr");
    // The key's setter writes the text itself, so this works although the handler is gone. The
    // language is still "fr", as the expected error says.
    localized->set_Key(System::String::New("NO_SUCH_KEY"));
    EXPECT_EQ(Utf8(text->get_text()), "NO_SUCH_KEY");
}
}  // namespace
}  // namespace DataTests
