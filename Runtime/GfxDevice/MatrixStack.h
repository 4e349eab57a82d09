#pragma once
// A stack of at most 15 saved matrices over the current top, and the three
// process-wide stacks of the scripts' immediate-mode drawing (view, world,
// projection), each starting with the identity alone. Main thread only.

#include "Foundation/Math/Matrix4x4.h"

class MatrixStack
{
public:
    static constexpr int kSlots = 16;

    // Depth 1, slot 0 the identity.
    void ResetToIdentity();
    // Stores the matrix in slot depth - 1 and deepens the stack; at depth 16
    // it reports "Matrix stack full depth reached" and changes nothing.
    void Push(const Matrix4x4f& matrix);
    // At depth 1 it reports "Matrix stack empty" and changes nothing.
    void Pop();
    const Matrix4x4f& GetTop() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kSlots];
    int m_Depth = 1;
};

MatrixStack& GetViewMatrixStack();
MatrixStack& GetWorldMatrixStack();
MatrixStack& GetProjectionMatrixStack();
