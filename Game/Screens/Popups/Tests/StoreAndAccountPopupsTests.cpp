// The store and account popups in the level tests' scene: each screen a prefab
// of the test's resources with an animator, the end of its hide animation told
// by the screens' state event behaviour as the animator's exit would tell it.

#include <gtest/gtest.h>

#include "Game/Screens/Popups/Tests/PopupScene.h"

namespace DataTests
{
#define SWAP_PROBE_PROMPT_MEMBERS(X) X(Field, int32_t, flagRead, kScriptingFieldPublic)

// A support prompt that keeps the swap flag its Show read.
class SwapProbePrompt : public Game::Screens::SupportPromptPopup
{
    TAVIX_MANAGED_CLASS(SwapProbePrompt, Game::Screens::SupportPromptPopup)

    void Show() override
    {
        // Read before the base class's Show, which clears the flag; afterwards the value would be
        // gone. An ordinary showing, with no swap under way, leaves 0 here.
        flagRead = TavixEngine::PlayerPrefs::GetInt(Str(Game::Services::kScreenSwapFlagKey), 0);
        SupportPromptPopup::Show();
    }

    TAVIX_MANAGED_MEMBERS(SWAP_PROBE_PROMPT_MEMBERS)
};
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::SwapProbePrompt, "Game.Screens.Tests", "DataTests",
                                 "SwapProbePrompt", SWAP_PROBE_PROMPT_MEMBERS);

