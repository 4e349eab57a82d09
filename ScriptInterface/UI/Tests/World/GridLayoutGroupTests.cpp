// The grid group: cell counts by constraint, the order from the start corner
// along the start axis, and the block aligned as a whole.

#include <gtest/gtest.h>

#include <vector>

#include "ScriptInterface/UI/GridLayoutGroup.h"
#include "ScriptInterface/UI/Tests/World/LayoutFixture.h"

namespace
{
using namespace TavixEngine::UI;
using TavixEngine::Vector2;
using Corner = GridLayoutGroup::Corner;
using Constraint = GridLayoutGroup::Constraint;

// Column and row of a cell, from its placement.
struct Cell
{
    int column;
    int row;
    // Lets whole vectors of cells be compared at once, order included.
    bool operator==(const Cell&) const = default;
};

class GridLayoutGroupTest : public LayoutTest
{
protected:
    // Replaces m_Grid and m_Children, so a test that calls it in a loop destroys the previous grid
    // itself.
    GridLayoutGroup* NewGrid(float width, float height, int children)
    {
        RectTransform* rect = NewRect("Grid", nullptr, width, height);
        m_Grid = Add<GridLayoutGroup>(rect, "GridLayoutGroup");
        m_Grid->set_spacing(Vector2{10.0f, 10.0f});
        // The pointers left from an earlier grid may belong to destroyed children.
        m_Children.clear();
        for (int i = 0; i < children; ++i)
            m_Children.push_back(NewRect("Cell", rect));
        return m_Grid;
    }
    // Where each child sits, in cells of 100 and spacing 10 from the offset.
    std::vector<Cell> Cells(float left = 0.0f, float top = 0.0f)
    {
        std::vector<Cell> cells;
        for (RectTransform* child : m_Children)
        {
            const Box box = Placement(child);
            // Holds for the default cell size only, so a test with other sizes has to use
            // Placement directly.
            EXPECT_EQ(box.width, 100.0f);
            EXPECT_EQ(box.height, 100.0f);
            // One step is 100 + 10 = 110, so a left edge of 110 gives column 1. The cast drops
            // fractions, which means a small shift within a cell goes unnoticed here.
            cells.push_back({static_cast<int>((box.left - left) / 110.0f),
                             static_cast<int>((box.top - top) / 110.0f)});
        }
        return cells;
    }

