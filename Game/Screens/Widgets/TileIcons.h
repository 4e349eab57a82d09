#pragma once
// The goal icons of the pieces: content assets of TileIcon entries, each a
// piece's kind and variant with two sprites loaded by name from the board's
// asset group on first use. TileIconTable and PieceIconTable are the two
// goal kinds' tables. ItemIconTable holds the store items' icons by id.

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

namespace Game::Screens
{
#define TILE_ICON_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, Kind, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, Variant, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::Sprite*, Icon, kScriptingFieldPublic)                                    \
    X(Field, TavixEngine::Sprite*, SecondIcon, kScriptingFieldPublic)                              \
    X(Field, System::String*, IconName, kScriptingFieldPublic)                                     \
    X(Field, System::String*, SecondIconName, kScriptingFieldPublic)                               \
    X(Methods, GetIcon, GetSecondIcon)

class TileIcon : public System::Object
{
    TAVIX_MANAGED_CLASS(TileIcon, System::Object)

    // The sprite while it is live, else loaded from the board's asset group
    // and kept (null when missing).
    TavixEngine::Sprite* GetIcon();
    TavixEngine::Sprite* GetSecondIcon();

    TAVIX_MANAGED_MEMBERS(TILE_ICON_MEMBERS)
};

#define TILE_ICON_TABLE_MEMBERS(X)                                                                 \
    X(Field, System::ArrayOf<TileIcon*>*, Entries, kScriptingFieldPublic)                          \
    X(Methods, Find, Release)

class TileIconTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(TileIconTable, TavixEngine::ScriptableObject)

    // The first entry of both the kind and the variant; null without entries.
    TileIcon* Find(int32_t kind, int32_t variant);
    void Release() {}

    TAVIX_MANAGED_MEMBERS(TILE_ICON_TABLE_MEMBERS)
};

class PieceIconTable : public TileIconTable
{
    TAVIX_MANAGED_CLASS(PieceIconTable, TileIconTable)
};

#define ITEM_ICON_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, Id, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::Sprite*, Icon, kScriptingFieldPublic)                                    \
    X(Field, TavixEngine::Sprite*, SelectedIcon, kScriptingFieldPublic)

// An item's icons: its normal one and the one shown while it is selected.
class ItemIcon : public System::Object
{
    TAVIX_MANAGED_CLASS(ItemIcon, System::Object)

    TAVIX_MANAGED_MEMBERS(ITEM_ICON_MEMBERS)
};

#define ITEM_ICON_TABLE_MEMBERS(X)                                                                 \
    X(Field, System::ArrayOf<ItemIcon*>*, Entries, kScriptingFieldPublic)                          \
    X(Method, Find)

class ItemIconTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ItemIconTable, TavixEngine::ScriptableObject)

    // The first entry of the id; null for none or without entries.
    ItemIcon* Find(System::String* id);

    TAVIX_MANAGED_MEMBERS(ITEM_ICON_TABLE_MEMBERS)
};
}  // namespace Game::Screens
