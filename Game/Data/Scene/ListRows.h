#pragma once
// The rows of the game's scrolling lists and their entries. ListItemBase is
// the plain base of an entry (its position in the list); ItemViewBase, the
// behaviour on each row, takes one entry through SetData and hides its
// content while the row lies more than a viewport and a row away from the
// scroll view's offset (ListViews.h builds the rows). ProductItemView
// shows a store product and buys it; MessageTextTable holds the two text keys
// of each kind of message a row shows. The user rows stand over the user
// records (Game/Online/Users/UserRows.h).

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class RectTransform;
namespace UI
{
class Image;
class ScrollRect;
class Text;
}  // namespace UI
}  // namespace TavixEngine

namespace Game::Data
{
class StoreProductRecord;

// The log line of a price that is no number (the text follows).
extern const char* const kUnreadablePriceLogText;

#define LIST_ITEM_BASE_MEMBERS(X)                                                                  \
    X(Field, int32_t, Index, kScriptingFieldPublic)                                                \
    X(Method, IsEnabled)

class ListItemBase : public System::Object
{
    TAVIX_MANAGED_CLASS(ListItemBase, System::Object)

    virtual bool IsEnabled() { return true; }

    TAVIX_MANAGED_MEMBERS(LIST_ITEM_BASE_MEMBERS)
};

#define ITEM_VIEW_BASE_MEMBERS(X)                                                                  \
    X(Field, TavixEngine::GameObject*, contentRoot, kScriptingFieldPublic)                         \
    X(Field, int32_t, Index, kScriptingFieldPublic)                                                \
    X(Field, TavixEngine::UI::ScrollRect*, scrollRect, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::RectTransform*, rowTransform, kScriptingFieldPublic)                     \
    X(Field, TavixEngine::RectTransform*, viewport, kScriptingFieldPublic)                         \
    X(Field, float, viewportSize, kScriptingFieldPublic)                                           \
    X(Field, float, rowSize, kScriptingFieldPublic)                                                \
    X(Field, bool, measured, kScriptingFieldPublic)                                                \
    X(Field, float, lowerBound, kScriptingFieldPublic)                                             \
    X(Field, float, upperBound, kScriptingFieldPublic)                                             \
    X(Field, ListItemBase*, Item, kScriptingFieldPublic)                                           \
    X(Methods, Awake, Start, Update, Measure, UpperBound, LowerBound, ContentOffset, RowOffset,    \
      OnEnable, SetData)

class ItemViewBase : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ItemViewBase, TavixEngine::MonoBehaviour)

    // Unmeasured; the row's rectangle transform cached.
    void Awake();
    void Start() { Measure(); }
    // Measures until the row has a size; then shows the content exactly while
    // the content's offset lies strictly between the bounds.
    void Update();
    // The viewport's and the row's size along the scroll axis; the bounds
    // around the row's offset once the row has a size.
    void Measure();
    float UpperBound(float position) { return position + viewportSize + rowSize; }
    float LowerBound(float position) { return position - viewportSize - rowSize; }
    // The content's local y, or minus its x for a horizontal scroll view.
    float ContentOffset();
    // Minus the row's local y, or its x for a horizontal scroll view.
    float RowOffset();

    // The row's rectangle transform, cached.
    virtual void OnEnable();
    // The entry and its index kept (a null entry keeps the index), the index
    // shown in the first text among the children (inactive ones included),
    // the content hidden.
    virtual void SetData(ListItemBase* entry);

    TAVIX_MANAGED_MEMBERS(ITEM_VIEW_BASE_MEMBERS)

private:
    bool Horizontal();
};

#define PRODUCT_ENTRY_MEMBERS(X)                                                                   \
    X(Field, StoreProductRecord*, Product, kScriptingFieldPublic)                                  \
    X(Method, CompareTo)

class ProductEntry : public ListItemBase
{
    TAVIX_MANAGED_CLASS(ProductEntry, ListItemBase)

    // By price, the lower first, read as the store charges it (a price that
    // is no number counts as 0, logged); -1 against anything but a product entry.
    int32_t CompareTo(System::Object* other);

    TAVIX_MANAGED_MEMBERS(PRODUCT_ENTRY_MEMBERS)
};

#define PRODUCT_ITEM_VIEW_MEMBERS(X)                                                               \
    X(Field, TavixEngine::UI::Text*, DetailText, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::UI::Text*, TitleText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Text*, QuantityText, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::UI::Image*, IconImage, kScriptingFieldPublic)                            \
    X(Method, OnBuy)

class ProductItemView : public ItemViewBase
{
    TAVIX_MANAGED_CLASS(ProductItemView, ItemViewBase)

    // The product's detail (its price when the detail text is empty), its
    // quantity, its icon and its localised name, each on a live widget.
    void SetData(ListItemBase* entry) override;
    // The button: buys the row's product.
    void OnBuy();

    TAVIX_MANAGED_MEMBERS(PRODUCT_ITEM_VIEW_MEMBERS)
};

#define MESSAGE_TEXT_ENTRY_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, kind, kScriptingFieldPublic)                                                 \
    X(Field, System::String*, firstKey, kScriptingFieldPublic)                                     \
    X(Field, System::String*, secondKey, kScriptingFieldPublic)

class MessageTextEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(MessageTextEntry, System::Object)

    TAVIX_MANAGED_MEMBERS(MESSAGE_TEXT_ENTRY_MEMBERS)
};

#define MESSAGE_TEXT_TABLE_MEMBERS(X)                                                              \
    X(Field, System::Collections::Generic::List<MessageTextEntry*>*, entries,                      \
      kScriptingFieldPublic)                                                                       \
    X(Method, Find)

class MessageTextTable : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MessageTextTable, TavixEngine::MonoBehaviour)

    // The first entry of the kind; null when none.
    MessageTextEntry* Find(int32_t kind);

    TAVIX_MANAGED_MEMBERS(MESSAGE_TEXT_TABLE_MEMBERS)
};
}  // namespace Game::Data
