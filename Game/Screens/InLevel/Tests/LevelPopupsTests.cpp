// The level road's popups and the connect button in the popups' scene, with a
// level table of one group, the catalogue on its level 2, and the show
// coroutines stepped by the fixture's frames.

#include <gtest/gtest.h>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Matching/BoardShuffler.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Pieces/SpecialTileEvents.h"
#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Data/Hud/LevelWidgets.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Data/Scene/ListRows.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Online/Cloud/CloudUserRecord.h"
#include "Game/Screens/InLevel/GoalCounters.h"
#include "Game/Screens/InLevel/GoalPanels.h"
#include "Game/Screens/InLevel/InLevelScreen.h"
#include "Game/Screens/InLevel/LevelOfferPopup.h"
#include "Game/Screens/InLevel/LevelPopups.h"
#include "Game/Screens/InLevel/LevelStartPopup.h"
#include "Game/Screens/Popups/FriendsPassedPopups.h"
#include "Game/Screens/Popups/SmallPopups.h"
#include "Game/Screens/Popups/Tests/PopupScene.h"
#include "Game/Screens/Widgets/BoosterPanel.h"
#include "Game/Screens/Widgets/ConnectionButton.h"
#include "Game/Services/CameraFollow.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/UI/Image.h"

namespace DataTests
{
using namespace Game::Map;
// One list feeds both the class body and the registration below, so a method added here reaches
// both places.
#define CONTINUING_RULES_MEMBERS(X) X(Method, CheckState)

// Rules that let a failed level go on.
class ContinuingRules : public Game::Board::MatchRules
{
    TAVIX_MANAGED_CLASS(ContinuingRules, Game::Board::MatchRules)

    bool CheckState() override { return true; }

    TAVIX_MANAGED_MEMBERS(CONTINUING_RULES_MEMBERS)
};
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::ContinuingRules, "Game.Screens.Tests", "DataTests",
                                 "ContinuingRules", CONTINUING_RULES_MEMBERS);

namespace DataTests
{
namespace
{
using Game::Board::SwapController;
using Game::Data::LevelOfferManager;
using Game::Data::ProductOffer;
using Game::Services::ScoreManager;
using TavixEngine::Transform;
using TavixEngine::UI::Text;

// A popup test runs in a set order: register the prefab, take the cached copy, fill its fields,
// show it, step the frames, then end its hide animation by hand. Screens a popup may lead to are
// registered as placeholders, so the number from Current() tells which one opened and 0 means
// none. The table holds one group of two sets with three levels each, numbered 1 to 6.
class LevelPopupsTest : public PopupScene
{
protected:
    void SetUp() override
    {
        PopupScene::SetUp();
        // The singletons and events of the level are static and may still hold what an earlier
        // test left, so they are cleared before the catalogue and the managers are made.
        FreshLevel();
        catalog = CatalogWith(NewTable({{1, {3, 3}}}));
        catalog->SelectLevel(2);
        // A bare native sprite without an image. It just has to be something other than null,
        // since Filled asks whether a star has a sprite.
        m_Sprite =
            CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault);
        filled = static_cast<TavixEngine::Sprite*>(GetOrCreateScriptingObject(m_Sprite));
        lives = LivesManager::get_Instance();
        lives->set_MaxLives(5);
        lives->set_Lives(3);
        // The next life far off, so that no refill comes between.
        lives->set_NextLifeTime(System::DateTime::get_Now().AddSeconds(3600.0));
        // Kinds 11 and 12 are the out-of-lives popup in portrait and landscape; 33 and 44 are the
        // two popups a connect tap can lead to.
        for (int32_t kind : {11, 12, 33, 34, 44, 45})
            Placeholder(kind);
        // The score manager's and the offer manager's starts reset them.
        ScoreManager::get_Instance();
        LevelOfferManager::get_Instance();
        // Lets the starts run now. Left to the first frame of a test, they would wipe the score or
        // the offers that the test had set.
        Frame();
    }
    void TearDown() override
    {
        // Made directly from its class and not through NewGameObject, so it has to be destroyed
        // here.
        DestroySingleObject(m_Sprite);
        FreshLevel();
        PopupScene::TearDown();
    }
    // Drops the instances, so that the next get_Instance makes a manager anew, and the handlers of
    // the static events, which would otherwise point at objects of a past test.
    static void FreshLevel()
    {
        SingletonBehaviour<ScoreManager>::s_Instance = nullptr;
        SingletonBehaviour<ScoreManager>::s_Quitting = false;
        SingletonBehaviour<ProgressManager>::s_Instance = nullptr;
        SingletonBehaviour<ProgressManager>::s_Quitting = false;
        SingletonBehaviour<LevelOfferManager>::s_Instance = nullptr;
        SingletonBehaviour<LevelOfferManager>::s_Quitting = false;
        LevelOfferManager::OfferGranted = LevelOfferManager::OfferPurchaseStarted = nullptr;
        SwapController::Current = nullptr;
        SwapController::PlayStarted = SwapController::PlayResumed = nullptr;
        Game::Board::GestureRouter::Current = nullptr;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    Text* NewText(const char* text)
    {
        auto* label = AddNew<Text>("Label");
        label->set_text(Str(text));
        return label;
    }
    TavixEngine::GameObject* NewObject(const char* name, bool active)
    {
        return Managed(NewGameObject(name, active));
    }
    SwapController* ControllerWith(Game::Board::LevelLimit* limit)
    {
        SwapController* controller = NewController();
        controller->Limit = limit;
        return controller;
    }

    // The result popup cached, with three star images and the score reached.
    LevelResultPopup* ResultPopup(int32_t stars, float score)
    {
        // The copy in the cache is the one a later show puts up, so what is set on it here is what
        // the test sees.
        Prefab<LevelResultPopup>(13);
        auto* popup = Cached<LevelResultPopup>(13);
        // New images on each call carry no sprite, so a star filled by an earlier showing cannot
        // pass for one filled by the next.
        popup->StarImages = System::ArrayOf<TavixEngine::UI::Image*>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            (*popup->StarImages)[i] = AddNew<TavixEngine::UI::Image>("Star");
        popup->FilledStar = filled;
        ScoreManager::get_Instance()->Stars = stars;
        ScoreManager::get_Instance()->set_Score(score);
        return popup;
    }
    static std::vector<bool> Filled(LevelResultPopup* popup)
    {
        std::vector<bool> filled;
        for (int32_t i = 0; i < 3; ++i)
            filled.push_back((*popup->StarImages)[i]->get_sprite() != nullptr);
        return filled;
    }

    // The offer manager's offers of these products, the current one the first.
    ProductOffer* Offers(std::initializer_list<const char*> productIds)
    {
        LevelOfferManager* offers = LevelOfferManager::get_Instance();
        offers->levelOffers = New<Game::Data::ProductOfferList>();
        for (const char* id : productIds)
        {
            auto* offer = New<ProductOffer>();
            offer->offerProductId = Str(id);
            offers->levelOffers->Add(offer);
        }
        // Chosen after the new list is in place; a test that wants another offer sets the index
        // after calling this.
        offers->set_OfferIndex(0);
        return offers->levelOffers->get_Item(0);
    }
    // A bundle product of the items' ids, sold at the price.
    StoreProductRecord* Bundle(const char* id, const char* price,
                               std::initializer_list<const char*> items)
    {
        // The items are plain ids in Texts and need not name a product; tests pass "x" or
        // "missing" for one that has none.
        StoreProductRecord* bundle = Product(id, ProductKind::Kind5, price, 1);
        bundle->Texts = New<TextList>();
        for (const char* item : items)
            bundle->Texts->Add(Str(item));
        return bundle;
    }
    // The offer popup cached, with its markers, price text and item prefabs.
    LevelOfferPopup* OfferPopup()
    {
        Prefab<LevelOfferPopup>(21);
        auto* popup = Cached<LevelOfferPopup>(21);
        popup->FreeMarker = NewObject("Free", false);
        popup->PricedMarker = NewObject("Priced", false);
        popup->PriceText = NewText("");
        popup->ItemContainer = NewObject("Items", true)->get_transform();
        popup->Kind2ItemPrefab = ItemPrefab("Kind2");
        popup->Kind3ItemPrefab = ItemPrefab("Kind3");
        popup->Kind6ItemPrefab = ItemPrefab("Kind6");
        return popup;
    }
    Game::Data::ProductItemView* ItemPrefab(const char* name)
    {
        return AddScripted<Game::Data::ProductItemView>(NewGameObject(name));
    }
    // The start popup cached, with its booster panel.
    LevelStartPopup* StartPopup()
    {
        Prefab<LevelStartPopup>(7);
        auto* popup = Cached<LevelStartPopup>(7);
        popup->Boosters = AddNew<BoosterPanel>("Boosters");
        return popup;
    }
    static std::vector<std::string> ItemNames(LevelOfferPopup* popup)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < popup->ItemContainer->get_childCount(); ++i)
            names.push_back(Utf8(popup->ItemContainer->GetChild(i)->get_name()));
        return names;
    }

