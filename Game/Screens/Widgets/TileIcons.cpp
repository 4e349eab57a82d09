/*
 * Icons are found by scanning a table's entries in order, so with duplicates the first one wins. A
 * TileIcon found this way then loads its sprites on demand through one shared helper, which keeps
 * them in the entry's own fields.
 */
#include "Game/Screens/Widgets/TileIcons.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Screens/Widgets/AssetGroupCache.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Screens
{
using Game::Board::Deref;
using Game::Board::Live;
using TavixEngine::Sprite;

namespace
{
// Taking the field by reference lets the loaded sprite stay in the entry, so later calls skip the
// load while it is live. After a failed load the field is still not live, and the next call tries
// again.
Sprite* LoadedIcon(Sprite*& icon, System::String* name)
{
    if (!Live(icon))
        icon = Deref(AssetGroupCache::get_Instance())->GetSprite(AssetGroup::Board, name);
    return Live(icon) ? icon : nullptr;
}
}  // namespace

Sprite* TileIcon::GetIcon()
{
    return LoadedIcon(Icon, IconName);
}

Sprite* TileIcon::GetSecondIcon()
{
    return LoadedIcon(SecondIcon, SecondIconName);
}

TileIcon* TileIconTable::Find(int32_t kind, int32_t variant)
{
    // A null array ends the loop at once and gives null. Null entries are not skipped here, unlike
    // in ItemIconTable::Find.
    for (int32_t i = 0; Entries != nullptr && i < Entries->get_Length(); ++i)
        if (TileIcon* entry = Deref(Entries->Data()[i]);
            entry->Kind == kind && entry->Variant == variant)
            return entry;
    return nullptr;
}

ItemIcon* ItemIconTable::Find(System::String* id)
{
    for (int32_t i = 0; id != nullptr && Entries != nullptr && i < Entries->get_Length(); ++i)
        if (ItemIcon* entry = Entries->Data()[i]; entry != nullptr && id->Equals(entry->Id))
            return entry;
    return nullptr;
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TileIcon, "Game.Screens", "Game.Screens",
                                 "TileIcon", TILE_ICON_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TileIconTable, "Game.Screens", "Game.Screens",
                                 "TileIconTable", TILE_ICON_TABLE_MEMBERS);

// Adds no members: Find and the entries come from TileIconTable.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::PieceIconTable, "Game.Screens", "Game.Screens",
                                 "PieceIconTable", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ItemIcon, "Game.Screens", "Game.Screens",
                                 "ItemIcon", ITEM_ICON_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ItemIconTable, "Game.Screens", "Game.Screens",
                                 "ItemIconTable", ITEM_ICON_TABLE_MEMBERS);
