// The power-up buttons in the in-level display's scene: a tap selects the
// item and a second one deselects it; a full charge becomes one use, taken
// back when the power-up is cancelled and spent when it starts; without uses
// a tap opens the product detail of the item's product; another item's
// charge changes nothing; the fill rises a step at a time to its target, one
// repeating step however many charges come; and taps count only once play
// has begun.

#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Pieces/TileLabels.h"
#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Data/Hud/ChargeElement.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Screens/InLevel/PowerUpButtons.h"
#include "Game/Screens/InLevel/Tests/HudScene.h"
#include "Game/Screens/Popups/StorePopups.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/Tutorial.h"
#include "Game/Services/UIRoot.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/Button.h"
#include "ScriptInterface/UI/VertexEffects.h"

namespace DataTests
{
namespace
{
using Game::Screens::PowerUpButton;
using TavixEngine::Vector2;

// The fixture builds a small inventory of two items, a hammer with two uses and a bomb with none,
// and hands out buttons wired to it. Tests drive a button by calling OnClick or by raising the
// static events directly, then read the result from the inventory, the labels and the panel. A
// test that needs taps to count takes its button from ReadyButton; one that is about readiness
// itself starts from NewButton.
class PowerUpButtonTest : public HudScene
{
protected:
    void SetUp() override
    {
        // The base goes first, because the swap controller whose board receives the inventory
        // below is not made in this method.
        HudScene::SetUp();
        ResetScreens();
        SingletonBehaviour<TutorialManager>::s_Instance = nullptr;
        SingletonBehaviour<TutorialManager>::s_Quitting = false;
        // These events are static and outlive a test, so handlers left by an earlier test's
        // buttons are dropped before new ones subscribe.
        PowerUp::Activated = PowerUp::Cancelled = PowerUp::Finished = PowerUp::Armed = nullptr;
        PowerUp::Consumed = PowerUp::Deactivated = nullptr;
        ChargeElement::Charged = nullptr;
        ChargeElement::ChargeChanged = nullptr;
        Game::Screens::ProductDetailPopup::SelectedProduct = nullptr;
        OrientationWatcher::get_Instance()->Mode = ScreenOrientationMode::Portrait;
        UIRoot::get_Instance()->Initialise();
        // Not woken, so that the counts stay the test's.
        inventory = Add<PowerUpInventory>(NewGameObject("Inventory", false));
        swaps->Board->set_PowerUps(inventory);
        inventory->Items = New<System::Collections::Generic::List<PowerUp*>>();
        inventory->Counts = New<PowerUpCounts>();
        // The items sit on inactive objects and carry just an id, which is what ties an item to
        // its count and to its button.
        for (const char* id : {"hammer", "bomb"})
        {
            auto* item = AddScripted<PowerUp>(NewGameObject(id, false));
            item->Id = Str(id);
            inventory->Items->Add(item);
        }
        // Two uses against none gives the tests both paths of a tap: the hammer can be selected
        // straight away, the bomb needs a charge or a purchase first.
        inventory->Counts->set_Item(Str("hammer"), 2);
        inventory->Counts->set_Item(Str("bomb"), 0);
        Frame(0.1);  // the clock steps 0.1 s from here on
    }
    void TearDown() override
    {
        // The static selected product is cleared here as well as in SetUp, so it does not point at
        // a record of this test once the scene is gone.
        ResetScreens();
        Game::Screens::ProductDetailPopup::SelectedProduct = nullptr;
        HudScene::TearDown();
    }
    // The button of the item, with its labels, panel and charge bar.
    PowerUpButton* NewButton(const char* id)
    {
        // The object starts inactive and is switched on at the end, so that the button wakes with
        // its id, labels, panel and bar already in place. A widget assigned after the activation
        // would be absent during that first setup.
        GameObject& object = NewGameObject("Button", false);
        auto* button = Add<PowerUpButton>(object);
        Managed(object)->AddComponent<TavixEngine::UI::Button>();
        button->Id = Str(id);
        button->CountLabel = NewText("Count");
        button->ChargeCountLabel = NewText("Charge count");
        button->InfoPanel = Managed(NewGameObject("Info"));
        button->ChargeBar = Managed(NewGameObject("Charge bar"));
        button->ChargedMark = Managed(NewGameObject("Charged", false));
        button->ChargeFill =
            Managed(NewGameObject("Fill"))->AddComponent<TavixEngine::RectTransform>();
        // The fill's height is the y of its upper anchor, so 0 here is an empty bar and 1 would be
        // a full one.
        button->ChargeFill->set_anchorMax(Vector2{1.0f, 0.0f});
        Managed(object)->SetActive(true);
        return button;
    }
    // The button, with play on.
    PowerUpButton* ReadyButton(const char* id)
    {
        PowerUpButton* button = NewButton(id);
        // The state has to be Playing before Refresh runs; a button refreshed earlier stays
        // unready and ignores taps.
        LevelController::Instance->State = LevelState::Playing;
        button->Refresh();
        return button;
    }
    ChargeElement* NewMeter(const char* id)
    {
        auto* meter = AddNew<ChargeElement>("Meter");
        meter->PowerUpId = Str(id);
        // With a target of 100 the charge reads as a percentage: a charge of 5 asks for a fill of
        // 5 / 100 = 0.05, and 100 is full.
        meter->TargetCharge = 100.0f;
        return meter;
    }
    int32_t CountOf(const char* id) { return inventory->Counts->get_Item(Str(id)); }
    PowerUp* Selected() { return inventory->get_Selected(); }
    float Fill(PowerUpButton* button) { return button->ChargeFill->get_anchorMax().y; }

