#pragma once
// The level sample's power-up tray (assembly Game.Samples), a stand-in for the
// in-level screen's power-up buttons: a row of slots beside the board, one per
// item key. A touch that begins on a slot selects that item in the board's
// inventory ("Power-up selected KEY" is logged); an item that has done its
// work is released. The sample has no saved progress: the tray stocks Stock
// of each of its keys for the inventory to count.

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class PowerUp;
class PowerUpInventory;
}  // namespace Game::Board

namespace Game::Samples
{
#define POWER_UP_TRAY_MEMBERS(X)                                                                   \
    X(Field, Game::Board::PowerUpInventory*, Inventory, kScriptingFieldPublic)                     \
    X(Field, System::ArrayOf<System::String*>*, Keys, kScriptingFieldPublic)                       \
    X(Field, System::ArrayOf<TavixEngine::Transform*>*, Slots, kScriptingFieldPublic)              \
    X(Field, int32_t, Stock, kScriptingFieldPublic)                                                \
    X(Methods, Awake, OnDestroy, Update, StockOf, OnDeactivated)

class PowerUpTray : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PowerUpTray, TavixEngine::MonoBehaviour)

    // Installs the stock and listens for spent items; OnDestroy undoes both.
    void Awake();
    void OnDestroy();
    void Update();
    // Stock for a key of the tray, 0 for any other.
    int32_t StockOf(System::String* key);
    // The inventory lets go of the selected item once its work is over.
    void OnDeactivated(Game::Board::PowerUp* item);

    TAVIX_MANAGED_MEMBERS(POWER_UP_TRAY_MEMBERS)
};
}  // namespace Game::Samples
