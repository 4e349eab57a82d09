/*
 * Drives two store popups that close in two steps: the screen hides, and the callback left in
 * nextExitCallback then does the closing work. Purchases go out through StoreManager, whose static
 * events lead back into the handlers registered between OnEnable and OnDisable. The screens hand
 * work to one another through shared state: the static SelectedProduct, the pending-purchase
 * preference and LevelOfferPopup's return flag. OnCoins leads from the product to the coin store
 * through ReturnToStore instead of OnClosed.
 */
#include "Game/Screens/Popups/StorePopups.h"

#include <string>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Scene/MenuWidgets.h"
#include "Game/Screens/InLevel/LevelOfferPopup.h"
#include "Game/Services/ProgressManager.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
const char* const kStoreErrorLogPrefix = "Store error: ";
const char* const kStoreNoticeLogPrefix = "Store notice: ";
const char* const kProductAmountFormat = "x%d";
const char* const kProductPreviewFolder = "Store/Previews/";
const char* const CoinStorePopup::PendingPurchaseKey = Game::Services::kPendingPurchaseKey;

// Static, so it outlives a single popup instance. It has to be set before the popup is enabled,
// since OnEnable shows it at once, and the methods that read it test for null first.
Game::Data::StoreProductRecord* ProductDetailPopup::SelectedProduct = nullptr;
Game::Data::AnimatedBehaviourCallback* ProductDetailPopup::ReturnToStoreCallback = nullptr;

using Game::Board::Deref;
using Game::Board::GameLog;
using Game::Data::AnimatedBehaviour;
using Game::Data::AnimatedBehaviourCallback;
using Game::Data::PaymentKind;
using Game::Data::PurchaseEndedHandler;
using Game::Data::PurchaseFinishedHandler;
using Game::Data::StoreProductRecord;
using Game::Services::ProgressManager;
using Game::Services::ScreenKind;
using Game::Services::StoreManager;
using System::String;
using TavixEngine::Object;
using TavixEngine::PlayerPrefs;

// Falls back to the key in three cases: no language manager, a null text or an empty one. A
// missing translation therefore appears as its key, not as a blank label.
String* LocalizedOrKey(String* key)
{
    auto* languages = Tavix::Localisation::LanguageManager::get_Instance();
    String* text = languages != nullptr ? languages->GetTextValue(key) : nullptr;
    return text != nullptr && text->get_Length() > 0 ? text : key;
}

// The label is tested before the progress manager is touched, so a popup without a coin label does
// not need one.
void WriteCoins(TavixEngine::UI::Text* label)
{
    if (!Object::op_Implicit(label))
        return;
    const int32_t coins = Deref(ProgressManager::get_Instance())->GetCoins();
    label->set_text(String::New(std::to_string(coins).c_str()));
}

// Each add here has its matching remove in OnDisable. The events belong to StoreManager, not to
// the popup, so a handler left out there would still be called while the popup is disabled.
void CoinStorePopup::OnEnable()
{
    ScreenBase::OnEnable();
    StoreManager::add_PurchaseFinished(
        PurchaseFinishedHandler::Bind<&CoinStorePopup::OnPurchaseFinished>(this));
    StoreManager::add_PurchaseFailed(
        PurchaseEndedHandler::Bind<&CoinStorePopup::OnPurchaseErrorText>(this));
    StoreManager::add_PurchaseCancelled(
        PurchaseEndedHandler::Bind<&CoinStorePopup::OnPurchaseNoticeText>(this));
    Show();
}

void CoinStorePopup::OnDisable()
{
    ScreenBase::OnDisable();
    StoreManager::remove_PurchaseFinished(
        PurchaseFinishedHandler::Bind<&CoinStorePopup::OnPurchaseFinished>(this));
    StoreManager::remove_PurchaseFailed(
        PurchaseEndedHandler::Bind<&CoinStorePopup::OnPurchaseErrorText>(this));
    StoreManager::remove_PurchaseCancelled(
        PurchaseEndedHandler::Bind<&CoinStorePopup::OnPurchaseNoticeText>(this));
}

void CoinStorePopup::Show()
{
    WriteCoins(CoinText);
    if (Object::op_Implicit(ProductList))
        ProductList->Refresh();
    ScreenBase::Show();
}