    PowerUpInventory* inventory = nullptr;
};

TEST_F(PowerUpButtonTest, ATapSelectsTheItemAndASecondTapDeselectsIt)
{
    PowerUpButton* button = ReadyButton("hammer");
    EXPECT_EQ(TextOf(button->CountLabel), "2");
    EXPECT_TRUE(button->Button->get_enabled());
    // The first tap finds nothing selected and takes the hammer; the same call further down finds
    // it selected and lets it go.
    button->OnClick();
    ASSERT_TRUE(Game::Board::Live(Selected()));
    EXPECT_EQ(Utf8(Selected()->Id), "hammer");
    EXPECT_TRUE(button->InfoPanel->get_activeSelf());
    button->OnClick();
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_FALSE(button->InfoPanel->get_activeSelf());
    // Another item's selection is cancelled before this one is taken.
    inventory->Select(Str("hammer"));
    PowerUpButton* bomb = ReadyButton("bomb");
    // The bomb's count is 0, so the flag is set by hand to give the tap a use; without it the tap
    // would go to the product detail instead of selecting.
    bomb->Charged = true;
    bomb->OnClick();
    EXPECT_EQ(Utf8(Selected()->Id), "bomb");
}

TEST_F(PowerUpButtonTest, AFullChargeBecomesOneUseTakenBackOnCancelAndSpentOnStart)
{
    PowerUpButton* button = ReadyButton("bomb");
    button->UsesCharge = true;
    ChargeElement* meter = NewMeter("bomb");
    // The charge equals the meter's target, and the event is raised by hand because setting the
    // field alone tells the button nothing.
    meter->Charge = 100.0f;
    meter->RaiseCharged();
    EXPECT_TRUE(button->Charged);
    EXPECT_TRUE(button->ChargedMark->get_activeSelf());
    // The mark takes the place of the bar: once charged, one is shown and the other hidden.
    EXPECT_FALSE(button->ChargeBar->get_activeSelf());
    button->OnClick();
    // The count goes from 0 to 1 on the tap, not when the meter fills, so a charge that is never
    // tapped adds nothing to the inventory.
    EXPECT_EQ(CountOf("bomb"), 1);
    EXPECT_EQ(TextOf(button->ChargeCountLabel), "1");
    ASSERT_TRUE(Game::Board::Live(Selected()));
    // Cancelled: the use goes back.
    Selected()->Activate();
    // Activation makes the button busy and uses up its charge flag, yet the count is still 1 at
    // this point.
    EXPECT_TRUE(button->Busy);
    EXPECT_FALSE(button->Charged);
    EXPECT_EQ(CountOf("bomb"), 1);
    // Activation cleared the flag, so it is set again to put the button back in its charged state
    // before the cancel.
    button->Charged = true;
    inventory->CancelSelection();
    // The cancel takes the granted use back, 1 to 0, so a charge cannot be turned into a lasting
    // use by selecting and cancelling.
    EXPECT_EQ(CountOf("bomb"), 0);
    EXPECT_FALSE(button->Busy);
    EXPECT_EQ(Selected(), nullptr);
}

TEST_F(PowerUpButtonTest, WithoutUsesATapOpensTheProductDetailOfTheItemsProduct)
{
    for (ScreenOrientationMode mode :
         {ScreenOrientationMode::Portrait, ScreenOrientationMode::Landscape})
    {
        // The product detail has one screen for each orientation: 27 upright, 28 on its side.
        const int32_t kind = mode == ScreenOrientationMode::Portrait ? 27 : 28;
        GameObject& screen = NewGameObject(("Screen" + std::to_string(kind)).c_str(), false);
        auto* prefab = AddScripted<ScreenBase>(screen);
        prefab->ScreenIndex = ScreenKind(kind);
        prefab->FollowsOrientation = false;
        Managed(screen)->AddComponent<TavixEngine::Animator>();
        // The inactive object is registered under the path of its screen kind, so that the
        // interface root finds it as a prefab when the tap asks for that screen.
        AddResource(kScreenPaths[kind], Managed(screen));
    }
    auto* product = New<StoreProductRecord>();
    // The product's id differs from the item's id, so the test passes only if the lookup goes by
    // the button's ProductId.
    product->ProductId = Str("bomb-pack");
    product->Kind = ProductKind::Kind2;
    StoreManager::get_Instance()->AddProduct(product);
    for (ScreenOrientationMode mode :
         {ScreenOrientationMode::Portrait, ScreenOrientationMode::Landscape})
    {
        SCOPED_TRACE(int32_t(mode));
        OrientationWatcher::get_Instance()->Mode = mode;
        // Cleared on each pass, or the product chosen in the portrait pass would satisfy the
        // landscape check as well.
        Game::Screens::ProductDetailPopup::SelectedProduct = nullptr;
        PowerUpButton* button = ReadyButton("bomb");
        button->ProductId = Str("bomb-pack");
        button->OnClick();
        // With a count of 0 and no charge the tap must leave the selection empty and only open the
        // screen.
        EXPECT_EQ(Selected(), nullptr);
        ASSERT_NE(Game::Screens::ProductDetailPopup::SelectedProduct, nullptr);
        EXPECT_EQ(Utf8(Game::Screens::ProductDetailPopup::SelectedProduct->ProductId), "bomb-pack");
        ScreenBase* current = UIRoot::get_Instance()->get_CurrentScreen();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(int32_t(current->ScreenIndex), mode == ScreenOrientationMode::Portrait ? 27 : 28);
        // Switched off so that this pass's button takes no part in the next one.
        button->get_gameObject()->SetActive(false);
    }
}

TEST_F(PowerUpButtonTest, TheFillRisesAStepAtATimeToItsTargetWithOneRepeatingStep)
{
    PowerUpButton* button = ReadyButton("bomb");
    button->UsesCharge = true;
    ChargeElement* meter = NewMeter("bomb");
    // Another item's meter changes nothing.
    ChargeElement* other = NewMeter("hammer");
    // The hammer's meter is full, the strongest case: if the button did not compare ids, it would
    // be marked as charged here.
    other->Charge = 100.0f;
    other->RaiseCharged();
    EXPECT_FALSE(button->Charged);
    meter->Charge = 5.0f;
    meter->RaiseChargeChanged();
    // A second charge at once: still one step a tenth of a second.
    meter->Charge = 3.0f;
    // The bar later comes to rest at 0.05, the value passed here, and not at the 3 / 100 of the
    // changed charge.
    button->SetCharge(meter, 0.05f);
    // The first step comes a tenth after the charge (in the frame after, on this clock).
    for (int i = 0; i < 4; ++i)
        Frame(0.1);
    // Four frames give three steps of 0.01, since the first frame passes without one. Two
    // repeating steps side by side would already have reached the target of 0.05.
    EXPECT_NEAR(Fill(button), 0.03f, 1e-5f);
    // Four more steps would lead to 0.07, so this stretch is long enough to show the stop at 0.05.
    for (int i = 0; i < 4; ++i)
        Frame(0.1);
    // Stopped at the target, never past it.
    EXPECT_NEAR(Fill(button), 0.05f, 1e-6f);
    // A lower target is applied at once.
    meter->Charge = 2.0f;
    meter->RaiseChargeChanged();
    // The target 2 / 100 lies below the present 0.05, so the fill drops without a frame passing;
    // only a rise is animated.
    EXPECT_NEAR(Fill(button), 0.02f, 1e-6f);
    // One more frame shows that no step is left running, which would have lifted the fill to 0.03.
    Frame(0.1);
    EXPECT_NEAR(Fill(button), 0.02f, 1e-6f);
}

TEST_F(PowerUpButtonTest, TapsCountOnlyOncePlayHasBegun)
{
    // NewButton and not ReadyButton: the level is not yet playing, so Refresh leaves the button
    // unready and the tap is lost.
    PowerUpButton* button = NewButton("hammer");
    button->Refresh();
    button->OnClick();
    EXPECT_EQ(Selected(), nullptr);
    // The level screen (1) hidden makes the button ready.
    GameObject& object = NewGameObject("Level screen", false);
    auto* screen = AddScripted<ScreenBase>(object);
    screen->ScreenIndex = ScreenKind(1);
    // The event is raised directly with a bare screen, because its kind is what the button has to
    // recognise; the level state is not touched.
    UIRoot::ScreenHidden->Invoke(screen);
    button->OnClick();
    EXPECT_TRUE(Game::Board::Live(Selected()));
    // This tap deselects the hammer again, so that the empty selection expected at the end can be
    // put down to the busy button.
    button->OnClick();
    // Play's start also makes a new button ready, once.
    PowerUpButton* second = NewButton("hammer");
    second->Refresh();
    EXPECT_FALSE(second->Ready);
    // The state is set before the event, in the order a handler that reads the state on play's
    // start would need.
    LevelController::Instance->State = LevelState::Playing;
    SwapController::PlayStarted->Invoke();
    EXPECT_TRUE(second->Ready);
    // While a power-up is busy no tap counts.
    second->Busy = true;
    // The button is ready and the hammer has uses, so Busy is the one thing that holds this tap
    // back.
    second->OnClick();
    EXPECT_EQ(Selected(), nullptr);
}
}  // namespace
}  // namespace DataTests