    LevelCatalog* catalog = nullptr;
    LivesManager* lives = nullptr;
    TavixEngine::Sprite* filled = nullptr;
    ::Object* m_Sprite = nullptr;
};

// Restricted mode alone does not hide the button: HideWhenRestricted has to be set too, as the
// third and fourth cases show. When the button hides, both objects keep the state they had,
// whatever the connection.
TEST_F(LevelPopupsTest, TheConnectButtonShowsTheConnectionAndHidesInRestrictedModeWhenAsked)
{
    struct Case
    {
        bool restricted;
        bool hideWhenRestricted;
        bool connected;
        bool buttonShown;
        bool connectedShown;  // the disconnected object shows the opposite
        bool objectsSet;      // false: both objects left as they were (on)
    } cases[] = {
        {false, true, true, true, true, true},  {false, true, false, true, false, true},
        {true, true, true, false, true, false}, {true, false, false, true, false, true},
        {false, false, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        auto* button = AddNew<SocialConnectButton>("Connect");
        // Both objects start on, so that an untouched pair, both still on, differs from a shown
        // state, where one of them is off.
        button->ConnectedObject = NewObject("On", true);
        button->DisconnectedObject = NewObject("Off", true);
        button->HideWhenRestricted = c.hideWhenRestricted;
        PlayerPrefs::SetInt(Str(kRestrictedModeKey), c.restricted ? 1 : 0);
        registry->connected = c.connected;
        button->Bind(nullptr, nullptr);
        EXPECT_EQ(button->get_gameObject()->get_activeSelf(), c.buttonShown) << c.restricted;
        EXPECT_EQ(button->ConnectedObject->get_activeSelf(),
                  c.objectsSet ? c.connectedShown : true);
        EXPECT_EQ(button->DisconnectedObject->get_activeSelf(),
                  c.objectsSet ? !c.connectedShown : true);
    }
}

// A connected tap goes to the invites and opens nothing. Otherwise the age setting picks popup 44
// or 33, and the animator decides when: with one bound, the tap starts the owner's hide and the
// next popup waits for its end; without one, it is open when OnTap returns.
TEST_F(LevelPopupsTest, AConnectTapInvitesWhenConnectedElseOpensTheNextPopupAfterTheOwnersHide)
{
    auto* button = AddNew<SocialConnectButton>("Connect");
    registry->connected = true;
    button->OnTap();
    EXPECT_EQ(registry->source->invites, 1);
    EXPECT_EQ(Current(), 0);

    registry->connected = false;
    struct Case
    {
        bool animator;
        bool oldEnough;
        int32_t next;
    } cases[] = {{false, true, 44}, {false, false, 33}, {true, true, 44}, {true, false, 33}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        SettingsManager::get_Instance()->set_IsOldEnough(c.oldEnough);
        ScreenBase* owner = Show<ScreenBase>(11);
        button->Bind(owner, c.animator ? owner->GetComponent<TavixEngine::Animator>() : nullptr);
        button->OnTap();
        if (c.animator)
        {
            // Only the end of the owner's hide animation leads on.
            EXPECT_EQ(Current(), 11);
            EndAnimation(owner);
            EXPECT_FALSE(Active(owner));
        }
        EXPECT_EQ(Current(), c.next) << c.animator << c.oldEnough;
    }
    // Still 1 from the connected tap: the four taps without a connection invited nobody.
    EXPECT_EQ(registry->source->invites, 1);
}

// The widgets are filled by a coroutine: the level after one frame, the failed object and the
// score by the third, the time mark by the ninth. Both objects start in the opposite state of the
// one expected at the end, so that a step that did not run shows.
TEST_F(LevelPopupsTest, TheFailedPopupFillsItsWidgetsOneAFrameFromItsPrefabTexts)
{
    Prefab<LevelFailedPopup>(5);
    auto* popup = Cached<LevelFailedPopup>(5);
    popup->ScoreLabel = NewText("Score {0}");
    popup->FailedObject = NewObject("Failed", false);
    popup->TimeLimitObject = NewObject("Timed", true);
    ControllerWith(AddNew<MoveLimit>("Moves"));
    ScoreManager::get_Instance()->set_Score(1500.0f);

    Show<LevelFailedPopup>(5);
    EXPECT_EQ(popup->Level, nullptr);  // the first step waits a frame
    Frames(1);
    EXPECT_EQ(popup->Level, catalog->GetLevel(2));
    EXPECT_FALSE(popup->FailedObject->get_activeSelf());
    Frames(2);
    EXPECT_TRUE(popup->FailedObject->get_activeSelf());
    EXPECT_EQ(Utf8(popup->ScoreLabel->get_text()), "Score 1500");
    Frames(6);
    EXPECT_FALSE(popup->TimeLimitObject->get_activeSelf());

    // Shown again, the score comes from the prefab's text still; a label
    // without a placeholder keeps its text.
    struct Case
    {
        const char* label;
        float score;
        const char* shown;
    } cases[] = {{"Score {0}", 2100.0f, "Score 2100"}, {"Level lost", 900.0f, "Level lost"}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        popup->ScoreLabel->set_text(Str(c.label));
        // The popup remembers the format from the first show. Dropping it makes the next show take
        // the format from the text just set; otherwise "Level lost" would be overwritten with
        // "Score 900".
        popup->scoreFormat = nullptr;
        ScoreManager::get_Instance()->set_Score(c.score);
        Show<LevelFailedPopup>(5);
        Frames(4);
        EXPECT_EQ(Utf8(popup->ScoreLabel->get_text()), c.shown);
    }
}

TEST_F(LevelPopupsTest, TheFailedPopupShowsTheTimeLimitMarkOnlyForALevelInSeconds)
{
    Prefab<LevelFailedPopup>(5);
    auto* popup = Cached<LevelFailedPopup>(5);
    struct Case
    {
        bool timed;
        bool shown;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        // Starts as the opposite of the expected state, so the check passes only if the show
        // really set it.
        popup->TimeLimitObject = NewObject("Timed", !c.shown);
        // Forgets the previous case's controller, so that the popup reads the limit of the one
        // made next.
        SwapController::Current = nullptr;
        if (c.timed)
            ControllerWith(AddNew<TimeLimit>("Seconds"));
        else
            ControllerWith(AddNew<StepLimit>("Steps"));
        Show<LevelFailedPopup>(5);
        Frames(10);
        EXPECT_EQ(popup->TimeLimitObject->get_activeSelf(), c.shown) << c.timed;
    }
}

// Screen 5 is the portrait copy of the failed popup and 6 the landscape one. With 0 lives at the
// press, retry leads to 11 or 12 by orientation; with 1 life it leads to the start popup 7.
TEST_F(LevelPopupsTest, RetryOpensTheLevelStartWithALifeLeftElseTheOutOfLivesPopup)
{
    Prefab<LevelFailedPopup>(5);
    Prefab<LevelFailedPopup>(6);
    Placeholder(7);
    Placeholder(8);
    struct Case
    {
        int32_t lives;
        ScreenOrientationMode mode;
        int32_t next;
    } cases[] = {{0, ScreenOrientationMode::Portrait, 11},
                 {0, ScreenOrientationMode::Landscape, 12},
                 {1, ScreenOrientationMode::Portrait, 7}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        OrientationWatcher::get_Instance()->Mode = c.mode;
        auto* popup = Show<LevelFailedPopup>(c.mode == ScreenOrientationMode::Portrait ? 5 : 6);
        // Set before the press and swapped after it: 0 becomes 1 and still leads to the
        // out-of-lives popup, 1 becomes 0 and still leads to the level start.
        lives->set_Lives(c.lives);
        popup->OnRetry();
        // The lives are looked at on the press, not at the end of the hide.
        lives->set_Lives(1 - c.lives);
        EndAnimation(popup);
        EXPECT_FALSE(Active(popup));
        EXPECT_EQ(Current(), c.next);
    }
}

// A dismiss takes the popup's map step without waiting for a hide animation. The level stored is
// the catalogue's level 2, while TargetLevel holds the scene to load, where 1 is the map.
TEST_F(LevelPopupsTest, TheFailedPopupsMapStepStoresTheLevelAndLoadsTheMapScene)
{
    Prefab<LevelFailedPopup>(5);
    SceneTransitionManager* transitions = Transitions();
    auto* popup = Show<LevelFailedPopup>(5);
    popup->OnScreenOpenChanged(false);  // a dismiss: at once
    EXPECT_EQ(ProgressManager::get_Instance()->GetCurrentLevelNumber(), 2);
    EXPECT_EQ(transitions->TargetLevel, 1);
}

// The pair holds one copy of the screen per orientation. A turn swaps which one is active and
// hands LevelEnded over to the copy now shown; if it were lost on the way, a dismiss after the
// level's end would open the pause again.
TEST_F(LevelPopupsTest, TurningTheDeviceAfterTheLevelEndedKeepsTheEndOnTheCopyShown)
{
    auto* pair = AddNew<InLevelScreenPair>("Pair");
    pair->PortraitScreen = AddNew<InLevelScreen>("Portrait");
    pair->LandscapeScreen = AddNew<InLevelScreen>("Landscape");
    pair->PortraitScreen->LevelEnded = true;
    OrientationWatcher::get_Instance()->SetMode(ScreenOrientationMode::Landscape);
    EXPECT_FALSE(pair->PortraitScreen->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(pair->LandscapeScreen->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(pair->LandscapeScreen->LevelEnded);

    // Play continuing shows the copy of the watcher's orientation.
    pair->LandscapeScreen->LevelEnded = false;
    // Written to the field instead of through SetMode, so the landscape copy stays up until
    // PlayResumed makes the pair look at the orientation again.
    OrientationWatcher::get_Instance()->Mode = ScreenOrientationMode::Portrait;
    SwapController::PlayResumed->Invoke();
    EXPECT_TRUE(pair->PortraitScreen->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(pair->PortraitScreen->LevelEnded);
}

// Showing the result pauses play at once, while the stars, the score and the stored records come
// with the coroutine's frames. The win is stored twice: as the completed level under the map's
// key, and as the best stars of level 2.
TEST_F(LevelPopupsTest, AWinWithTwoStarsFillsTwoImagesRecordsTheResultAndLeadsToTheMap)
{
    SceneTransitionManager* transitions = Transitions();
    NewController();
    LevelResultPopup* popup = ResultPopup(2, 12500.0f);
    popup->ScoreLabel = NewText("");
    Show<LevelResultPopup>(13);
    EXPECT_TRUE(SwapController::get_Instance()->get_Paused());
    Frames(12);
    EXPECT_EQ(Filled(popup), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Utf8(popup->ScoreLabel->get_text()), "12500");
    EXPECT_EQ(PlayerPrefs::GetInt(Str(kMapCompletedLevelKey), -1), 2);
    EXPECT_EQ(ProgressManager::get_Instance()->GetBestStars(2), 2);
    EXPECT_EQ(popup->screenAnimator, popup->GetComponent<TavixEngine::Animator>());

    popup->OnMap();
    EXPECT_EQ(ProgressManager::get_Instance()->GetCurrentLevelNumber(), 2);
    EXPECT_EQ(transitions->TargetLevel, 1);
}

// A star count out of range is not clamped: 4 fills no image, just as 0 does, instead of all
// three. The valid counts 1 and 3 come after them to show that the images do fill.
TEST_F(LevelPopupsTest, StarsOutsideOneToThreeLeaveThePrefabsImages)
{
    for (int32_t stars : {0, 4, 1, 3})
    {
        UIRoot::get_Instance()->HideAllScreens();
        TestLog::ExpectWarning(kNoSwapControllerWarning);  // no level: it still shows
        LevelResultPopup* popup = ResultPopup(stars, 100.0f);
        Show<LevelResultPopup>(13);
        Frames(12);
        EXPECT_EQ(Filled(popup), (std::vector<bool>{stars >= 1 && stars <= 3,
                                                    stars >= 2 && stars <= 3, stars == 3}))
            << stars;
    }
}

// PictureFor decides in steps: no level gives 1, a result text gives 8 even beside the goal kind
// "collect", a level with neither gives 7, and after that the goal kind picks the number. The
// match is exact in case, so "Collect" gives 0, which stands for no picture.
TEST_F(LevelPopupsTest, TheResultPictureFollowsTheLevelsTextsAndNoneForAnUnknownKind)
{
    struct Case
    {
        bool level;
        const char* resultText;
        const char* goalKind;
        int32_t picture;
    } cases[] = {
        {false, nullptr, nullptr, 1}, {true, "extra", "collect", 8}, {true, "", nullptr, 7},
        {true, nullptr, "", 7},       {true, nullptr, "collect", 6}, {true, nullptr, "clear", 1},
        {true, nullptr, "drop", 2},   {true, nullptr, "spread", 5},  {true, nullptr, "cover", 3},
        {true, nullptr, "chain", 4},  {true, nullptr, "special", 8}, {true, nullptr, "Collect", 0},
    };
    for (const Case& c : cases)
    {
        Game::Data::LevelDefinition* level = c.level ? catalog->GetLevel(1) : nullptr;
        if (level != nullptr)
        {
            // The result text travels in powerUpPrefabKey and the goal kind in powerUpItemId;
            // PictureFor takes them from there.
            level->powerUpPrefabKey = c.resultText != nullptr ? Str(c.resultText) : nullptr;
            level->powerUpItemId = c.goalKind != nullptr ? Str(c.goalKind) : nullptr;
        }
        EXPECT_EQ(LevelResultPopup::PictureFor(level), c.picture)
            << (c.goalKind != nullptr ? c.goalKind : "null");
    }

    // Shown, the chosen picture is the one object activated; none for an unknown kind.
    for (const char* kind : {"drop", "unknown"})
    {
        UIRoot::get_Instance()->HideAllScreens();
        NewController();
        catalog->GetLevel(2)->powerUpItemId = Str(kind);
        LevelResultPopup* popup = ResultPopup(1, 10.0f);
        // Eight pictures for the numbers 1 to 8, kept from index 0: "drop" gives picture 2, which
        // is index 1, and "unknown" gives 0 and activates none.
        popup->Pictures = System::ArrayOf<TavixEngine::GameObject*>::New(8);
        for (int32_t i = 0; i < 8; ++i)
            (*popup->Pictures)[i] = NewObject("Picture", false);
        Show<LevelResultPopup>(13);
        Frames(12);
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ((*popup->Pictures)[i]->get_activeSelf(), i == 1 && kind[0] == 'd')
                << kind << i;
    }
}

// The group's levels are 1 to 6. Continuing from 2 removes the completed level that the show had
// stored, while after 6, the last of the group, the key stays.
TEST_F(LevelPopupsTest, ContinueKeepsTheCompletedLevelOnlyForTheLastLevelOfItsGroup)
{
    Transitions();
    NewController();
    for (int32_t level : {2, 6})
    {
        UIRoot::get_Instance()->HideAllScreens();
        catalog->SelectLevel(level);
        LevelResultPopup* popup = ResultPopup(3, 10.0f);
        Show<LevelResultPopup>(13);
        Frames(12);
        // Asserted before the press, since a key that was never stored would look the same as one
        // that was removed.
        ASSERT_EQ(PlayerPrefs::GetInt(Str(kMapCompletedLevelKey), -1), level);
        popup->OnContinue();
        EXPECT_EQ(PlayerPrefs::HasKey(Str(kMapCompletedLevelKey)), level == 6) << level;
    }
}

// Friend ann has 900 points on level 2 and the result is 1000, so she counts as passed. Of the 14
// presses 11 open popup 38; the remaining 3 find the stored count used up and leave the result
// popup in place.
TEST_F(LevelPopupsTest, TheFriendPassedPopupOpensOnlyForTheNewestLevelAndAtMostElevenTimes)
{
    Placeholder(38);
    Friend("ann", 2, 900.0f);
    NewController();
    LevelResultPopup* popup = ResultPopup(1, 1000.0f);
    Show<LevelResultPopup>(13);
    Frames(12);  // level 2 recorded: the next level is 3
    int32_t opened = 0;
    for (int32_t i = 0; i < 14; ++i)
    {
        popup->OnFriendPassed();
        if (Current() == 38)
        {
            ++opened;
            EXPECT_EQ(Utf8(PlayerPrefs::GetString(Str(FriendPassedPopup::PassedIdKey), Str(""))),
                      "ann");
            UIRoot::get_Instance()->HideAllScreens();
            Show<LevelResultPopup>(13);
        }
    }
    EXPECT_EQ(opened, 11);

    // An older level opens nothing.
    PlayerPrefs::DeleteKey(Str(kFriendPassedCountKey));
    // With the count deleted above, the limit of eleven cannot be the reason that nothing opens;
    // the older level is.
    catalog->SelectLevel(1);
    popup->OnFriendPassed();
    EXPECT_EQ(Current(), 13);
}

// The handover is a comma-separated list of ids with a level number, left in the preferences. The
// ids are looked up and sorted by score: 900, 700, 500 gives B, C, A. The last and lowest is named
// in the line and the message, and an id without a friend, such as "nobody", drops out.
TEST_F(LevelPopupsTest, FriendsPassedListsHigherScoresFirstAndNamesTheLowest)
{
    Prefab<FriendsPassedPopup>(40);
    Prefab<FriendsPassedPopup>(41);
    Friend("A", 3, 500.0f);
    Friend("B", 3, 900.0f);
    Friend("C", 3, 700.0f);
    auto* popup = Cached<FriendsPassedPopup>(40);
    popup->Message = NewText("");
    popup->FriendLine = NewText("");
    popup->ScoreText = NewText("");
    struct Case
    {
        const char* ids;
        std::vector<std::string> listed;
        const char* message;
    } cases[] = {
        {"A,B,C", {"B", "C", "A"}, "You passed \"A\" and 2 other friends on level 3!"},
        {"C,A,nobody", {"C", "A"}, "You passed \"A\" and \"C\" on level 3!"},
    };
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        PlayerPrefs::SetString(Str(FriendsPassedPopup::PassedIdsKey), Str(c.ids));
        PlayerPrefs::SetInt(Str(FriendsPassedPopup::PassedLevelKey), 3);
        Show<FriendsPassedPopup>(40);
        std::vector<std::string> listed;
        for (int32_t i = 0; i < popup->PassedFriends->get_Count(); ++i)
            listed.push_back(Utf8(popup->PassedFriends->get_Item(i)->get_Id()));
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(Utf8(popup->FriendLine->get_text()), "A: 500");
        EXPECT_EQ(Utf8(popup->Message->get_text()), c.message);
        EXPECT_FALSE(PlayerPrefs::HasKey(Str(FriendsPassedPopup::PassedIdsKey)));
    }

    // A second show without a new handover lists nobody.
    popup->Show();
    EXPECT_EQ(popup->PassedFriends->get_Count(), 0);

    // A turn writes the handover back for the other orientation's copy.
    UIRoot::get_Instance()->HideAllScreens();
    // Screen 40 is the portrait copy and 41 the landscape one. Since a show removes the keys, the
    // second copy can list A and B only if the turn stores them again.
    PlayerPrefs::SetString(Str(FriendsPassedPopup::PassedIdsKey), Str("A,B"));
    PlayerPrefs::SetInt(Str(FriendsPassedPopup::PassedLevelKey), 3);
    Show<FriendsPassedPopup>(40);
    OrientationWatcher::get_Instance()->SetMode(ScreenOrientationMode::Landscape);
    auto* landscape = static_cast<FriendsPassedPopup*>(UIRoot::get_Instance()->get_CurrentScreen());
    ASSERT_EQ(int32_t(landscape->ScreenIndex), 41);
    EXPECT_EQ(Utf8(landscape->IdsText), "A,B");
    EXPECT_EQ(landscape->PassedFriends->get_Count(), 2);
}

// Of the bundle's four items two get a view: "coins" is of kind 4, for which the popup has no item
// prefab, and "missing" names no product. A price of "0" turns on the free mark and hides the
// price text.
TEST_F(LevelPopupsTest, TheOfferShowsItsPriceOrTheFreeMarkAndOneViewPerItemOfKindsTwoThreeAndSix)
{
    NewController();
    Product("booster", ProductKind::Kind2, "5", 1);
    Product("moves", ProductKind::Kind6, "5", 1);
    Product("coins", ProductKind::Kind4, "5", 1);
    LevelOfferPopup* popup = OfferPopup();
    struct Case
    {
        const char* price;
        bool free;
    } cases[] = {{"0", true}, {"25", false}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        Bundle("offer", c.price, {"booster", "moves", "coins", "missing"});
        Offers({"offer"});
        Show<LevelOfferPopup>(21);
        Frame();  // the views of an earlier showing go at the frame's end
        EXPECT_EQ(popup->FreeMarker->get_activeSelf(), c.free) << c.price;
        EXPECT_EQ(popup->PricedMarker->get_activeSelf(), !c.free);
        EXPECT_EQ(popup->PriceText->get_gameObject()->get_activeSelf(), !c.free);
        // The same two names in the second round mean that the views of the first were removed and
        // not added to.
        EXPECT_EQ(ItemNames(popup), (std::vector<std::string>{"Kind2(Clone)", "Kind6(Clone)"}));
    }
    EXPECT_TRUE(SwapController::get_Instance()->get_Paused());
}

// The index is raised to 1 and not stepped on: from 0 it becomes 1, while from 2 it stays. Rules
// that let the level go on leave it at 0.
TEST_F(LevelPopupsTest, AnOfferForALevelThatMayNotGoOnStartsAtTheSecondOffer)
{
    struct Case
    {
        bool continues;
        int32_t index;
        int32_t after;
    } cases[] = {{false, 0, 1}, {true, 0, 0}, {false, 2, 2}};
    LevelOfferPopup* popup = OfferPopup();
    for (const Case& c : cases)
    {
        SwapController::Current = nullptr;
        SwapController* controller = NewController();
        if (c.continues)
            controller->set_Rules(AddNew<ContinuingRules>("Rules"));
        Offers({"a", "b", "c"});
        // After Offers, which puts the index back to 0.
        LevelOfferManager::get_Instance()->set_OfferIndex(c.index);
        popup->RefreshOffer();
        EXPECT_EQ(LevelOfferManager::get_Instance()->get_OfferIndex(), c.after) << c.continues;
    }
}

// A grant counts only for the offer on show. Another offer or null leaves the popup, the locks and
// the pause as they were; the right one clears the locks and the pause at once, before the popup
// has hidden.
TEST_F(LevelPopupsTest, OnlyTheShownOffersGrantHidesThePopupClearsTheLocksAndResumesPlay)
{
    SwapController* controller = NewController();
    controller->set_Rules(AddNew<ContinuingRules>("Rules"));
    auto* router = AddNew<Game::Board::GestureRouter>("Router");
    // Locked twice, because a single unlock would leave a count of 1; the grant has to bring it to
    // 0.
    router->Lock();
    router->Lock();
    Bundle("offer", "10", {"x"});
    ProductOffer* shown = Offers({"offer", "other"});
    LevelOfferPopup* popup = OfferPopup();
    Show<LevelOfferPopup>(21);
    ProductOffer* other = LevelOfferManager::get_Instance()->levelOffers->get_Item(1);
    LevelOfferManager::OfferGranted->Invoke(LevelOfferManager::get_Instance(), other);
    LevelOfferManager::OfferGranted->Invoke(LevelOfferManager::get_Instance(), nullptr);
    // Gives a hide the frames and the animation end it would need, so that a popup still open
    // shows that none was started.
    Frames(2);
    EndAnimation(popup);
    EXPECT_TRUE(Active(popup));
    EXPECT_EQ(router->get_LockCount(), 2);
    EXPECT_TRUE(controller->get_Paused());

    LevelOfferManager::OfferGranted->Invoke(LevelOfferManager::get_Instance(), shown);
    EXPECT_EQ(router->get_LockCount(), 0);
    EXPECT_FALSE(controller->get_Paused());
    Frames(1);  // hidden at the end of the frame
    EndAnimation(popup);
    EXPECT_FALSE(Active(popup));
}

// ReturnFromStore is static and carries the way back: it is set once the store button has led to
// the coin store, and by the time the store has closed it is cleared and the offer is open again.
// Both hides end with an animation, which the test has to end by hand.
TEST_F(LevelPopupsTest, TheStoreButtonLeadsToTheCoinStoreWhoseCloseShowsTheOfferAgain)
{
    NewController();
    // A real coin store and not a placeholder, since its own closing has to lead back.
    Prefab<CoinStorePopup>(9);
    LevelOfferPopup* popup = OfferPopup();
    Show<LevelOfferPopup>(21);
    popup->OnStore();
    EndAnimation(popup);
    EXPECT_TRUE(LevelOfferPopup::ReturnFromStore);
    ASSERT_EQ(Current(), 9);
    auto* coinStore = static_cast<CoinStorePopup*>(UIRoot::get_Instance()->get_CurrentScreen());
    coinStore->Hide();
    EndAnimation(coinStore);
    EXPECT_FALSE(LevelOfferPopup::ReturnFromStore);
    EXPECT_EQ(Current(), 21);
}

// The 100 coins cover the price of 10, so it is the rules and not the money that stop the
// purchase. The press then ends like a decline: failed popup 5 and a life fewer, from 3 to 2.
TEST_F(LevelPopupsTest, BuyingWhenTheLevelMayNotGoOnEndsInTheFailedPopupWithALifeLost)
{
    NewController();
    Placeholder(5);
    Bundle("offer", "10", {"x"});
    Offers({"offer", "second"});
    SetCoins(100);
    LevelOfferPopup* popup = OfferPopup();
    Show<LevelOfferPopup>(21);
    popup->OnBuy();
    EXPECT_EQ(Coins(), 100);  // nothing bought
    EndAnimation(popup);
    EXPECT_FALSE(Active(popup));
    EXPECT_EQ(Current(), 5);
    EXPECT_EQ(lives->get_Lives(), 2);
}

// The count stops at 0: 3 becomes 2, 1 becomes 0, and 0 stays 0. The rules let the level go on
// here, so it is the decline itself that costs the life.
TEST_F(LevelPopupsTest, DecliningTheOfferEndsInTheFailedPopupAndStoresOneLifeFewer)
{
    struct Case
    {
        int32_t lives;
        int32_t after;
    } cases[] = {{3, 2}, {1, 0}, {0, 0}};
    SwapController* controller = NewController();
    controller->set_Rules(AddNew<ContinuingRules>("Rules"));
    Placeholder(5);
    Bundle("offer", "10", {"x"});
    LevelOfferPopup* popup = OfferPopup();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lives);
        lives->set_Lives(c.lives);
        Offers({"offer"});
        Show<LevelOfferPopup>(21);
        popup->OnDecline();
        EXPECT_EQ(lives->get_Lives(), c.lives);  // not before the popup has hidden
        EndAnimation(popup);
        EXPECT_FALSE(Active(popup));
        EXPECT_EQ(Current(), 5);
        EXPECT_EQ(lives->get_Lives(), c.after);
        // Stored: a progress manager made anew reads the same count.
        SingletonBehaviour<ProgressManager>::s_Instance = nullptr;
        EXPECT_EQ(ProgressManager::get_Instance()->GetLives(), c.after);
        UIRoot::get_Instance()->CloseAll();
    }
}

// The round without a life comes first, since it checks that nothing was stored or loaded; after
// the round with a life the level kind and the target scene would still be set.
TEST_F(LevelPopupsTest, PlayStartsTheLevelSceneWithALifeLeftElseOpensTheOutOfLivesPopup)
{
    SceneTransitionManager* transitions = Transitions();
    // The flag is what the press stores under the level kind key: true becomes 1.
    catalog->GetLevel(2)->levelPrefFlag = true;
    LevelStartPopup* popup = StartPopup();
    for (int32_t left : {0, 1})
    {
        UIRoot::get_Instance()->HideAllScreens();
        catalog->SelectLevel(2);
        Show<LevelStartPopup>(7);
        Frames(9);
        // Moves the catalogue away: a press with a life selects level 2 again, one without leaves
        // it at 1.
        catalog->SelectLevel(1);  // the level is the one the popup showed
        lives->set_Lives(left);
        popup->OnPlay();
        EndAnimation(popup);
        EXPECT_EQ(transitions->TargetLevel, left > 0 ? 2 : -1) << left;
        EXPECT_EQ(Current(), left > 0 ? 0 : 11);
        EXPECT_EQ(PlayerPrefs::GetInt(Str(kLevelKindKey), -1), left > 0 ? 1 : -1);
        EXPECT_EQ(catalog->get_CurrentLevel(), left > 0 ? 2 : 1);
    }
}

// The mark follows showDetailsPanel of the level's definition, read again on each show: true hides
// it, false shows it.
TEST_F(LevelPopupsTest, TheStartPopupShowsTheNoBoosterMarkForALevelWithoutBoosters)
{
    LevelStartPopup* popup = StartPopup();
    popup->NoBoosterObject = NewObject("NoBoosters", false);
    popup->TitleLabel = NewText("");
    for (bool boosters : {false, true})
    {
        UIRoot::get_Instance()->HideAllScreens();
        catalog->GetLevel(2)->showDetailsPanel = boosters;
        Show<LevelStartPopup>(7);
        Frames(9);
        EXPECT_EQ(popup->NoBoosterObject->get_activeSelf(), !boosters) << boosters;
        EXPECT_EQ(Utf8(popup->TitleLabel->get_text()), "Level 2");
    }
    // Without boosters in the store the panel hides itself in either case.
    EXPECT_FALSE(popup->Boosters->get_gameObject()->get_activeSelf());
}

// The popup starts its goal preview on the level it shows, and the engine
// starts the preview too: each show, whichever levels came before, leaves one
// item a descriptor in the preview's slots, with the descriptor's count.
TEST_F(LevelPopupsTest, TheGoalPreviewHoldsOneItemPerGoalOfTheLevelShownAfterEveryShow)
{
    const auto goals = [](std::initializer_list<int32_t> counts)
    {
        auto* descriptors = New<Game::Data::GoalDescriptorList>();
        for (int32_t count : counts)
        {
            auto* descriptor = New<Game::Data::LevelGoalDescriptor>();
            descriptor->assetGroup = 1;
            descriptor->spriteName = Str("Tile 2");
            descriptor->count = count;
            descriptors->Add(descriptor);
        }
        return descriptors;
    };
    // One goal against two, so that going from one level to the other has to add or take away an
    // item.
    catalog->GetLevel(1)->levelDisplayItems = goals({6});
    catalog->GetLevel(2)->levelDisplayItems = goals({30, 12});
    LevelStartPopup* popup = StartPopup();
    auto* preview = AddNew<LevelGoalPreviewPanel>("Goals");
    Transform* row = NewObject("Row", true)->get_transform();
    for (const char* slot : {"Slot 1", "Slot 2"})
        NewObject(slot, true)->get_transform()->SetParent(row);
    preview->FirstRow = row;
    // The item and its count label sit on one object, so a copy made from this prefab brings its
    // own label.
    auto& item = NewGameObject("Item");
    preview->PreviewPrefab = AddScripted<GoalPreviewItem>(item);
    preview->PreviewPrefab->CountLabel = AddScripted<Text>(item);
    popup->GoalPreview = preview;
    // Fewer goals, the same level again, then more goals: a leftover item or a second fill would
    // show as a wrong child count.
    const struct
    {
        int32_t level;
        std::vector<std::string> counts;  // of each slot's items
    } shows[] = {{2, {"30", "12"}}, {1, {"6"}}, {1, {"6"}}, {2, {"30", "12"}}};
    for (const auto& show : shows)
    {
        SCOPED_TRACE(show.level);
        UIRoot::get_Instance()->HideAllScreens();
        catalog->SelectLevel(show.level);
        Show<LevelStartPopup>(7);
        Frames(9);
        EXPECT_EQ(preview->LevelNumber, show.level);
        for (size_t i = 0; i < show.counts.size(); ++i)
        {
            Transform* slot = row->GetChild(int32_t(i));
            ASSERT_EQ(slot->get_childCount(), 1) << i;
            auto* shown = slot->GetChild(0)->GetComponent<GoalPreviewItem>();
            ASSERT_TRUE(Live(shown)) << i;
            EXPECT_EQ(Utf8(shown->CountLabel->get_text()), show.counts[i]) << i;
        }
        // With a single goal the second slot is switched off and not left empty.
        EXPECT_EQ(row->GetChild(1)->get_gameObject()->get_activeSelf(), show.counts.size() == 2);
    }
}

// The friends-loaded event can come when the list already has rows. The last row stands for the
// content: still alive after the event, the list was kept; gone, it was built afresh. Two rows are
// kept, one is replaced.
TEST_F(LevelPopupsTest, TheFriendsListIsBuiltOncePerContent)
{
    LevelStartPopup* popup = StartPopup();
    popup->FriendsList = AddNew<Game::Online::RankingListView>("Friends");
    popup->FriendsList->content = NewRect("Content", nullptr, 100, 100);
    popup->EntryTemplate = AddScripted<Game::Online::RankingItemView>(NewGameObject("Row", false));
    popup->FriendsList->localRowPrefab = popup->FriendsList->itemPrefab = popup->EntryTemplate;
    Show<LevelStartPopup>(7);
    Frames(9);
    for (int32_t rows : {2, 1})
    {
        TavixEngine::RectTransform* content = popup->FriendsList->content;
        // Destroyed at once, because the loop waits for the child count to fall and a destruction
        // put off to the frame's end would never let it finish.
        while (content->get_childCount() > 0)
            TavixEngine::Object::DestroyImmediate(content->GetChild(0)->get_gameObject());
        Game::Online::RankingItemView* row = nullptr;
        for (int32_t i = 0; i < rows; ++i)
        {
            row = AddScripted<Game::Online::RankingItemView>(NewGameObject("Row"));
            row->get_transform()->SetParent(content, false);
        }
        UserRegistry::FriendsLoaded->Invoke(UserKind::SocialNetwork, nullptr);
        // Lets a destruction put off to the frame's end take place before the row is looked at.
        Frames(1);
        // A built list keeps its rows; one row or none is built afresh.
        EXPECT_EQ(Live(row), rows == 2) << rows;
    }
}

// Scene 1 is the map and 2 the level. From the map the back press just hides the popup and the
// target stays -1; in the level it loads scene 1 and takes down the screens' root as well. The map
// round runs first, while the target is still unset.
TEST_F(LevelPopupsTest, BackFromTheStartPopupLeavesTheLevelSceneElseOnlyHides)
{
    SceneTransitionManager* transitions = Transitions();
    LevelStartPopup* popup = StartPopup();
    for (int32_t scene : {1, 2})
    {
        ResetLevelState(scene);
        UIRoot::get_Instance()->HideAllScreens();
        Show<LevelStartPopup>(7);
        popup->OnBack();
        EXPECT_EQ(transitions->TargetLevel, scene == 2 ? 1 : -1) << scene;
        if (scene == 2)
        {
            EXPECT_EQ(UIRoot::get_Instance()->ScreensRoot, nullptr);
        }
        EndAnimation(popup);
        EXPECT_FALSE(Active(popup));
    }
}

// The follow camera's start is the view's position plus its offset: in landscape x is 4 + 1 = 5
// and z is 6 - 20 = -14, in portrait z is 3 - 10 = -7. The last number of a view becomes the
// distance.
TEST_F(LevelPopupsTest, TheCameraLayoutGivesTheFollowCameraTheViewOfTheOrientation)
{
    auto* layout = AddNew<OrientationCameraLayout>("Layout");
    auto* follow = AddNew<Game::Services::CameraFollow>("Camera");
    layout->Target = follow->get_gameObject();
    layout->PortraitView = {{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, -10.0f}, 60.0f, 12.0f};
    layout->LandscapeView = {{4.0f, 5.0f, 6.0f}, {1.0f, 1.0f, -20.0f}, 40.0f, 7.0f};
    // The layout listens to the watcher, so the turn alone moves the camera, without a call to the
    // layout.
    OrientationWatcher::get_Instance()->SetMode(ScreenOrientationMode::Landscape);
    EXPECT_EQ(follow->StartPosition.x, 5.0f);
    EXPECT_EQ(follow->StartPosition.z, -14.0f);
    EXPECT_EQ(follow->Distance, 7.0f);
    layout->OnMapReady(nullptr);  // the watcher's mode again
    EXPECT_EQ(follow->Distance, 7.0f);
    OrientationWatcher::get_Instance()->SetMode(ScreenOrientationMode::Portrait);
    EXPECT_EQ(follow->StartPosition.y, 2.0f);
    EXPECT_EQ(follow->StartPosition.z, -7.0f);
    EXPECT_EQ(follow->Distance, 12.0f);
}

TEST_F(LevelPopupsTest, SubmittingSharesTheStarsWhenConnectedAndThenLeavesForTheMap)
{
    SceneTransitionManager* transitions = Transitions();
    NewController();
    LevelResultPopup* popup = ResultPopup(3, 10.0f);
    Show<LevelResultPopup>(13);
    Frames(12);
    // Set after the show, since the connection is looked at on the press.
    registry->connected = true;
    popup->OnSubmit();  // shared; the sent request leads to the map
    EXPECT_EQ(transitions->TargetLevel, 1);
}

// The send needs a friend from the handover. The first show takes ann and removes the key, so the
// second show finds no friend and its send leaves the request null.
TEST_F(LevelPopupsTest, OneFriendPassedReadsItsHandoverOnceAndSendsOnlyWithFriendAndLevel)
{
    Prefab<FriendPassedPopup>(38);
    Friend("ann", 2, 900.0f);
    auto* popup = Cached<FriendPassedPopup>(38);
    popup->FriendName = NewText("");
    popup->Message = NewText("");
    PlayerPrefs::SetString(Str(FriendPassedPopup::PassedIdKey), Str("ann"));
    PlayerPrefs::SetInt(Str(FriendPassedPopup::PassedLevelKey), 2);
    Show<FriendPassedPopup>(38);
    EXPECT_EQ(Utf8(popup->FriendName->get_text()), "ann");
    EXPECT_EQ(Utf8(popup->Message->get_text()), "You passed \"ann\"!");
    EXPECT_FALSE(PlayerPrefs::HasKey(Str(FriendPassedPopup::PassedIdKey)));
    popup->OnSend();
    ASSERT_NE(registry->source->requested, nullptr);
    EXPECT_EQ(registry->source->Requested(), (std::vector<std::string>{"ann"}));

    // Shown again without a handover: no friend, nothing sent, closed all the same.
    registry->source->requested = nullptr;
    popup->Show();
    popup->OnSend();
    EXPECT_EQ(registry->source->requested, nullptr);
}

TEST_F(LevelPopupsTest, TheOffersStagedShowFillsOneStepAFrameAndItsTextsTakeThePriceAndAmount)
{
    NewController();
    Bundle("offer", "12", {"x"});
    Offers({"offer"});
    SetCoins(42);
    LevelOfferPopup* popup = OfferPopup();
    popup->CoinText = NewText("");
    popup->FirstAmountText = NewText("{0} moves");
    popup->SecondAmountText = NewText("x{0}");
    popup->LimitText = NewText("prefab");
    Show<LevelOfferPopup>(21);
    // Emptied, so that the 42 seen later comes from the staged show and not from the ordinary one
    // before it; it is missing after four frames and there after the fifth.
    popup->CoinText->set_text(Str(""));
    popup->StagedShow();
    Frames(4);
    EXPECT_EQ(Utf8(popup->CoinText->get_text()), "");  // the coins come last
    Frames(1);
    EXPECT_EQ(Utf8(popup->CoinText->get_text()), "42");

    popup->Amount = 5;
    popup->PriceText->set_text(Str("{0} coins"));
    // Fills {0} with the price in the price text and with Amount in the two amount texts; the
    // words around it stay.
    popup->FormatTexts();
    EXPECT_EQ(Utf8(popup->PriceText->get_text()), "12 coins");
    EXPECT_EQ(Utf8(popup->FirstAmountText->get_text()), "5 moves");
    EXPECT_EQ(Utf8(popup->SecondAmountText->get_text()), "x5");
    // The other way to label the amount: it does not look for a placeholder, so "x5" gives way to
    // 5 with the fixed suffix, and the limit's prefab text to a fixed label.
    popup->WriteAmountLabels();
    EXPECT_EQ(Utf8(popup->LimitText->get_text()), kOfferFixedLabel);
    EXPECT_EQ(Utf8(popup->SecondAmountText->get_text()), std::string("5") + kOfferAmountSuffix);
}

// The in-level screen over the level's controller, with the screens it opens
// as placeholders and a gesture router whose locks the test reads.
class InLevelScreenTest : public LevelPopupsTest
{
protected:
    // Of the placeholders, 3 is the pause, 5 the failed popup, 17 the closing popup, 21 the offer
    // and 40 the friends beaten. The screen is made last, so the controller and the router it
    // works with are there when it starts.
    void SetUp() override
    {
        LevelPopupsTest::SetUp();
        for (int32_t kind : {1, 3, 5, 17, 21, 25, 29, 40})
            Placeholder(kind);
        controller = NewController();
        router = AddNew<Game::Board::GestureRouter>("Router");
        screen = AddNew<InLevelScreen>("InLevel");
    }
    void TearDown() override
    {
        // These events are static and keep the handlers put into them; dropped here, they cannot
        // be called on a destroyed screen in a later test.
        Game::Board::SceneControllerBase::Signalled = nullptr;
        SwapController::LevelFailed = SwapController::RecordSignal = nullptr;
        Game::Board::BoardShuffler::ShuffleStarted = nullptr;
        Game::Board::SpecialTileEvents::KindAppeared = nullptr;
        LevelPopupsTest::TearDown();
    }

    SwapController* controller = nullptr;
    Game::Board::GestureRouter* router = nullptr;
    InLevelScreen* screen = nullptr;
};

// The screen has to know which screens took a lock. If hiding the hint unlocked as well, the count
// would fall to 0 with the banner still up and the board would take gestures behind it.
TEST_F(InLevelScreenTest, OnlyTheScreensThatLockedTheBoardsGesturesUnlockThemWhenHidden)
{
    // The goal banner locks; the hint over it neither locks nor unlocks.
    Placeholder(35);
    ScreenBase* banner = Show<ScreenBase>(1);
    EXPECT_EQ(router->get_LockCount(), 1);
    EXPECT_FALSE(screen->BoardInputAllowed);
    ScreenBase* hint = Show<ScreenBase>(35);
    EXPECT_EQ(router->get_LockCount(), 1);
    UIRoot::get_Instance()->HideScreen(hint, false);
    EXPECT_EQ(router->get_LockCount(), 1);
    EXPECT_FALSE(screen->BoardInputAllowed);
    UIRoot::get_Instance()->HideScreen(banner, false);
    EXPECT_EQ(router->get_LockCount(), 0);
    EXPECT_TRUE(screen->BoardInputAllowed);

    // Any other screen locks once and unlocks once.
    ScreenBase* pause = Show<ScreenBase>(3);
    EXPECT_EQ(router->get_LockCount(), 1);
    UIRoot::get_Instance()->HideScreen(pause, false);
    EXPECT_EQ(router->get_LockCount(), 0);
}

// The taps run through the ways a selection changes: on from none, off by the same id, and from
// hammer straight to bomb without a deselect in between.
TEST_F(InLevelScreenTest, TappingTheSelectedPowerUpAgainDeselectsIt)
{
    controller->Board = NewBoard({"#"});
    auto* inventory = AddNew<Game::Board::PowerUpInventory>("Inventory");
    controller->Board->set_PowerUps(inventory);
    inventory->Items = New<System::Collections::Generic::List<Game::Board::PowerUp*>>();
    inventory->Counts = New<Game::Board::PowerUpCounts>();
    for (const char* id : {"hammer", "bomb"})
    {
        auto* item = AddScripted<Game::Board::PowerUp>(NewGameObject(id, false));
        item->Id = Str(id);
        inventory->Items->Add(item);
        inventory->Counts->set_Item(Str(id), 2);
    }
    auto selected = [&]
    {
        Game::Board::PowerUp* item = inventory->get_Selected();
        return item != nullptr ? Utf8(item->Id) : std::string("none");
    };
    struct Tap
    {
        const char* id;
        const char* selected;
    };
    for (const Tap& tap : {Tap{"hammer", "hammer"}, Tap{"hammer", "none"}, Tap{"hammer", "hammer"},
                           Tap{"bomb", "bomb"}, Tap{"bomb", "none"}})
    {
        screen->SelectPowerUp(Str(tap.id));
        EXPECT_EQ(selected(), tap.selected) << tap.id;
    }
}

// OnScreenOpenChanged with false is a dismiss: before the end it opens the pause 3, after it
// nothing, since LevelEnded stands in the way. PlayStarted takes the flag back.
TEST_F(InLevelScreenTest, ADismissPausesUntilTheLevelHasEnded)
{
    screen->OnScreenOpenChanged(true);  // a screen is open: nothing
    EXPECT_EQ(Current(), 0);
    screen->OnScreenOpenChanged(false);
    EXPECT_EQ(Current(), 3);
    UIRoot::get_Instance()->CloseScreen(UIRoot::get_Instance()->get_CurrentScreen(), true);

    SwapController::RecordSignal->Invoke();  // the level ends: the closing popup
    EXPECT_TRUE(screen->LevelEnded);
    EXPECT_EQ(Current(), 17);
    UIRoot::get_Instance()->CloseScreen(UIRoot::get_Instance()->get_CurrentScreen(), true);
    screen->OnScreenOpenChanged(false);
    EXPECT_EQ(Current(), 0);

    // A new show clears the end.
    SwapController::PlayStarted->Invoke();
    EXPECT_FALSE(screen->LevelEnded);
}

// Both outcomes set LevelEnded. The context text is checked to be null while the offer is open,
// which is why the round that goes on runs first: the other round sets it.
TEST_F(InLevelScreenTest, AFailedLevelOpensTheOfferWhileTheRulesLetItGoOnElseTheFailedPopup)
{
    for (bool goesOn : {true, false})
    {
        UIRoot::get_Instance()->HideAllScreens();
        controller->set_Rules(goesOn ? AddNew<ContinuingRules>("Rules") : nullptr);
        SwapController::LevelFailed->Invoke();
        EXPECT_TRUE(screen->LevelEnded);
        EXPECT_EQ(Current(), goesOn ? 21 : 5) << goesOn;
        System::String* context = ServiceRegistry::get_Instance()->ContextText;
        if (goesOn)
            EXPECT_EQ(context, nullptr);
        else
            EXPECT_EQ(Utf8(context), kFailedLevelContext);
    }
}

// The notice is a real popup, because the step to the result hangs on its hiding. It closes by
// itself after its delay, the hide animation is ended by hand, and the frames after that let the
// result 13 open.
TEST_F(InLevelScreenTest, AWinOpensTheDelayedNoticeOverTheScreenAndThenTheResult)
{
    Placeholder(13);
    Prefab<DelayedNoticePopup>(15);
    Show<ScreenBase>(3);
    Game::Board::SceneControllerBase::Signalled->Invoke();
    EXPECT_TRUE(screen->LevelEnded);
    EXPECT_EQ(Current(), 15);
    EXPECT_EQ(UIRoot::get_Instance()->History->get_Count(), 1);  // the pause hidden
    EXPECT_EQ(Utf8(ServiceRegistry::get_Instance()->ContextText), kWonLevelContext);
    auto* notice = static_cast<DelayedNoticePopup*>(UIRoot::get_Instance()->get_CurrentScreen());
    Frames(200);  // hidden after its delay
    EndAnimation(notice);
    Frames(30);
    EXPECT_EQ(Current(), 13);
}

// With a score of 500, ann at 100 and cid at 300 are beaten and bob at 900 is not, hence the
// stored "ann,cid". The twelfth call skips popup 40 and goes on to the notice 15, so the limit
// does not hold up the way on.
TEST_F(InLevelScreenTest, TheFriendsBeatenPopupOpensAtMostElevenTimes)
{
    Placeholder(15);
    Friend("ann", 2, 100.0f);
    Friend("bob", 2, 900.0f);
    Friend("cid", 2, 300.0f);
    ScoreManager::get_Instance()->set_Score(500.0f);
    for (int32_t time = 1; time <= 12; ++time)
    {
        UIRoot::get_Instance()->HideAllScreens();
        screen->ShowFriendsBeaten();
        EXPECT_EQ(Current(), time <= 11 ? 40 : 15) << time;
    }
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(Str(FriendsPassedPopup::PassedIdsKey))), "ann,cid");
    EXPECT_EQ(PlayerPrefs::GetInt(Str(FriendsPassedPopup::PassedLevelKey), 0), 2);

    // Nobody beaten: the notice at once.
    PlayerPrefs::DeleteAll();
    // Below the lowest friend's 100. Deleting the preferences also dropped the count, so the limit
    // is not what leads to the notice.
    ScoreManager::get_Instance()->set_Score(50.0f);
    UIRoot::get_Instance()->HideAllScreens();
    screen->ShowFriendsBeaten();
    EXPECT_EQ(Current(), 15);
}

