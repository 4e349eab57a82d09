#include "Game/Services/StoreManager.h"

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
}  // namespace Game::Puzzle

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
    b.Method("GetProductsOfKind", &S::GetProductsOfKind);
}