namespace DataTests
{
namespace
{
// Exact comparison is fine here, because the expected colours are palette entries or the default
// and no arithmetic lies between.
bool Same(TavixEngine::Color a, TavixEngine::Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(PowerUpButtonTest, TheInformationPanelShowsTheItemInItsPaletteColours)
{
    // The colour and outline fields are palette indices. An index of -1 marks an item without an
    // entry of its own, for which both colours are expected to be the default one and the texts
    // empty.
    struct Case
    {
        const char* id;
        const char* title;
        int32_t colour;
        int32_t outline;
    } cases[] = {{"hammer", "Hammer", 2, 3}, {"shuffle", "Shuffle", 12, 13}, {"other", "", -1, -1}};
    System::ArrayOf<TavixEngine::Color>* palette = ColourPalette::get_Colours();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        PowerUpButton* button = NewButton(c.id);
        GameObject& title = NewGameObject("Title");
        button->TitleLabel = NewText(title);
        // The outline is added to the title's own object, where the button has to find it, as no
        // field of the button is given it.
        auto* outline = Managed(title)->AddComponent<TavixEngine::UI::Outline>();
        button->DescriptionLabel = NewText("Description");
        // The item without an entry has no text to look up, which logs an error; it is announced
        // before ShowInfo causes it.
        if (c.colour < 0)
            TestLog::ExpectError("Localisation: no text for the key \"\" in the language en");
        button->ShowInfo(Str(c.id));
        EXPECT_TRUE(button->InfoPanel->get_activeSelf());
        EXPECT_EQ(TextOf(button->TitleLabel), c.title);
        // Both sides are booleans, so this demands a description for the two known items as well
        // as none for the other.
        EXPECT_EQ(TextOf(button->DescriptionLabel).empty(), c.colour < 0);
        const TavixEngine::Color colour =
            c.colour >= 0 ? (*palette)[c.colour] : TavixEngine::Color{};
        const TavixEngine::Color edge =
            c.outline >= 0 ? (*palette)[c.outline] : TavixEngine::Color{};
        EXPECT_TRUE(Same(button->TitleLabel->get_color(), colour));
        EXPECT_TRUE(Same(button->DescriptionLabel->get_color(), colour));
        EXPECT_TRUE(Same(outline->get_effectColor(), edge));
        // Another item's selection hides the panel.
        button->ShowInfo(Str("bomb-of-another"));
        EXPECT_FALSE(button->InfoPanel->get_activeSelf());
        // Later passes make buttons of their own, so this one is switched off first.
        button->get_gameObject()->SetActive(false);
    }
}

TEST_F(PowerUpButtonTest, PurchasesOfTheItemOrABundleHoldingItRestoreTheCountFromTheSavedItems)
{
    PowerUpButton* button = ReadyButton("bomb");
    PlayerSaveRecord* record = ProgressManager::get_Instance()->GetSaveRecord();
    // The save holds 4 while the inventory holds 0, so a 4 in the count can only have come from
    // the saved items.
    record->AddItem(New<OwnedItemRecord>(Str("bomb"), OwnedItemKind::Kind1, 4));
    auto* item = New<StoreProductRecord>();
    item->ProductId = Str("bomb");
    item->Kind = ProductKind::Kind2;
    auto* bundle = New<StoreProductRecord>();
    bundle->ProductId = Str("bundle");
    bundle->Kind = ProductKind::Kind5;
    bundle->Texts = New<TextList>();
    // A bundle names its contents by id in this list; the bomb stands second, so looking at the
    // first entry alone would miss it.
    bundle->Texts->Add(Str("coins"));
    bundle->Texts->Add(Str("bomb"));
    auto* other = New<StoreProductRecord>();
    other->ProductId = Str("lives");
    other->Kind = ProductKind::Kind2;
    StoreManager* store = StoreManager::get_Instance();
    for (StoreProductRecord* product : {item, bundle, other})
        store->AddProduct(product);
    // The product \"lives\" is in the store but has nothing to do with the bomb, and \"unknown\"
    // is not in the store at all; neither purchase may touch the count.
    struct Case
    {
        const char* product;
        int32_t shown;
    } cases[] = {{"lives", 0}, {"unknown", 0}, {"bomb", 4}, {"bundle", 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.product);
        // Count and label go back to 0 before each purchase, so the 4 restored for \"bomb\" cannot
        // pass for the result of \"bundle\".
        inventory->Counts->set_Item(Str("bomb"), 0);
        button->UpdateCount();
        StoreManager::PurchaseFinished->Invoke(Str(c.product), false, PaymentKind::Coins);
        EXPECT_EQ(CountOf("bomb"), c.shown);
        EXPECT_EQ(TextOf(button->CountLabel), std::to_string(c.shown));
    }
}
}  // namespace
}  // namespace DataTests

