/*
 * Measures a grid of equal cells for the layout system and then puts the children into it. The
 * horizontal input pass derives a width range from the column count, and the vertical one derives
 * a single height from the row count. With a flexible constraint the vertical pass reads the
 * current width of the rectangle, so the width has to be settled before it runs. Applying the
 * layout also takes two steps: axis 0 gives the children their anchors and size, and axis 1
 * positions them on both axes.
 */
#include "ScriptInterface/UI/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/UI/ComponentAttributes.h"

namespace TavixEngine::UI
{
namespace
{
// A whole count from a float, saturated: an infinity, a not-a-number or a
// value beyond the integers gives the largest (or smallest) integer.
int32_t SaturatedCount(float whole)
{
    // Converting a float outside the integer range is undefined, so it is caught first. 2147483648
    // is the first value too large, and the negated test also catches a not-a-number.
    if (!(whole < 2147483648.0f))
        return std::numeric_limits<int32_t>::max();
    if (whole < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

int32_t CeilCount(float value)
{
    return SaturatedCount(std::ceil(value));
}

// ceil (n / count - 0.001): rows (or columns) for n cells, count to a line.
int32_t LinesFor(int32_t cells, int32_t perLine)
{
    // 7 cells at 3 per line give 2.332 and so 3 lines; 6 cells give 1.999 and so 2. The small
    // subtraction keeps a rounding error just above a whole number from adding an empty line. No
    // cells give 0.
    return CeilCount(static_cast<float>(cells) / static_cast<float>(perLine) - 0.001f);
}
}  // namespace

void GridLayoutGroup::ctor()
{
    LayoutGroup::ctor();
    m_CellSize = Vector2{100.0f, 100.0f};
    // Read just when the constraint fixes columns or rows.
    m_ConstraintCount = 2;
}

void GridLayoutGroup::set_constraintCount(int32_t value)
{
    // Clamped before SetProperty, so 0 or a negative value is stored as 1.
    SetProperty(m_ConstraintCount, std::max(1, value));
}

// The result is a divisor in LinesFor, so it must not be 0.
int32_t GridLayoutGroup::ConstraintCount()
{
    return std::max(1, m_ConstraintCount);
}

int32_t GridLayoutGroup::CellsThatFit(int32_t axis, float space)
{
    const float cell = m_CellSize.get_Item(axis);
    const float spacing = m_Spacing.get_Item(axis);
    // Cells that take no room fit without limit; returning here also avoids dividing by zero.
    if (cell + spacing <= 0.0f)
        return std::numeric_limits<int32_t>::max();
    const auto padding =
        static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    // n cells have n - 1 gaps, so one spacing is added to the space to let each cell count as cell
    // plus spacing. A space of 320 with cells of 100 and gaps of 10 gives 330.001 / 110, hence 3;
    // the 0.001 absorbs rounding on such exact fits.
    return std::max(
        1, SaturatedCount(std::floor((space - padding + spacing + 0.001f) / (cell + spacing))));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    // The base class pass runs before the child list is read below.
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int32_t n = m_RectChildren->get_Count();
    int32_t minColumns;
    int32_t preferredColumns;
    if (m_Constraint == Constraint::FixedColumnCount)
        minColumns = preferredColumns = ConstraintCount();
    else if (m_Constraint == Constraint::FixedRowCount)
        minColumns = preferredColumns = LinesFor(n, ConstraintCount());
    else
    {
        minColumns = 1;
        // Aims at a roughly square grid: 10 children have a root of 3.16 and prefer 4 columns.
        preferredColumns = CeilCount(std::sqrt(static_cast<float>(n)));
    }
    const auto padding = static_cast<float>(m_Padding->get_horizontal());
    const float step = m_CellSize.x + m_Spacing.x;
    // step * columns holds one gap too many, so a spacing is taken off: padding 20 and 4 columns
    // of 100 with gaps of 10 give 20 + 440 - 10 = 450.
    SetLayoutInputForAxis(padding + step * static_cast<float>(minColumns) - m_Spacing.x,
                          padding + step * static_cast<float>(preferredColumns) - m_Spacing.x,
                          -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const int32_t n = m_RectChildren->get_Count();
    int32_t minRows;
    if (m_Constraint == Constraint::FixedColumnCount)
        minRows = LinesFor(n, ConstraintCount());
    else if (m_Constraint == Constraint::FixedRowCount)
        minRows = ConstraintCount();
    else
    {
        // The rows follow from the columns that the present width holds: 10 children in 3 columns
        // need 4 rows.
        const int32_t columns = CellsThatFit(0, get_rectTransform()->get_rect().m_Width);
        minRows = CeilCount(static_cast<float>(n) / static_cast<float>(columns));
    }
    const float minSpace = static_cast<float>(m_Padding->get_vertical()) +
                           (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int32_t axis)
{
    const int32_t n = m_RectChildren->get_Count();
    if (axis == 0)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            RectTransform* child = m_RectChildren->get_Item(i);
            // The three properties are registered with the tracker as driven by this group before
            // they are written.
            m_Tracker.Add(this, child,
                          Driven::Anchors | Driven::AnchoredPosition | Driven::SizeDelta);
            // Both anchors go to the same point, the parent's upper left corner, so sizeDelta is
            // the child's size itself and not an addition to a stretched one.
            child->set_anchorMin(Vector2::get_up());
            child->set_anchorMax(Vector2::get_up());
            child->set_sizeDelta(m_CellSize);
        }
        return;
    }

    const Rect rect = get_rectTransform()->get_rect();
    int32_t cellCountX;
    int32_t cellCountY;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        cellCountX = ConstraintCount();
        cellCountY = LinesFor(n, cellCountX);
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        cellCountY = ConstraintCount();
        cellCountX = LinesFor(n, cellCountY);
    }
    else
    {
        cellCountX = CellsThatFit(0, rect.m_Width);
        cellCountY = CellsThatFit(1, rect.m_Height);
    }

    // Splits the corner into two flags, right and bottom: LowerRight is 3 and gives 1 and 1,
    // LowerLeft is 2 and gives 0 and 1.
    const int32_t cornerX = static_cast<int32_t>(m_StartCorner) % 2;
    const int32_t cornerY = static_cast<int32_t>(m_StartCorner) / 2;
    int32_t cellsPerMainAxis;
    int32_t actualCellCountX;
    int32_t actualCellCountY;
    if (m_StartAxis == Axis::Horizontal)
    {
        cellsPerMainAxis = cellCountX;
        // Counts the cells in use, not those that would fit: with room for 4 columns but 3
        // children the block is 3 wide, and it is aligned as such.
        actualCellCountX = Mathf::Clamp(cellCountX, 1, n);
        actualCellCountY = Mathf::Clamp(
            cellCountY, 1, CeilCount(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis)));
    }
    else
    {
        // This can be 0 when there are no children and the columns are fixed. The quotient below
        // is then not a number, which CeilCount saturates, and the placing loop with its integer
        // division does not run.
        cellsPerMainAxis = cellCountY;
        actualCellCountY = Mathf::Clamp(cellCountY, 1, n);
        actualCellCountX = Mathf::Clamp(
            cellCountX, 1, CeilCount(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis)));
    }

