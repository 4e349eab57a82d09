#pragma once
// GridPosition: a (row, column) place of the board; (-1, -1) is no place. Row 0
// is the top row, rows grow downwards and columns to the right. Its text form,
// "[row,column]", names the cell objects of a scene and reads back with Parse.

#include <cstdint>

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ManagedClass.h"

namespace Game::Board
{
#define GRID_POSITION_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, Row, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, Column, kScriptingFieldPublic)                                               \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (GridPosition::*)(int32_t, int32_t)>(&GridPosition::ctor))                  \
    X(MethodAs, ".ctor", static_cast<void (GridPosition::*)(GridPosition)>(&GridPosition::ctor))   \
    X(Methods, IsInside, Add, AddClamped, Equals, GetHashCode, ToString, Parse, op_Addition,       \
      op_Subtraction, op_Equality, op_Inequality)

struct GridPosition
{
    TAVIX_MANAGED_STRUCT(GridPosition)

    void ctor(int32_t row, int32_t column)
    {
        Row = row;
        Column = column;
    }
    void ctor(GridPosition other) { *this = other; }

    bool IsInside(int32_t rows, int32_t columns) const
    {
        return Row >= 0 && Row < rows && Column >= 0 && Column < columns;
    }
    void Add(GridPosition offset);
    // Adds the offset, then clamps the row into [0, maxRow] and the column into [0, maxColumn].
    void AddClamped(GridPosition offset, int32_t maxRow, int32_t maxColumn);

    // True only for a boxed GridPosition with the same row and column.
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const { return Row ^ Column; }
    System::String* ToString() const;

    // "[row,column]": exactly two comma-separated parts, the row after the
    // first '[' of the first part, the column before the first ']' of the
    // second, white space trimmed. Any other number of parts is logged through
    // the game log and gives (-1, -1); a part that is no integer raises the
    // runtime's System.FormatException or System.OverflowException, and a
    // second part without ']' System.ArgumentOutOfRangeException. A null text
    // raises System.NullReferenceException.
    static GridPosition Parse(System::String* text);

    // Component-wise, wrapping around on overflow.
    static GridPosition op_Addition(GridPosition a, GridPosition b);
    static GridPosition op_Subtraction(GridPosition a, GridPosition b);
    static bool op_Equality(GridPosition a, GridPosition b) { return a == b; }
    static bool op_Inequality(GridPosition a, GridPosition b) { return !(a == b); }

    friend bool operator==(GridPosition a, GridPosition b)
    {
        return a.Row == b.Row && a.Column == b.Column;
    }
    friend GridPosition operator+(GridPosition a, GridPosition b) { return op_Addition(a, b); }
    friend GridPosition operator-(GridPosition a, GridPosition b) { return op_Subtraction(a, b); }

    TAVIX_MANAGED_MEMBERS(GRID_POSITION_MEMBERS)
};

// The text that a position without its two parts is logged with, before the input.
extern const char* const kGridPositionParseError;
}  // namespace Game::Board