namespace DataTests
{
namespace
{
using PopupTest = PopupScene;

// A product that costs more than the player has is remembered while the coin store is open. The
// end of the store's hide then either buys it or drops it, and the offer screen comes back if that
// was asked for.
TEST_F(PopupTest, APurchaseThatWaitsForCoinsIsBoughtOnceTheCoinStoreClosesIfAffordable)
{
    Prefab<CoinStorePopup>(9);
    Prefab<CoinStorePopup>(10);
    Placeholder(21);
    Placeholder(22);
    Product("lives", ProductKind::Kind1, "50", 5);
    struct Case
    {
        int32_t packCoins;
        bool offerReturn;
        ScreenOrientationMode mode;
        // With a pack of 100 the sum is 20 + 100 - 50 = 70. With a pack of 10 the player has 30,
        // less than the price of 50, so nothing is taken.
        int32_t coinsAfter;  // 20 + the pack, less 50 when bought
        int32_t shownAfter;
    } cases[] = {
        {100, false, ScreenOrientationMode::Portrait, 70, 0},
        {10, false, ScreenOrientationMode::Portrait, 30, 0},  // still too few: dropped
        {100, true, ScreenOrientationMode::Portrait, 70, 21},
        {100, true, ScreenOrientationMode::Landscape, 70, 22},
    };
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        // The mode is set before the purchase, because it decides which of the two store screens
        // opens: 9 in portrait, 10 in landscape.
        OrientationWatcher::get_Instance()->Mode = c.mode;
        const int32_t storeKind = c.mode == ScreenOrientationMode::Landscape ? 10 : 9;
        // 20 coins are below the price of 50, which is what sends the purchase of lives into the
        // store.
        SetCoins(20);
        // The pack is defined again for each case, with that case's number of coins.
        Product("pack", ProductKind::Kind0, "0", c.packCoins);
        LevelOfferPopup::ReturnFromStore = c.offerReturn;
        store->SetPurchaseInProgress(false);
        store->Purchase(Str("lives"), false, false);
        // Asserted and not only expected, since the next line casts the current screen without a
        // check.
        ASSERT_EQ(Current(), storeKind);
        auto* coinStore = static_cast<CoinStorePopup*>(UIRoot::get_Instance()->get_CurrentScreen());
        EXPECT_EQ(Utf8(PlayerPrefs::GetString(Str(CoinStorePopup::PendingPurchaseKey), Str(""))),
                  "lives");
        // Buying coins closes the store; its hide's end buys the waiting product.
        store->Purchase(Str("pack"), false, false);
        // Checked before the hide has ended: the pack's coins are in, and the waiting product has
        // not been paid for yet.
        EXPECT_EQ(Coins(), 20 + c.packCoins);
        EndAnimation(coinStore);
        EXPECT_FALSE(Active(coinStore));
        EXPECT_EQ(Coins(), c.coinsAfter) << c.packCoins;
        // The stored request is gone in both outcomes, so a purchase dropped for lack of coins is
        // not tried again at a later close.
        EXPECT_FALSE(PlayerPrefs::HasKey(Str(CoinStorePopup::PendingPurchaseKey)));
        EXPECT_EQ(Current(), c.shownAfter);
        EXPECT_FALSE(LevelOfferPopup::ReturnFromStore);
    }
}

TEST_F(PopupTest, TheCoinStoreClosesOnEveryFinishedPurchaseAndLogsTheStoreTexts)
{
    Prefab<CoinStorePopup>(9);
    SetCoins(7);
    auto* coinStore = Show<CoinStorePopup>(9);
    coinStore->CoinText = AddNew<TavixEngine::UI::Text>("Coins");
    // The label was added after the first show, so a second Show is needed to write the balance
    // into it.
    coinStore->Show();
    EXPECT_EQ(Utf8(coinStore->CoinText->get_text()), "7");
    // The id belongs to no product of this test. The store closes all the same, unlike the detail
    // popup, which compares the id.
    store->FinishPurchase(Str("other"), false, PaymentKind::Coins);
    EndAnimation(coinStore);
    EXPECT_FALSE(Active(coinStore));
    EXPECT_EQ(StoreManager::PurchaseFinished, nullptr);  // disabled, it hears nothing
}

TEST_F(PopupTest, TheDetailPopupShowsItsProductAndClosesOnlyForItsOwnPurchase)
{
    Prefab<ProductDetailPopup>(27);
    // The amount 9 and the three texts differ on purpose of the check: the label must read x3, the
    // number of texts, and not the amount.
    StoreProductRecord* bundle = Product("bundle", ProductKind::Kind5, "30", 9);
    bundle->Texts = New<TextList>();
    for (const char* id : {"a", "b", "c"})
        bundle->Texts->Add(Str(id));
    bundle->ProductName = Str("BUNDLE_NAME");
    // The selection is static and is set before the screen is shown, as the popup takes its
    // product from it.
    ProductDetailPopup::SelectedProduct = bundle;
    auto* popup = Cached<ProductDetailPopup>(27);
    popup->AmountText = AddNew<TavixEngine::UI::Text>("Amount");
    popup->PriceText = AddNew<TavixEngine::UI::Text>("Price");
    UIRoot::get_Instance()->ShowScreen(ScreenKind(27), false);
    EXPECT_EQ(Utf8(popup->AmountText->get_text()), "x3");  // the bundle's item count
    EXPECT_EQ(Utf8(popup->PriceText->get_text()), "30");

    store->FinishPurchase(Str("other"), true, PaymentKind::Coins);
    // Had the other product's purchase started a hide, this would finish it and the popup would be
    // gone.
    EndAnimation(popup);
    EXPECT_TRUE(Active(popup));
    EXPECT_EQ(ProductDetailPopup::SelectedProduct, bundle);
    store->FinishPurchase(Str("bundle"), true, PaymentKind::Coins);
    EndAnimation(popup);
    EXPECT_FALSE(Active(popup));
    EXPECT_EQ(ProductDetailPopup::SelectedProduct, nullptr);

    // Any close clears the selection; the buy button then does nothing.
    ProductDetailPopup::SelectedProduct = bundle;
    popup->Close(true, nullptr);
    EXPECT_EQ(ProductDetailPopup::SelectedProduct, nullptr);
    // 100 coins would cover the price of 30, so an unchanged balance means that no purchase was
    // made, not that it failed.
    SetCoins(100);
    popup->OnBuy();
    EXPECT_EQ(Coins(), 100);
}

// The popup falls back to the default product on its show. Asking friends leads to the friend
// requests when connected, to the connect popup when only old enough, and to the birth date
// otherwise.
TEST_F(PopupTest, OutOfLivesBuysTheDefaultProductHidesOnAnyOutcomeAndAsksFriendsByAccount)
{
    Prefab<OutOfLivesPopup>(11);
    for (int32_t kind : {33, 34, 42, 43, 44})
        Placeholder(kind);
    // The leading zero shows that the price is read as a number and written out again: "040"
    // becomes "40".
    Product(kDefaultLivesProductId, ProductKind::Kind1, "040", 5);
    auto* popup = Cached<OutOfLivesPopup>(11);
    popup->PriceLabel = AddNew<TavixEngine::UI::Text>("Price");
    Show<OutOfLivesPopup>(11);
    EXPECT_EQ(Utf8(popup->ProductId), kDefaultLivesProductId);
    EXPECT_EQ(Utf8(popup->PriceLabel->get_text()), "40");
    // Too few coins: the purchase fails into the coin store; a finished one hides.
    SetCoins(45);
    // The balance of 45 covers the price of 40, so the purchase goes through, leaves 5 coins and
    // hides the popup.
    popup->OnBuy();
    EXPECT_EQ(Coins(), 5);
    EndAnimation(popup);
    EXPECT_FALSE(Active(popup));

    struct Case
    {
        bool connected;
        bool oldEnough;
        int32_t shown;
    } cases[] = {{true, false, 42}, {false, true, 44}, {false, false, 33}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        // The account state and the age are set before the show, so that each case runs with its
        // own pair.
        registry->connected = c.connected;
        SettingsManager::get_Instance()->set_IsOldEnough(c.oldEnough);
        Show<OutOfLivesPopup>(11);
        popup->OnAskFriends();
        EndAnimation(popup);
        EXPECT_FALSE(Active(popup));
        EXPECT_EQ(Current(), c.shown) << c.connected << c.oldEnough;
    }

    // A damaged price is shown as stored, and the popup still opens.
    UIRoot::get_Instance()->HideAllScreens();
    // The second character is the letter O, not a zero, so the text cannot be read as a number.
    // One error is logged and the label keeps the raw text.
    store->GetProduct(Str(kDefaultLivesProductId))->PriceText = Str("4O");
    TestLog::ExpectError("Lives price is no whole number: 4O");
    Show<OutOfLivesPopup>(11);
    EXPECT_TRUE(Active(popup));
    EXPECT_EQ(Utf8(popup->PriceLabel->get_text()), "4O");
}

TEST_F(PopupTest, ConnectingPaysTheRewardOnceAndShowsTheOutcomeAfterTheHide)
{
    Prefab<SocialConnectPopup>(44);
    // The setting belongs to the host and not to the scene, so it is kept here and put back at the
    // end of the test.
    const int reachability = HostGetInternetReachability();
    HostSetInternetReachability(2);
    auto* popup = Show<SocialConnectPopup>(44);
    // Already connected: the success path, no login, no reward.
    registry->connected = true;
    popup->OnConnect();
    EndAnimation(popup);
    EXPECT_EQ(Current(), 46);
    EXPECT_EQ(registry->logins, 0);
    EXPECT_EQ(Coins(), 0);

    registry->connected = false;
    struct Case
    {
        // -1 stands for a marker that is not stored, which pays the 10 coins; a stored 1 means the
        // reward was given before, and nothing is paid.
        int32_t rewardGiven;
        int32_t coins;
    } cases[] = {{-1, 10}, {1, 0}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        SetCoins(0);
        if (c.rewardGiven > 0)
            PlayerPrefs::SetInt(Str(SocialConnectPopup::RewardGivenKey), c.rewardGiven);
        Show<SocialConnectPopup>(44);
        popup->OnConnect();
        EXPECT_TRUE(popup->Connecting);
        EXPECT_EQ(PlayerPrefs::GetInt(Str(SocialConnectPopup::ConnectAttemptKey), -1), 1);
        // A dismiss while connecting leaves the popup.
        popup->OnScreenOpenChanged(true);
        // Shows that the dismiss started no hide: ending the animation leaves the popup active
        // while the login is pending.
        EndAnimation(popup);
        EXPECT_TRUE(Active(popup));
        UserRegistry::LoggedIn->Invoke(UserKind::SocialNetwork, nullptr);
        // The login is reported a second time to prove that the reward is paid once: the balance
        // must be 10, not 20.
        UserRegistry::LoggedIn->Invoke(UserKind::SocialNetwork, nullptr);
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_EQ(PlayerPrefs::GetInt(Str(SocialConnectPopup::RewardGivenKey), -1), 1);
        const std::vector<std::string> reported =
            c.coins > 0 ? std::vector<std::string>{"Grant {\"amount\":\"10\",\"productId\":\"0\"}"}
                        : std::vector<std::string>{};
        // The whole list is compared, so the second case must not report a grant at all, not even
        // one of zero coins.
        EXPECT_EQ(Tagged(), reported);
        // The login alone does not close the popup. The hide that leads to 46 follows once the
        // friends have loaded.
        UserRegistry::FriendsLoaded->Invoke(UserKind::SocialNetwork, nullptr);
        EndAnimation(popup);
        EXPECT_EQ(Current(), 46);
    }
    EXPECT_TRUE(ProgressManager::get_Instance()->GetSaveRecord()->FlagE);

    // A failed login resets the attempt and shows 55.
    UIRoot::get_Instance()->HideAllScreens();
    Show<SocialConnectPopup>(44);
    popup->OnConnect();
    UserRegistry::LoginFailed->Invoke(UserKind::SocialNetwork, Str("no"));
    EXPECT_EQ(PlayerPrefs::GetInt(Str(SocialConnectPopup::ConnectAttemptKey), -1), 0);
    EndAnimation(popup);
    EXPECT_EQ(Current(), 55);

    // Without the internet no login is tried.
    UIRoot::get_Instance()->HideAllScreens();
    HostSetInternetReachability(0);
    Show<SocialConnectPopup>(44);
    popup->OnConnect();
    EndAnimation(popup);
    EXPECT_EQ(Current(), 55);
    // The two reward cases and the failed login make 3. Neither the start that was already
    // connected nor the try without a network adds one.
    EXPECT_EQ(registry->logins, 3);
    HostSetInternetReachability(reachability);
}

TEST_F(PopupTest, TheConnectedPopupReloadsTheMapSceneAndElsewhereOnlyClosesItself)
{
    Prefab<ConnectedPopup>(46);
    // Both cases use the same transition manager, and the one that must leave it idle runs first.
    SceneTransitionManager* transitions = Transitions();
    struct Case
    {
        int scene;
        bool reloads;
    } cases[] = {{2, false}, {1, true}};
    for (const Case& c : cases)
    {
        ResetLevelState(c.scene);
        Placeholder(21);
        // A screen is put below the popup, so that closing just the popup can be told from closing
        // everything.
        Show<ScreenBase>(21);
        auto* popup = Show<ConnectedPopup>(46);
        popup->OnButton();
        EXPECT_EQ(transitions->busy, c.reloads) << c.scene;
        // In the map scene every screen is closed at once; elsewhere the
        // popup closes after its hide, back to the screen below.
        EXPECT_EQ(Current(), c.reloads ? 0 : 46);
        EndAnimation(popup);
        EXPECT_FALSE(Active(popup));
        EXPECT_EQ(Current(), c.reloads ? 0 : 21) << c.scene;
    }
}

TEST_F(PopupTest, LogoutRestrictsOnlyWhenAskedAndTheRestartPopupReloadsOnAnyHide)
{
    Prefab<LogoutPopup>(57);
    Prefab<RestartPopup>(48);
    SettingsManager* settings = SettingsManager::get_Instance();
    System::DateTime birth;
    birth.ctor(1990, 5, 6, 0, 0, 0, System::DateTimeKind::Local);
    // A birth date is stored first, so that its loss in the restricting case can be seen.
    settings->SetBirthDate(birth);
    // The switch of the mode is logged as an error even when it is turned off, so the line has to
    // be expected before the call.
    TestLog::ExpectError("SettingsManager: restricted mode False");
    settings->SetRestrictedMode(false);
    struct Case
    {
        bool flag;
        bool restricted;
        bool birthKept;
    } cases[] = {{false, false, true}, {true, true, false}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        LogoutPopup::RestrictAfterLogout = c.flag;
        auto* popup = Show<LogoutPopup>(57);
        if (c.flag)
            TestLog::ExpectError("SettingsManager: restricted mode True");
        popup->OnLogout();
        // The request counts for one logout only; the popup resets it, so a later logout does not
        // restrict by accident.
        EXPECT_FALSE(LogoutPopup::RestrictAfterLogout);
        EXPECT_EQ(SettingsManager::IsRestrictedMode(), c.restricted);
        // The year tells whether the date survived: a plain logout keeps it, a restricting one
        // removes it.
        EXPECT_EQ(SettingsManager::GetBirthDate().get_Year() == 1990, c.birthKept);
        EndAnimation(popup);
        EXPECT_EQ(Current(), 48);
    }
    EXPECT_EQ(registry->logouts, 2);

    SceneTransitionManager* transitions = Transitions();
    // The last case ended on screen 48, so the current screen is the restart popup and the cast
    // holds.
    auto* restart = static_cast<RestartPopup*>(UIRoot::get_Instance()->get_CurrentScreen());
    EXPECT_FALSE(transitions->busy);
    // The restart popup has no way out without the reload: a dismiss starts the transition just as
    // its button would be expected to end the popup.
    restart->OnScreenOpenChanged(false);  // a dismiss
    EXPECT_TRUE(transitions->busy);
}

TEST_F(PopupTest, TermsAcceptCloseAndDeclineStoresTheRefusalInTheRecord)
{
    Prefab<TermsConsentPopup>(66);
    Placeholder(33);
    struct Case
    {
        bool continueToBirthDate;
        int32_t firstRunMarker;  // -1: not set
        int32_t shown;
    } cases[] = {{false, -1, 0}, {true, -1, 33}, {false, 0, 0}, {true, 3, 33}};
    // The cases without a marker come first, because the loop does not remove a marker once it is
    // stored.
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        TermsConsentPopup::ContinueToBirthDate = c.continueToBirthDate;
        if (c.firstRunMarker >= 0)
            PlayerPrefs::SetInt(Str(kFirstRunMarkerKey), c.firstRunMarker);
        auto* popup = Show<TermsConsentPopup>(66);
        popup->Answer(true);
        EXPECT_EQ(PlayerPrefs::GetInt(Str(TermsConsentPopup::ConsentKey), 0), 1);
        EXPECT_TRUE(ProgressManager::get_Instance()->GetSaveRecord()->FlagD);
        // The link is used after the answer, while the popup is still hiding. So TermsLink is
        // reported first and TermsClosed follows at the end of the hide.
        popup->OnLink();
        EndAnimation(popup);
        EXPECT_FALSE(Active(popup));
        EXPECT_EQ(Current(), c.shown);
        const std::vector<std::string> steps =
            c.firstRunMarker < 0
                ? std::vector<std::string>{"StartupStep {\"step\":\"TermsLink\"}",
                                           "StartupStep {\"step\":\"TermsClosed\"}"}
                : std::vector<std::string>{};
        EXPECT_EQ(Tagged(), steps) << c.firstRunMarker;
    }
    // A decline is stored in the saved record as well, and the game quits.
    ScopedManager<InputManager> input{kInputManagerSlot};
    auto* popup = Show<TermsConsentPopup>(66);
    popup->Answer(false);
    EXPECT_TRUE(input->ShouldQuit());
    EXPECT_TRUE(Active(popup));
    // A refusal is stored as -1, which keeps it apart from 0, the default here for no answer yet.
    EXPECT_EQ(PlayerPrefs::GetInt(Str(TermsConsentPopup::ConsentKey), 0), -1);
    PlayerSaveRecord* record = ProgressManager::get_Instance()->GetSaveRecord();
    EXPECT_FALSE(record->FlagD);
    const std::string saved = Utf8(PlayerPrefs::GetString(Str(kSaveRecordKey), Str("")));
    // The accepted cases above left the flag true, so finding False in the saved text proves that
    // the decline wrote the record out again.
    EXPECT_NE(saved.find("\"flagD\":\"False\""), std::string::npos) << saved;
}
TEST_F(PopupTest, ABirthDateIsStoredOnlyWhenValidAndAnAdultGoesOnToConnect)
{
    Prefab<BirthDatePopup>(33);
    Prefab<BirthDatePopup>(34);
    Placeholder(44);
    // The years are counted back from today, so the test does not age. With 1 January as the
    // birthday the ages are 10 and 20 on any day of the year.
    const int32_t year = System::DateTime::get_Now().get_Year();
    const std::string tenYearsAgo = std::to_string(year - 10);
    const std::string twentyYearsAgo = std::to_string(year - 20);
    struct Case
    {
        const char* month;
        const char* day;
        std::string year;
        ScreenOrientationMode mode;
        bool entered;        // the settings' entered-this-run flag
        int32_t storedYear;  // 0: nothing stored
        bool closes;
        int32_t shown;  // after the close; 0 none
    } cases[] = {
        {"2", "30", "2000", ScreenOrientationMode::Portrait, false, 0, false, 33},  // no date
        {"5", "6", "", ScreenOrientationMode::Portrait, true, 0, false, 33},        // no year
        {"5", "6", "abcd", ScreenOrientationMode::Portrait, true, 0, false, 33},    // not a year
        {"1", "1", tenYearsAgo, ScreenOrientationMode::Portrait, true, year - 10, true, 0},
        {"1", "1", twentyYearsAgo, ScreenOrientationMode::Portrait, true, year - 20, true, 44},
        {"1", "1", twentyYearsAgo, ScreenOrientationMode::Landscape, true, year - 20, true, 45},
    };
    ResetLevelState(1);
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        // Clears the date stored by the case before. The flag is then reset and Evaluate run, so
        // that the settings follow the emptied store.
        PlayerPrefs::DeleteAll();
        SettingsManager* settings = SettingsManager::get_Instance();
        settings->set_BirthDateEnteredThisRun(false);
        settings->Evaluate();
        OrientationWatcher::get_Instance()->Mode = c.mode;
        const int32_t kind = c.mode == ScreenOrientationMode::Landscape ? 34 : 33;
        auto* popup = Cached<BirthDatePopup>(kind);
        popup->MonthText = AddNew<TavixEngine::UI::Text>("Month");
        popup->DayText = AddNew<TavixEngine::UI::Text>("Day");
        popup->YearText = AddNew<TavixEngine::UI::Text>("Year");
        Show<BirthDatePopup>(kind);
        // The texts are written after the show and before the confirm, so these are the values
        // that OnConfirm reads.
        popup->MonthText->set_text(Str(c.month));
        popup->DayText->set_text(Str(c.day));
        popup->YearText->set_text(Str(c.year.c_str()));
        // The ten-year-old's date is valid and is stored, but it turns the restricted mode on, and
        // that is logged as an error.
        if (c.storedYear == year - 10)
            TestLog::ExpectError("SettingsManager: restricted mode True");
        popup->OnConfirm();
        // Called for the refused dates too: there it must change nothing, as no hide has begun.
        EndAnimation(popup);
        const std::string label = std::string(c.month) + "/" + c.day + "/" + c.year;
        EXPECT_EQ(settings->get_BirthDateEnteredThisRun(), c.entered) << label;
        const System::DateTime stored = SettingsManager::GetBirthDate();
        // Zero ticks means that no date is stored. get_Year would give 1 for it, so it is mapped
        // to the table's 0.
        EXPECT_EQ(stored.get_Ticks() == 0 ? 0 : stored.get_Year(), c.storedYear) << label;
        EXPECT_EQ(settings->get_IsOldEnough(), c.storedYear == year - 20) << label;
        EXPECT_EQ(Active(popup), !c.closes) << label;
        EXPECT_EQ(Current(), c.shown) << label;
    }
}

