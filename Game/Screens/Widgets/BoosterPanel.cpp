/*
 * Runs the booster choice before a level: the panel decides whether it appears, fills its item
 * views and keeps the picked products in Selected. Setup has to come first, since it creates
 * Selected and ItemViews and finds the level and the animator the other methods use. A tap goes
 * from BoosterItemView::OnClick to ToggleItem, which checks ownership, changes Selected and stores
 * it through PendingBoosters; the view changes its look only when that returned true. A close that
 * plays the animation ends in OnHideFinished, which sends the owner its message.
 */
#include "Game/Screens/Widgets/BoosterPanel.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Screens/Widgets/TileIcons.h"
#include "Game/Screens/Widgets/WidgetHelpers.h"
#include "Game/Services/PendingBoosters.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ScreenBase.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Selectable.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
const char* const kBoosterPanelClosedMessage = "OnBoosterPanelClosed";
const char* const kUnownedBoosterWarning = "The player owns no booster ";

using Game::Board::Deref;
using Game::Board::GameLog;
using Game::Board::Live;
using Game::Data::AnimatedBehaviourCallback;
using Game::Data::ProductKind;
using Game::Data::ProductList;
using Game::Data::StoreProductRecord;
using Game::Services::PendingBoosters;
using Game::Services::StoreManager;
using System::String;

namespace
{

// A missing progress manager and an item without a record both count as 0, so callers treat them
// like a booster that is used up.
int32_t OwnedCount(String* productId)
{
    Game::Services::ProgressManager* progress = Game::Services::ProgressManager::get_Instance();
    Game::Data::OwnedItemRecord* item =
        progress != nullptr ? progress->FindItem(productId) : nullptr;
    return item != nullptr ? item->Count : 0;
}

}  // namespace

void BoosterPanel::Setup(int32_t levelNumber, TavixEngine::MonoBehaviour* owner)
{
    Owner = owner;
    Selected = New<ProductList>();
    StoreManager* store = StoreManager::get_Instance();
    // This list only decides whether the panel appears. Which booster a view offers comes from the
    // view's own ProductId, looked up in FillItems.
    BoosterProducts = store != nullptr ? store->GetProductsOfKind(ProductKind::Kind3) : nullptr;
    Game::Data::LevelCatalog* catalog = Game::Data::LevelCatalog::get_Instance();
    Level = catalog != nullptr ? catalog->GetLevel(levelNumber) : nullptr;
    ItemViews = New<BoosterViewList>();
    auto* views = get_gameObject()->GetComponentsInChildren<BoosterItemView>(true);
    for (int32_t i = 0; views != nullptr && i < views->get_Length(); ++i)
        ItemViews->Add((*views)[i]);
    // Picks stored for an earlier level start must not carry over, and Selected has just been
    // replaced by an empty list to match.
    PendingBoosters::ClearPending();
    Animator = GetComponent<TavixEngine::Animator>();
    // Comes last because it can go straight through FillItems and ShowState, which need the views,
    // the level and the animator set above.
    ShowIfAvailable();
}

void BoosterPanel::ShowIfAvailable()
{
    const bool available = BoosterProducts != nullptr && BoosterProducts->get_Count() > 0 &&
                           Level != nullptr && Level->get_ShowsBoosters();
    get_gameObject()->SetActive(available);
    if (!available)
        return;
    FillItems();
    ApplyLevelState();
}

// Rebuilds ItemProducts in step with ItemViews, one entry per view, null where the store is
// missing or returns no product. Each view is also reset to unselected while Selected is left
// alone, so the two agree only if Selected is empty, as it is when Setup leads here.
void BoosterPanel::FillItems()
{
    if (BoosterProducts == nullptr || ItemViews == nullptr)
        return;
    ItemProducts = New<ProductList>();
    StoreManager* store = StoreManager::get_Instance();
    for (int32_t i = 0; i < ItemViews->get_Count(); ++i)
    {
        BoosterItemView* view = Deref(ItemViews->get_Item(i));
        view->Setup(this);
        ItemProducts->Add(store != nullptr ? store->GetProduct(view->ProductId) : nullptr);
    }
}

bool BoosterPanel::LevelIsOpen()
{
    return Level != nullptr && Level->get_Kind() != 0;
}

void BoosterPanel::ApplyLevelState()
{
    ShowState(LevelIsOpen());
}

void BoosterPanel::ShowState(bool open)
{
    if (open)
    {
        SetShown(Body, true);
        SetShown(Decoration, true);
        if (Live(Animator))
            Animator->set_enabled(true);
        return;
    }
    // The animation is played only for a body that is showing. On this path the body isn't hidden
    // here; the owner learns of the end through the callback. The direct path below hides both
    // parts and sends no message.
    if (Live(Animator) && Live(Body) && Body->get_gameObject()->get_activeSelf())
    {
        Animator->set_enabled(true);
        Animator->SetTrigger(String::New(Game::Services::kScreenHideTrigger));
        nextExitCallback = AnimatedBehaviourCallback::Bind<&BoosterPanel::OnHideFinished>(this);
        return;
    }
    SetShown(Body, false);
    SetShown(Decoration, false);
}

