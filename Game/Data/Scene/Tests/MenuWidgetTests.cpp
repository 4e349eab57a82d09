// The menu widgets: the date picker's request and answer, a level set's
// button (lock, icon, title, stars, badge), the store's coin packs by price,
// the coins label with its shop and the audio source that follows the sound
// setting.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Data/Scene/MenuWidgets.h"
#include "Game/Data/Scene/Tests/ListScene.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/UIRoot.h"
#include "ScriptInterface/ScriptingAPI/AudioSource.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/Image.h"

// The picker plug-in's entries, as the front end would take them.
namespace
{
// Runs the menu widgets in a test scene against the real managers. Two C functions take the place
// of the picker plug-in's entries and write each call, with its text, to one shared list, which
// the fixture empties before each test. The fixture also resets the static events and two
// singletons, because statics outlive a test. Each test then builds a widget, sets its fields,
// drives it through its methods, an event or a frame, and reads back what it shows. A small
// managed class records the dates that the picker raises.
std::vector<std::string> g_PickerCalls;
}  // namespace

extern "C" void PickerPluginSetTarget(const char* objectName)
{
    g_PickerCalls.push_back(std::string("target ") + objectName);
}

extern "C" void PickerPluginShowDatePicker(const char* methodName, const char* initialDate)
{
    g_PickerCalls.push_back(std::string("show ") + methodName + " " + initialDate);
}

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Data;
using namespace Game::Services;
// One list feeds both the class body and the registration at the end of the file, so a member
// added here reaches both.
#define PICKED_DATE_LOG_MEMBERS(X)                                                                 \
    X(Field, System::Collections::Generic::List<System::String*>*, dates, kScriptingFieldPublic)   \
    X(Method, Chosen)

// Each date DatePicker::DateChosen raises, as yyyy-MM-dd HH:mm:ss.
class PickedDateLog : public System::Object
{
    TAVIX_MANAGED_CLASS(PickedDateLog, System::Object)

    void Chosen(System::DateTime date) { dates->Add(date.ToString(Str("yyyy-MM-dd HH:mm:ss"))); }

    TAVIX_MANAGED_MEMBERS(PICKED_DATE_LOG_MEMBERS)
};

namespace
{
using Lines = std::vector<std::string>;
using System::DateTime;

// Fixture for all widget tests. Handlers and singletons sit in statics, so SetUp clears them for
// tests that ran before and TearDown clears the events again before the scene goes.
class MenuWidgetTest : public ListScene<LevelScene>
{
protected:
    void SetUp() override
    {
        ListScene<LevelScene>::SetUp();
        g_PickerCalls.clear();
        DatePicker::DateChosen = nullptr;
        ProgressManager::CoinsChanged = nullptr;
        // An instance left here would point to an object of an earlier test's scene, so the slot
        // is emptied together with its quitting flag.
        SingletonBehaviour<GameSoundPlayer>::s_Instance = nullptr;
        SingletonBehaviour<GameSoundPlayer>::s_Quitting = false;
        SingletonBehaviour<StoreManager>::s_Instance = nullptr;
        SingletonBehaviour<StoreManager>::s_Quitting = false;
    }
    void TearDown() override
    {
        DatePicker::DateChosen = nullptr;
        ProgressManager::CoinsChanged = nullptr;
        // The sprites hang on no game object, so the fixture destroys them itself, ahead of the
        // scene's own teardown.
        for (::Object* object : m_Sprites)
            DestroySingleObject(object);
        ListScene<LevelScene>::TearDown();
    }
    // The time of day is 15:30 on purpose: the picker's request must carry the date alone,
    // whatever the time.
    static DateTime Date(int32_t year, int32_t month, int32_t day)
    {
        DateTime date;
        date.ctor(year, month, day, 15, 30, 0, System::DateTimeKind::Local);
        return date;
    }
    TavixEngine::Sprite* NewSprite()
    {
        ::Object* sprite =
            CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault);
        m_Sprites.push_back(sprite);
        return static_cast<TavixEngine::Sprite*>(GetOrCreateScriptingObject(sprite));
    }
    TavixEngine::UI::Text* NewText(const char* name)
    {
        return Add<TavixEngine::UI::Text>(Native(NewRect(name, nullptr, 10.0f, 10.0f, true, true)));
    }
    // A set of the levels first, first + 1, ... in group 2 at index 1.
    static LevelSet* NewSet(int32_t first, int32_t count)
    {
        auto* set = New<LevelSet>();
        set->groupId = 2;
        set->setIndex = 1;
        set->setLevels = New<LevelDefinitionList>();
        // The levels are consecutive: NewSet(4, 3) holds 4, 5 and 6. Title and icon name are left
        // for the test to set.
        for (int32_t i = 0; i < count; ++i)
        {
            auto* level = New<LevelDefinition>();
            level->levelNumber = first + i;
            set->setLevels->Add(level);
        }
        return set;
    }