// The level's backdrop name comes before the set's, and the variant suffix is added unless the
// name ends in it already: "Sky" and "Sky_Variant" both load "Sky_Variant". The name is settled
// before loading, so "Cloud", which has no resource, loads nothing and does not fall back to the
// set.
TEST_F(InLevelScreenTest, TheBackgroundIsTheLevelsElseItsSetsWithTheVariantSuffixOnce)
{
    for (const char* name : {"Sky", "Sky_Variant", "Set", "Set_Variant"})
    {
        GameObject& prefab = NewGameObject(name, false);
        AddResource((std::string("Backdrops/") + name).c_str(), Managed(prefab));
    }
    struct Case
    {
        const char* level;
        const char* set;
        bool variant;
        const char* loaded;
    };
    for (const Case& c :
         {Case{"Sky", "Set", true, "Sky_Variant"}, Case{"Sky_Variant", "Set", true, "Sky_Variant"},
          Case{"Sky", "Set", false, "Sky"}, Case{"", "Set", true, "Set_Variant"},
          Case{"", "", true, nullptr}, Case{"Cloud", "Set", true, nullptr}})
    {
        TavixEngine::Transform* parent = NewObject("Parent", true)->get_transform();
        // A new screen per case, since one that has a background keeps it.
        auto* shown = AddNew<InLevelScreen>("Shown");
        shown->BackgroundParent = parent;
        catalog->GetLevel(2)->levelBackdropName = Str(c.level);
        catalog->GetSet(1, 0)->setBackdropName = Str(c.set);
        shown->LoadBackground(c.variant);
        if (c.loaded == nullptr)
        {
            EXPECT_EQ(shown->Background, nullptr) << c.level;
            continue;
        }
        ASSERT_NE(shown->Background, nullptr) << c.level;
        m_GameObjects.push_back(shown->Background->GetInstanceID());
        EXPECT_EQ(Utf8(shown->Background->get_name()).rfind(c.loaded, 0), 0u) << c.level;
        EXPECT_EQ(shown->Background->get_transform()->get_parent(), parent);
        TavixEngine::GameObject* first = shown->Background;
        shown->LoadBackground(c.variant);  // one background only
        EXPECT_EQ(shown->Background, first);
    }
}