void BoosterPanel::OnHideFinished(Game::Data::AnimatedBehaviour*)
{
    // DontRequireReceiver lets an owner without a handler for this message ignore it without an
    // error.
    if (Live(Owner))
        Owner->get_gameObject()->SendMessage(String::New(kBoosterPanelClosedMessage), this,
                                             TavixEngine::SendMessageOptions::DontRequireReceiver);
}

void BoosterPanel::HideImmediately()
{
    // A disabled animator can't go on driving the parts being hidden. ShowState enables it again
    // before it opens the panel or plays the hide animation.
    if (Live(Animator))
        Animator->set_enabled(false);
    SetShown(Body, false);
    SetShown(Decoration, false);
}

bool BoosterPanel::ToggleItem(String* productId)
{
    if (OwnedCount(productId) <= 0)
    {
        const std::string id = productId != nullptr ? productId->ToUTF8() : std::string();
        GameLog::LogWarning(String::New((kUnownedBoosterWarning + id).c_str()));
        return false;
    }
    StoreProductRecord* product = nullptr;
    // Only products offered by this panel's views can be picked. Null entries are passed over, and
    // an id that no view holds leaves product null, so the selection is stored unchanged and the
    // result is false.
    for (int32_t i = 0; ItemProducts != nullptr && i < ItemProducts->get_Count(); ++i)
        if (StoreProductRecord* entry = ItemProducts->get_Item(i);
            entry != nullptr && SameText(entry->ProductId, productId))
        {
            product = entry;
            break;
        }
    if (product != nullptr)
    {
        if (Selected->Contains(product))
            Selected->Remove(product);
        else
        {
            Selected->Add(product);
            // Checked only after an add: with MaxSelected at 3, the third pick on an open level
            // closes the panel, while going from 3 back to 2 doesn't.
            if (Selected->get_Count() == MaxSelected && LevelIsOpen())
                ShowState(false);
        }
    }
    PendingBoosters::SavePending(Selected);
    return product != nullptr;
}

void BoosterItemView::Setup(BoosterPanel* panel)
{
    IsSelected = false;
    Panel = panel;
    StoreManager* store = StoreManager::get_Instance();
    Product = store != nullptr ? store->GetProduct(ProductId) : nullptr;
    if (Live(IconTable) && Product != nullptr)
        IconEntry = IconTable->Find(ProductId);
    if (Live(CountLabel))
        CountLabel->set_text(String::New(std::to_string(OwnedCount(ProductId)).c_str()));
    // Needed before RefreshIcon, which reaches the background image through Selectable.
    Selectable = GetComponentInChildren<TavixEngine::UI::Selectable>();
    RefreshIcon();
}

void BoosterItemView::ShowSelectableState()
{
    TavixEngine::UI::Image* image = Live(Selectable) ? Selectable->get_image() : nullptr;
    if (Live(image))
        image->set_sprite(IsSelected ? SelectedSprite : NormalSprite);
}

void BoosterItemView::RefreshIcon()
{
    ShowSelectableState();
    if (Live(Icon) && IconEntry != nullptr)
        Icon->set_sprite(IconEntry->Icon);
}

void BoosterItemView::OnClick()
{
    // The panel decides first. When it refuses, because none is owned or no view holds the
    // product, IsSelected stays as it was and OnSelectionChanged isn't called.
    if (!Live(Panel) || Product == nullptr || !Panel->ToggleItem(Product->ProductId))
        return;
    IsSelected = !IsSelected;
    ShowSelectableState();
    if (Live(Icon) && IconEntry != nullptr)
    {
        // RefreshIcon puts up the plain icon whatever IsSelected says, so the choice between the
        // two is made here. An entry without a live sprite for the new state leaves the current
        // icon standing.
        TavixEngine::Sprite* icon = IsSelected ? IconEntry->SelectedIcon : IconEntry->Icon;
        if (Live(icon))
            Icon->set_sprite(icon);
    }
    OnSelectionChanged();
}

void BoosterItemView::RequestPanelState()
{
    if (Live(Panel))
        Panel->ShowState(OpensPanel);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::BoosterPanel, "Game.Screens", "Game.Screens",
                                 "BoosterPanel", BOOSTER_PANEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::BoosterItemView, "Game.Screens", "Game.Screens",
                                 "BoosterItemView", BOOSTER_ITEM_VIEW_MEMBERS);
