/*
 * Drives the last-chance offer shown when a level is about to fail. Enabling the popup pauses the
 * board, subscribes to grants and fills the labels and item views, either in one go through Show
 * or one part at a time through RunShowStep. RefreshOffer stores the current offer in ShownOffer,
 * and OnOfferGranted later compares against it, so a grant for another product leaves the popup
 * open. Declining and visiting the store both hide first and finish in a callback held in
 * nextExitCallback. A matching grant resumes play and leaves the hiding to DeferredHide.
 */
#include "Game/Screens/InLevel/LevelOfferPopup.h"

#include <string>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Data/Scene/ListRows.h"
#include "Game/Screens/Popups/StorePopups.h"
#include "Game/Screens/Widgets/WidgetHelpers.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/StoreManager.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
const char* const kOfferMoveLimitKey = "OFFER_MOVES";
const char* const kOfferTimeLimitKey = "OFFER_TIME";
const char* const kOfferFixedLabel = "Last chance!";
const char* const kOfferAmountSuffix = " more";
bool LevelOfferPopup::ReturnFromStore = false;

using Game::Board::Deref;
using Game::Board::Live;
using Game::Board::ScreenOrientationMode;
using Game::Board::SwapController;
using Game::Data::AnimatedBehaviour;
using Game::Data::AnimatedBehaviourCallback;
using Game::Data::LevelOfferManager;
using Game::Data::ProductOffer;
using Game::Data::StoreProductRecord;
using Game::Services::ScreenKind;
using Game::Services::StoreManager;
using System::String;

namespace
{
// First of two neighbouring screen numbers: DeclineAfterHide passes 5 and 5 + 1 = 6 as the
// orientation pair.
constexpr int32_t kFailedScreen = 5;

// The label's present text serves as the format string and is then overwritten. A label reading
// "x{0}" with value 5 becomes "x5", which leaves no placeholder for a later call.
void FormatWith(TavixEngine::UI::Text* label, int32_t value)
{
    if (!Live(label))
        return;
    auto* args = System::ArrayOf<System::Object*>::New(1);
    (*args)[0] = DecimalText(value);
    label->set_text(TavixEngine::ApiString::Format(label->get_text(), args));
}

// Whether the level's rules let a failed level go on; false without rules.
bool LevelMayContinue()
{
    SwapController* controller = SwapController::get_Instance();
    Game::Board::MatchRules* rules = Live(controller) ? controller->get_Rules() : nullptr;
    return Live(rules) && rules->CheckState();
}
}  // namespace

void LevelOfferPopup::ctor()
{
    ScreenBase::ctor();
    MoveLimitKey = String::New(kOfferMoveLimitKey);
    TimeLimitKey = String::New(kOfferTimeLimitKey);
}

void LevelOfferPopup::OnEnable()
{
    ScreenBase::OnEnable();
    // OnDisable does not undo these two calls; on the grant path ResumePlay is what sets the board
    // going again.
    if (SwapController* controller = SwapController::get_Instance(); Live(controller))
    {
        controller->SetPaused(true);
        controller->SetBoardEnabled(false);
    }
    // Subscribed here and removed in OnDisable, so a disabled popup does not react to grants. Both
    // calls must bind the same method and object for the removal to match.
    LevelOfferManager::add_OfferGranted(
        Game::Data::OfferHandler::Bind<&LevelOfferPopup::OnOfferGranted>(this));
    Show();
}

void LevelOfferPopup::OnDisable()
{
    ScreenBase::OnDisable();
    LevelOfferManager::remove_OfferGranted(
        Game::Data::OfferHandler::Bind<&LevelOfferPopup::OnOfferGranted>(this));
}

void LevelOfferPopup::Show()
{
    ScreenBase::Show();
    WriteLimitText();
    RefreshOffer();
    WriteCoins();
}

// Steps count from 1 and must agree with ShowStepCount, which returns 5. Step 2 does nothing but
// keeps its number, so the later steps stay in place.
void LevelOfferPopup::RunShowStep(int32_t step)
{
    switch (step)
    {
        case 1:
            ScreenBase::Show();
            break;
        case 2:
            // The current level is taken with the limit text.
            break;
        case 3:
            WriteLimitText();
            break;
        case 4:
            RefreshOffer();
            break;
        case 5:
            WriteCoins();
            break;
        default:
            break;
    }
}

