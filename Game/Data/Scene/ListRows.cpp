#include "Game/Data/Scene/ListRows.h"

#include <string>

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Services/StoreManager.h"
#include "Platform/Kits/Localisation/LanguageManager.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/RectTransform.h"
#include "Runtime/ScriptingAPI/Sprite.h"
#include "Runtime/UI/Image.h"
#include "Runtime/UI/Text.h"

namespace Game::Puzzle
{
using System::String;

void ItemViewBase::OnEnable()
{
    rowTransform = GetComponent<TavixEngine::RectTransform>();
}

void ItemViewBase::SetData(ListItemBase* entry)
{
    Item = entry;
    if (entry != nullptr)
        Index = entry->Index;
    auto* texts = get_gameObject()->GetComponentsInChildren<TavixEngine::UI::Text>(true);
    if (texts != nullptr && texts->get_Length() > 0)
        (*texts)[0]->set_text(String::New(std::to_string(Index).c_str()));
    if (Live(contentRoot))
        contentRoot->SetActive(false);
}

void ProductItemView::SetData(ListItemBase* entry)
{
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
    if (Live(IconImage))
        IconImage->set_overrideSprite(As<TavixEngine::Sprite>(product->AttachedObject));
    if (Live(TitleText))
        TitleText->set_text(Tavix::Localisation::LanguageManager::get_Instance()->GetTextValue(
            product->ProductName));
}

void ProductItemView::OnBuy()
{
    auto* entry = As<ProductEntry>(Item);
    if (entry == nullptr || entry->Product == nullptr)
    {
        GameLog::Log("ProductItemView: no product to buy");
        return;
    }
    GameLog::Log(
        String::Concat(String::New("ProductItemView: buying "), entry->Product->ProductId));
    StoreManager::get_Instance()->Purchase(entry->Product->ProductId, false, false);
}

MessageTextEntry* MessageTextTable::Find(int32_t kind)
{
    for (int32_t i = 0; entries != nullptr && i < entries->get_Count(); ++i)
        if (MessageTextEntry* entry = entries->get_Item(i); entry != nullptr && entry->kind == kind)
            return entry;
    return nullptr;
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ListItemBase, "Game.Data", "Game.Puzzle", "ListItemBase")
{
    b.Field("Index", &Game::Puzzle::ListItemBase::Index);
    b.Method("IsEnabled", &Game::Puzzle::ListItemBase::IsEnabled);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ItemViewBase, "Game.Data", "Game.Puzzle", "ItemViewBase")
{
    using V = Game::Puzzle::ItemViewBase;
    b.Field("contentRoot", &V::contentRoot);
    b.Field("Index", &V::Index);
    b.Field("rowTransform", &V::rowTransform);
    b.Field("Item", &V::Item);
    b.Method("OnEnable", &V::OnEnable);
    b.Method("SetData", &V::SetData);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ProductEntry, "Game.Data", "Game.Puzzle", "ProductEntry")
{
    b.Field("Product", &Game::Puzzle::ProductEntry::Product);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ProductItemView, "Game.Data", "Game.Puzzle",
                             "ProductItemView")
{
    using V = Game::Puzzle::ProductItemView;
    b.Field("DetailText", &V::DetailText);
    b.Field("TitleText", &V::TitleText);
    b.Field("QuantityText", &V::QuantityText);
    b.Field("IconImage", &V::IconImage);
    b.Method("OnBuy", &V::OnBuy);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::MessageTextEntry, "Game.Data", "Game.Puzzle",
                             "MessageTextEntry")
{
    using E = Game::Puzzle::MessageTextEntry;
    b.Flags(kScriptingTypeSerializable);
    b.Field("kind", &E::kind);
    b.Field("firstKey", &E::firstKey);
    b.Field("secondKey", &E::secondKey);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::MessageTextTable, "Game.Data", "Game.Puzzle",
                             "MessageTextTable")
{
    b.Field("entries", &Game::Puzzle::MessageTextTable::entries);
    b.Method("Find", &Game::Puzzle::MessageTextTable::Find);
}
