/*
 * Sells the offer bundle: Start looks it up, the carousel picks the avatar, and OnBuy starts the
 * purchase. From then on the store's three events lead back here, and whichever comes first
 * removes all three handlers. OnDisable removes them too, so a screen that is switched off hears
 * no more of its purchase. Bundle is the shared state: Start must have found one before OnBuy does
 * anything.
 */
#include "Game/Screens/Popups/OfferScreen.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Screens/Widgets/PageCarousel.h"
#include "Game/Screens/Widgets/StatusWidgets.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace Game::Screens
{
const char* const kOfferPurchasedKey = "OfferPurchased";

using Game::Board::Deref;
using Game::Data::PaymentKind;
using Game::Data::PurchaseEndedHandler;
using Game::Data::PurchaseFinishedHandler;
using Game::Services::ProgressManager;
using Game::Services::StoreManager;
using System::String;
using TavixEngine::Object;
using TavixEngine::PlayerPrefs;

void OfferScreen::OnEnable()
{
    ScreenBase::OnEnable();
    Show();
}

void OfferScreen::OnDisable()
{
    ScreenBase::OnDisable();
    RemoveStoreHandlers();
}

// Reloads on each showing, not just the first, since OnEnable comes through here every time.
void OfferScreen::Show()
{
    ScreenBase::Show();
    if (Object::op_Implicit(Carousel))
        Carousel->Reload();
}

void OfferScreen::Start()
{
    // Looked up once and kept. A null Bundle also makes OnBuy return at once.
    Bundle = Deref(StoreManager::get_Instance())->FindOfferBundle();
    if (Bundle == nullptr)
    {
        if (Object::op_Implicit(OfferObject))
            OfferObject->SetActive(false);
        return;
    }
    // A player at MinimumLevel itself sees the offer: with 10, level 9 hides it and level 10 does
    // not. Only the object is hidden; Bundle stays set and the price is still filled in.
    if (Deref(ProgressManager::get_Instance())->GetLastLevelNumber() < MinimumLevel &&
        Object::op_Implicit(OfferObject))
        OfferObject->SetActive(false);
    // FourthText wins when it is neither null nor empty; otherwise the label takes PriceText.
    String* display = Bundle->FourthText;
    const bool hasDisplay = display != nullptr && display->get_Length() > 0;
    if (Object::op_Implicit(PriceLabel))
        PriceLabel->SetText(hasDisplay ? display : Bundle->PriceText);
}

void OfferScreen::OnNextPicture()
{
    if (Object::op_Implicit(Carousel))
        Carousel->Next();
}

void OfferScreen::OnPreviousPicture()
{
    if (Object::op_Implicit(Carousel))
        Carousel->Previous();
}

void OfferScreen::OnBuy()
{
    if (Bundle == nullptr)
        return;
    // Added before Purchase is called, so a result that arrives during the call is heard as well.
    StoreManager::add_PurchaseFinished(
        PurchaseFinishedHandler::Bind<&OfferScreen::OnOfferPurchaseFinished>(this));
    StoreManager::add_PurchaseCancelled(
        PurchaseEndedHandler::Bind<&OfferScreen::OnOfferPurchaseEnded>(this));
    StoreManager::add_PurchaseFailed(
        PurchaseEndedHandler::Bind<&OfferScreen::OnOfferPurchaseEnded>(this));
    // Stored before the purchase starts, because the purchase report reads this preference.
    PlayerPrefs::SetInt(String::New(kOfferChoiceKey), Deref(Carousel)->get_CurrentIndex());
    Deref(StoreManager::get_Instance())->Purchase(Bundle->ProductId, false, false);
}

// Serves both the cancelled and the failed event; the text that comes with them is not used.
void OfferScreen::OnOfferPurchaseEnded(String*)
{
    RemoveStoreHandlers();
}

void OfferScreen::OnOfferPurchaseFinished(String* productId, bool, PaymentKind)
{
    // Any finished purchase ends the listening, even one for another product, which the next test
    // then leaves unrewarded.
    RemoveStoreHandlers();
    if (productId == nullptr || !productId->Equals(String::New(kOfferProductId)))
        return;
    SetOfferPurchased(1);
    ProgressManager* progress = Deref(ProgressManager::get_Instance());
    // Reads the carousel as it stands now, not the preference written by OnBuy. The record must be
    // changed before Save, or the choice would miss this save.
    Deref(progress->GetSaveRecord())->ChoiceIndex = Deref(Carousel)->get_CurrentIndex();
    progress->Save(true);
    Hide();
}

void OfferScreen::SetOfferPurchased(int32_t value)
{
    PlayerPrefs::SetInt(String::New(kOfferPurchasedKey), value);
}

// Binds the same method and object pairs as OnBuy; a handler added there needs its counterpart
// here. OnDisable calls this even when no purchase was started.
void OfferScreen::RemoveStoreHandlers()
{
    StoreManager::remove_PurchaseFinished(
        PurchaseFinishedHandler::Bind<&OfferScreen::OnOfferPurchaseFinished>(this));
    StoreManager::remove_PurchaseCancelled(
        PurchaseEndedHandler::Bind<&OfferScreen::OnOfferPurchaseEnded>(this));
    StoreManager::remove_PurchaseFailed(
        PurchaseEndedHandler::Bind<&OfferScreen::OnOfferPurchaseEnded>(this));
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::OfferScreen, "Game.Screens", "Game.Screens",
                                 "OfferScreen", OFFER_SCREEN_MEMBERS);
