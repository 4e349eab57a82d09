#pragma once
// A layout group that places its children in equal cells, filling rows or
// columns from a chosen corner, with the number of columns or rows fixed or
// taken from the space there is.

#include "ScriptInterface/UI/LayoutGroup.h"

namespace TavixEngine::UI
{
// Odd values start from the right, values of 2 and above from the bottom.
enum class GridCorner : int32_t
{
    UpperLeft = 0,
    UpperRight = 1,
    LowerLeft = 2,
    LowerRight = 3,
};
TAVIX_MANAGED_ENUM(GridCorner)

enum class GridAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};
TAVIX_MANAGED_ENUM(GridAxis)

enum class GridConstraint : int32_t
{
    Flexible = 0,
    FixedColumnCount = 1,
    FixedRowCount = 2,
};
TAVIX_MANAGED_ENUM(GridConstraint)

#define GRID_LAYOUT_GROUP_MEMBERS(X)                                                               \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kGridMenuPath, 152>)           \
    X(Field, Corner, m_StartCorner, kScriptingFieldFamily)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Axis, m_StartAxis, kScriptingFieldFamily)                                             \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Vector2, m_CellSize, kScriptingFieldFamily)                                           \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Vector2, m_Spacing, kScriptingFieldFamily)                                            \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Constraint, m_Constraint, kScriptingFieldFamily)                                      \
    X(Attribute, SerializeField)                                                                   \
    X(Field, int32_t, m_ConstraintCount, kScriptingFieldFamily)                                    \
    X(Attribute, SerializeField)                                                                   \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_startCorner, set_startCorner, get_startAxis, set_startAxis, get_cellSize,       \
      set_cellSize, get_spacing, set_spacing, get_constraint, set_constraint, get_constraintCount, \
      set_constraintCount, CalculateLayoutInputHorizontal, CalculateLayoutInputVertical,           \
      SetLayoutHorizontal, SetLayoutVertical)

class GridLayoutGroup : public LayoutGroup
{
    TAVIX_MANAGED_CLASS(GridLayoutGroup, LayoutGroup)

    using Corner = GridCorner;
    using Axis = GridAxis;
    using Constraint = GridConstraint;

    void ctor();

    Corner get_startCorner() { return m_StartCorner; }
    void set_startCorner(Corner value) { SetProperty(m_StartCorner, value); }
    Axis get_startAxis() { return m_StartAxis; }
    void set_startAxis(Axis value) { SetProperty(m_StartAxis, value); }
    Vector2 get_cellSize() { return m_CellSize; }
    void set_cellSize(Vector2 value) { SetProperty(m_CellSize, value); }
    Vector2 get_spacing() { return m_Spacing; }
    void set_spacing(Vector2 value) { SetProperty(m_Spacing, value); }
    Constraint get_constraint() { return m_Constraint; }
    void set_constraint(Constraint value) { SetProperty(m_Constraint, value); }
    int32_t get_constraintCount() { return m_ConstraintCount; }
    // At least 1.
    void set_constraintCount(int32_t value);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    TAVIX_MANAGED_MEMBERS(GRID_LAYOUT_GROUP_MEMBERS)

private:
    // Axis 0 sizes the cells, axis 1 places them.
    void SetCellsAlongAxis(int32_t axis);
    // The cells that fit in the space along the axis, at least 1.
    int32_t CellsThatFit(int32_t axis, float space);
    // At least 1, also when stored data says less.
    int32_t ConstraintCount();
};
}  // namespace TavixEngine::UI
