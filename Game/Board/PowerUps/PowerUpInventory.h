#pragma once
// PowerUpInventory: the board's stock of power-up items, on the board's game
// object (the board hands it out as its PowerUps). It counts how many of each
// item's key the player may still spend in this level, spawns a live copy of
// the item that is selected and arms it, and counts an item down when it is
// consumed; the stored count belongs to the player's progress and is not
// written here.

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class PowerUp;

// The error line of a failed BuildCounts.
extern const char* const kCountsBuildError;

using PowerUpCounts = System::Collections::Generic::Dictionary<System::String*, int32_t>;

#define POWER_UP_INVENTORY_MEMBERS(X)                                                              \
    X(Field, System::Collections::Generic::List<PowerUp*>*, Items, kScriptingFieldPublic)          \
    X(Field, PowerUpCounts*, Counts, kScriptingFieldPrivate)                                       \
    X(Field, PowerUp*, Selected, kScriptingFieldPrivate)                                           \
    X(Methods, ActivateSelected, Select, ArmSelected, ReleaseSelected, CancelSelection,            \
      BuildCounts, HasItem, GetStoredCount, OnItemConsumed, OnItemDeactivated)                     \
    X(Method, OnEnable, kScriptingMethodPrivate)                                                   \
    X(Method, OnDisable, kScriptingMethodPrivate)                                                  \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, CountOf)                                                                             \
    X(MethodAs, "CreatePowerUp", &PowerUpInventory::Spawn<Game::Board::PowerUp>)                   \
    X(MethodAs, "GetPowerUp", &PowerUpInventory::GetPowerUp<Game::Board::PowerUp>)                 \
    X(Method, get_Selected)

class PowerUpInventory : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PowerUpInventory, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order.
    virtual void ActivateSelected() { ArmSelected(); }
    // With at least one of the key left: Selected = a live copy of its item,
    // then ActivateSelected. A key without a count counts as none left.
    virtual void Select(System::String* key);
    // Arms Selected, unless it is the recolour kind's picker variant (which
    // arms itself once its kind is chosen).
    virtual void ArmSelected();
    // Finish on Selected, which is forgotten.
    virtual void ReleaseSelected();
    // Counts = each item's key with its stored count, in item order. A
    // failure (a key twice, no item list) is logged and swallowed; what was
    // added before it stays.
    virtual void BuildCounts();
    virtual bool HasItem(System::String* key);
    // The player's stored count of the item (0 without the player's progress).
    virtual int32_t GetStoredCount(System::String* key);
    // One less of the item's key, never below 0.
    virtual void OnItemConsumed(PowerUp* item);
    virtual void OnItemDeactivated(PowerUp*) {}

    void OnEnable();
    void OnDisable();
    // The counts are built when the level starts.
    void Start() { BuildCounts(); }

    // A live copy of the first item of the key, as a T; null when no item has
    // the key, and a copy of another class is a cast failure.
    template <class T>
    T* Spawn(System::String* key)
    {
        System::Object* copy = SpawnItem(key);
        return copy == nullptr ? nullptr : TavixEngine::CastTo<T>(copy);
    }

    // The first item of the key itself, as a T; null when no item has the key.
    template <class T>
    T* GetPowerUp(System::String* key)
    {
        System::Object* item = FindItemObject(key);
        return item == nullptr ? nullptr : TavixEngine::CastTo<T>(item);
    }

    // The count of the key; 0 when it has none.
    int32_t CountOf(System::String* key);
    // Cancel on Selected, which is forgotten; nothing without one.
    void CancelSelection();
    PowerUp* get_Selected() { return Selected; }

    TAVIX_MANAGED_MEMBERS(POWER_UP_INVENTORY_MEMBERS)

private:
    System::Object* SpawnItem(System::String* key);
    PowerUp* FindItem(System::String* key);
    // FindItem's result as an object, for the templates above (PowerUp is
    // only declared here).
    System::Object* FindItemObject(System::String* key);
};
}  // namespace Game::Board