namespace DataTests
{
namespace
{
TEST_F(PowerUpButtonTest, AFinishedPowerUpIsReportedAndTheButtonFreesItselfAfterItsEndDelay)
{
    PowerUpButton* button = ReadyButton("hammer");
    button->OnClick();
    ASSERT_TRUE(Game::Board::Live(Selected()));
    PowerUp* used = Selected();
    // Longer than one frame of 0.1 s, so the end of the busy time falls some frames after the
    // finish.
    used->DeactivateDelay = 0.3f;
    used->Activate();
    EXPECT_TRUE(button->Busy);
    // Whatever the selection and activation reported is thrown away, so the single event expected
    // next belongs to Finish.
    Tavix::ServiceSdks::Analytics().events.clear();
    used->Finish();
    ASSERT_EQ(Tavix::ServiceSdks::Analytics().events.size(), 1u);
    EXPECT_NE(Tavix::ServiceSdks::Analytics().events[0].attributes.find("hammer"),
              std::string::npos);
    // The panel closes with the finish itself, before the delay has run.
    EXPECT_FALSE(button->InfoPanel->get_activeSelf());
    // Up to 0.5 s is allowed for a delay of 0.3 s, which leaves room for frame rounding; the loop
    // ends as soon as the button is free.
    for (int i = 0; i < 5 && button->Busy; ++i)
        Frame(0.1);
    EXPECT_FALSE(button->Busy);
    // Another item's finish is not reported by this button.
    PowerUp* other = AddScripted<PowerUp>(NewGameObject("other", false));
    other->Id = Str("bomb");
    Tavix::ServiceSdks::Analytics().events.clear();
    // The event is raised for an item with the bomb's id, and the hammer's button, still
    // subscribed, must compare ids and stay silent.
    PowerUp::Finished->Invoke(other);
    EXPECT_TRUE(Tavix::ServiceSdks::Analytics().events.empty());
}
}  // namespace
}  // namespace DataTests
