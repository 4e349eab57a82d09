#include "Game/Screens/Widgets/TileIcons.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Screens/Widgets/AssetGroupCache.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Screens
{
using Puzzle::Deref;
using Puzzle::Live;
using TavixEngine::Sprite;

namespace
{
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

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::TileIcon, "Game.Screens", "Game.Screens", "TileIcon")
{
    using I = Game::Screens::TileIcon;
    b.Flags(kScriptingTypeSerializable);
    b.Field("Kind", &I::Kind);
    b.Field("Variant", &I::Variant);
    b.Field("Icon", &I::Icon);
    b.Field("SecondIcon", &I::SecondIcon);
    b.Field("IconName", &I::IconName);
    b.Field("SecondIconName", &I::SecondIconName);
    b.Method("GetIcon", &I::GetIcon);
    b.Method("GetSecondIcon", &I::GetSecondIcon);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::TileIconTable, "Game.Screens", "Game.Screens",
                             "TileIconTable")
{
    using T = Game::Screens::TileIconTable;
    b.Field("Entries", &T::Entries);
    b.Method("Find", &T::Find);
    b.Method("Release", &T::Release);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::PieceIconTable, "Game.Screens", "Game.Screens",
                             "PieceIconTable")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::ItemIcon, "Game.Screens", "Game.Screens", "ItemIcon")
{
    using I = Game::Screens::ItemIcon;
    b.Flags(kScriptingTypeSerializable);
    b.Field("Id", &I::Id);
    b.Field("Icon", &I::Icon);
    b.Field("SelectedIcon", &I::SelectedIcon);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::ItemIconTable, "Game.Screens", "Game.Screens",
                             "ItemIconTable")
{
    using T = Game::Screens::ItemIconTable;
    b.Field("Entries", &T::Entries);
    b.Method("Find", &T::Find);
}