void CoinStorePopup::Hide()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&CoinStorePopup::OnClosed>(this);
}

// The arguments are ignored: whichever product finished, and whatever the flag says, the store
// hides and OnClosed deals with the waiting product.
void CoinStorePopup::OnPurchaseFinished(String*, bool, PaymentKind)
{
    Hide();
}

// A failed or cancelled purchase is just logged; the popup stays open.
void CoinStorePopup::OnPurchaseErrorText(String* text)
{
    GameLog::Log(String::Concat(String::New(kStoreErrorLogPrefix), text));
}

void CoinStorePopup::OnPurchaseNoticeText(String* text)
{
    GameLog::Log(String::Concat(String::New(kStoreNoticeLogPrefix), text));
}

// Gives the waiting product one chance: the key is deleted whether the purchase was started, the
// coins fell short or nothing was waiting. The next closing finds a product only if the key has
// been written again.
void CoinStorePopup::OnClosed(AnimatedBehaviour*)
{
    ScreenBase::Close(false, nullptr);
    String* key = String::New(PendingPurchaseKey);
    String* pending = PlayerPrefs::GetString(key, nullptr);
    StoreManager* store = Deref(StoreManager::get_Instance());
    if (pending != nullptr && StoreManager::IsAffordable(store->GetProduct(pending)))
        store->Purchase(pending, true, false);
    // Deleted after the purchase call, so a value written to the key during that call goes too.
    PlayerPrefs::DeleteKey(key);
    if (LevelOfferPopup::ReturnFromStore)
    {
        // Cleared before the offer is shown, so one request leads to one return.
        LevelOfferPopup::ReturnFromStore = false;
        ScreenBase::ShowScreenForOrientation(ScreenKind(kLevelOfferPortraitScreen),
                                             ScreenKind(kLevelOfferPortraitScreen + 1), true, false,
                                             Game::Board::ScreenOrientationMode(0));
    }
}

void ProductDetailPopup::OnEnable()
{
    ScreenBase::OnEnable();
    Show();
    StoreManager::add_PurchaseFinished(
        PurchaseFinishedHandler::Bind<&ProductDetailPopup::HandlePurchaseFinished>(this));
}

void ProductDetailPopup::OnDisable()
{
    ScreenBase::OnDisable();
    StoreManager::remove_PurchaseFinished(
        PurchaseFinishedHandler::Bind<&ProductDetailPopup::HandlePurchaseFinished>(this));
}

void ProductDetailPopup::Show()
{
    ScreenBase::Show();
    RefreshTitle();
    RefreshPreview();
    RefreshTexts();
    RefreshCoins();
}

void ProductDetailPopup::Hide()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&ProductDetailPopup::OnClosed>(this);
}

// Calls the virtual Close, not the base's, so that SelectedProduct is cleared as well.
void ProductDetailPopup::OnClosed(AnimatedBehaviour*)
{
    Close(false, nullptr);
}

void ProductDetailPopup::Close(bool clearHistory, AnimatedBehaviourCallback* callback)
{
    ScreenBase::Close(clearHistory, callback);
    SelectedProduct = nullptr;
}

void ProductDetailPopup::RefreshTitle()
{
    if (Object::op_Implicit(TitleText) && SelectedProduct != nullptr)
        TitleText->set_text(LocalizedOrKey(SelectedProduct->ProductName));
}

// Without a product or a preview name it returns before removing anything, so an earlier preview
// stays. Past those tests the old children go first, so a prefab that fails to load leaves the
// parent empty and a warning in the log.
void ProductDetailPopup::RefreshPreview()
{
    if (!Object::op_Implicit(PreviewParent) || SelectedProduct == nullptr)
        return;
    String* name = SelectedProduct->DisplayText;
    if (name == nullptr || name->get_Length() == 0)
        return;
    // Counting down keeps the remaining indexes valid whether a destroyed child leaves at once or
    // at the frame's end.
    for (int32_t i = PreviewParent->get_childCount() - 1; i >= 0; --i)
        Object::Destroy(PreviewParent->GetChild(i)->get_gameObject());
    Object* loaded =
        TavixEngine::Resources::Load(String::Concat(String::New(kProductPreviewFolder), name));
    auto* prefab = As<TavixEngine::GameObject>(loaded);
    if (prefab == nullptr)
        return GameLog::LogWarning(String::Concat(String::New("No product preview "), name));
    TavixEngine::GameObject* copy = Object::Instantiate(prefab);
    TavixEngine::Transform* transform = copy->get_transform();
    transform->SetParent(PreviewParent, false);
    transform->set_localScale(TavixEngine::Vector3{1.0f, 1.0f, 1.0f});
    if (auto* rect = As<TavixEngine::RectTransform>(transform))
    {
        // Zero offsets put the corners on the anchors, so a preview anchored from (0,0) to (1,1)
        // fills its parent.
        rect->set_offsetMin(TavixEngine::Vector2{0.0f, 0.0f});
        rect->set_offsetMax(TavixEngine::Vector2{0.0f, 0.0f});
    }
}

