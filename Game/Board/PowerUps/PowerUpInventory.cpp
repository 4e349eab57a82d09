/*
 * Keeps a count for each item key and one selected live copy. Start fills Counts from the stored
 * numbers; Select checks the count, copies the matching entry of Items and arms the copy.
 * Selecting costs nothing: the count drops only when an item raises Consumed on activation. That
 * event is static, so the inventory listens from OnEnable to OnDisable.
 */
#include "Game/Board/PowerUps/PowerUpInventory.h"

#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ManagedClass.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
using System::String;

const char* const kCountsBuildError = "PowerUpInventory: the item counts could not be built";

namespace
{
// The recolour kind's picker variant arms itself once its kind is chosen.
bool IsPickerVariant(PowerUp* item)
{
    // The class is looked up by name at run time; if the image or class is not found, no item
    // counts as the picker variant and ArmSelected arms them all.
    ScriptingImage* image = ScriptRuntimeFindImage("Game.Board");
    ScriptingClass* picker =
        image != nullptr ? ScriptRuntimeClassFromName(image, "Game.Puzzle", "PickerRecolorPowerUp")
                         : nullptr;
    return picker != nullptr &&
           ScriptRuntimeClassIsSubclassOf(ScriptRuntimeObjectGetClass(item), picker);
}

bool SameKey(String* a, String* b)
{
    // The pointer test also makes two null keys equal; a null against a real key is false.
    return a == b || (a != nullptr && a->Equals(b));
}
}  // namespace

void PowerUpInventory::Select(String* key)
{
    if (CountOf(key) < 1)
        return;
    Selected = Spawn<PowerUp>(key);
    ActivateSelected();
}

void PowerUpInventory::ArmSelected()
{
    if (Live(Selected) && !IsPickerVariant(Selected))
        Selected->Arm();
}

void PowerUpInventory::ReleaseSelected()
{
    if (!Live(Selected))
        return;
    Selected->Finish();
    Selected = nullptr;
}

void PowerUpInventory::CancelSelection()
{
    PowerUp* selected = Selected;
    // Forgotten before Cancel runs, so a Cancelled or Deactivated handler that asks for the
    // selection gets null.
    Selected = nullptr;
    if (Live(selected))
        selected->Cancel();
}

void PowerUpInventory::BuildCounts()
{
    // Replaced before the loop, so a failure leaves a partial table: with keys A, B, A, C the
    // second A throws, A and B stay, and C is never added, so CountOf gives 0 for it.
    Counts = New<PowerUpCounts>();
    try
    {
        System::Collections::Generic::List<PowerUp*>* items = Deref(Items);
        for (int32_t i = 0; i < items->get_Count(); ++i)
        {
            PowerUp* item = Deref(items->get_Item(i));
            Counts->Add(item->Id, GetStoredCount(item->Id));
        }
    }
    catch (const ScriptingThrownException& thrown)
    {
        GameLog::LogException(thrown.GetException());
        GameLog::LogError(kCountsBuildError);
    }
}

bool PowerUpInventory::HasItem(String* key)
{
    for (int32_t i = 0; Items != nullptr && i < Items->get_Count(); ++i)
    {
        PowerUp* item = Items->get_Item(i);
        if (Live(item) && SameKey(item->Id, key))
            return true;
    }
    return false;
}

int32_t PowerUpInventory::GetStoredCount(String* key)
{
    return BoardReports::StoredItemCount(key);
}

void PowerUpInventory::OnItemConsumed(PowerUp* item)
{
    int32_t count = 0;
    // Every inventory hears every item; a key this one does not count is not its own.
    if (Counts == nullptr || !Live(item) || item->Id == nullptr ||
        !Counts->TryGetValue(item->Id, count))
        return;
    // A count of 3 becomes 2; 1 and 0 both give 0.
    Counts->set_Item(item->Id, count - 1 <= 0 ? 0 : count - 1);
}

void PowerUpInventory::OnEnable()
{
    PowerUp::add_Consumed(PowerUpHandler::Bind<&PowerUpInventory::OnItemConsumed>(this));
    PowerUp::add_Deactivated(PowerUpHandler::Bind<&PowerUpInventory::OnItemDeactivated>(this));
}

void PowerUpInventory::OnDisable()
{
    // A newly bound delegate is passed, so removal relies on delegates comparing by target and
    // method, not by identity.
    PowerUp::remove_Consumed(PowerUpHandler::Bind<&PowerUpInventory::OnItemConsumed>(this));
    PowerUp::remove_Deactivated(PowerUpHandler::Bind<&PowerUpInventory::OnItemDeactivated>(this));
}

int32_t PowerUpInventory::CountOf(String* key)
{
    int32_t count = 0;
    if (Counts == nullptr || key == nullptr || !Counts->TryGetValue(key, count))
        return 0;
    return count;
}

PowerUp* PowerUpInventory::FindItem(String* key)
{
    for (int32_t i = 0; Items != nullptr && i < Items->get_Count(); ++i)
    {
        PowerUp* item = Items->get_Item(i);
        // The first live match wins, so a later item with the same key is never reached.
        if (Live(item) && SameKey(item->Id, key))
            return item;
    }
    return nullptr;
}

System::Object* PowerUpInventory::FindItemObject(String* key)
{
    return FindItem(key);
}

System::Object* PowerUpInventory::SpawnItem(String* key)
{
    PowerUp* item = FindItem(key);
    // The entry in Items serves as the template: the copy is what gets armed, used and destroyed,
    // so the key can be spawned again.
    return item == nullptr
               ? nullptr
               : TavixEngine::Object::Instantiate(static_cast<TavixEngine::Object*>(item));
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PowerUpInventory, "Game.Board", "Game.Puzzle",
                                 "PowerUpInventory", POWER_UP_INVENTORY_MEMBERS);
