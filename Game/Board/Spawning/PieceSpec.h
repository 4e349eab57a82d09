#pragma once
// PieceSpec: what a piece made on request should be, as a list of weighted
// entries (a state, an optional kind); its create operation makes a piece of
// one of them through the current controller's board builder.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ScriptRuntime/ManagedClass.h"

namespace Game::Board
{
class DefaultTile;

#define PIECE_SPEC_ENTRY_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeSerializable)                                                           \
    /* The state of the piece to make. */                                                          \
    X(Field, int32_t, Value, kScriptingFieldPublic)                                                \
    X(Field, bool, FirstFlag, kScriptingFieldPublic)                                               \
    /* Cleared by the target-kind piece. */                                                        \
    X(Field, bool, SecondFlag, kScriptingFieldPublic)                                              \
    /* The kind of the piece to make; below 0 the caller's kind. */                                \
    X(Field, int32_t, Kind, kScriptingFieldPublic)                                                 \
    X(Field, System::ArrayOf<int32_t>*, Kinds, kScriptingFieldPublic)                              \
    /* The entry's share of the draw. */                                                           \
    X(Field, float, Weight, kScriptingFieldPublic)                                                 \
    X(Constructor)                                                                                 \
    X(Methods, get_Value, set_Value)

class PieceSpecEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(PieceSpecEntry, System::Object)

    void ctor();

    int32_t get_Value() { return Value; }
    void set_Value(int32_t value) { Value = value; }

    TAVIX_MANAGED_MEMBERS(PIECE_SPEC_ENTRY_MEMBERS)
};

#define PIECE_SPEC_MEMBERS(X)                                                                      \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::Collections::Generic::List<PieceSpecEntry*>*, Entries, kScriptingFieldPublic) \
    X(Field, bool, Enabled, kScriptingFieldPublic)                                                 \
    /* Read by the effects this set is handed to (12: the flyer sweep's second sound). */          \
    X(Field, int32_t, Value, kScriptingFieldPublic)                                                \
    X(Constructor)                                                                                 \
    X(Method, CreatePiece)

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

    TAVIX_MANAGED_MEMBERS(PIECE_SPEC_MEMBERS)
};
}  // namespace Game::Board
