/*
 * Runs one power-up button from engine callbacks and static game events: OnEnable subscribes the
 * handlers, OnDisable removes them, and the handlers pass their news to a few shared update
 * methods. Counts live in the board's inventory dictionary, and Count is a copy that UpdateCount
 * refreshes, so code that writes the dictionary calls UpdateCount afterwards. Charge news ends in
 * SetCharge, which moves the bar and sets Charged. OnClick reads Ready, Busy, Charged and Count to
 * choose between selecting, deselecting and the store. Busy spans a power-up's run, from its start
 * until it is cancelled or has settled.
 */
#include "Game/Screens/InLevel/PowerUpButtons.h"

#include <cmath>
#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Pieces/TileLabels.h"
#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Hud/ChargeElement.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Screens/Popups/StorePopups.h"
#include "Game/Screens/Widgets/WidgetHelpers.h"
#include "Game/Services/AnalyticsReports.h"
#include "Game/Services/LevelController.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/Tutorial.h"
#include "Game/Services/UIRoot.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/Button.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"
#include "ScriptInterface/UI/VertexEffects.h"

namespace Game::Screens
{
// Rows are found by id, so their order is free, but an id has to match the button's Id for its
// texts to appear. The two numbers are indices into the board's colour palette.
const PowerUpInfo kPowerUpInfos[6] = {
    {"hammer", "Hammer", "POWERUP_HAMMER_INFO", 2, 3},
    {"bomb", "Bomb", "POWERUP_BOMB_INFO", 4, 5},
    {"swap", "Swap", "POWERUP_SWAP_INFO", 6, 7},
    {"rocket", "Rocket", "POWERUP_ROCKET_INFO", 8, 9},
    {"recolour", "Paint", "POWERUP_RECOLOUR_INFO", 10, 11},
    {"shuffle", "Shuffle", "POWERUP_SHUFFLE_INFO", 12, 13},
};
// These names are handed to Invoke, InvokeRepeating and CancelInvoke as text, so renaming either
// method means changing its string too.
const char* const kAnimateChargeMethod = "AnimateCharge";
const char* const kPowerUpSettledMethod = "OnPowerUpSettled";

using Game::Board::Live;
using Game::Board::PowerUp;
using Game::Board::PowerUpCounts;
using Game::Board::PowerUpInventory;
using Game::Data::ChargeElement;
using Game::Services::LevelController;
using System::String;
using TavixEngine::Color;

namespace
{
// One step each 0.1 seconds makes an empty bar take about 100 steps, or ten seconds, to fill. A
// rise from 0.30 to 0.50 takes about two seconds.
constexpr float kChargeStep = 0.01f;
constexpr float kChargeInterval = 0.1f;
constexpr int32_t kPurchasedItemKind = 2;
constexpr Game::Services::ScreenKind kProductDetailPortrait = Game::Services::ScreenKind(27);
constexpr Game::Services::ScreenKind kProductDetailLandscape = Game::Services::ScreenKind(28);

void SetObjectShown(TavixEngine::GameObject* object, bool shown)
{
    if (Live(object))
        object->SetActive(shown);
}

Color PaletteColour(int32_t index)
{
    // A missing palette or an index outside it gives a default Color instead of a read past the
    // end. Index 13, the highest in the table, needs at least 14 colours.
    System::ArrayOf<Color>* colours = Game::Board::ColourPalette::get_Colours();
    return colours != nullptr && index >= 0 && index < colours->get_Length() ? (*colours)[index]
                                                                             : Color{};
}

const PowerUpInfo* InfoOf(String* id)
{
    // The result points into the constant table, so callers neither free nor change it. An
    // unlisted id gives null, which ShowInfo handles.
    for (const PowerUpInfo& info : kPowerUpInfos)
        if (SameText(id, String::New(info.id)))
            return &info;
    return nullptr;
}
}  // namespace

PowerUpCounts* PowerUpButton::CountsWithKey()
{
    // A non-null result means that Id is a key, so callers can read get_Item(Id) without testing
    // again. A key whose count is 0 still qualifies: such an item stays enabled, with its
    // available icon, and a tap can lead to the store.
    PowerUpInventory* inventory = Game::Data::CurrentPowerUps();
    PowerUpCounts* counts = inventory != nullptr ? inventory->Counts : nullptr;
    return counts != nullptr && Id != nullptr && counts->ContainsKey(Id) ? counts : nullptr;
}

bool PowerUpButton::IsOwn(PowerUp* powerUp)
{
    return Live(powerUp) && SameText(powerUp->Id, Id);
}

void PowerUpButton::SetButtonEnabled(bool enabled)
{
    if (Live(Button))
        Button->set_enabled(enabled);
}

void PowerUpButton::SetUp()
{
    Game::Data::PowerUpButton::SetUp();
    SetObjectShown(InfoPanel, false);
}

void PowerUpButton::Refresh()
{
    Button = GetComponent<TavixEngine::UI::Button>();
    SetButtonEnabled(false);
    // The button's final state comes from UpdateCount, which enables it when the inventory has the
    // key. Ready is only ever raised in this class, so a refresh outside play leaves an earlier
    // true value alone.
    UpdateAvailability();
    UpdateCount();
    UpdateIcon();
    LevelController* level = LevelController::get_Instance();
    if (Live(level) && level->State == Game::Services::LevelState::Playing)
        Ready = true;
}

void PowerUpButton::OnEnable()
{
    using Game::Board::SwapController;
    // Each handler added here has its removal in OnDisable with the same method and object. Keep
    // the two lists in step: a handler left behind would go on being called for a disabled button.
    SwapController::add_InputLockSet(System::Action::Bind<&PowerUpButton::OnInputLocked>(this));
    SwapController::add_PlayStarted(System::Action::Bind<&PowerUpButton::OnPlayBegan>(this));
    SwapController::add_PlayResumed(System::Action::Bind<&PowerUpButton::OnPlayBegan>(this));
    Game::Services::UIRoot::add_ScreenHidden(
        Game::Services::ScreenHandler::Bind<&PowerUpButton::OnScreenHidden>(this));
    PowerUp::add_Activated(
        Game::Board::PowerUpHandler::Bind<&PowerUpButton::OnPowerUpStarted>(this));
    PowerUp::add_Cancelled(
        Game::Board::PowerUpHandler::Bind<&PowerUpButton::OnPowerUpCancelled>(this));
    PowerUp::add_Finished(
        Game::Board::PowerUpHandler::Bind<&PowerUpButton::OnPowerUpFinished>(this));
    ChargeElement::add_ChargeChanged(
        Game::Data::ChargeRatioHandler::Bind<&PowerUpButton::OnChargeChanged>(this));
    ChargeElement::add_Charged(
        Game::Data::ChargeElementHandler::Bind<&PowerUpButton::OnChargeFull>(this));
    Game::Services::StoreManager::add_PurchaseFinished(
        Game::Data::PurchaseFinishedHandler::Bind<&PowerUpButton::OnPurchaseFinished>(this));
    Game::Services::TutorialPopup::add_Opened(
        Game::Services::TutorialPopupHandler::Bind<&PowerUpButton::OnHintShown>(this));
    Game::Services::TutorialPopup::add_Closed(
        Game::Services::TutorialPopupFlagHandler::Bind<&PowerUpButton::OnHintHidden>(this));
}

void PowerUpButton::OnDisable()
{
    using Game::Board::SwapController;
    SwapController::remove_InputLockSet(System::Action::Bind<&PowerUpButton::OnInputLocked>(this));
    SwapController::remove_PlayStarted(System::Action::Bind<&PowerUpButton::OnPlayBegan>(this));
    SwapController::remove_PlayResumed(System::Action::Bind<&PowerUpButton::OnPlayBegan>(this));
    Game::Services::UIRoot::remove_ScreenHidden(
        Game::Services::ScreenHandler::Bind<&PowerUpButton::OnScreenHidden>(this));
    PowerUp::remove_Activated(
        Game::Board::PowerUpHandler::Bind<&PowerUpButton::OnPowerUpStarted>(this));
    PowerUp::remove_Cancelled(
        Game::Board::PowerUpHandler::Bind<&PowerUpButton::OnPowerUpCancelled>(this));
    PowerUp::remove_Finished(
        Game::Board::PowerUpHandler::Bind<&PowerUpButton::OnPowerUpFinished>(this));
    ChargeElement::remove_ChargeChanged(
        Game::Data::ChargeRatioHandler::Bind<&PowerUpButton::OnChargeChanged>(this));
    ChargeElement::remove_Charged(
        Game::Data::ChargeElementHandler::Bind<&PowerUpButton::OnChargeFull>(this));
    Game::Services::StoreManager::remove_PurchaseFinished(
        Game::Data::PurchaseFinishedHandler::Bind<&PowerUpButton::OnPurchaseFinished>(this));
    Game::Services::TutorialPopup::remove_Opened(
        Game::Services::TutorialPopupHandler::Bind<&PowerUpButton::OnHintShown>(this));
    Game::Services::TutorialPopup::remove_Closed(
        Game::Services::TutorialPopupFlagHandler::Bind<&PowerUpButton::OnHintHidden>(this));
}

void PowerUpButton::UpdateAvailability()
{
    if (CountsWithKey() == nullptr)
        return;
    if (UsesCharge)
    {
        // The bar is shown before SetCharge runs, because SetCharge hides it again when the charge
        // is full. In the opposite order a full item would show both the bar and the charged mark.
        SetObjectShown(ChargeBar, true);
        SetObjectShown(PlainCounter, false);
        LevelController* level = LevelController::get_Instance();
        ChargeElement* meter = Live(level) ? level->ChargeElementInstance : nullptr;
        if (Live(meter))
            SetCharge(meter, meter->GetChargeRatio());
    }
    else
        SetObjectShown(PlainCounter, true);
    UpdateCount();
    UpdateIcon();
}

void PowerUpButton::UpdateCount()
{
    PowerUpCounts* counts = CountsWithKey();
    // Besides the label this sets the button's enabled state, so any call can undo the disabling
    // done by OnInputLocked. Without the key, Count keeps its last value while the label is
    // cleared.
    SetButtonEnabled(counts != nullptr);
    if (counts != nullptr)
        Count = counts->get_Item(Id);
    const bool shown = counts != nullptr && ShowCount;
    String* text = shown ? DecimalText(Count) : String::New("");
    TavixEngine::UI::Text* label = UsesCharge ? ChargeCountLabel : CountLabel;
    if (Live(label))
        label->set_text(text);
}

void PowerUpButton::UpdateIcon()
{
    // Being held depends on the key and not on the number of uses, so an item with 0 uses still
    // gets the available sprite and no locked mark.
    const bool held = CountsWithKey() != nullptr;
    if (Live(Icon))
    {
        if (held)
            Icon->set_enabled(true);
        Icon->set_sprite(held ? AvailableSprite : UnavailableSprite);
    }
    SetShown(LockedMark, !held);
}

void PowerUpButton::SetCharge(ChargeElement* meter, float fraction)
{
    // The level has one meter and its news reaches every subscribed button, so a button whose Id
    // differs from the meter's item ignores it.
    if (!Live(meter) || !SameText(meter->PowerUpId, Id))
        return;
    if (Live(ChargeBar) && Live(ChargeFill) && UsesCharge)
    {
        // The animation starts from where the fill really stands, read from the anchor's height,
        // and not from the last target. A rise that arrives halfway through another therefore
        // continues without a jump.
        FillShown = ChargeFill->get_anchorMax().y;
        FillTarget = fraction;
        // A drop isn't animated: with 0.80 shown and a ratio of 0.20, the anchor goes straight to
        // 0.20. The x value is kept because only the height represents the charge.
        if (fraction <= FillShown)
        {
            const TavixEngine::Vector2 max = ChargeFill->get_anchorMax();
            ChargeFill->set_anchorMax(TavixEngine::Vector2{max.x, meter->GetChargeRatio()});
            FillShown = ChargeFill->get_anchorMax().y;
        }
        // One repeating step at a time: a new charge replaces the running one.
        CancelInvoke(String::New(kAnimateChargeMethod));
        if (FillShown < FillTarget)
            InvokeRepeating(String::New(kAnimateChargeMethod), kChargeInterval, kChargeInterval);
    }
    // This part runs even without a bar or with UsesCharge off, so Charged follows the meter in
    // either case.
    if (fraction >= 1.0f)
    {
        Charged = true;
        SetObjectShown(ChargeBar, false);
        // The sound plays only on the change to charged. The mark is tested before it is shown
        // below, so a second report of a full meter stays silent.
        if (Live(ChargedMark) && !ChargedMark->get_activeInHierarchy() && Live(ChargedSound))
            if (Game::Audio::GameSoundPlayer* sounds = Game::Audio::GameSoundPlayer::get_Instance())
                sounds->PlayClip(ChargedSound);
        SetObjectShown(ChargedMark, true);
    }
    else
    {
        Charged = false;
        SetObjectShown(ChargeBar, true);
        SetObjectShown(ChargedMark, false);
    }
}

void PowerUpButton::AnimateCharge()
{
    // Ends the repetition when the fill has gone or the target is already reached, for example
    // after a drop.
    if (!Live(ChargeFill) || FillShown >= FillTarget)
    {
        CancelInvoke(String::New(kAnimateChargeMethod));
        return;
    }
    const TavixEngine::Vector2 max = ChargeFill->get_anchorMax();
    // The minimum keeps the last step on the target: from 0.495 towards 0.50 the sum is 0.505, and
    // 0.50 is used. FillShown then equals FillTarget and the repetition stops.
    const float raised = std::fmin(max.y + kChargeStep, FillTarget);
    ChargeFill->set_anchorMax(TavixEngine::Vector2{max.x, raised});
    FillShown = raised;
    if (FillShown >= FillTarget)
        CancelInvoke(String::New(kAnimateChargeMethod));
}

void PowerUpButton::OnClick()
{
    Game::Services::TutorialManager* tutorial = Game::Services::TutorialManager::get_Instance();
    // Taps are ignored while any power-up runs, while a tutorial popup is up, and until play or a
    // closed screen has made the button ready.
    if (Busy || (Live(tutorial) && Live(tutorial->Popup)) || !Ready)
        return;
    PowerUpInventory* inventory = Game::Data::CurrentPowerUps();
    if (((Count > 0 && ShowCount) || Charged) && inventory != nullptr)
    {
        if (PowerUp* selected = inventory->get_Selected(); Live(selected))
        {
            // The id is taken before the cancellation, as the selection may no longer be there
            // afterwards. If it was this item, the tap was a deselection and ends here; if it was
            // another, this item is selected next.
            String* selectedId = selected->Id;
            inventory->CancelSelection();
            if (SameText(selectedId, Id))
                return;
        }
        // A charge becomes an ordinary use before selection: with 0 held the entry becomes 1, and
        // a missing key is created with 1. Charged stays true, which tells OnPowerUpCancelled that
        // this use must be taken back.
        if (Charged && inventory->Counts != nullptr && Id != nullptr)
        {
            const int32_t held =
                inventory->Counts->ContainsKey(Id) ? inventory->Counts->get_Item(Id) : 0;
            inventory->Counts->set_Item(Id, held + 1);
            UpdateCount();
        }
        inventory->Select(Id);
        ShowInfo(Id);
        return;
    }
    // Reached when there is nothing to select. The product is stored before the screen is
    // requested, so it is in place when the popup opens.
    if (Count == 0 && ShowCount && ProductId != nullptr && ProductId->get_Length() > 0)
    {
        Game::Services::StoreManager* store = Game::Services::StoreManager::get_Instance();
        ProductDetailPopup::SelectedProduct =
            store != nullptr ? store->GetProduct(ProductId) : nullptr;
        Game::Services::ScreenBase::ShowForOrientation(kProductDetailPortrait,
                                                       kProductDetailLandscape, false);
    }
}

void PowerUpButton::ShowInfo(String* selectedId)
{
    // For another item's id just the panel objects are hidden; SelectionMark is left as it was,
    // and HideHighlights clears it.
    if (!SameText(selectedId, Id))
    {
        SetObjectShown(InfoPanel, false);
        SetObjectShown(PanelExtra, false);
        return;
    }
    SetObjectShown(InfoPanel, true);
    SetObjectShown(PanelExtra, true);
    SetShown(SelectionMark, true);
    if (!Live(TitleLabel) || !Live(DescriptionLabel))
        return;
    // For "hammer" this finds the title "Hammer", colour 2 for both texts and colour 3 for the
    // title's outline. An item outside the table gets default colours.
    const PowerUpInfo* info = InfoOf(Id);
    const Color colour = info != nullptr ? PaletteColour(info->colour) : Color{};
    const Color outline = info != nullptr ? PaletteColour(info->outlineColour) : Color{};
    TitleLabel->set_text(String::New(info != nullptr ? info->title : ""));
    TitleLabel->set_color(colour);
    if (auto* effect = TitleLabel->GetComponent<TavixEngine::UI::Outline>(); Live(effect))
        effect->set_effectColor(outline);
    String* key = String::New(info != nullptr ? info->descriptionKey : "");
    DescriptionLabel->set_text(
        Tavix::Localisation::LanguageManager::get_Instance()->GetTextValue(key));
    DescriptionLabel->set_color(colour);
}

void PowerUpButton::HideHighlights()
{
    SetShown(SelectionMark, false);
    SetObjectShown(InfoPanel, false);
    SetObjectShown(PanelExtra, false);
}

void PowerUpButton::OnInputLocked()
{
    // Lasts until the next UpdateCount, which enables the button again if the key is held.
    SetButtonEnabled(false);
}

void PowerUpButton::OnPlayBegan()
{
    // Start and resume are both dropped at the first of them, so this refresh happens once per
    // enabling; OnEnable subscribes to them again.
    Game::Board::SwapController::remove_PlayStarted(
        System::Action::Bind<&PowerUpButton::OnPlayBegan>(this));
    Game::Board::SwapController::remove_PlayResumed(
        System::Action::Bind<&PowerUpButton::OnPlayBegan>(this));
    Refresh();
}

void PowerUpButton::OnScreenHidden(Game::Services::ScreenBase* screen)
{
    if (!Live(screen) || (int32_t(screen->ScreenIndex) != 1 && int32_t(screen->ScreenIndex) != 2))
        return;
    // Set before the refresh and without looking at the level's state, so closing either of these
    // two screens makes the button ready even if play isn't on yet.
    Ready = true;
    Refresh();
}

void PowerUpButton::OnPowerUpStarted(PowerUp* powerUp)
{
    // Any item's start blocks this button, not just its own, so a second power-up can't be chosen
    // during a run.
    Busy = true;
    HideHighlights();
    if (!IsOwn(powerUp))
        return;
    // The charge is now spent. Clearing it also stops a later cancellation from taking a use off
    // the count.
    Charged = false;
    UpdateCount();
}

void PowerUpButton::OnPowerUpCancelled(PowerUp* powerUp)
{
    HideHighlights();
    // Charged still being true means the use added by OnClick was never spent, so it is removed
    // again: 0 became 1 on the tap and returns to 0 here. The charge itself remains for another
    // tap.
    if (Charged && IsOwn(powerUp))
        if (PowerUpCounts* counts = CountsWithKey())
        {
            counts->set_Item(Id, counts->get_Item(Id) - 1);
            UpdateCount();
        }
    Busy = false;
}

void PowerUpButton::OnPowerUpFinished(PowerUp* powerUp)
{
    HideHighlights();
    LevelController* level = LevelController::get_Instance();
    // Reads the meter afresh, so the bar and charged mark show what is left after the use.
    if (Live(level) && Live(level->ChargeElementInstance))
        SetCharge(level->ChargeElementInstance, level->ChargeElementInstance->GetChargeRatio());
    if (IsOwn(powerUp))
        Game::Services::ServiceRegistry::StoreReports::ReportBoosterUse(Id);
    // Busy stays true until the delayed call to OnPowerUpSettled, so taps are refused while the
    // power-up is still going away. Without a live power-up the delay is 0.
    Invoke(String::New(kPowerUpSettledMethod), Live(powerUp) ? powerUp->DeactivateDelay : 0.0f);
}

void PowerUpButton::OnPowerUpSettled()
{
    Busy = false;
    Refresh();
}

void PowerUpButton::OnChargeChanged(ChargeElement* meter, float fraction)
{
    SetCharge(meter, fraction);
}

void PowerUpButton::RestoreCount()
{
    Game::Services::ProgressManager* progress = Game::Services::ProgressManager::get_Instance();
    Game::Data::OwnedItemRecord* owned = Live(progress) ? progress->FindItem(Id) : nullptr;
    // The saved count replaces the dictionary's value and isn't added to it, so repeated calls
    // give the same result. A missing record or key changes nothing, and the label waits for the
    // caller's UpdateCount.
    if (owned != nullptr)
        if (PowerUpCounts* counts = CountsWithKey())
            counts->set_Item(Id, owned->Count);
}

void PowerUpButton::OnPurchaseFinished(String* productId, bool, Game::Data::PaymentKind)
{
    Game::Services::StoreManager* store = Game::Services::StoreManager::get_Instance();
    Game::Data::StoreProductRecord* product =
        store != nullptr ? store->GetProduct(productId) : nullptr;
    if (product == nullptr)
        return;
    // The counts are read again from the saved items, whatever the outcome.
    if (Id != nullptr && SameText(productId, Id) && int32_t(product->Kind) == kPurchasedItemKind)
    {
        RestoreCount();
        UpdateCount();
        return;
    }
    if (product->Kind != Game::Data::ProductKind::Kind5 || product->Texts == nullptr)
        return;
    // The loop runs on after a match. A repeated id does no harm, since RestoreCount sets the
    // count instead of raising it.
    for (int32_t i = 0; i < product->Texts->get_Count(); ++i)
        if (SameText(product->Texts->get_Item(i), Id))
        {
            RestoreCount();
            UpdateCount();
        }
}

bool PowerUpButton::PointsHere(Game::Services::TutorialPopup* hint)
{
    String* target = Live(hint) && hint->Entry != nullptr ? hint->Entry->TargetId : nullptr;
    // A popup with no entry, or with a null or empty target, points at no button, whatever this
    // button's Id is.
    return target != nullptr && target->get_Length() > 0 && SameText(target, Id);
}

void PowerUpButton::OnHintShown(Game::Services::TutorialPopup* hint)
{
    if (PointsHere(hint))
        SetObjectShown(TutorialMark, true);
}

void PowerUpButton::OnHintHidden(Game::Services::TutorialPopup* hint, bool)
{
    // Checks the target again, so closing a popup that points at another item leaves this button's
    // mark alone.
    if (PointsHere(hint))
        SetObjectShown(TutorialMark, false);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::PowerUpButton, "Game.Screens", "Game.Screens",
                                 "PowerUpButton", GAME_SCREENS_POWER_UP_BUTTON_MEMBERS);
