#pragma once
// PieceSpec: what a piece made on request should be, as a list of weighted
// entries (a state, an optional kind); its create operation makes a piece of
// one of them through the current controller's board builder.

#include <cstdint>

#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemArray.h"
#include "Platform/ScriptRuntime/ManagedClass.h"

namespace Game::Puzzle
{
class DefaultTile;

class PieceSpecEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(PieceSpecEntry, System::Object)

    void ctor();

    int32_t get_Value() { return Value; }
    void set_Value(int32_t value) { Value = value; }

    // The state of the piece to make.
    int32_t Value;
    bool FirstFlag;
    // Cleared by the target-kind piece.
    bool SecondFlag;
    // The kind of the piece to make; below 0 the caller's kind.
    int32_t Kind;
    System::ArrayOf<int32_t>* Kinds;
    // The entry's share of the draw.
    float Weight;
};

class PieceSpec : public System::Object
{
    TAVIX_MANAGED_CLASS(PieceSpec, System::Object)

    // One default entry.
    void ctor();

    // A new piece of an entry drawn by weight from the board's stream: the
    // entry's state, of the entry's kind, else of the kind given, else of the
    // spawner's first template of the state. Null without entries, builder
    // or template. The candidates and the preference are not consulted.
    DefaultTile* CreatePiece(int32_t kind,
                             System::Collections::Generic::List<DefaultTile*>* candidates,
                             System::Object* preference);

    System::Collections::Generic::List<PieceSpecEntry*>* Entries;
    bool Enabled;
    // Read by the effects this set is handed to (12: the flyer sweep's second sound).
    int32_t Value;
};
}  // namespace Game::Puzzle