    // One gap fewer than cells on each axis; this size of the block is what GetStartOffset aligns
    // within the group.
    const Vector2 requiredSpace{static_cast<float>(actualCellCountX) * m_CellSize.x +
                                    static_cast<float>(actualCellCountX - 1) * m_Spacing.x,
                                static_cast<float>(actualCellCountY) * m_CellSize.y +
                                    static_cast<float>(actualCellCountY - 1) * m_Spacing.y};
    const Vector2 startOffset{GetStartOffset(0, requiredSpace.x),
                              GetStartOffset(1, requiredSpace.y)};
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t positionX;
        int32_t positionY;
        if (m_StartAxis == Axis::Horizontal)
        {
            // With 3 cells per row, child 5 goes to column 2 of row 1.
            positionX = i % cellsPerMainAxis;
            positionY = i / cellsPerMainAxis;
        }
        else
        {
            positionX = i / cellsPerMainAxis;
            positionY = i % cellsPerMainAxis;
        }
        // Mirrored within the used columns: of 3, position 0 becomes 2. Using the count that would
        // fit could push cells outside the aligned block.
        if (cornerX == 1)
            positionX = actualCellCountX - 1 - positionX;
        if (cornerY == 1)
            positionY = actualCellCountY - 1 - positionY;
        RectTransform* child = m_RectChildren->get_Item(i);
        SetChildAlongAxis(
            child, 0, startOffset.x + (m_CellSize.x + m_Spacing.x) * static_cast<float>(positionX),
            m_CellSize.x);
        SetChildAlongAxis(
            child, 1, startOffset.y + (m_CellSize.y + m_Spacing.y) * static_cast<float>(positionY),
            m_CellSize.y);
    }
}

// The managed names nest these enums in GridLayoutGroup, though C++ declares them beside the
// class.
TAVIX_MANAGED_ENUM_METADATA(GridCorner, "TavixEngine.UI", "TavixEngine.UI",
                            "GridLayoutGroup/Corner");
TAVIX_MANAGED_ENUM_METADATA(GridAxis, "TavixEngine.UI", "TavixEngine.UI", "GridLayoutGroup/Axis");
TAVIX_MANAGED_ENUM_METADATA(GridConstraint, "TavixEngine.UI", "TavixEngine.UI",
                            "GridLayoutGroup/Constraint");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kGridMenuPath[] = "Layout/Grid Layout Group";
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(GridLayoutGroup, "TavixEngine.UI", "TavixEngine.UI",
                                 "GridLayoutGroup", GRID_LAYOUT_GROUP_MEMBERS);
