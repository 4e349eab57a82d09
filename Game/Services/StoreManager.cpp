#include "Game/Services/StoreManager.h"

#include <algorithm>
#include <string>

#include "Platform/ClassLibrary/SystemNumber.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
const char* const kStoreManagerLabelText = "StoreManager";

void StoreManager::ctor()
{
    Label = System::String::New(kStoreManagerLabelText);
}

void StoreManager::Initialise()
{
    GameLog::Log("StoreManager: initialising the catalogue");
    Products = New<ProductMap>();
}

StoreProductRecord* StoreManager::AddProduct(StoreProductRecord* record)
{
    if (record == nullptr || Products == nullptr || record->ProductId == nullptr)
        return nullptr;
    StoreProductRecord* copy = record->Clone();
    Products->set_Item(record->ProductId, copy);
    return copy;
}

StoreProductRecord* StoreManager::GetProduct(System::String* id)
{
    StoreProductRecord* record = nullptr;
    if (id != nullptr && Products != nullptr)
        Products->TryGetValue(id, record);
    return record;
}

ProductList* StoreManager::GetProductsOfKind(ProductKind kind)
{
    if (Products == nullptr || Products->get_Count() == 0)
        return nullptr;
    auto* list = New<ProductList>();
    for (auto entry : *Products)
        if (entry.value != nullptr && entry.value->Kind == kind)
            list->Add(entry.value);
    return list;
}

bool StoreManager::TryParsePrice(System::String* price, float* value)
{
    *value = 0.0f;
    if (price == nullptr)
        return false;
    std::string text = price->ToUTF8();
    std::replace(text.begin(), text.end(), ',', '.');
    return System::SingleTryParse(System::String::New(text.c_str()), *value);
}

PurchaseFinishedHandler* StoreManager::PurchaseFinished = nullptr;
PurchaseEndedHandler* StoreManager::PurchaseFailed = nullptr;
PurchaseEndedHandler* StoreManager::PurchaseCancelled = nullptr;

void StoreManager::Purchase(System::String* productId, bool, bool)
{
    GameLog::Log(
        System::String::Concat(System::String::New("StoreManager: purchase of "), productId));
    if (GetProduct(productId) == nullptr || PurchaseInProgress)
        return;
    PurchaseInProgress = true;
    RequestedProductId = productId;
}

void StoreManager::FinishPurchase(System::String* productId, bool callerFlag, PaymentKind payment)
{
    GameLog::Log(
        System::String::Concat(System::String::New("StoreManager: purchase finished "), productId));
    PurchaseInProgress = false;
    RequestedProductId = nullptr;
    if (PurchaseFinished != nullptr)
        PurchaseFinished->Invoke(productId, callerFlag, payment);
}

void StoreManager::OnPurchaseFailed(System::String* error)
{
    PurchaseInProgress = false;
    RequestedProductId = nullptr;
    if (PurchaseFailed != nullptr)
        PurchaseFailed->Invoke(error);
}

void StoreManager::OnPurchaseCancelled(System::String* error)
{
    PurchaseInProgress = false;
    RequestedProductId = nullptr;
    if (PurchaseCancelled != nullptr)
        PurchaseCancelled->Invoke(error);
}

void StoreManager::add_PurchaseFinished(PurchaseFinishedHandler* handler)
{
    PurchaseFinished = PurchaseFinishedHandler::Combine(PurchaseFinished, handler);
}

void StoreManager::remove_PurchaseFinished(PurchaseFinishedHandler* handler)
{
    PurchaseFinished = PurchaseFinishedHandler::Remove(PurchaseFinished, handler);
}

void StoreManager::add_PurchaseFailed(PurchaseEndedHandler* handler)
{
    PurchaseFailed = PurchaseEndedHandler::Combine(PurchaseFailed, handler);
}

void StoreManager::remove_PurchaseFailed(PurchaseEndedHandler* handler)
{
    PurchaseFailed = PurchaseEndedHandler::Remove(PurchaseFailed, handler);
}

void StoreManager::add_PurchaseCancelled(PurchaseEndedHandler* handler)
{
    PurchaseCancelled = PurchaseEndedHandler::Combine(PurchaseCancelled, handler);
}

void StoreManager::remove_PurchaseCancelled(PurchaseEndedHandler* handler)
{
    PurchaseCancelled = PurchaseEndedHandler::Remove(PurchaseCancelled, handler);
}

TAVIX_MANAGED_ENUM_METADATA(PaymentKind, "Game.Data", "Game.Puzzle", "PaymentKind");
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::PurchaseFinishedHandler, "Game.Data", "Game.Puzzle",
                             "PurchaseFinishedHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::PurchaseFinishedHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::PurchaseEndedHandler, "Game.Data", "Game.Puzzle",
                             "PurchaseEndedHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::PurchaseEndedHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::StoreManager, "Game.Data", "Game.Puzzle", "StoreManager")
{
    using S = Game::Puzzle::StoreManager;
    b.Field("Label", &S::Label);
    b.Field("CatalogueSwitch", &S::CatalogueSwitch);
    b.Field("Products", &S::Products);
    b.Method(".ctor", &S::ctor);
    b.Method("Awake", &S::Awake);
    b.Method("Initialise", &S::Initialise);
    b.Method("AddProduct", &S::AddProduct);
    b.Method("GetProduct", &S::GetProduct);
    b.Field("PurchaseInProgress", &S::PurchaseInProgress);
    b.Field("RequestedProductId", &S::RequestedProductId);
    b.StaticField("PurchaseFinished", &S::PurchaseFinished, kScriptingFieldPrivate);
    b.StaticField("PurchaseFailed", &S::PurchaseFailed, kScriptingFieldPrivate);
    b.StaticField("PurchaseCancelled", &S::PurchaseCancelled, kScriptingFieldPrivate);
    b.Method("GetProductsOfKind", &S::GetProductsOfKind);
    b.Method("Purchase", &S::Purchase);
    b.Method("FinishPurchase", &S::FinishPurchase);
    b.Method("OnPurchaseFailed", &S::OnPurchaseFailed);
    b.Method("OnPurchaseCancelled", &S::OnPurchaseCancelled);
    b.Method("add_PurchaseFinished", &S::add_PurchaseFinished);
    b.Method("remove_PurchaseFinished", &S::remove_PurchaseFinished);
    b.Method("add_PurchaseFailed", &S::add_PurchaseFailed);
    b.Method("remove_PurchaseFailed", &S::remove_PurchaseFailed);
    b.Method("add_PurchaseCancelled", &S::add_PurchaseCancelled);
    b.Method("remove_PurchaseCancelled", &S::remove_PurchaseCancelled);
    b.Method("SetPurchaseInProgress", &S::SetPurchaseInProgress);
}
