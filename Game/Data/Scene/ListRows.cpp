/*
 * Fills list rows from their entries, switches off the content of rows far from the visible part,
 * and handles price order, purchases and message lookups. A row is measured first, in Start or in
 * later updates until it has a size; from then on Update only compares the scroll offset with the
 * stored bounds. SetData hides the content and leaves it to Update to show it again. Reading
 * prices and buying both go through the shared table g_ServiceCalls.
 */
#include "Game/Data/Scene/ListRows.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Data/ServiceCalls.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/ScrollRect.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Data
{
using namespace Game::Board;
using System::String;

void ItemViewBase::Awake()
{
    measured = false;
    rowTransform = GetComponent<TavixEngine::RectTransform>();
}

bool ItemViewBase::Horizontal()
{
    return Live(scrollRect) && scrollRect->get_horizontal();
}

void ItemViewBase::Update()
{
    if (!measured)
    {
        Measure();
        return;
    }
    const float offset = ContentOffset();
    if (Live(contentRoot))
        contentRoot->SetActive(lowerBound < offset && offset < upperBound);
}

void ItemViewBase::Measure()
{
    const bool horizontal = Horizontal();
    const auto sizeOf = [horizontal](TavixEngine::RectTransform* rect)
    {
        if (!Live(rect))
            return 0.0f;
        const TavixEngine::Rect bounds = rect->get_rect();
        return horizontal ? bounds.get_width() : bounds.get_height();
    };
    viewportSize = sizeOf(viewport);
    rowSize = sizeOf(rowTransform);
    if (rowSize <= 0.0f)
        return;
    // In a vertical list with a viewport of 600, a row of 100 and a row y of -1000, position is
    // 1000 and the bounds are 300 and 1700: an offset of 301 shows the content, 300 hides it. The
    // bounds are stored, so a row that moves or changes size later needs another Measure.
    const float position = RowOffset();
    upperBound = UpperBound(position);
    lowerBound = LowerBound(position);
    measured = true;
}

// The sign flips make this and RowOffset grow in the same direction, so that the two can be
// compared: a content x of -400 gives 400, the offset of a row at x 400. Unlike Horizontal, this
// needs a scroll rect with content.
float ItemViewBase::ContentOffset()
{
    const TavixEngine::Vector3 position =
        Deref(Deref(scrollRect)->get_content())->get_localPosition();
    return Horizontal() ? -position.x : position.y;
}

float ItemViewBase::RowOffset()
{
    const TavixEngine::Vector3 position = Deref(rowTransform)->get_localPosition();
    return Horizontal() ? position.x : -position.y;
}

void ItemViewBase::OnEnable()
{
    rowTransform = GetComponent<TavixEngine::RectTransform>();
}

void ItemViewBase::SetData(ListItemBase* entry)
{
    Item = entry;
    if (entry != nullptr)
        Index = entry->Index;
    // Inactive texts must be included, as the content may already be switched off by an earlier
    // call or by Update.
    auto* texts = get_gameObject()->GetComponentsInChildren<TavixEngine::UI::Text>(true);
    if (texts != nullptr && texts->get_Length() > 0)
        (*texts)[0]->set_text(String::New(std::to_string(Index).c_str()));
    if (Live(contentRoot))
        contentRoot->SetActive(false);
}

const char* const kUnreadablePriceLogText = "ProductEntry: a price that is no number, read as 0: ";

namespace
{
float PriceOf(ProductEntry* entry)
{
    String* text = entry->Product != nullptr ? entry->Product->PriceText : nullptr;
    float price = 0.0f;
    if (!g_ServiceCalls.Filled().tryParsePrice(text, &price))
        GameLog::Log(String::Concat(String::New(kUnreadablePriceLogText), text));
    return price;
}
}  // namespace

int32_t ProductEntry::CompareTo(System::Object* other)
{
    auto* entry = As<ProductEntry>(other);
    if (entry == nullptr)
        return -1;
    // Compared as numbers, since as text 10.00 would sort before 9.00. The result comes from
    // comparisons and not from a difference, which cut to an integer would make 1.99 and 1.49
    // equal.
    const float mine = PriceOf(this);
    const float theirs = PriceOf(entry);
    return mine < theirs ? -1 : (theirs < mine ? 1 : 0);
}

void ProductItemView::SetData(ListItemBase* entry)
{
    // The base goes first: it writes the index into the first text it finds, and if that is one of
    // the widgets below, the product's text must replace it.
    ItemViewBase::SetData(entry);
    auto* productEntry = As<ProductEntry>(entry);
    StoreProductRecord* product = productEntry != nullptr ? productEntry->Product : nullptr;
    if (product == nullptr)
        return;
    if (Live(DetailText))
    {
        String* detail = product->FourthText;
        DetailText->set_text(detail == nullptr || detail->get_Length() == 0 ? product->PriceText
                                                                            : detail);
    }
    if (Live(QuantityText))
        QuantityText->set_text(String::New(std::to_string(product->Quantity).c_str()));
    // An attached object that is no sprite becomes null here, so no override from an earlier
    // product remains.
    if (Live(IconImage))
        IconImage->set_overrideSprite(As<TavixEngine::Sprite>(product->AttachedObject));
    if (Live(TitleText))
        TitleText->set_text(Tavix::Localisation::LanguageManager::get_Instance()->GetTextValue(
            product->ProductName));
}

void ProductItemView::OnBuy()
{
    // Read at the press, so a row that was given a new entry buys the product it holds now.
    auto* entry = As<ProductEntry>(Item);
    if (entry == nullptr || entry->Product == nullptr)
    {
        GameLog::Log("ProductItemView: no product to buy");
        return;
    }
    GameLog::Log(
        String::Concat(String::New("ProductItemView: buying "), entry->Product->ProductId));
    const ServiceCalls& services = g_ServiceCalls.Filled();
    services.purchase(services.store(), entry->Product->ProductId, false, false);
}

MessageTextEntry* MessageTextTable::Find(int32_t kind)
{
    // A missing list ends the loop at once and empty slots are skipped, so both simply count as no
    // match.
    for (int32_t i = 0; entries != nullptr && i < entries->get_Count(); ++i)
        if (MessageTextEntry* entry = entries->get_Item(i); entry != nullptr && entry->kind == kind)
            return entry;
    return nullptr;
}
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ListItemBase, "Game.Data", "Game.Puzzle",
                                 "ListItemBase", LIST_ITEM_BASE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ItemViewBase, "Game.Data", "Game.Puzzle",
                                 "ItemViewBase", ITEM_VIEW_BASE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ProductEntry, "Game.Data", "Game.Puzzle",
                                 "ProductEntry", PRODUCT_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ProductItemView, "Game.Data", "Game.Puzzle",
                                 "ProductItemView", PRODUCT_ITEM_VIEW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::MessageTextEntry, "Game.Data", "Game.Puzzle",
                                 "MessageTextEntry", MESSAGE_TEXT_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::MessageTextTable, "Game.Data", "Game.Puzzle",
                                 "MessageTextTable", MESSAGE_TEXT_TABLE_MEMBERS);
