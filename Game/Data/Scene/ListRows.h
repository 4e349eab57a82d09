#pragma once
// The rows of the game's scrolling lists and their entries. ListItemBase is
// the plain base of an entry (its position in the list); ItemViewBase, the
// behaviour on each row, takes one entry through SetData. ProductItemView
// shows a store product and buys it; MessageTextTable holds the two text keys
// of each kind of message a row shows. The user rows stand over the user
// records (Game/Online/Users/UserRows.h).

#include <cstdint>

#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class RectTransform;
namespace UI
{
class Image;
class Text;
}  // namespace UI
}  // namespace TavixEngine

namespace Game::Puzzle
{
class StoreProductRecord;

class ListItemBase : public System::Object
{
    TAVIX_MANAGED_CLASS(ListItemBase, System::Object)

    virtual bool IsEnabled() { return true; }

    int32_t Index;
};

class ItemViewBase : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ItemViewBase, TavixEngine::MonoBehaviour)

    // The row's rectangle transform, cached.
    virtual void OnEnable();
    // The entry and its index kept, the index shown in the first text among
    // the children (inactive ones included), the content hidden.
    virtual void SetData(ListItemBase* entry);

    TavixEngine::GameObject* contentRoot;
    int32_t Index;
    TavixEngine::RectTransform* rowTransform;
    ListItemBase* Item;
};

class ProductEntry : public ListItemBase
{
    TAVIX_MANAGED_CLASS(ProductEntry, ListItemBase)

    StoreProductRecord* Product;
};

class ProductItemView : public ItemViewBase
{
    TAVIX_MANAGED_CLASS(ProductItemView, ItemViewBase)

    // The product's detail (its price when the detail text is empty), its
    // quantity, its icon and its localised name, each on a live widget.
    void SetData(ListItemBase* entry) override;
    // The button: buys the row's product.
    void OnBuy();

    TavixEngine::UI::Text* DetailText;
    TavixEngine::UI::Text* TitleText;
    TavixEngine::UI::Text* QuantityText;
    TavixEngine::UI::Image* IconImage;
};

class MessageTextEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(MessageTextEntry, System::Object)

    int32_t kind;
    System::String* firstKey;
    System::String* secondKey;
};

class MessageTextTable : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MessageTextTable, TavixEngine::MonoBehaviour)

    // The first entry of the kind; null when none.
    MessageTextEntry* Find(int32_t kind);

    System::Collections::Generic::List<MessageTextEntry*>* entries;
};
}  // namespace Game::Puzzle
