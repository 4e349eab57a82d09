// The screens' small behaviours and utilities in the popups' scene: the timed
// notice, the first-time hint, the friend count badge, the named entry table,
// the text truncator, the timed map advance, the transition overlay, the
// text hint, the debug panel's buttons and the sprite tools.

#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Shared/SpriteTools.h"
#include "Game/Screens/Widgets/LocalizedTexts.h"
#include "Game/Screens/Widgets/ScreenHelpers.h"
#include "Game/Screens/Widgets/Tests/WidgetPopupScene.h"
#include "Game/Screens/Widgets/TransitionOverlay.h"
#include "Game/Screens/Widgets/UtilityBehaviours.h"
#include "ScriptInterface/ManagedGUI/Tests/ScopedGUIClicks.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/UI/Image.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;

namespace
{
using Game::Board::SpriteTools;
using Game::Online::UserList;
using TavixEngine::Sprite;
using TavixEngine::Texture2D;
using ManagedObject = TavixEngine::GameObject;

using SmallBehavioursTest = WidgetPopupScene;

// The notice hides once 5 s have passed since its last enable.
TEST_F(SmallBehavioursTest, ANoticeEnabledAgainRestartsItsFiveSeconds)
{
    ::GameObject& object = NewGameObject("Notice", false);
    // The object was created inactive, so the first enable is the SetActive call below and the
    // count starts at a known point.
    auto* notice = AddScripted<TimedNotice>(object);
    ManagedObject* managed = Managed(object);
    managed->SetActive(true);
    for (int i = 0; i < 16; ++i)  // 4 s
        Frame(0.25);
    EXPECT_TRUE(managed->get_activeSelf());
    managed->SetActive(false);
    managed->SetActive(true);
    EXPECT_EQ(notice->Elapsed, 0.0f);
    // By the end of this loop 8 s have run in all, but only 4 s since the second enable, so the
    // notice must still be there.
    for (int i = 0; i < 16; ++i)
        Frame(0.25);
    EXPECT_TRUE(managed->get_activeSelf()) << "still counting from the second enable";
    // Five more frames bring the count to 5.25 s. That is one frame past the limit, so the check
    // does not depend on whether exactly 5 s is enough.
    for (int i = 0; i < 5; ++i)
        Frame(0.25);
    EXPECT_FALSE(managed->get_activeSelf());
}

// The hint shows on the first run only; a return to the foreground shows it
// again while no screen is open, not while one is.
TEST_F(SmallBehavioursTest, TheHintShowsTheFirstRunAndAfterAForegroundReturnWithNoScreenOpen)
{
    // Statics outlive the scene of an earlier test, so the instance and the quitting flag are both
    // reset before a new hint is added.
    SingletonBehaviour<FirstTimeHint>::s_Instance = nullptr;
    SingletonBehaviour<FirstTimeHint>::s_Quitting = false;
    ::GameObject& hintObject = NewGameObject("Hint");
    AddScripted<MarkerBehaviourA>(hintObject);
    // No field of FirstTimeHint is set to this object; the component has to find it in the scene
    // by itself.
    ManagedObject* hint = Managed(hintObject);
    auto* first = AddNew<FirstTimeHint>("FirstRun");
    Frame();
    EXPECT_TRUE(hint->get_activeSelf());

    // The first run has been noted by now, so a second Refresh hides the hint that the first one
    // showed.
    first->Refresh();  // a later start of the game
    EXPECT_FALSE(hint->get_activeSelf());

    // Going to the background, true, must not bring the hint up; only the return, false, can do
    // that.
    first->OnApplicationPause(true);
    EXPECT_FALSE(hint->get_activeSelf());
    Show<ScreenBase>(45);
    first->OnApplicationPause(false);
    EXPECT_FALSE(hint->get_activeSelf()) << "a screen is open";
    // With the screens hidden, the same call that did nothing before now shows the hint, so the
    // open screen was the only thing holding it back.
    UIRoot::get_Instance()->HideAllScreens();
    first->OnApplicationPause(false);
    EXPECT_TRUE(hint->get_activeSelf());
    first->Refresh();
    EXPECT_FALSE(hint->get_activeSelf());
}

// The badge shows the count only when connected with friends; the picture
// follows the connection in every case.
TEST_F(SmallBehavioursTest, TheBadgeHidesWithoutFriendsOrConnectionAndThePictureStillSwitches)
{
    Sprite* connected = NewSprite("connected");
    Sprite* disconnected = NewSprite("disconnected");
    struct Case
    {
        bool connected;
        int friends;
        bool shown;
    };
    for (const Case& c : {Case{true, 3, true}, Case{true, 0, false}, Case{false, 3, false}})
    {
        SCOPED_TRACE(std::to_string(c.connected) + " " + std::to_string(c.friends));
        // Connection and friends are set before the badge object is activated, because the badge
        // reads them when it is enabled.
        registry->connected = c.connected;
        registry->friends = New<UserList>();
        for (int i = 0; i < c.friends; ++i)
            registry->friends->Add(New<Game::Online::CloudUserRecord>());
        ::GameObject& object = NewGameObject("Badge", false);
        auto* badge = AddScripted<FriendCountBadge>(object);
        badge->Picture = AddScripted<TavixEngine::UI::Image>(NewGameObject("Picture"));
        badge->Badge = Managed(NewGameObject("Count"));
        badge->CountText = AddScripted<TavixEngine::UI::Text>(NewGameObject("Text"));
        badge->ConnectedSprite = connected;
        badge->DisconnectedSprite = disconnected;
        // Enabling alone has to fill the badge: no frame runs between this line and the checks.
        Managed(object)->SetActive(true);
        EXPECT_EQ(badge->Picture->get_sprite(), c.connected ? connected : disconnected);
        EXPECT_EQ(badge->Badge->get_activeSelf(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ(Utf8(badge->CountText->get_text()), std::to_string(c.friends));
        }

        // A listing of other users counts its list; after the disable none is heard.
        UserRegistry::RaiseUsersListed(UserKind::SocialNetwork, nullptr);
        // A null list counts as no users, so even the connected case with three friends loses its
        // badge here.
        EXPECT_FALSE(badge->Badge->get_activeSelf());
        // The disable must unsubscribe the badge. The listing of two users raised next would
        // otherwise set FriendCount to 2 instead of leaving the 0 from the null list.
        Managed(object)->SetActive(false);
        auto* two = New<UserList>();
        two->Add(New<Game::Online::CloudUserRecord>());
        two->Add(New<Game::Online::CloudUserRecord>());
        UserRegistry::RaiseUsersListed(UserKind::SocialNetwork, two);
        EXPECT_EQ(badge->FriendCount, 0);
    }
    // Both events are static and outlive the scene's objects, so a handler left behind would be
    // called on a badge that is gone. Three badges were enabled and disabled, and none may remain
    // subscribed.
    EXPECT_EQ(UserRegistry::UsersListed, nullptr);
    EXPECT_EQ(UserRegistry::FriendsListed, nullptr);
}

// Lookups by name skip null entries and nameless ones, and a null name finds nothing.
TEST_F(SmallBehavioursTest, TheNamedEntryTableFindsTheFirstNamedEntry)
{
    auto* table = NewAsset<NamedEntryTable>();
    // Entries is still null here, and both lookups answer null for it.
    EXPECT_EQ(table->GetNames(), nullptr);
    EXPECT_EQ(table->GetValue(Str("a")), nullptr);
    auto entry = [](const char* name, TavixEngine::Object* value)
    {
        auto* e = New<NamedEntry>();
        e->Name = name != nullptr ? Str(name) : nullptr;
        e->Value = value;
        return e;
    };
    ManagedObject* nameless = Managed(NewGameObject("Nameless"));
    ManagedObject* a = Managed(NewGameObject("A"));
    ManagedObject* later = Managed(NewGameObject("LaterA"));
    ManagedObject* b = Managed(NewGameObject("B"));
    // Slot 0 is nameless and slot 2 is null, so a lookup has to step over both. The name "a"
    // stands in slots 1 and 3 to show that the first one wins, and "ab" comes last to show that a
    // whole name is matched, not its beginning.
    table->Entries = System::ArrayOf<NamedEntry*>::New(5);
    (*table->Entries)[0] = entry(nullptr, nameless);
    (*table->Entries)[1] = entry("a", a);
    (*table->Entries)[2] = nullptr;
    (*table->Entries)[3] = entry("a", later);
    (*table->Entries)[4] = entry("ab", b);
    // A null name does not match the nameless entry in slot 0 either.
    EXPECT_EQ(table->GetValue(nullptr), nullptr);
    EXPECT_EQ(table->GetValue(Str("a")), a);
    EXPECT_EQ(table->GetValue(Str("ab")), b);
    // The comparison is case-sensitive.
    EXPECT_EQ(table->GetValue(Str("A")), nullptr);
    (*table->Entries)[2] = entry("c", nullptr);
    // Slot 2 holds an entry again by now. The list has one item per entry, with null for the
    // nameless one, so its indexes agree with those of Entries.
    NameList* names = table->GetNames();
    ASSERT_EQ(names->get_Count(), 5);
    EXPECT_EQ(names->get_Item(0), nullptr);
    EXPECT_EQ(Utf8(names->get_Item(4)), "ab");
}

// Texts up to the maximum stay; longer ones are cut and get the suffix.
TEST_F(SmallBehavioursTest, TheTruncatorCutsOnlyTextsLongerThanTen)
{
    // "ExactlyTen" has ten characters and stays whole. "ElevenChars" has eleven, so its first ten
    // are kept and the suffix comes on top of them.
    struct Case
    {
        const char* text;
        std::string shown;
    };
    for (const Case& c : {Case{"Short", "Short"}, Case{"ExactlyTen", "ExactlyTen"},
                          Case{"ElevenChars", std::string("ElevenChar") + kTruncationSuffix}})
    {
        ::GameObject& object = NewGameObject("Name", false);
        auto* label = AddScripted<TavixEngine::UI::Text>(object);
        // The text has to be in the label before the object is activated and the frame runs, since
        // the truncator cuts what it finds then.
        label->set_text(Str(c.text));
        AddScripted<TextTruncator>(object);
        Managed(object)->SetActive(true);
        Frame();
        EXPECT_EQ(Utf8(label->get_text()), c.shown);
    }
    // The warning is announced before the component is added, so that it is already expected
    // whenever the component logs it.
    TestLog::ExpectWarning("TextTruncator: no Text on the object");
    AddNew<TextTruncator>("NoText");
    Frame();
}

// The advance moves the map level one further, but never past the last level.
TEST_F(SmallBehavioursTest, TheTimedAdvanceStopsAtTheLastLevel)
{
    LevelCatalog* catalog = CatalogWith(NewTable({{1, {3}}}));
    catalog->EnsureLoaded();
    // levelBound is one past the last level number, so with three levels last is 3. The loop
    // starts from levels 1, 2 and 3 and expects 2, 3 and 3.
    const int32_t last = catalog->levelBound - 1;
    SceneTransitionManager* transitions = Transitions();
    auto* advance = AddNew<TimedSceneAdvance>("Advance");
    ProgressManager* progress = ProgressManager::get_Instance();
    for (int32_t level : {last - 2, last - 1, last})
    {
        progress->SetCurrentLevelNumber(level);
        // Each Advance leaves a transition marked as running. Clearing the flag makes the check
        // below see the one started by this call.
        transitions->busy = false;
        advance->Advance();
        EXPECT_EQ(progress->GetCurrentLevelNumber(), std::min(level + 1, last));
        EXPECT_TRUE(transitions->busy) << "the scene is loaded again";
    }
}

// A texture from a sprite holds only the sprite's own rectangle of its texture.
TEST_F(SmallBehavioursTest, ATextureFromASpriteCopiesOnlyItsRectangle)
{
    EXPECT_EQ(SpriteTools::TextureFromSprite(nullptr), nullptr);
    EXPECT_EQ(SpriteTools::SpriteFromTexture(nullptr), nullptr);
    auto* sheet = New<Texture2D>(6, 4);
    // Red holds the column and green the row, in eighths, so a colour tells where its pixel came
    // from: column 2, row 1 has red 0.25 and green 0.125.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            sheet->SetPixel(x, y, TavixEngine::Color{x / 8.0f, y / 8.0f, 0.0f, 1.0f});
    sheet->Apply();
    TavixEngine::Rect rect{};
    // The rectangle starts at column 2, row 1 and is 3 wide and 2 high, so it covers columns 2-4
    // and rows 1-2 of the sheet and touches none of its edges on the left, right, bottom or top.
    rect.ctor(2.0f, 1.0f, 3.0f, 2.0f);
    Sprite* sprite = Sprite::Create(sheet, rect, TavixEngine::Vector2{0.5f, 0.5f});
    Texture2D* copy = SpriteTools::TextureFromSprite(sprite);
    ASSERT_EQ(copy->get_width(), 3);
    ASSERT_EQ(copy->get_height(), 2);
    // Pixels come row by row, so the copy's pixel (x, y) is at y * 3 + x and must equal the
    // sheet's pixel (x + 2, y + 1). The tolerance of 1/255 allows for one step of an 8-bit
    // channel.
    System::ArrayOf<TavixEngine::Color>* pixels = copy->GetPixels();
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
        {
            EXPECT_NEAR((*pixels)[y * 3 + x].r, (x + 2) / 8.0f, 1.0f / 255) << x << "," << y;
            EXPECT_NEAR((*pixels)[y * 3 + x].g, (y + 1) / 8.0f, 1.0f / 255) << x << "," << y;
        }

    Sprite* whole = SpriteTools::SpriteFromTexture(sheet);
    EXPECT_EQ(whole->get_rect().m_Width, 6.0f);
    EXPECT_EQ(whole->get_rect().m_Height, 4.0f);
    // The sprites go first and the sheet they were made from goes last.
    for (TavixEngine::Object* made :
         std::initializer_list<TavixEngine::Object*>{whole, sprite, copy, sheet})
        TavixEngine::Object::DestroyImmediate(made);
}

// Without an animator the overlay hides at once; with one it hides when its
// hide animation ends, its animator switched off.
TEST_F(SmallBehavioursTest, TheOverlayHidesAtOnceWithoutAnAnimatorElseWhenItsAnimationEnds)
{
    ::GameObject& plain = NewGameObject("Plain", false);
    auto* bare = AddScripted<TransitionOverlay>(plain);
    // The object was created inactive, so Show has to activate it as well.
    bare->Show();
    EXPECT_TRUE(Managed(plain)->get_activeSelf());
    bare->Hide();
    EXPECT_FALSE(Managed(plain)->get_activeSelf());

    ::GameObject& object = NewGameObject("Overlay", false);
    auto* overlay = AddScripted<TransitionOverlay>(object);
    ::GameObject& child = NewGameObject("Fade");
    Managed(child)->get_transform()->SetParent(Managed(object)->get_transform(), false);
    // The animator sits on a child and is not assigned to the overlay, so Show has to look it up.
    auto* animator = Managed(child)->AddComponent<TavixEngine::Animator>();
    overlay->Show();
    EXPECT_EQ(overlay->OverlayAnimator, animator) << "found among the children";
    EXPECT_TRUE(animator->get_enabled());
    overlay->Hide();
    EXPECT_TRUE(Managed(object)->get_activeSelf()) << "until the hide animation ends";
    // The exit callback is called by hand, in place of an animator that really plays the hide
    // animation to its end.
    overlay->OnAnimatorStateExit(animator, TavixEngine::AnimatorStateInfo{}, 0);
    EXPECT_FALSE(Managed(object)->get_activeSelf());
    EXPECT_FALSE(animator->get_enabled());
}

TEST_F(SmallBehavioursTest, NumbersAreFormattedWithGroupedThousands)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Values are rounded to whole numbers before grouping: 999.4 gives 999. The half in 1234.5
    // goes up to 1,235, where rounding to even would give 1,234.
    for (const Case& c : {Case{0.0f, "0"}, Case{999.4f, "999"}, Case{1234.5f, "1,235"},
                          Case{-1234567.0f, "-1,234,567"}})
        EXPECT_EQ(Utf8(SpriteTools::FormatNumber(c.value)), c.text) << c.value;
    EXPECT_EQ(Utf8(SpriteTools::FormatInt(1000000)), "1,000,000");
}

TEST_F(SmallBehavioursTest, TheTextHintHidesItsMarkerForKindTwoAndTakesTheRecordsKey)
{
    // Kind 1 keeps the marker and kind 2 hides it; everything else in the loop is expected to be
    // the same for both.
    for (int32_t kind : {1, 2})
    {
        ::GameObject& object = NewGameObject("Hint", false);
        auto* hint = AddScripted<TextTutorialHint>(object);
        hint->Record = New<Game::Services::TutorialHintRecord>();
        hint->Record->Id = 4;
        hint->Record->Kind = kind;
        hint->Record->TextKey = Str("HINT_SWAP");
        hint->Marker = Managed(NewGameObject("Marker"));
        ::GameObject& bubble = NewGameObject("Bubble");
        hint->Bubble = Managed(bubble);
        // The text component sits on the bubble and not on the hint, so SetText has to reach it
        // through Bubble.
        auto* text = AddScripted<LocalizedText>(bubble);
        Managed(object)->SetActive(true);
        hint->StartStep();
        // The step takes its target id from the record's Id.
        EXPECT_EQ(hint->HintTargetId, 4);
        EXPECT_EQ(hint->Marker->get_activeSelf(), kind != 2) << kind;
        hint->SetText(Str("OTHER"));
        EXPECT_EQ(Utf8(text->Key), "OTHER");
        // A null text falls back to the record's TextKey, so the earlier "OTHER" does not stay.
        hint->SetText(nullptr);
        EXPECT_EQ(Utf8(text->Key), "HINT_SWAP");
    }
}

// The handler is bound to a plain function that has no object to write to, so the calls are
// collected in a static vector. The test clears it first, since it keeps its contents between
// runs.
std::vector<std::pair<Game::Services::TutorialHint*, bool>> s_Hidden;
void RecordHidden(Game::Services::TutorialHint* hint, bool dismissed)
{
    s_Hidden.push_back({hint, dismissed});
}

TEST_F(SmallBehavioursTest, TheTextHintGoesWhenItsShowEndsAndHidesAtOnceWithoutAnAnimator)
{
    s_Hidden.clear();
    ::GameObject& plain = NewGameObject("Plain");
    auto* bare = AddScripted<TextTutorialHint>(plain);
    // Hidden is static, so handlers from earlier tests are dropped before this one is added. It is
    // cleared again at the end, or RecordHidden would go on hearing the hints of later tests.
    Game::Services::TutorialHint::Hidden = nullptr;
    Game::Services::TutorialHint::add_Hidden(
        Game::Services::TutorialHintFlagHandler::Bind<&RecordHidden>());
    bare->StartStep();
    EXPECT_FALSE(bare->HasAnimator());
    // With no animator there is no animation to wait for: the object is inactive and the event
    // raised when the call returns.
    bare->DismissHint();
    EXPECT_FALSE(Managed(plain)->get_activeSelf());
    ASSERT_EQ(s_Hidden.size(), 1u);
    EXPECT_EQ(s_Hidden[0].first, bare);
    EXPECT_TRUE(s_Hidden[0].second) << "dismissed";

    ::GameObject& object = NewGameObject("Animated");
    auto* animator = Managed(object)->AddComponent<TavixEngine::Animator>();
    auto* hint = AddScripted<TextTutorialHint>(object);
    hint->StartStep();
    EXPECT_TRUE(hint->HasAnimator());
    hint->Show();
    // The end of the state that Show started finishes the hint, and its object is destroyed by the
    // time the next frame has run.
    hint->OnAnimatorStateExit(animator, TavixEngine::AnimatorStateInfo{}, 0);
    // The game object is fetched while the hint still exists. After the frame only the engine's
    // own test, op_Implicit, may be used on it: the pointer itself is not null, but the object
    // behind it is destroyed.
    TavixEngine::Object* gone = hint->get_gameObject();
    Frame();
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(gone));
    Game::Services::TutorialHint::Hidden = nullptr;
}

TEST_F(SmallBehavioursTest, TheDebugPanelsButtonsShowAScreenStoreTheTestSaveAndClearThePrefs)
{
    ScopedGUIClicks gui;
    // Gives the panel's first screen button a screen to show, which Current() then reports.
    Placeholder(1);
    AddNew<DebugPanel>("Debug");
    auto click = &ScopedGUIClicks::Click;
    // The value is stored first so that the last button has something to delete. Clearing comes
    // last, because it would also wipe the save record that the first click stores.
    TavixEngine::PlayerPrefs::SetInt(Str("Kept"), 1);
    click(120.0f, 135.0f);  // "Test save"
    EXPECT_EQ(Utf8(TavixEngine::PlayerPrefs::GetString(Str(Game::Services::kSaveRecordKey))),
              Utf8(DebugPanel::get_TestSaveText()));
    click(60.0f, 85.0f);  // "Screen 1"
    EXPECT_EQ(Current(), 1);
    click(280.0f, 135.0f);  // "Clear prefs"
    EXPECT_FALSE(TavixEngine::PlayerPrefs::HasKey(Str("Kept")));
}
}  // namespace
}  // namespace DataTests
