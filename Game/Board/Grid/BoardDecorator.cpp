/*
 * Outlines a board cell by cell. DecorateCell makes sure a piece set is at hand, classifies the
 * cell once and sends its four corners through DecorateCorner, which picks between a plain
 * quarter, the rim rules and the hole rules. These end in PlacePiece, which copies a matching
 * prefab under the cell and has the copy move itself with PlaceAt. The border between a hole and
 * its solid neighbours is drawn from the hole's side, the border at the board's end from the rim
 * cell's side.
 */
#include "Game/Board/Grid/BoardDecorator.h"

#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
namespace
{
constexpr const char* kNoPieceSetWarning = "BoardDecorator: no border piece set; no piece placed";

// The shift of an unkept piece, in half cells, by shape (2 to 13).
struct HalfCellShift
{
    int8_t x, y;
};
// Indexed by the BorderShape value, so the rows must stay in the order of the enumeration.
// Positive y is up: TopEdge, value 5, has {0, 1}, half a cell upwards.
constexpr HalfCellShift kShifts[14] = {
    {0, 0},   {0, 0},  {1, 0}, {0, -1}, {-1, 0},  {0, 1},  {1, -1},
    {-1, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1},
};

// By corner 0 to 3.
constexpr BorderShape kRimOuterCorners[4] = {
    BorderShape::OuterCornerUpperLeft, BorderShape::OuterCornerUpperRight,
    BorderShape::OuterCornerLowerLeft, BorderShape::OuterCornerLowerRight};
// The names run opposite to the corner because a shape names a side of the solid cell, not of the
// hole: at the hole's corner 0, upper left, the solid cells lie above and to the left, and the
// lower right is what faces the hole.
constexpr BorderShape kHoleInnerCorners[4] = {
    BorderShape::InnerCornerLowerRight, BorderShape::InnerCornerLowerLeft,
    BorderShape::InnerCornerUpperRight, BorderShape::InnerCornerUpperLeft};
constexpr BorderShape kHoleOuterCorners[4] = {
    BorderShape::OuterCornerLowerRight, BorderShape::OuterCornerLowerLeft,
    BorderShape::OuterCornerUpperRight, BorderShape::OuterCornerUpperLeft};

// The exact opposite of MissingOrHole. Both test Live first, so get_IsHole is not called on a
// missing cell.
bool Solid(BoardCell* cell)
{
    return Live(cell) && !cell->get_IsHole();
}

bool MissingOrHole(BoardCell* cell)
{
    return !Live(cell) || cell->get_IsHole();
}
}  // namespace

const char* BorderShapeName(BorderShape shape)
{
    // There is no default case: an unlisted value drops out of the switch to the null below, and
    // PlacePiece then names the piece by its number.
    switch (shape)
    {
        case BorderShape::Empty:
            return "Empty";
        case BorderShape::Quarter:
            return "Quarter";
        case BorderShape::RightEdge:
            return "RightEdge";
        case BorderShape::BottomEdge:
            return "BottomEdge";
        case BorderShape::LeftEdge:
            return "LeftEdge";
        case BorderShape::TopEdge:
            return "TopEdge";
        case BorderShape::InnerCornerLowerRight:
            return "InnerCornerLowerRight";
        case BorderShape::InnerCornerLowerLeft:
            return "InnerCornerLowerLeft";
        case BorderShape::InnerCornerUpperLeft:
            return "InnerCornerUpperLeft";
        case BorderShape::InnerCornerUpperRight:
            return "InnerCornerUpperRight";
        case BorderShape::OuterCornerLowerRight:
            return "OuterCornerLowerRight";
        case BorderShape::OuterCornerLowerLeft:
            return "OuterCornerLowerLeft";
        case BorderShape::OuterCornerUpperLeft:
            return "OuterCornerUpperLeft";
        case BorderShape::OuterCornerUpperRight:
            return "OuterCornerUpperRight";
    }
    return nullptr;
}