TEST_F(PopupTest, InTheFirstSceneTheBirthDateCannotBeClosedAndThePickerAnswersIt)
{
    Prefab<BirthDatePopup>(33);
    // The scene is set before the show, which decides there whether the close button is visible
    // and can be pressed.
    ResetLevelState(0);
    auto* popup = Cached<BirthDatePopup>(33);
    popup->CloseButtonObject = Managed(NewGameObject("Close"));
    popup->CloseButton = AddNew<TavixEngine::UI::Selectable>("CloseButton");
    popup->MonthText = AddNew<TavixEngine::UI::Text>("Month");
    popup->YearText = AddNew<TavixEngine::UI::Text>("Year");
    Show<BirthDatePopup>(33);
    EXPECT_FALSE(popup->CloseButtonObject->get_activeSelf());
    EXPECT_FALSE(popup->CloseButton->get_interactable());
    // A close drops its callback here.
    popup->Close(false,
                 Game::Data::AnimatedBehaviourCallback::Bind<&ClosingPopup::CloseQuietly>(popup));
    EXPECT_EQ(popup->nextExitCallback, nullptr);

    // Elsewhere the close button shows.
    ResetLevelState(2);
    Show<BirthDatePopup>(33);
    EXPECT_TRUE(popup->CloseButtonObject->get_activeSelf());
    EXPECT_TRUE(popup->CloseButton->get_interactable());
    // The callback is kept in a variable, so that the check below can ask for this very object.
    auto* kept = Game::Data::AnimatedBehaviourCallback::Bind<&ClosingPopup::CloseQuietly>(popup);
    popup->Close(false, kept);
    EXPECT_EQ(popup->nextExitCallback, kept);
    Show<BirthDatePopup>(33);

    // The picker made on enable answers through its event; it goes with the popup.
    ASSERT_NE(popup->Picker, nullptr);
    // Taken now, because closing the popup clears Picker and the object is still needed for the
    // check after it.
    TavixEngine::GameObject* pickerObject = popup->Picker->get_gameObject();
    // The picker's text is month, day, year: the first part goes to the month label and the last
    // to the year label.
    popup->Picker->OnDateChosen(Str("12-31-2015"));
    EXPECT_EQ(Utf8(popup->MonthText->get_text()), "12");
    EXPECT_EQ(Utf8(popup->YearText->get_text()), "2015");
    UIRoot::get_Instance()->CloseScreen(popup, true);
    EXPECT_FALSE(Active(popup));
    EXPECT_EQ(popup->Picker, nullptr);
    // The destruction takes effect with the frame and not at the call, so a frame must pass before
    // the object is checked.
    Frame();
    // A destroyed engine object still has a pointer that is not null; op_Implicit is what tells
    // whether it is alive.
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(pickerObject));
    EXPECT_TRUE(TavixEngine::Object::op_Implicit(popup));
    // The event is static, so a handler left behind would keep answering for a popup that is
    // closed.
    EXPECT_EQ(Game::Data::DatePicker::DateChosen, nullptr);
}
TEST_F(PopupTest, FriendRequestsGoToTheSelectedFriendsOfTheShownTabInItemOrder)
{
    using Game::Online::UserItemView;
    using Game::Online::UserListView;
    using TavixEngine::UI::Toggle;
    registry->friends = New<Game::Online::UserList>();
    // The names are deliberately out of order for the check: the view sorts them to Ann, Bo, Cy,
    // Dan, Eve.
    for (const char* name : {"Eve", "Ann", "Dan", "Bo", "Cy"})
    {
        auto* user = New<Game::Online::CloudUserRecord>();
        user->Id = Str((std::string("id-") + name).c_str());
        user->set_Name(Str(name));
        registry->friends->Add(user);
    }
    Prefab<FriendRequestScreen>(42);
    auto* screen = Cached<FriendRequestScreen>(42);
    screen->CountText = AddScripted<TavixEngine::UI::Text>(
        Native(NewRect("Count", nullptr, 100.0f, 20.0f, true, true)));
    screen->SelectAllToggle = Add<Toggle>(NewGameObject("All"));
    screen->Tabs = New<FriendTabList>();
    for (const char* name : {"Friends", "Invite", "Others"})
    {
        UserItemView* row = NewRowPrefab<UserItemView>();
        // The toggle sits below the row, where the lookups through GetComponentInChildren further
        // down find it.
        AddScripted<Toggle>(Native(NewRect("Toggle", row->get_transform(), 10, 10)));
        TavixEngine::RectTransform* tab = NewRect(name, nullptr, 50.0f, 20.0f);
        TavixEngine::RectTransform* label = NewRect("Label", tab, 50.0f, 20.0f, true, true);
        AddScripted<TavixEngine::UI::Text>(Native(label));
        AddScripted<TavixEngine::UI::Shadow>(Native(label));
        auto* list = AddScripted<UserListView>(Native(tab));
        list->scrollRect = NewScrollView(200.0f, 300.0f, 200.0f, 1200.0f);
        list->content = list->scrollRect->get_content();
        list->pool = NewRect("Pool", nullptr, 0.0f, 0.0f);
        list->itemPrefab = row;
        screen->Tabs->Add(list);
    }
    UserListView* first = screen->Tabs->get_Item(0);
    UserListView* last = screen->Tabs->get_Item(2);
    Show<FriendRequestScreen>(42);
    // Tab 0 is shown with every friend selected.
    EXPECT_EQ(screen->CurrentTab, first);
    EXPECT_EQ(Utf8(screen->CountText->get_text()), "5 / 5");
    // Tab 1 only opens the network's invite.
    screen->SelectTab(1);
    EXPECT_EQ(registry->source->invites, 1);
    // The invite tab does not become the current one, so the first tab stays shown with its
    // selection.
    EXPECT_EQ(screen->CurrentTab, first);

    // Two deselected: the other three in item order (the view's, by name).
    auto* views = first->scrollRect->get_gameObject()->GetComponentsInChildren<UserItemView>(false);
    // Asserted, because the next lines index the array. Entries 1 and 3 are Bo and Dan, which
    // leaves Ann, Cy and Eve for the request.
    ASSERT_EQ(views->get_Length(), 5);
    (*views)[1]->get_gameObject()->GetComponentInChildren<Toggle>()->set_isOn(false);
    (*views)[3]->get_gameObject()->GetComponentInChildren<Toggle>()->set_isOn(false);
    screen->OnSend();
    EXPECT_EQ(registry->source->Requested(),
              (std::vector<std::string>{"id-Ann", "id-Cy", "id-Eve"}));

    // The select-all toggle writes the count: none of five, then all.
    screen->SelectAllToggle->set_isOn(false);
    // Nothing wires this toggle to the screen in the test, so its handler is called by hand after
    // the value is set.
    screen->OnSelectAllChanged();
    EXPECT_EQ(Utf8(screen->CountText->get_text()), "0 / 5");
    TestLog::ExpectWarning(kFriendRequestNoneWarning);
    // The request sent before is cleared, so a null after the send proves that an empty selection
    // sends nothing.
    registry->source->requested = nullptr;
    screen->OnSend();
    EXPECT_EQ(registry->source->requested, nullptr);
    screen->SelectAllToggle->set_isOn(true);
    screen->OnSelectAllChanged();
    EXPECT_EQ(Utf8(screen->CountText->get_text()), "5 / 5");

    // Another tab hides the first one's list; the same tab again does nothing until a Show.
    screen->SelectTab(2);
    EXPECT_EQ(screen->CurrentTab, last);
    EXPECT_FALSE(first->scrollRect->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(last->scrollRect->get_gameObject()->get_activeSelf());
    // The shown tab's outline takes the palette's entry 15, the other one 14.
    auto effectOf = [](UserListView* view)
    {
        TavixEngine::Color colour = view->get_gameObject()
                                        ->GetComponentInChildren<TavixEngine::UI::Shadow>()
                                        ->get_effectColor();
        // Each channel is rounded to a whole number from 0 to 255, since colours held as floats
        // may miss by a little: 72 / 255 times 255, plus 0.5, is cut to 72.
        return std::vector<int>{int(colour.r * 255.0f + 0.5f), int(colour.g * 255.0f + 0.5f),
                                int(colour.b * 255.0f + 0.5f)};
    };
    EXPECT_EQ(effectOf(last), (std::vector<int>{9, 72, 83}));
    EXPECT_EQ(effectOf(first), (std::vector<int>{135, 45, 88}));
    EXPECT_EQ(screen->CurrentTabIndex, 2);
    screen->Show();
    // Show drops the remembered index, so that choosing the same tab afterwards fills it again and
    // is not taken for a repeat.
    EXPECT_EQ(screen->CurrentTabIndex, -1);
}
// Filled by the opener in the next test, whose lambda has no captures; the test empties it before
// use.
std::vector<std::string> g_OpenedUrls;

TEST_F(PopupTest, TheSupportPromptsLinkEndsThePromptsAndItsCloseButtonKeepsThemCounting)
{
    Prefab<SupportPromptPopup>(36);
    Prefab<SupportPromptPopup>(37);
    HostSetURLOpener(
        [](const char* url)
        {
            g_OpenedUrls.push_back(url);
            return true;
        });
    g_OpenedUrls.clear();
    auto* prompt = AddNew<LinkPrompt>("Prompt");
    prompt->Initialise();
    PlayerPrefs::SetInt(Str(kLinkPromptFirstKey), 1);

    // The close button: the popup goes, the prompt goes on counting and
    // hears no popup any more.
    auto* popup = Show<SupportPromptPopup>(36);
    // While shown, the popup listens to the prompt's close request; the check after the close
    // finds the listener gone.
    EXPECT_NE(prompt->Requested, nullptr);
    popup->OnCloseButton();
    EXPECT_FALSE(Active(popup));
    EXPECT_EQ(prompt->Requested, nullptr);
    EXPECT_FALSE(prompt->ShouldAsk(9));
    // The question at level 9 was answered with no, but it was counted, so the close button has
    // not ended the prompts.
    EXPECT_EQ(prompt->AskCounter, 1);

    // The prompt's close request hides it.
    Show<SupportPromptPopup>(36);
    prompt->RaiseRequested();
    EndAnimation(popup);
    EXPECT_FALSE(Active(popup));

    // Feedback: hidden, the support kit's conversation with the one entry.
    auto* kit = Tavix::Support::SupportKit::get_Instance();
    // The kit is shared and may already hold conversations, so the check is made against the
    // number before.
    const int32_t conversations = kit->Conversations;
    Show<SupportPromptPopup>(36);
    popup->OnFeedback();
    EndAnimation(popup);
    EXPECT_FALSE(Active(popup));
    EXPECT_EQ(kit->Conversations, conversations + 1);
    // Asserted, because the metadata is read through this pointer right below.
    ASSERT_NE(kit->LastMetadata, nullptr);
    EXPECT_EQ(kit->LastMetadata->get_Count(), 1);
    EXPECT_EQ(Utf8(kit->LastMetadata->get_Item(Str(kSupportMetadataKey))),
              "Feedback from the prompt");

    // The link: the address opened and the prompts over, also after a restart.
    Show<SupportPromptPopup>(36);
    popup->OnLink();
    EndAnimation(popup);
    EXPECT_FALSE(Active(popup));
    EXPECT_EQ(g_OpenedUrls, (std::vector<std::string>{kLinkPromptUrl}));
    // A second prompt that reads its state at Initialise plays the part of a restart: the end of
    // the prompts must come from what was stored, not from the first object.
    auto* restarted = AddNew<LinkPrompt>("Restarted");
    restarted->Initialise();
    for (int32_t level : {8, 9, 30})
        EXPECT_FALSE(restarted->ShouldAsk(level));
    HostSetURLOpener(nullptr);
}

TEST_F(PopupTest, AnOrientationChangeShowsTheSupportPromptsOtherScreenWithoutItsShowAnimation)
{
    // Both screens use the probe, so whichever one comes up has kept the flag that it found.
    Prefab<SwapProbePrompt>(36);
    Prefab<SwapProbePrompt>(37);
    AddNew<LinkPrompt>("Prompt")->Initialise();
    auto* portrait = Show<SwapProbePrompt>(36);
    // The watcher's mode is changed before the popup is told, so both agree when it picks the
    // other screen.
    OrientationWatcher::get_Instance()->Mode = ScreenOrientationMode::Landscape;
    portrait->OnOrientationChanged(ScreenOrientationMode::Landscape);
    // No end of an animation is reported before this check, so the portrait screen must have
    // closed at once.
    EXPECT_FALSE(Active(portrait));
    EXPECT_EQ(Current(), 37);
    // The landscape screen came up with the swap flag, which it cleared.
    auto* landscape = static_cast<SwapProbePrompt*>(UIRoot::get_Instance()->get_CurrentScreen());
    EXPECT_EQ(landscape->flagRead, 1);
    // The default of -1 tells a flag that was written back as 0 from one that is not stored at
    // all.
    EXPECT_EQ(PlayerPrefs::GetInt(Str(kScreenSwapFlagKey), -1), 0);
}
}  // namespace
}  // namespace DataTests
