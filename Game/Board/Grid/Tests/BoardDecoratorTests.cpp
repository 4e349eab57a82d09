/*
 * Builds small boards from text rows, lets a decorator place border pieces and compares what hangs
 * under a cell, written out as text, with the expected pieces. A test first calls
 * NewDecoratedLevel, which replaces the level, decorator and options of the case before, then may
 * give a piece set to the decorator or the board, and reads the result with Pieces. The last test
 * goes through the builder's layout instead of calling the decorator itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Board/Grid/BoardDecorator.h"
#include "Game/Board/Spawning/Tests/SpawnScene.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
constexpr float kColumnSpacing = 2.0f;
constexpr float kRowSpacing = 1.0f;
constexpr const char* kNoPieceSet = "BoardDecorator: no border piece set; no piece placed";

class BoardDecoratorTest : public SpawnScene
{
protected:
    // The sets go first and by hand: they come from CreateInstance and sit on no game object, so
    // destroying the level's objects does not take them.
    void TearDown() override
    {
        for (TransformSetAsset* set : m_PieceSets)
            TavixEngine::Object::DestroyImmediate(set);
        SpawnScene::TearDown();
    }

    // A built board of the rows ('#' a cell, 'o' a hole) with a decorator in
    // the scene, columns 2 and rows 1 apart so the two spacings differ.
    void NewDecoratedLevel(std::vector<const char*> rows, bool withOptions = false)
    {
        // The builder finds any decorator, and the options are the last woken.
        if (decorator != nullptr)
            TavixEngine::Object::DestroyImmediate(decorator->get_gameObject());
        if (options != nullptr)
            TavixEngine::Object::DestroyImmediate(options->get_gameObject());
        // Options are made only on request, so without this reset the next call would destroy an
        // object that is already gone. The decorator is replaced right below.
        options = nullptr;
        decorator = AddNew<BoardDecorator>("Decorator");
        if (withOptions)
            options = AddNew<BoardOptions>("Options");
        // The first row's length becomes the width, and the loop below reads that many characters
        // of each row, so there must be at least one row and all must be equally long.
        NewLevel({{TileKind::Red}, {TileKind::Blue}}, static_cast<int32_t>(rows.size()),
                 static_cast<int32_t>(std::string(rows[0]).size()));
        builder->ColumnSpacing = kColumnSpacing;
        builder->RowSpacing = kRowSpacing;
        builder->GenerateCells = true;
        builder->CreateCells();
        // Holes are marked last because GetCell needs the cells that CreateCells made. A character
        // other than 'o' leaves its cell as created.
        for (int32_t row = 0; row < board->Height; ++row)
            for (int32_t column = 0; column < board->Width; ++column)
                if (rows[row][column] == 'o')
                    board->GetCell(row, column)->set_IsHole(true);
    }

    // One prefab per shape, in shape order.
    TransformSetAsset* NewPieceSet()
    {
        auto* set = TavixEngine::ScriptableObject::CreateInstance<TransformSetAsset>();
        m_PieceSets.push_back(set);
        set->Items = System::ArrayOf<TavixEngine::Transform*>::New(14);
        for (int32_t shape = 0; shape < 14; ++shape)
        {
            // Added through a script asset so that the placed copies still have a BorderPiece. All
            // prefabs are named Piece, so the shape names that Pieces reads are given on placing.
            BorderPiece* prefab = AddScripted<BorderPiece>(NewGameObject("Piece", false));
            prefab->Shape = static_cast<BorderShape>(shape);
            set->Items->Data()[shape] = prefab->get_transform();
        }
        return set;
    }

    // The cell's pieces in the order placed, each as "Name(x,y)" with its
    // offset from the cell in quarters of the column and row spacing.
    std::string Pieces(BoardCell* cell)
    {
        std::string text;
        TavixEngine::Transform* cellTransform = cell->get_transform();
        TavixEngine::Vector3 at = cellTransform->get_position();
        for (int32_t i = 0; i < cellTransform->get_childCount(); ++i)
        {
            TavixEngine::Transform* child = cellTransform->GetChild(i);
            auto* piece = child->GetComponent<BorderPiece>();
            if (!Live(piece))
                continue;
            EXPECT_EQ(piece->Cell, cell);
            TavixEngine::Vector3 position = child->get_position();
            EXPECT_FLOAT_EQ(position.z, at.z);
            // Rounds rather than truncates, as float division may give 0.9999 for 1. An x offset
            // of -1.5 over 0.5 gives -3, the place of a LeftEdge, which lies outside the cell's
            // own half width of 1.
            int x = static_cast<int>(std::lround((position.x - at.x) / (kColumnSpacing / 4)));
            int y = static_cast<int>(std::lround((position.y - at.y) / (kRowSpacing / 4)));
            if (!text.empty())
                text += " ";
            text += child->get_name()->ToUTF8() + "(" + std::to_string(x) + "," +
                    std::to_string(y) + ")";
        }
        return text;
    }

    BoardDecorator* decorator = nullptr;
    BoardOptions* options = nullptr;

private:
    std::vector<TransformSetAsset*> m_PieceSets;
};

// The order of the text is that of the corners: upper left, upper right, lower left, lower right.
// A corner of a solid cell gets its quarter, then the top or bottom edge, the side edge and the
// outer corner where they apply; a corner of a hole gets a single piece.
TEST_F(BoardDecoratorTest, CellsGetTheirQuarterEdgeAndCornerPieces)
{
    struct Case
    {
        std::vector<const char*> rows;
        int32_t row, column;
        const char* pieces;
    };
    // In the case with a hole to the right of cell 0,0 there is no RightEdge(3,1): a solid cell
    // gets edges where the board ends, and the border towards a hole is made of the hole's own
    // pieces.
    const Case cases[] = {
        // An inner solid cell: a quarter in each corner.
        {{"###", "###", "###"}, 1, 1, "Quarter(-1,1) Quarter(1,1) Quarter(-1,-1) Quarter(1,-1)"},
        // The upper-left cell of a full board: edges shifted out by half a cell.
        {{"###", "###", "###"},
         0,
         0,
         "Quarter(-1,1) TopEdge(-1,3) LeftEdge(-3,1) OuterCornerUpperLeft(-3,3) "
         "Quarter(1,1) TopEdge(1,3) Quarter(-1,-1) LeftEdge(-3,-1) Quarter(1,-1)"},
        // The lower-right cell.
        {{"###", "###", "###"},
         2,
         2,
         "Quarter(-1,1) Quarter(1,1) RightEdge(3,1) Quarter(-1,-1) BottomEdge(-1,-3) "
         "Quarter(1,-1) BottomEdge(1,-3) RightEdge(3,-1) OuterCornerLowerRight(3,-3)"},
        // A hole beside the rim cell counts as open for the outer corner.
        {{"#o#", "###", "###"},
         0,
         0,
         "Quarter(-1,1) TopEdge(-1,3) LeftEdge(-3,1) OuterCornerUpperLeft(-3,3) "
         "Quarter(1,1) TopEdge(1,3) OuterCornerUpperRight(3,3) "
         "Quarter(-1,-1) LeftEdge(-3,-1) Quarter(1,-1)"},
        // A hole with solid left and upper neighbours; its other corners as the rules go.
        {{"###", "#o#", "###"},
         1,
         1,
         "InnerCornerLowerRight(-1,1) InnerCornerLowerLeft(1,1) "
         "InnerCornerUpperRight(-1,-1) InnerCornerUpperLeft(1,-1)"},
        // A hole among holes.
        {{"ooo", "ooo", "ooo"}, 1, 1, "Empty(-1,1) Empty(1,1) Empty(-1,-1) Empty(1,-1)"},
        // A hole on the rim follows the hole rules.
        {{"o##", "###", "###"},
         0,
         0,
         "Empty(-1,1) LeftEdge(1,1) TopEdge(-1,-1) InnerCornerUpperLeft(1,-1)"},
    };
    for (const Case& c : cases)
    {
        NewDecoratedLevel(c.rows);
        decorator->PieceSet = NewPieceSet();
        BoardCell* cell = board->GetCell(c.row, c.column);
        decorator->DecorateCell(cell);
        EXPECT_EQ(Pieces(cell), c.pieces)
            << c.rows[0] << "/" << c.rows[1] << " cell " << c.row << "," << c.column;
    }
}

// The piece is named from the solid neighbour's side: a solid cell on the left shows its right
// edge here. H and V together give an inner corner, one of them alone an edge whatever D is, and D
// decides only when both are open, giving an outer corner.
TEST_F(BoardDecoratorTest, AHoleCornerNamesTheSideOfItsSolidNeighbour)
{
    // The upper-left corner of the centre hole, by which of its left (H),
    // upper (V) and upper-left (D) neighbours are solid.
    struct Case
    {
        std::vector<const char*> rows;
        const char* piece;
    };
    const Case cases[] = {
        {{"ooo", "ooo", "ooo"}, "Empty(-1,1)"},
        {{"o#o", "#oo", "ooo"}, "InnerCornerLowerRight(-1,1)"},
        {{"ooo", "#oo", "ooo"}, "RightEdge(-1,1)"},
        {{"#oo", "#oo", "ooo"}, "RightEdge(-1,1)"},
        {{"#oo", "ooo", "ooo"}, "OuterCornerLowerRight(-1,1)"},
        {{"o#o", "ooo", "ooo"}, "BottomEdge(-1,1)"},
        {{"##o", "ooo", "ooo"}, "BottomEdge(-1,1)"},
    };
    for (const Case& c : cases)
    {
        NewDecoratedLevel(c.rows);
        decorator->PieceSet = NewPieceSet();
        BoardCell* cell = board->GetCell(1, 1);
        decorator->DecorateCorner(cell, 0, true);
        EXPECT_EQ(Pieces(cell), c.piece) << c.rows[0] << "/" << c.rows[1] << "/" << c.rows[2];
    }
}

// The lookup gives three entries: the neighbour above or below, the one at the side, then the
// diagonal one. For cell 0,2 and corner 2, the lower left, these are cells 1,2 then 0,1 then 1,1.
TEST_F(BoardDecoratorTest, CornerNeighboursAreEmptyOffTheBoardAndForAnUnknownCorner)
{
    NewDecoratedLevel({"###", "###"});
    BoardCell* cell = board->GetCell(0, 2);
    auto* upperRight = BoardDecorator::CornerNeighbours(cell, 0, 2, 1)->Data();
    EXPECT_EQ(upperRight[0], nullptr);
    EXPECT_EQ(upperRight[1], nullptr);
    EXPECT_EQ(upperRight[2], nullptr);
    auto* lowerLeft = BoardDecorator::CornerNeighbours(cell, 0, 2, 2)->Data();
    EXPECT_EQ(lowerLeft[0], board->GetCell(1, 2));
    EXPECT_EQ(lowerLeft[1], board->GetCell(0, 1));
    EXPECT_EQ(lowerLeft[2], board->GetCell(1, 1));
    // Corners run from 0 to 3, so -1 and 4 lie just outside. Cell 1,1 does have neighbours, so the
    // nulls come from the corner number and not from the rim.
    for (int32_t corner : {-1, 4})
    {
        auto* none = BoardDecorator::CornerNeighbours(board->GetCell(1, 1), 1, 1, corner);
        ASSERT_EQ(none->get_Length(), 3);
        EXPECT_EQ(none->Data()[0], nullptr);
        EXPECT_EQ(none->Data()[1], nullptr);
        EXPECT_EQ(none->Data()[2], nullptr);
    }
}

TEST_F(BoardDecoratorTest, ThePieceSetComesFromTheBoardAndTheFirstPrefabOfAShapeIsUsed)
{
    NewDecoratedLevel({"###", "###", "###"});
    TransformSetAsset* set = NewPieceSet();
    // A second quarter prefab after the first, told apart by its child.
    BorderPiece* later = AddScripted<BorderPiece>(NewGameObject("Later", false));
    later->Shape = BorderShape::Quarter;
    // A copy of this prefab would carry the child along, and the loop at the end would then count
    // 1 instead of 0.
    NewChild(later->get_transform(), "Mark");
    auto* items = System::ArrayOf<TavixEngine::Transform*>::New(15);
    for (int32_t i = 0; i < 14; ++i)
        items->Data()[i] = set->Items->Data()[i];
    items->Data()[14] = later->get_transform();
    set->Items = items;
    board->set_BorderPieceSet(set);

    BoardCell* cell = board->GetCell(1, 1);
    decorator->DecorateCell(cell);
    EXPECT_EQ(decorator->PieceSet, set);
    EXPECT_EQ(Pieces(cell), "Quarter(-1,1) Quarter(1,1) Quarter(-1,-1) Quarter(1,-1)");
    for (int32_t i = 0; i < cell->get_transform()->get_childCount(); ++i)
        EXPECT_EQ(cell->get_transform()->GetChild(i)->get_childCount(), 0);
}

TEST_F(BoardDecoratorTest, WithoutAPieceSetEachRequestWarnsAndPlacesNothing)
{
    NewDecoratedLevel({"###", "###", "###"});
    BoardCell* cell = board->GetCell(0, 0);
    // A quarter per corner, three edges and an outer corner.
    for (int i = 0; i < 9; ++i)
        TestLog::ExpectWarning(kNoPieceSet);
    size_t before = TestLog::Reports().size();
    decorator->DecorateCell(cell);
    EXPECT_EQ(Pieces(cell), "");
    // One warning per piece asked for: four quarters, two TopEdge, two LeftEdge and one outer
    // corner, as listed for cell 0,0 of the full board above.
    EXPECT_EQ(TestLog::Reports().size() - before, 9u);
}

// Borders need all three: options in the scene, the options asking for borders, and a set on the
// board. A missing set is an error only when borders are asked for, and it is reported once for
// the layout, not once per cell.
TEST_F(BoardDecoratorTest, TheBuilderDecoratesEveryCellThatAsksWhenTheOptionsAndThePieceSetAllow)
{
    struct Case
    {
        bool options, decorateBorders, pieceSet;
        bool decorated;
        int errors;
    };
    const Case cases[] = {
        {true, true, true, true, 0},
        {true, true, false, false, 1},
        {true, false, true, false, 0},
        {false, false, true, false, 0},
    };
    for (const Case& c : cases)
    {
        NewDecoratedLevel({"###", "#o#", "###"}, c.options);
        if (c.options)
            options->DecorateBorders = c.decorateBorders;
        if (c.pieceSet)
            board->set_BorderPieceSet(NewPieceSet());
        board->GetCell(2, 2)->set_Decorate(false);
        if (c.errors > 0)
            TestLog::ExpectError(
                "BoardBuilder: borders are to be decorated, but the board has no border piece set");
        int errorsBefore = ErrorLines();
        EXPECT_EQ(builder->Decorator, decorator);
        builder->LayOutCells();
        EXPECT_EQ(ErrorLines() - errorsBefore, c.errors);
        // Cell 0,1 has a hole below it but no BottomEdge, since the hole's inner corners, checked
        // next, cover that side.
        EXPECT_EQ(Pieces(board->GetCell(0, 1)),
                  c.decorated ? "Quarter(-1,1) TopEdge(-1,3) Quarter(1,1) TopEdge(1,3) "
                                "Quarter(-1,-1) Quarter(1,-1)"
                              : "");
        EXPECT_EQ(Pieces(board->GetCell(1, 1)),
                  c.decorated ? "InnerCornerLowerRight(-1,1) InnerCornerLowerLeft(1,1) "
                                "InnerCornerUpperRight(-1,-1) InnerCornerUpperLeft(1,-1)"
                              : "");
        EXPECT_EQ(Pieces(board->GetCell(2, 2)), "");
    }
}
}  // namespace
}  // namespace BoardTests
