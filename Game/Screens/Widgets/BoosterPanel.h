#pragma once
// The level start popup's booster panel: the store's boosters as item views
// with the owned counts, up to MaxSelected owned ones taken along into the
// level (stored after every toggle for the level to place), opened and
// closed with the screens' animator triggers. The owner hears of the end of
// the closing animation through kBoosterPanelClosedMessage.

#include <cstdint>

#include "Game/Data/Scene/AnimatedBehaviour.h"
#include "Game/Services/StoreManager.h"

namespace TavixEngine
{
class Animator;
class Sprite;
namespace UI
{
class Image;
class Selectable;
class Text;
}  // namespace UI
}  // namespace TavixEngine

namespace Game::Data
{
class LevelDefinition;
}  // namespace Game::Data

namespace Game::Screens
{
class BoosterItemView;
class ItemIcon;
class ItemIconTable;

// The message the owner gets, with the panel, once the panel has closed.
extern const char* const kBoosterPanelClosedMessage;
// The warning for a booster the player owns none of (the id follows).
extern const char* const kUnownedBoosterWarning;

using BoosterViewList = System::Collections::Generic::List<BoosterItemView*>;

#define BOOSTER_PANEL_MEMBERS(X)                                                                   \
    X(Field, BoosterViewList*, ItemViews, kScriptingFieldPrivate)                                  \
    X(Field, TavixEngine::Component*, Body, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::Component*, Decoration, kScriptingFieldPublic)                           \
    X(Field, int32_t, MaxSelected, kScriptingFieldPublic)                                          \
    X(Field, Game::Data::ProductList*, BoosterProducts, kScriptingFieldPrivate)                    \
    X(Field, Game::Data::ProductList*, ItemProducts, kScriptingFieldPrivate)                       \
    X(Field, Game::Data::ProductList*, Selected, kScriptingFieldPrivate)                           \
    X(Field, Game::Data::LevelDefinition*, Level, kScriptingFieldPrivate)                          \
    X(Field, TavixEngine::MonoBehaviour*, Owner, kScriptingFieldPrivate)                           \
    X(Field, TavixEngine::Animator*, Animator, kScriptingFieldPrivate)                             \
    X(Constructor)                                                                                 \
    X(Methods, Setup, ShowIfAvailable, FillItems, ApplyLevelState, ShowState, ToggleItem,          \
      OnHideFinished, HideImmediately)

class BoosterPanel : public Game::Data::AnimatedBehaviour
{
    TAVIX_MANAGED_CLASS(BoosterPanel, Game::Data::AnimatedBehaviour)

    void ctor() { MaxSelected = 3; }

    // The level's boosters and this panel's views, the stored selection
    // cleared, then ShowIfAvailable.
    void Setup(int32_t levelNumber, TavixEngine::MonoBehaviour* owner);
    // Shown with its items when the store has boosters and the level shows
    // them; hidden otherwise.
    void ShowIfAvailable();
    void FillItems();
    // Open exactly on a level of a nonzero kind.
    void ApplyLevelState();
    // Closing an open panel with an animator plays the hide animation and
    // ends in OnHideFinished; otherwise the body is shown or hidden at once.
    void ShowState(bool open);
    // False for a booster the player owns none of (with a warning); else the
    // product is selected or deselected, and true when the views hold it.
    // The selection is stored in every case but the first.
    bool ToggleItem(System::String* productId);
    void OnHideFinished(Game::Data::AnimatedBehaviour* self);
    void HideImmediately();

    TAVIX_MANAGED_MEMBERS(BOOSTER_PANEL_MEMBERS)

private:
    bool LevelIsOpen();
};

#define BOOSTER_ITEM_VIEW_MEMBERS(X)                                                               \
    X(Field, bool, OpensPanel, kScriptingFieldPublic)                                              \
    X(Field, System::String*, ProductId, kScriptingFieldPublic)                                    \
    X(Field, TavixEngine::Sprite*, NormalSprite, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::Sprite*, SelectedSprite, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::UI::Image*, Icon, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::UI::Text*, CountLabel, kScriptingFieldPublic)                            \
    X(Field, ItemIconTable*, IconTable, kScriptingFieldPublic)                                     \
    X(Field, TavixEngine::UI::Selectable*, Selectable, kScriptingFieldPrivate)                     \
    X(Field, BoosterPanel*, Panel, kScriptingFieldPrivate)                                         \
    X(Field, Game::Data::StoreProductRecord*, Product, kScriptingFieldPrivate)                     \
    X(Field, ItemIcon*, IconEntry, kScriptingFieldPrivate)                                         \
    X(Field, bool, IsSelected, kScriptingFieldPrivate)                                             \
    X(Methods, Setup, RefreshIcon, OnClick, RequestPanelState, OnSelectionChanged)

class BoosterItemView : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoosterItemView, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order.
    // The view's product, icon entry and owned count, unselected.
    virtual void Setup(BoosterPanel* panel);
    virtual void RefreshIcon();
    // A tap: the panel's toggle, and the view follows when it took it.
    virtual void OnClick();
    // Opens or closes the panel, for a view used as its button.
    virtual void RequestPanelState();
    // Told after a tap changed the view.
    virtual void OnSelectionChanged() {}

    TAVIX_MANAGED_MEMBERS(BOOSTER_ITEM_VIEW_MEMBERS)

private:
    void ShowSelectableState();
};
}  // namespace Game::Screens