// A Kind5 product with three entries in Texts shows 3 whatever its Quantity says, and 0 without a
// list. The product must not be null; RefreshTexts checks that.
int32_t ProductDetailPopup::ShownAmount(StoreProductRecord* product)
{
    if (product->Kind == Game::Data::ProductKind::Kind5)
        return product->Texts != nullptr ? product->Texts->get_Count() : 0;
    return product->Quantity;
}

void ProductDetailPopup::RefreshTexts()
{
    StoreProductRecord* product = SelectedProduct;
    if (product == nullptr)
        return;
    if (Object::op_Implicit(AmountText))
    {
        // The longest result, x-2147483648 with its terminator, takes 13 characters.
        char text[32];
        std::snprintf(text, sizeof text, kProductAmountFormat, ShownAmount(product));
        AmountText->set_text(String::New(text));
    }
    if (Object::op_Implicit(NameText))
        NameText->set_text(LocalizedOrKey(product->ProductName));
    if (Object::op_Implicit(DescriptionText))
        DescriptionText->set_text(LocalizedOrKey(product->SecondText));
    if (Object::op_Implicit(PriceText))
        PriceText->set_text(product->PriceText);
}

void ProductDetailPopup::RefreshCoins()
{
    WriteCoins(CoinText);
}

// A finish for another product leaves this popup open; the success flag is not consulted.
void ProductDetailPopup::OnPurchaseFinished(String* productId, bool, PaymentKind)
{
    if (SelectedProduct != nullptr && SelectedProduct->ProductId != nullptr &&
        SelectedProduct->ProductId->Equals(productId))
        Hide();
}

// With BuyOpensScreen set, no purchase starts here. Otherwise the popup stays open until
// OnPurchaseFinished hears this product's id.
void ProductDetailPopup::OnBuy()
{
    if (SelectedProduct == nullptr)
        return;
    if (BuyOpensScreen)
        return ShowScreen(ScreenKind(kBuyElsewhereScreen), false);
    Deref(StoreManager::get_Instance())->Purchase(SelectedProduct->ProductId, false, false);
}

// Goes past this class's Hide, which would install OnClosed, and leaves ReturnToStore as the exit
// callback, so the coin store opens once this popup has gone.
void ProductDetailPopup::OnCoins()
{
    ScreenBase::Hide();
    if (ReturnToStoreCallback == nullptr)
        ReturnToStoreCallback =
            AnimatedBehaviourCallback::Bind<&ProductDetailPopup::ReturnToStore>();
    nextExitCallback = ReturnToStoreCallback;
}

void ProductDetailPopup::ReturnToStore(AnimatedBehaviour*)
{
    // A script exception from the unlock must not escape: this popup is already hidden, and the
    // coin store still has to open.
    try
    {
        Deref(Game::Board::GestureRouter::get_Instance())->Unlock();
    }
    catch (const ScriptingThrownException& thrown)
    {
        GameLog::LogException(thrown.GetException());
    }
    ShowForOrientation(ScreenKind(kCoinStorePortraitScreen),
                       ScreenKind(kCoinStorePortraitScreen + 1), true);
}
}  // namespace Game::Screens

// The same member list declares the members in the header, so a field or method added there
// reaches both places.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::CoinStorePopup, "Game.Screens", "Game.Screens",
                                 "CoinStorePopup", COIN_STORE_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ProductDetailPopup, "Game.Screens", "Game.Screens",
                                 "ProductDetailPopup", PRODUCT_DETAIL_POPUP_MEMBERS);
