/*
 * Keeps the view, world and projection stacks in one static object and moves their depth within
 * fixed bounds.
 */
#include "Runtime/GfxDevice/MatrixStack.h"

#include "Foundation/Utilities/Logging.h"

namespace
{
struct ImmediateModeStacks
{
    ImmediateModeStacks()
    {
        view.ResetToIdentity();
        world.ResetToIdentity();
        projection.ResetToIdentity();
    }
    MatrixStack view, world, projection;
};

// The local static is built on the first call, so another file's static initialiser can already
// use the stacks.
ImmediateModeStacks& Stacks()
{
    static ImmediateModeStacks s_Stacks;
    return s_Stacks;
}

// Made while static initialisers run, so that they start as identities.
[[maybe_unused]] const ImmediateModeStacks& s_StacksAtStart = Stacks();
}  // namespace

void MatrixStack::ResetToIdentity()
{
    m_Depth = 1;
    m_Matrices[0].SetIdentity();
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    // Depth 16 has its top in slot 15, the last; going deeper would make GetTop read past the
    // array.
    TAVIX_FAIL_IF(m_Depth >= kSlots, "Matrix stack full depth reached");
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    TAVIX_FAIL_IF(m_Depth <= 1, "Matrix stack empty");
    --m_Depth;
}

MatrixStack& GetViewMatrixStack()
{
    return Stacks().view;
}

MatrixStack& GetWorldMatrixStack()
{
    return Stacks().world;
}

MatrixStack& GetProjectionMatrixStack()
{
    return Stacks().projection;
}