void LevelOfferPopup::WriteLimitText()
{
    Game::Data::LevelDefinition* level =
        Deref(Game::Data::LevelCatalog::get_Instance())->GetCurrentLevel();
    Game::Board::LevelLimit* limit = level != nullptr ? level->GetLimit() : nullptr;
    // Without a level, a live limit or a label, the previous text stays as it is.
    if (!Live(limit) || !Live(LimitText))
        return;
    // The cast gives null for a limit of another type, so whatever is not a TimeLimit gets the
    // move text.
    String* key = Live(As<Game::Board::TimeLimit>(limit)) ? TimeLimitKey : MoveLimitKey;
    LimitText->set_text(LocalizedOrKey(key));
}

void LevelOfferPopup::ClearItems()
{
    if (!Live(ItemContainer))
        return;
    // The rising index relies on destroyed children staying attached until later in the frame; if
    // they left at once, every second child would be skipped.
    for (int32_t i = 0; i < ItemContainer->get_childCount(); ++i)
        TavixEngine::Object::Destroy(ItemContainer->GetChild(i)->get_gameObject());
}

void LevelOfferPopup::RefreshOffer()
{
    ClearItems();
    LevelOfferManager* offers = Deref(LevelOfferManager::get_Instance());
    // Offer 0 is replaced by offer 1 when the level may not continue. This has to happen before
    // GetCurrentOffer, which would otherwise still return the offer at index 0.
    if (!LevelMayContinue() && offers->get_OfferIndex() == 0)
        offers->set_OfferIndex(1);
    ShownOffer = offers->GetCurrentOffer();
    StoreManager* store = Deref(StoreManager::get_Instance());
    StoreProductRecord* product =
        ShownOffer != nullptr ? store->GetProduct(ShownOffer->offerProductId) : nullptr;
    // The old item views are already gone by now, while price and markers keep their earlier
    // state. Texts holds the product ids of the bundle's items, so an empty list means there is
    // nothing to show.
    if (product == nullptr || product->Texts == nullptr || product->Texts->get_Count() == 0)
        return;
    // The price text must be a whole number: "900" parses, "9.90" is logged and ends the refresh
    // before markers or items are touched.
    if (!System::Int32TryParse(product->PriceText, Price))
    {
        Game::Board::GameLog::LogError(
            String::Concat(String::New("Offer price is no whole number: "), product->PriceText));
        return;
    }
    // Price 0 means free: the free marker shows while the priced marker and the price label are
    // hidden. With 900 it is the reverse.
    if (Live(FreeMarker))
        FreeMarker->SetActive(Price == 0);
    if (Live(PricedMarker))
        PricedMarker->SetActive(Price != 0);
    if (Live(PriceText))
    {
        PriceText->get_gameObject()->SetActive(Price != 0);
        PriceText->set_text(DecimalText(Price));
    }
    for (int32_t i = 0; i < product->Texts->get_Count(); ++i)
    {
        // Ids the store does not know, and kinds without a live prefab, are skipped without
        // stopping the rest of the bundle.
        StoreProductRecord* item = store->GetProduct(product->Texts->get_Item(i));
        if (item == nullptr)
            continue;
        Game::Data::ProductItemView* prefab = nullptr;
        switch (item->Kind)
        {
            case Game::Data::ProductKind::Kind2:
                prefab = Kind2ItemPrefab;
                break;
            case Game::Data::ProductKind::Kind3:
                prefab = Kind3ItemPrefab;
                break;
            case Game::Data::ProductKind::Kind6:
                prefab = Kind6ItemPrefab;
                break;
            default:
                break;
        }
        if (!Live(prefab))
            continue;
        auto* view = TavixEngine::Object::Instantiate(prefab);
        view->get_transform()->SetParent(ItemContainer, true);
        // Set after SetParent, because reparenting with the world placement kept can rewrite the
        // local scale.
        view->get_transform()->set_localScale({1.0f, 1.0f, 1.0f});
        auto* entry = New<Game::Data::ProductEntry>();
        entry->Product = item;
        view->SetData(entry);
    }
}