    GridLayoutGroup* m_Grid = nullptr;
    std::vector<RectTransform*> m_Children;
};

TEST_F(GridLayoutGroupTest, StartsWithSquareCellsAndTwoPerLine)
{
    NewGrid(100.0f, 100.0f, 0);
    EXPECT_EQ(m_Grid->get_cellSize().x, 100.0f);
    EXPECT_EQ(m_Grid->get_cellSize().y, 100.0f);
    EXPECT_EQ(m_Grid->get_constraintCount(), 2);
    EXPECT_EQ(m_Grid->get_constraint(), Constraint::Flexible);
    EXPECT_EQ(m_Grid->get_startCorner(), Corner::UpperLeft);
    // Counts below 1 are raised to 1, so a line holds at least one cell.
    for (int value : {0, -5})
    {
        m_Grid->set_constraintCount(value);
        EXPECT_EQ(m_Grid->get_constraintCount(), 1);
    }
}

TEST_F(GridLayoutGroupTest, FixedColumnsFillRowsFromTheStartCorner)
{
    struct Case
    {
        Corner corner;
        GridAxis axis;
        std::vector<Cell> cells;
    };
    // Five children in the default two columns need three rows, with one cell left over. From the
    // lower right, the order starts at column 1 of row 2, runs left, then up, and leaves (0, 0)
    // free. The vertical case fills column 1 from the top before it turns to column 0.
    const Case cases[] = {
        {Corner::UpperLeft, GridAxis::Horizontal, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {Corner::LowerRight, GridAxis::Horizontal, {{1, 2}, {0, 2}, {1, 1}, {0, 1}, {1, 0}}},
        {Corner::UpperRight, GridAxis::Vertical, {{1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.corner));
        // Exactly the size of the content, 2 * 100 + 10 by 3 * 100 + 2 * 10, so alignment adds no
        // offset to the cells.
        NewGrid(210.0f, 320.0f, 5);
        m_Grid->set_constraint(Constraint::FixedColumnCount);
        m_Grid->set_startCorner(c.corner);
        m_Grid->set_startAxis(c.axis);
        Frame();
        EXPECT_EQ(m_Grid->get_preferredWidth(), 210.0f);
        EXPECT_EQ(m_Grid->get_minWidth(), 210.0f);
        EXPECT_EQ(m_Grid->get_preferredHeight(), 320.0f);
        EXPECT_EQ(m_Grid->get_flexibleWidth(), -1.0f);
        EXPECT_EQ(Cells(), c.cells);
        Destroy(m_Grid->get_rectTransform());
    }
}

TEST_F(GridLayoutGroupTest, CountsFollowTheConstraint)
{
    struct Case
    {
        const char* name;
        Constraint constraint;
        int children;
        float width;
        float preferredWidth, preferredHeight;
        int lastColumn, lastRow;
    };
    // Preferred sizes are n * 110 - 10: 320 for three columns, 210 for two columns or rows.
    const Case cases[] = {
        // (330 + 10 + 0.001) / 110 = 3.09: three columns.
        {"flexible", Constraint::Flexible, 5, 330.0f, 320.0f, 210.0f, 1, 1},
        // ceil (4 / 2 - 0.001) = 2 columns, not 3.
        {"fixed rows", Constraint::FixedRowCount, 4, 400.0f, 210.0f, 210.0f, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewGrid(c.width, 400.0f, c.children);
        m_Grid->set_constraint(c.constraint);
        Frame();
        EXPECT_EQ(m_Grid->get_preferredWidth(), c.preferredWidth);
        EXPECT_EQ(m_Grid->get_preferredHeight(), c.preferredHeight);
        // The last cell is enough to pin the column count. The fifth child is at (1, 1) with three
        // columns, but would be at (0, 2) with two and (0, 1) with four.
        EXPECT_EQ(Cells().back(), (Cell{c.lastColumn, c.lastRow}));
        Destroy(m_Grid->get_rectTransform());
    }
}

TEST_F(GridLayoutGroupTest, AShortLineIsAlignedAsABlockOfItsOwnWidth)
{
    NewGrid(430.0f, 400.0f, 2);
    m_Grid->set_constraint(Constraint::FixedColumnCount);
    // Four columns would fill the 430 exactly and leave nothing to centre. The offset of (430 -
    // 210) / 2 = 110 appears only if the two cells in use are counted.
    m_Grid->set_constraintCount(4);
    m_Grid->set_childAlignment(TextAnchor::MiddleCenter);
    Frame();
    // Two cells take 210 of 430 and 100 of 400: centred.
    EXPECT_EQ(Cells(110.0f, 150.0f), (std::vector<Cell>{{0, 0}, {1, 0}}));
    // Cells rounds down to whole cells, so the exact offset is checked separately.
    EXPECT_EQ(Placement(m_Children[0]).left, 110.0f);
}

TEST_F(GridLayoutGroupTest, CellsWithoutSizeOrSpacingAllShareTheFirstRow)
{
    NewGrid(330.0f, 330.0f, 3);
    // Cell size and spacing are both 0, so a step is 0 and dividing the width by it gives no
    // usable column count. The children must still get a finite place, all at the origin.
    m_Grid->set_cellSize(Vector2{0.0f, 0.0f});
    m_Grid->set_spacing(Vector2{0.0f, 0.0f});
    Frame();
    EXPECT_EQ(m_Grid->get_preferredHeight(), 0.0f);
    for (RectTransform* child : m_Children)
        EXPECT_EQ(Placement(child), (Box{0.0f, 0.0f, 0.0f, 0.0f}));
}
}  // namespace
