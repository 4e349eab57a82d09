#pragma once
// The goal icons of the pieces: content assets of TileIcon entries, each a
// piece's kind and variant with two sprites loaded by name from the board's
// asset group on first use. TileIconTable and PieceIconTable are the two
// goal kinds' tables. ItemIconTable holds the store items' icons by id.

#include <cstdint>

#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Sprite.h"

namespace Game::Screens
{
class TileIcon : public System::Object
{
    TAVIX_MANAGED_CLASS(TileIcon, System::Object)

    // The sprite while it is live, else loaded from the board's asset group
    // and kept (null when missing).
    TavixEngine::Sprite* GetIcon();
    TavixEngine::Sprite* GetSecondIcon();

    int32_t Kind;
    int32_t Variant;
    TavixEngine::Sprite* Icon;
    TavixEngine::Sprite* SecondIcon;
    System::String* IconName;
    System::String* SecondIconName;
};

class TileIconTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(TileIconTable, TavixEngine::ScriptableObject)

    // The first entry of both the kind and the variant; null without entries.
    TileIcon* Find(int32_t kind, int32_t variant);
    void Release() {}

    System::ArrayOf<TileIcon*>* Entries;
};

class PieceIconTable : public TileIconTable
{
    TAVIX_MANAGED_CLASS(PieceIconTable, TileIconTable)
};

// An item's icons: its normal one and the one shown while it is selected.
class ItemIcon : public System::Object
{
    TAVIX_MANAGED_CLASS(ItemIcon, System::Object)

    System::String* Id;
    TavixEngine::Sprite* Icon;
    TavixEngine::Sprite* SelectedIcon;
};

class ItemIconTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(ItemIconTable, TavixEngine::ScriptableObject)

    // The first entry of the id; null for none or without entries.
    ItemIcon* Find(System::String* id);

    System::ArrayOf<ItemIcon*>* Entries;
};
}  // namespace Game::Screens
