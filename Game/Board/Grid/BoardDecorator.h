#pragma once
// BoardDecorator: draws the board's outline from small border pieces, one or
// more in each corner of a cell: a plain quarter inside the board, edges and
// outer corners along the rim, and edges, inner and outer corners around
// holes. BorderPiece is the component on each piece; it knows its cell and
// shape and places itself inside the cell.

#include "Game/Board/Shared/TransformSetAsset.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class BoardCell;

// The piece shapes; the names are the names of the placed pieces. A corner or
// edge names the side of the solid cell it outlines.
enum class BorderShape : int32_t
{
    Empty = 0,
    Quarter = 1,
    RightEdge = 2,
    BottomEdge = 3,
    LeftEdge = 4,
    TopEdge = 5,
    InnerCornerLowerRight = 6,
    InnerCornerLowerLeft = 7,
    InnerCornerUpperLeft = 8,
    InnerCornerUpperRight = 9,
    OuterCornerLowerRight = 10,
    OuterCornerLowerLeft = 11,
    OuterCornerUpperLeft = 12,
    OuterCornerUpperRight = 13,
};
TAVIX_MANAGED_ENUM(BorderShape);

// Null for a value outside the enumeration.
const char* BorderShapeName(BorderShape shape);

// Cell corners: 0 upper left, 1 upper right, 2 lower left, 3 lower right.
inline bool IsTopCorner(int32_t corner)
{
    return corner == 0 || corner == 1;
}
inline bool IsLeftCorner(int32_t corner)
{
    return corner == 0 || corner == 2;
}

#define BORDER_PIECE_MEMBERS(X)                                                                    \
    X(Field, BoardCell*, Cell, kScriptingFieldPublic)                                              \
    X(Field, BorderShape, Shape, kScriptingFieldPublic)                                            \
    X(Methods, get_Cell, set_Cell, get_Shape, set_Shape, PlaceAt)

class BorderPiece : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BorderPiece, TavixEngine::MonoBehaviour)

    BoardCell* get_Cell() { return Cell; }
    void set_Cell(BoardCell* cell) { Cell = cell; }
    BorderShape get_Shape() { return Shape; }
    void set_Shape(BorderShape shape) { Shape = shape; }

    // Moves the piece into the corner's quarter of the cell (w/4 and h/4 from
    // where it stands, by the column and row spacing of the cell's builder);
    // unless kept, an edge or corner shifts on by half a cell towards the side
    // it outlines. Depth is unchanged; a corner outside 0 to 3 gets no quarter.
    void PlaceAt(int32_t corner, bool keep);

    TAVIX_MANAGED_MEMBERS(BORDER_PIECE_MEMBERS)
};

#define BOARD_DECORATOR_MEMBERS(X)                                                                 \
    X(Field, TransformSetAsset*, PieceSet, kScriptingFieldPublic)                                  \
    X(Field, TavixEngine::Object*, SpareRef, kScriptingFieldPrivate) /* not read */                \
    X(Methods, DecorateCell, IsInnerOrHole, DecorateCorner, DecorateRimCorner, DecorateHoleCorner, \
      CornerNeighbours, PlacePiece)

class BoardDecorator : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoardDecorator, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order.
    // Takes the current board's piece set when it has none; nothing more for
    // a missing cell, else the four corners in order.
    virtual void DecorateCell(BoardCell* cell);
    // A cell off the rim, or a hole.
    virtual bool IsInnerOrHole(BoardCell* cell);

    // A solid inner cell gets a quarter; holes and rim cells get their own rules.
    void DecorateCorner(BoardCell* cell, int32_t corner, bool innerOrHole);
    // A quarter, an edge for each side off the board, and an outer corner when
    // the diagonal is off the board and each side is off the board or a hole.
    void DecorateRimCorner(BoardCell* cell, int32_t corner, BoardCell* vertical,
                           BoardCell* horizontal, BoardCell* diagonal);
    // The outline of the solid neighbours around a hole's corner (every piece kept).
    void DecorateHoleCorner(BoardCell* cell, int32_t corner, BoardCell* vertical,
                            BoardCell* horizontal, BoardCell* diagonal);
    // The corner's (vertical, horizontal, diagonal) neighbours; null off the
    // board, all three null for a corner outside 0 to 3.
    static System::ArrayOf<BoardCell*>* CornerNeighbours(BoardCell* cell, int32_t row,
                                                         int32_t column, int32_t corner);
    // A copy of the set's first prefab of the shape, under the cell at its
    // place, named after the shape and placed at the corner. Without a piece
    // set a warning and nothing; none without a prefab of the shape.
    BorderPiece* PlacePiece(BoardCell* cell, BorderShape shape, int32_t corner, bool keep);

    TAVIX_MANAGED_MEMBERS(BOARD_DECORATOR_MEMBERS)
};
}  // namespace Game::Board