// Besides the shuffle, kinds 1 and 14 bring up the hint, while 2 and 15 beside them do not, so
// neighbouring kinds are told apart.
TEST_F(InLevelScreenTest, TheBoardsSituationsShowTheirHintsAndOtherKindsNothing)
{
    Prefab<HintPopup>(35);
    Game::Board::BoardShuffler::ShuffleStarted->Invoke();
    EXPECT_EQ(Current(), 35);
    struct Case
    {
        int32_t kind;
        bool hinted;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{14, true}, Case{15, false}})
    {
        // Closes the hint of the round before, which would otherwise still be current and pass for
        // a new one.
        UIRoot::get_Instance()->HideAllScreens();
        Game::Board::SpecialTileEvents::RaiseKindAppeared(nullptr, c.kind);
        EXPECT_EQ(Current(), c.hinted ? 35 : 0) << c.kind;
    }
}

// The first bomb, line and colour piece fired in a level each open the hint
// popup; a kind's later firings in the level do not.
TEST_F(InLevelScreenTest, EachSpecialKindsFirstFiringInALevelShowsTheHintOnce)
{
    using Game::Board::SpecialTileEvents;
    Prefab<HintPopup>(35);
    // The record of which kinds have fired is static, so it is cleared before the first firing and
    // again at the end for the tests that follow.
    SpecialTileEvents::BeginLevel();
    struct Case
    {
        const char* name;
        void (*fire)(Game::Board::DefaultTile*);
        bool hinted;
    };
    // The order mixes the kinds: the line hints after two bombs and does not hint again after a
    // colour piece, so each kind has its own mark.
    const Case cases[] = {{"first bomb", &SpecialTileEvents::NoteBombFired, true},
                          {"second bomb", &SpecialTileEvents::NoteBombFired, false},
                          {"first line", &SpecialTileEvents::NoteLineFired, true},
                          {"first colour", &SpecialTileEvents::NoteColourFired, true},
                          {"second line", &SpecialTileEvents::NoteLineFired, false}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        c.fire(nullptr);
        EXPECT_EQ(Current(), c.hinted ? 35 : 0) << c.name;
    }
    SpecialTileEvents::BeginLevel();
}