// The offset is added to the present position, so a second call would move the piece again. Cell
// must be set first, as the spacing comes from its builder. With both spacings 1, corner 0 gives
// (-0.25, 0.25); an unkept TopEdge gets another 0.5 in y and ends at (-0.25, 0.75), outside the
// cell.
void BorderPiece::PlaceAt(int32_t corner, bool keep)
{
    BoardBuilder* builder = Deref(Deref(Cell)->get_Builder());
    float w = builder->ColumnSpacing;
    float h = builder->RowSpacing;
    float x = 0.0f;
    float y = 0.0f;
    if (corner >= 0 && corner <= 3)
    {
        x = IsLeftCorner(corner) ? -w / 4.0f : w / 4.0f;
        y = IsTopCorner(corner) ? h / 4.0f : -h / 4.0f;
    }
    int32_t shape = static_cast<int32_t>(Shape);
    // The range keeps the table index valid and leaves Empty and Quarter unshifted even when they
    // are not kept.
    if (!keep && shape >= 2 && shape <= 13)
    {
        x += kShifts[shape].x * w / 2.0f;
        y += kShifts[shape].y * h / 2.0f;
    }
    TavixEngine::Transform* transform = get_transform();
    TavixEngine::Vector3 position = transform->get_position();
    transform->set_position({position.x + x, position.y + y, position.z});
}

void BoardDecorator::DecorateCell(BoardCell* cell)
{
    // Tested on each call, so a set that was not available is looked for again with the next cell.
    // While it stays missing, every placement logs the warning.
    if (!Live(PieceSet))
    {
        TavixEngine::Object* set =
            Deref(Deref(SwapController::get_Instance())->get_Board())->get_BorderPieceSet();
        PieceSet = TavixEngine::CastTo<TransformSetAsset>(set);
    }
    if (!Live(cell))
        return;
    bool innerOrHole = IsInnerOrHole(cell);
    for (int32_t corner = 0; corner < 4; ++corner)
        DecorateCorner(cell, corner, innerOrHole);
}

// On a 5 by 5 board, row 2, column 2 gives true; row 0, column 2 gives true only if it is a hole.
// True therefore covers two cases, which DecorateCorner separates with get_IsHole.
bool BoardDecorator::IsInnerOrHole(BoardCell* cell)
{
    Game::Board::Board* board = Deref(Deref(cell)->get_Board());
    GridPosition at = cell->get_Position();
    if (at.Row != 0 && at.Column != 0 && at.Row != board->Height - 1 &&
        at.Column != board->Width - 1)
        return true;
    return cell->get_IsHole();
}

System::ArrayOf<BoardCell*>* BoardDecorator::CornerNeighbours(BoardCell* cell, int32_t row,
                                                              int32_t column, int32_t corner)
{
    auto* neighbours = System::ArrayOf<BoardCell*>::New(3);
    if (corner < 0 || corner > 3)
        return neighbours;
    Game::Board::Board* board = Deref(Deref(cell)->get_Board());
    // Row numbers grow downwards, so a top corner looks at the row before. For row 0, column 0,
    // corner 0 gives -1 and -1 and all slots stay null; corner 3 gives row 1 and column 1.
    int32_t v = IsTopCorner(corner) ? row - 1 : row + 1;
    int32_t c = IsLeftCorner(corner) ? column - 1 : column + 1;
    bool rowIn = v >= 0 && v < board->Height;
    bool columnIn = c >= 0 && c < board->Width;
    if (rowIn)
        neighbours->Data()[0] = board->GetCell(v, column);
    if (columnIn)
        neighbours->Data()[1] = board->GetCell(row, c);
    if (rowIn && columnIn)
        neighbours->Data()[2] = board->GetCell(v, c);
    return neighbours;
}

void BoardDecorator::DecorateCorner(BoardCell* cell, int32_t corner, bool innerOrHole)
{
    // A solid cell off the rim needs no look at its neighbours: if one of them is a hole, that
    // hole draws the edge.
    if (innerOrHole && !cell->get_IsHole())
    {
        PlacePiece(cell, BorderShape::Quarter, corner, true);
        return;
    }
    GridPosition at = cell->get_Position();
    BoardCell** around = CornerNeighbours(cell, at.Row, at.Column, corner)->Data();
    if (innerOrHole)
        DecorateHoleCorner(cell, corner, around[0], around[1], around[2]);
    else
        DecorateRimCorner(cell, corner, around[0], around[1], around[2]);
}

