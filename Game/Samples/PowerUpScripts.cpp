/*
 * Lets touches on a row of slots choose power-ups, and answers the board's question of how many of
 * each are in stock. Keys and Slots are parallel arrays: the slot at an index selects the key at
 * that index. Awake installs the stock query and the listener for finished items, Update turns new
 * touches into selections, and OnDeactivated ends a selection when its item is done. OnDestroy
 * must run to take this object out of the board's static hooks.
 */
#include "Game/Samples/PowerUpScripts.h"

#include <cmath>

#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Input.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Samples
{
namespace
{
// How far from a slot's centre a touch still lands on it, in world units.
constexpr float kSlotReach = 0.5f;
}  // namespace

void PowerUpTray::Awake()
{
    // ItemCounter holds one query, so this assignment replaces whichever was installed before.
    Game::Board::BoardReports::ItemCounter =
        Game::Board::ItemCountQuery::Bind<&PowerUpTray::StockOf>(this);
    Game::Board::PowerUp::add_Deactivated(
        Game::Board::PowerUpHandler::Bind<&PowerUpTray::OnDeactivated>(this));
}

void PowerUpTray::OnDestroy()
{
    // Another object may have installed its own query since Awake, so the query is cleared only if
    // it still belongs to this tray.
    if (Game::Board::BoardReports::ItemCounter != nullptr &&
        Game::Board::BoardReports::ItemCounter->get_Target() == this)
        Game::Board::BoardReports::ItemCounter = nullptr;
    Game::Board::PowerUp::remove_Deactivated(
        Game::Board::PowerUpHandler::Bind<&PowerUpTray::OnDeactivated>(this));
}

int32_t PowerUpTray::StockOf(System::String* key)
{
    // Each key shares the one Stock value, and selecting an item does not lower it here. Null
    // entries are skipped, and a null Keys array gives 0.
    for (int32_t i = 0; Keys != nullptr && i < Keys->get_Length(); ++i)
        if (System::String* own = Keys->Data()[i]; own != nullptr && own->Equals(key))
            return Stock;
    return 0;
}

void PowerUpTray::Update()
{
    TavixEngine::Camera* camera = TavixEngine::Camera::get_main();
    if (!TavixEngine::Object::op_Implicit(camera) || !TavixEngine::Object::op_Implicit(Inventory) ||
        Keys == nullptr || Slots == nullptr)
        return;
    for (int32_t t = 0; t < TavixEngine::Input::get_touchCount(); ++t)
    {
        TavixEngine::Touch touch = TavixEngine::Input::GetTouch(t);
        // Only the frame in which a touch begins counts, so a finger held or dragged over a slot
        // does not select again.
        if (touch.get_phase() != TavixEngine::TouchPhase::Began)
            continue;
        TavixEngine::Vector2 screen = touch.get_position();
        TavixEngine::Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
        // The shorter of the two arrays sets the limit, so a slot without a key, or a key without
        // a slot, is ignored.
        for (int32_t i = 0; i < Slots->get_Length() && i < Keys->get_Length(); ++i)
        {
            TavixEngine::Transform* slot = Slots->Data()[i];
            if (!TavixEngine::Object::op_Implicit(slot))
                continue;
            TavixEngine::Vector3 at = slot->get_position();
            // The reach is a square, edges included: a slot centred at x = 2 takes touches from
            // 1.5 to 2.5, and y works the same way. Depth is not compared.
            if (std::fabs(world.x - at.x) > kSlotReach || std::fabs(world.y - at.y) > kSlotReach)
                continue;
            Inventory->Select(Keys->Data()[i]);
            TavixEngine::Debug::Log(
                System::String::New(("Power-up selected " + Keys->Data()[i]->ToUTF8()).c_str()));
        }
    }
}

void PowerUpTray::OnDeactivated(Game::Board::PowerUp* item)
{
    // An item that finishes after another was selected must not release the newer selection.
    if (TavixEngine::Object::op_Implicit(Inventory) && Inventory->get_Selected() == item)
        Inventory->ReleaseSelected();
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::PowerUpTray, "Game.Samples", "Game.Samples",
                                 "PowerUpTray", POWER_UP_TRAY_MEMBERS);