// Activating the screen attaches the limit display and deactivating it detaches it; Show, in
// between, writes the values. The fields are filled while the screen is inactive, so that the
// display is there when the activation looks for it.
TEST_F(InLevelScreenTest, AShowResetsTheTextAndShowsTheHudsElementsWithTheLimitLeft)
{
    auto* limit = AddNew<Game::Board::MoveLimit>("Moves");
    limit->MovesLeft = 7;
    controller->Limit = limit;
    auto* display = AddNew<Game::Data::HudLimitDisplay>("Limit");
    display->View = AddNew<Game::Data::LimitView>("View");
    display->View->Label = NewText("");
    auto* text = AddNew<Game::Data::HudTextElement>("Text");
    text->Label = NewText("old");
    // Starts off, so that finding it on later shows that the screen switched it on.
    GameObject& hidden = NewGameObject("Element C", false);
    auto* element = Add<Game::Data::HudElement>(hidden);
    auto* shown = AddNew<InLevelScreen>("Shown");
    shown->get_gameObject()->SetActive(false);
    shown->LimitDisplay = display;
    shown->TextElement = text;
    shown->HudC = element;
    shown->get_gameObject()->SetActive(true);
    EXPECT_TRUE(display->Attached);
    shown->Show();
    EXPECT_EQ(Utf8(display->View->Label->get_text()), "7");
    EXPECT_EQ(Utf8(text->Label->get_text()), Game::Data::kHudTextResetText);
    EXPECT_TRUE(element->get_gameObject()->get_activeSelf());
    shown->get_gameObject()->SetActive(false);
    EXPECT_FALSE(display->Attached);
}
}  // namespace
}  // namespace DataTests
