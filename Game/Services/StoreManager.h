#pragma once
// StoreManager: the game's store, one live instance kept across scene loads.
// So far its run-time catalogue (copies of the product records it is given,
// by product id) and the queries the save record needs.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Platform/ClassLibrary/GenericDictionary.h"

namespace Game::Puzzle
{
using ProductList = System::Collections::Generic::List<StoreProductRecord*>;
using ProductMap = System::Collections::Generic::Dictionary<System::String*, StoreProductRecord*>;

// The manager's label, set when it is made.
extern const char* const kStoreManagerLabelText;

class StoreManager : public SingletonBehaviour<StoreManager>
{
    TAVIX_MANAGED_CLASS(StoreManager, SingletonBehaviour<StoreManager>)

    void ctor();
    void Awake() { Initialise(); }
    virtual void Initialise();

    // Stores a clone of the record (in place of the one of its id); null for a
    // null record, a missing catalogue or a record without an id.
    StoreProductRecord* AddProduct(StoreProductRecord* record);
    // The stored record of the id, or null.
    StoreProductRecord* GetProduct(System::String* id);
    // A new list of the stored records of the kind, in catalogue order; null
    // when the catalogue is missing or empty.
    ProductList* GetProductsOfKind(ProductKind kind);

    System::String* Label;
    bool CatalogueSwitch;
    ProductMap* Products;
};
}  // namespace Game::Puzzle