// Pieces add up here, unlike at a hole's corner, which gets one shape. The solid cell at row 0,
// column 0 gets four at corner 0: Quarter, TopEdge, LeftEdge and OuterCornerUpperLeft. All but the
// quarter are unkept, since they belong beyond the board, where no cell could draw them.
void BoardDecorator::DecorateRimCorner(BoardCell* cell, int32_t corner, BoardCell* vertical,
                                       BoardCell* horizontal, BoardCell* diagonal)
{
    PlacePiece(cell, BorderShape::Quarter, corner, true);
    if (!Live(vertical))
        PlacePiece(cell, IsTopCorner(corner) ? BorderShape::TopEdge : BorderShape::BottomEdge,
                   corner, false);
    if (!Live(horizontal))
        PlacePiece(cell, IsLeftCorner(corner) ? BorderShape::LeftEdge : BorderShape::RightEdge,
                   corner, false);
    // A hole beside the cell counts as open here although it gets no edge above, because the
    // outline still turns at this corner.
    if (!Live(diagonal) && MissingOrHole(horizontal) && MissingOrHole(vertical) && corner >= 0 &&
        corner <= 3)
        PlacePiece(cell, kRimOuterCorners[corner], corner, false);
}

// Chooses exactly one shape, so the order of the tests matters. At corner 0, solid cells above and
// to the left give InnerCornerLowerRight whatever the diagonal is; only the left one solid gives
// RightEdge; only the diagonal solid gives OuterCornerLowerRight; the one above without the left
// one gives BottomEdge.
void BoardDecorator::DecorateHoleCorner(BoardCell* cell, int32_t corner, BoardCell* vertical,
                                        BoardCell* horizontal, BoardCell* diagonal)
{
    BorderShape shape = BorderShape::Empty;
    bool inRange = corner >= 0 && corner <= 3;
    if (!Solid(horizontal) && !Solid(diagonal) && !Solid(vertical))
        shape = BorderShape::Empty;
    else if (Solid(horizontal) && Solid(vertical) && inRange)
        shape = kHoleInnerCorners[corner];
    else if (Solid(horizontal) && !Solid(vertical))
        shape = IsLeftCorner(corner) ? BorderShape::RightEdge : BorderShape::LeftEdge;
    else if (Solid(diagonal) && !Solid(vertical) && inRange)
        shape = kHoleOuterCorners[corner];
    else if (Solid(vertical))
        shape = IsTopCorner(corner) ? BorderShape::BottomEdge : BorderShape::TopEdge;
    // Empty is passed on too, and yields a piece only if the set has a prefab of that shape.
    // Keeping the piece leaves it inside the hole's own quarter.
    PlacePiece(cell, shape, corner, true);
}

BorderPiece* BoardDecorator::PlacePiece(BoardCell* cell, BorderShape shape, int32_t corner,
                                        bool keep)
{
    if (!Live(PieceSet))
    {
        GameLog::LogWarning(kNoPieceSetWarning);
        return nullptr;
    }
    System::ArrayOf<TavixEngine::Transform*>* prefabs = Deref(PieceSet->Items);
    for (int32_t i = 0; i < prefabs->get_Length(); ++i)
    {
        // Every entry up to the match is expected to carry a BorderPiece. With two prefabs of one
        // shape, the earlier one wins.
        BorderPiece* prefab = Deref(prefabs->Data()[i])->GetComponent<BorderPiece>();
        if (Deref(prefab)->Shape != shape)
            continue;
        BorderPiece* piece = TavixEngine::Object::Instantiate(prefab);
        // Set before PlaceAt, which reads the spacing through it.
        piece->Cell = cell;
        TavixEngine::Transform* transform = piece->get_transform();
        TavixEngine::Transform* cellTransform = Deref(cell)->get_transform();
        transform->SetParent(cellTransform);
        // PlaceAt only adds an offset, so the copy must first stand on the cell's own position.
        transform->set_position(cellTransform->get_position());
        const char* name = BorderShapeName(shape);
        std::string number = std::to_string(static_cast<int32_t>(shape));
        piece->set_name(System::String::New(name != nullptr ? name : number.c_str()));
        piece->PlaceAt(corner, keep);
        return piece;
    }
    return nullptr;
}

TAVIX_MANAGED_ENUM_METADATA(BorderShape, "Game.Board", "Game.Puzzle", "BorderShape");
}  // namespace Game::Board

// The member list is the same macro that the class body uses, so a member added to it in the
// header reaches both places.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BorderPiece, "Game.Board", "Game.Puzzle",
                                 "BorderPiece", BORDER_PIECE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardDecorator, "Game.Board", "Game.Puzzle",
                                 "BoardDecorator", BOARD_DECORATOR_MEMBERS);
