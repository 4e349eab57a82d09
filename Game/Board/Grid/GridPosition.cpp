#include "Game/Board/Grid/GridPosition.h"

#include <cstdio>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/ValueTypeSupport.h"

namespace Game::Board
{
const char* const kGridPositionParseError = "A grid position needs a row and a column: ";

namespace
{
int32_t Wrap(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}
}  // namespace

void GridPosition::Add(GridPosition offset)
{
    *this = *this + offset;
}

void GridPosition::AddClamped(GridPosition offset, int32_t maxRow, int32_t maxColumn)
{
    Add(offset);
    Row = TavixEngine::Mathf::Clamp(Row, 0, maxRow);
    Column = TavixEngine::Mathf::Clamp(Column, 0, maxColumn);
}

bool GridPosition::Equals(System::Object* other) const
{
    const GridPosition* position = TavixEngine::UnboxIf<GridPosition>(other);
    return position != nullptr && *position == *this;
}

System::String* GridPosition::ToString() const
{
    char text[32];
    int length = std::snprintf(text, sizeof text, "[%d,%d]", Row, Column);
    return System::String::New(text, static_cast<size_t>(length));
}

GridPosition GridPosition::Parse(System::String* text)
{
    System::ArrayOf<System::String*>* parts = Deref(text)->Split(u',');
    if (parts->get_Length() != 2)
    {
        GameLog::LogError(
            System::String::Concat(System::String::New(kGridPositionParseError), text));
        return {-1, -1};
    }
    System::String* rowPart = parts->Data()[0];
    System::String* columnPart = parts->Data()[1];
    System::String* rowText = rowPart->Substring(rowPart->IndexOf(u'[') + 1)->Trim();
    System::String* columnText = columnPart->Substring(0, columnPart->IndexOf(u']'))->Trim();
    int32_t row = System::Int32Parse(rowText);
    int32_t column = System::Int32Parse(columnText);
    return {row, column};
}

GridPosition GridPosition::op_Addition(GridPosition a, GridPosition b)
{
    return {Wrap(int64_t(a.Row) + b.Row), Wrap(int64_t(a.Column) + b.Column)};
}

GridPosition GridPosition::op_Subtraction(GridPosition a, GridPosition b)
{
    return {Wrap(int64_t(a.Row) - b.Row), Wrap(int64_t(a.Column) - b.Column)};
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::GridPosition, "Game.Board", "Game.Puzzle",
                                 "GridPosition", GRID_POSITION_MEMBERS);