    // Native sprites to destroy in TearDown. The list needs no clearing, since googletest builds a
    // new fixture object for each test.
    std::vector<::Object*> m_Sprites;
};

TEST_F(MenuWidgetTest, ThePickerOpensOnTheDateInEightDigitsAndAnswersTheReceiversPicker)
{
    ::GameObject& receiver = NewGameObject("Receiver");
    // The dates check the zero padding: month 3 and day 7 become 03 and 07, and the year 987
    // becomes 0987, so the text has eight digits in each case.
    const std::pair<DateTime, const char*> cases[] = {{Date(2015, 3, 7), "20150307"},
                                                      {Date(2015, 12, 31), "20151231"},
                                                      {Date(987, 10, 1), "09871001"}};
    for (const auto& [date, text] : cases)
    {
        g_PickerCalls.clear();
        DatePicker::Show(date, Managed(receiver));
        EXPECT_EQ(g_PickerCalls,
                  (Lines{"target Receiver", std::string("show OnDateChosen ") + text}));
    }
    g_PickerCalls.clear();
    // Without a receiver neither entry is called: there is no target call and no show call.
    DatePicker::Show(Date(2015, 3, 7), nullptr);
    EXPECT_EQ(g_PickerCalls, Lines{});
}

TEST_F(MenuWidgetTest, OnlyAnAnswerOfAnExistingDayInTheFormMonthDayYearRaisesDateChosen)
{
    auto* picker = AddNew<DatePicker>("Receiver");
    auto* log = New<PickedDateLog>();
    log->dates = New<System::Collections::Generic::List<System::String*>>();
    picker->OnDateChosen(Str("12-31-2015"));  // nobody listens: nothing happens
    DatePicker::add_DateChosen(DateChosenHandler::Bind<&PickedDateLog::Chosen>(log));
    // A null second value means that no event is raised. The form is strict: two digits for month
    // and day, dashes, month first and nothing after the year. The day must exist too, so 29
    // February passes for 2016, a leap year, and fails for 2015.
    const std::pair<const char*, const char*> cases[] = {
        {"12-31-2015", "2015-12-31 00:00:00"},
        {"02-29-2016", "2016-02-29 00:00:00"},
        {"", nullptr},            // the picker was cancelled
        {"02-29-2015", nullptr},  // no such day
        {"13-01-2015", nullptr},
        {"2015-12-31", nullptr},
        {"12/31/2015", nullptr},
        {"1-31-2015", nullptr},
        {"12-31-2015x", nullptr},
        {"ab-cd-efgh", nullptr},
    };
    for (auto [text, chosen] : cases)
    {
        SCOPED_TRACE(text);
        log->dates->Clear();
        // The log keeps growing through the loop, so only the lines after this mark belong to the
        // current case.
        const size_t before = LogLines().size();
        picker->OnDateChosen(Str(text));
        EXPECT_EQ(log->dates->get_Count(), chosen != nullptr ? 1 : 0);
        if (chosen != nullptr && log->dates->get_Count() == 1)
        {
            EXPECT_EQ(Utf8(log->dates->get_Item(0)), chosen);
        }
        const Lines lines = LogLines();
        // The answer is logged first, even when it is empty. The refusal follows only for text
        // that is not empty, so a cancelled picker leaves the one line.
        Lines expected{std::string("DatePicker: chosen ") + text};
        if (chosen == nullptr && text[0] != '\0')
            expected.push_back(std::string("DatePicker: not a date of the form MM-dd-yyyy: ") +
                               text);
        EXPECT_EQ(Lines(lines.begin() + long(before), lines.end()), expected);
    }
    // A null answer raises nothing either. The error count below covers the whole test, so
    // refusals must be logged as something other than errors.
    picker->OnDateChosen(nullptr);
    EXPECT_EQ(log->dates->get_Count(), 0);
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(MenuWidgetTest, ALevelSetButtonIsUnlockedFromTheNextLevelAndShowsTheSetsStars)
{
    // Pairs of level and stars. Level 6 has no stars but still counts as done, which is why the
    // next level is 7 and not 6.
    SetResults({{4, 3}, {5, 2}, {6, 0}});  // the next level is 7
    ASSERT_EQ(ProgressManager::get_Instance()->GetNextLevelNumber(), 7);
    auto* button = AddNew<LevelSetButton>("SetButton");
    button->UnlockedView = Add<LevelSetBadge>(NewGameObject("Unlocked"));
    button->LockedView = Add<LevelSetBadge>(NewGameObject("Locked"));
    // The first level of the set decides: with 7 next, a set from 7 is open and one from 8 is
    // locked. The order makes the same button switch from open to locked and back.
    const std::pair<int32_t, bool> cases[] = {{7, true}, {8, false}, {4, true}};
    for (auto [first, unlocked] : cases)
    {
        SCOPED_TRACE(first);
        button->SetLevelSet(NewSet(first, 3));
        EXPECT_EQ(button->UnlockedView->get_gameObject()->get_activeSelf(), unlocked);
        EXPECT_EQ(button->LockedView->get_gameObject()->get_activeSelf(), !unlocked);
    }
    // The texts are assigned only now, so the loop above ran SetLevelSet without them.
    button->StarsText = NewText("Stars");
    button->TitleText = NewText("Title");
    LevelSet* set = NewSet(4, 3);
    set->setTitle = Str("Meadow");
    button->SetLevelSet(set);
    // Three levels at three stars each give 9; the earned stars are 3 + 2 + 0 = 5.
    EXPECT_EQ(button->MaxStars, 9);
    EXPECT_EQ(Utf8(button->StarsText->get_text()), "5/9");
    EXPECT_EQ(Utf8(button->TitleText->get_text()), "Meadow");
    // Clearing the set brings the maximum to 0. The text is checked only after ShowStars, so this
    // does not demand that SetLevelSet(nullptr) rewrites it.
    button->SetLevelSet(nullptr);
    EXPECT_EQ(button->MaxStars, 0);
    button->ShowStars();
    EXPECT_EQ(Utf8(button->StarsText->get_text()), "0/0");
}

TEST_F(MenuWidgetTest, ALevelSetsIconIsLoadedOnceAndItsBadgeGetsTheGroupAndIndex)
{
    SetResults({{1, 1}});
    TavixEngine::Sprite* icon = NewSprite();
    AddResource("Icons/Meadow", icon);
    auto* button = AddNew<LevelSetButton>("SetButton");
    button->IconImage = Add<TavixEngine::UI::Image>(
        Native(NewRect("Icon", button->get_transform(), 10.0f, 10.0f, true, true)));
    // The badge is stored in no field of the button. SetUpBadge has to find it among the button's
    // children.
    auto* badge = Add<LevelSetBadge>(Native(NewRect("Badge", button->get_transform(), 1, 1)));
    LevelSet* set = NewSet(1, 2);
    set->setIconName = Str("Icons/Meadow");
    button->SetLevelSet(set);
    EXPECT_EQ(button->IconImage->get_overrideSprite(), icon);
    // With the resource gone a second load could not find the icon, so the sprite seen after
    // ShowIcon must be the one already held.
    RemoveResources();
    button->ShowIcon();  // kept: not loaded again
    EXPECT_EQ(button->IconImage->get_overrideSprite(), icon);
    button->SetUpBadge();
    EXPECT_EQ(badge->GroupId, 2);
    EXPECT_EQ(badge->SetIndex, 1);
}

TEST_F(MenuWidgetTest, TheProductListShowsTheStoresCoinPacksByTheirChargedPrice)
{
    StoreManager* store = StoreManager::get_Instance();
    // The last three rows each break one condition: the flag, the kind or the record type. The
    // other six must be listed. The dearest pack comes first, so the order of adding cannot pass
    // for the order by price.
    const struct
    {
        const char* id;
        const char* price;
        ProductKind kind;
        bool storeProduct, rewardEligible;
    } products[] = {
        {"e", "4.99", ProductKind::Kind0, true, false},
        {"a", "0.99", ProductKind::Kind0, true, false},
        {"b", "1,5", ProductKind::Kind0, true, false},  // charged as 1.5
        {"c", "2", ProductKind::Kind0, true, false},
        {"d", "2.00", ProductKind::Kind0, true, false},
        {"free", "none", ProductKind::Kind0, true, false},  // no number: 0
        {"reward", "0.5", ProductKind::Kind0, true, true},
        {"lives", "0.5", ProductKind::Kind1, true, false},
        {"coins", "0.5", ProductKind::Kind0, false, false},
    };
    for (const auto& p : products)
    {
        StoreProductRecord* record =
            p.storeProduct ? New<StoreProductWithTexts>() : New<StoreProductRecord>();
        record->ProductId = Str(p.id);
        record->PriceText = Str(p.price);
        record->Kind = p.kind;
        record->ExcludedFlag = p.rewardEligible;
        store->AddProduct(record);
    }
    ::GameObject& object = NewGameObject("Products", false);
    // The object is inactive, so the list gets its view, pool and prefab before Init fills it.
    auto* list = AddScripted<ProductListView>(object);
    TavixEngine::UI::ScrollRect* scroll = NewScrollView(200.0f, 300.0f, 200.0f, 900.0f);
    list->scrollRect = scroll;
    list->content = scroll->get_content();
    list->pool = NewRect("Pool", nullptr, 0.0f, 0.0f);
    list->itemPrefab = NewRowPrefab<ProductItemView>();
    list->Init(nullptr);
    Lines ids;
    for (int32_t i = 0; i < list->content->get_childCount(); ++i)
    {
        auto* row = list->content->GetChild(i)->GetComponent<ProductItemView>();
        ids.push_back(Utf8(As<ProductEntry>(row->Item)->Product->ProductId));
    }
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ(Lines(ids.begin(), ids.begin() + 3), (Lines{"free", "a", "b"}));
    // "2" and "2.00" are the same price, so either order of c and d is accepted. Sorting by text
    // or by the order of adding is not what counts here.
    EXPECT_EQ((std::set<std::string>{ids[3], ids[4]}), (std::set<std::string>{"c", "d"}));
    EXPECT_EQ(ids[5], "e");
    // The pack priced "none" sorts first as 0, and the log must say that its price could not be
    // read.
    EXPECT_NE(std::find(LogLines().begin(), LogLines().end(),
                        "ProductEntry: a price that is no number, read as 0: none"),
              LogLines().end());
}

TEST_F(MenuWidgetTest, TheCoinsLabelFollowsTheCoinsFromItsStartUntilItIsDestroyed)
{
    SetResults({});
    ProgressManager* progress = ProgressManager::get_Instance();
    // The label does not exist yet, so it can show 12 only by reading the count when it starts.
    progress->SetCoins(12, false);
    auto* label = AddNew<CoinsLabel>("Coins");
    label->CoinsText = NewText("Text");
    // The text is on an object of its own and outlives the label, so it can still be read after
    // the label is destroyed.
    TavixEngine::UI::Text* text = label->CoinsText;
    Frame();  // started
    EXPECT_EQ(Utf8(text->get_text()), "12");
    progress->SetCoins(25, true);
    // No frame runs after SetCoins: the label is updated by the event itself, not by polling.
    EXPECT_EQ(Utf8(text->get_text()), "25");
    TavixEngine::Object::DestroyImmediate(label->get_gameObject());
    progress->SetCoins(30, true);
    EXPECT_EQ(Utf8(text->get_text()), "25");
    // The label held the one handler, so a null event shows that it was taken off on destruction.
    // A handler left behind would be called on a dead label.
    EXPECT_EQ(ProgressManager::CoinsChanged, nullptr);
}

TEST_F(MenuWidgetTest, TheShopOpensInTheOrientationsVariantOverTheCurrentScreen)
{
    SetResults({});
    ProgressManager::get_Instance()->GetSaveRecord()->set_Settings(New<PlayerSettingsRecord>());
    // Screen 5 lies below; 9 and 10 are the shop's portrait and landscape variants. Each inactive
    // object is registered under the path from which its kind is loaded.
    for (int32_t kind : {5, 9, 10})
    {
        ::GameObject& object = NewGameObject(("Screen" + std::to_string(kind)).c_str(), false);
        AddScripted<ScreenBase>(object)->ScreenIndex = ScreenKind(kind);
        AddResource(kScreenPaths[kind], Managed(object));
    }
    OrientationWatcher* watcher = OrientationWatcher::get_Instance();
    UIRoot* root = UIRoot::get_Instance();
    root->Initialise();
    ScreenBase* below = root->ShowScreen(ScreenKind(5), false);
    const std::pair<ScreenOrientationMode, int32_t> cases[] = {
        {ScreenOrientationMode::Portrait, 9}, {ScreenOrientationMode::Landscape, 10}};
    for (auto [mode, kind] : cases)
    {
        SCOPED_TRACE(kind);
        watcher->Mode = mode;
        CoinsLabel::OpenShop();
        ASSERT_TRUE(Live(root->get_CurrentScreen()));
        EXPECT_EQ(root->get_CurrentScreen()->ScreenIndex, ScreenKind(kind));
        // The shop is laid over the screen and does not replace it, so the screen below stays
        // active in both passes.
        EXPECT_TRUE(below->get_gameObject()->get_activeSelf());
    }
}

TEST_F(MenuWidgetTest, TheAudioSourceOfTheObjectFollowsTheSoundSetting)
{
    SetResults({});
    ProgressManager::get_Instance()->GetSettings()->SoundEnabled = false;
    ::GameObject& object = NewGameObject("Sound", false);
    auto* source = Managed(object)->AddComponent<TavixEngine::AudioSource>();
    auto* follower = Add<SoundSettingFollower>(object);
    Managed(object)->SetActive(true);  // enabled: the setting, then the switch
    EXPECT_EQ(follower->Target, source);
    EXPECT_FALSE(source->get_enabled());
    GameSoundPlayer* player = GameSoundPlayer::get_Instance();
    for (bool on : {true, false, true})
    {
        // The switch is invoked directly and the saved setting stays off, so the source must take
        // the value the event carries. It starts disabled, which makes each of the three steps a
        // change.
        player->FirstSwitchEvent->Invoke(on);
        EXPECT_EQ(source->get_enabled(), on);
    }
    Managed(object)->SetActive(false);
    // Deactivating the object removes the follower's handler, the only one on the event.
    EXPECT_EQ(player->FirstSwitchEvent, nullptr);
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::PickedDateLog, "Game.Data.Tests", "DataTests",
                                 "PickedDateLog", PICKED_DATE_LOG_MEMBERS);