// The call is fully qualified because this member hides the free function of the same name.
void LevelOfferPopup::WriteCoins()
{
    ::Game::Screens::WriteCoins(CoinText);
}

void LevelOfferPopup::OnBuy()
{
    // A level that may not go on ends as a decline would end it: hiding
    // alone would leave the board paused and play disabled for good.
    if (!LevelMayContinue())
        return OnDecline();
    // The popup stays open here; OnOfferGranted closes it once the purchase is granted.
    Deref(LevelOfferManager::get_Instance())->BuyCurrentOffer();
}

void LevelOfferPopup::OnDecline()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&LevelOfferPopup::DeclineAfterHide>(this);
}

// Runs after the exit started by OnDecline. The life is used here and not on the button press, so
// the store path, which has its own callback, costs none.
void LevelOfferPopup::DeclineAfterHide(AnimatedBehaviour*)
{
    Close(true, nullptr);
    ShowScreenForOrientation(ScreenKind(kFailedScreen), ScreenKind(kFailedScreen + 1), true, false,
                             ScreenOrientationMode(0));
    Deref(Game::Services::LivesManager::get_Instance())->UseLife();
}

void LevelOfferPopup::OnStore()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&LevelOfferPopup::StoreAfterHide>(this);
}

void LevelOfferPopup::StoreAfterHide(AnimatedBehaviour*)
{
    Close(true, nullptr);
    ClearItems();
    // Set before the store screen is requested, so the flag is already in place when that screen
    // opens.
    ReturnFromStore = true;
    ShowScreenForOrientation(ScreenKind(kCoinStorePortraitScreen),
                             ScreenKind(kCoinStorePortraitScreen + 1), false, false,
                             ScreenOrientationMode(0));
}

void LevelOfferPopup::OnOfferGranted(LevelOfferManager*, ProductOffer* offer)
{
    // Offers are matched by product id, not by object, so a different ProductOffer instance with
    // the same id still counts. A missing offer or id is ignored.
    if (offer == nullptr || ShownOffer == nullptr || offer->offerProductId == nullptr ||
        !offer->offerProductId->Equals(ShownOffer->offerProductId))
        return;
    // The popup is assigned before the coroutine starts, since Steps uses it without a check.
    // Locks are reset and play resumes at once, ahead of the hide at the end of the frame.
    auto* hide = New<DeferredHide>();
    hide->popup = this;
    StartCoroutine(hide);
    if (Game::Board::GestureRouter* router = Game::Board::GestureRouter::get_Instance();
        Live(router))
        router->ResetLocks();
    if (SwapController* controller = SwapController::get_Instance(); Live(controller))
        controller->ResumePlay();
}

void LevelOfferPopup::FormatTexts()
{
    FormatWith(PriceText, Price);
    FormatWith(FirstAmountText, Amount);
    FormatWith(SecondAmountText, Amount);
}

// Writes fixed English wording in place of the localized limit text, so a later WriteLimitText
// replaces it again. An Amount of 5 gives "5 more".
void LevelOfferPopup::WriteAmountLabels()
{
    if (Live(LimitText))
        LimitText->set_text(String::New(kOfferFixedLabel));
    if (Live(SecondAmountText))
        SecondAmountText->set_text(
            String::New((std::to_string(Amount) + kOfferAmountSuffix).c_str()));
}

// The first MoveNext stops at the yield and hands out the wait object; the next one hides the
// popup and ends the routine.
ManagedRoutine DeferredHide::Steps()
{
    co_yield New<TavixEngine::WaitForEndOfFrame>();
    popup->Hide();
}

// The routine only runs forward, so each hide needs a new DeferredHide, as OnOfferGranted creates.
void DeferredHide::Reset()
{
    System::ThrowNotSupportedException();
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelOfferPopup, "Game.Screens", "Game.Screens",
                                 "LevelOfferPopup", LEVEL_OFFER_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::DeferredHide, "Game.Screens", "Game.Screens",
                                 "DeferredHide", DEFERRED_HIDE_MEMBERS);
