#pragma once
// The stack of nested GUI rectangles (groups, scroll views, windows) and the
// GUI matrix. Every change recomputes the current event's pointer position in
// the innermost rectangle's local coordinates and, while repainting, the
// device projection and the clip texture matrix. Drawing is clipped without
// scissors: the GUI shaders multiply their output by the alpha of a 16 x 16
// texture whose one-pixel border is transparent. Main thread only.

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/DynamicArray.h"

class InputEvent;
class Material;
class Texture2D;

struct GUIClipEntry
{
    Rectf physicalRect;     // visible part, unclipped GUI coordinates; within the parent's
    Rectf screenRect;       // as pushed, in the parent's local coordinates
    Vector2f scrollOffset;  // local = unclipped - physicalRect position - scrollOffset
    Vector2f globalScrollOffset;
    Vector2f renderOffset;  // subtracted from the physical position for device pixels
};

class GUIClipState
{
public:
    GUIClipState();

    // Start and end of every GUI pass.
    void BeginOnGUI(InputEvent& event);
    void EndOnGUI(InputEvent& event);
    // Empties the stack (a pass that ended through an exception).
    void Clear() { m_Stack.clear(); }

    void Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset,
              const Vector2f& renderOffset, bool resetOffset);
    void Pop(InputEvent& event);
    // A singular matrix is refused, and the old one kept.
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);

    void Apply(InputEvent& event, const GUIClipEntry& entry);
    Vector2f AbsoluteToLocal(const Vector2f& point) const;

    const dynamic_array<GUIClipEntry>& GetStack() const { return m_Stack; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsMouseInside() const { return m_MouseInside != 0; }
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }

private:
    dynamic_array<GUIClipEntry> m_Stack;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_PreviousAbsoluteMousePosition;
    Rectf m_VisibleRect;
    int32_t m_MouseInside;
};

// The GUI clip operations of scripts: on the GUI state's clip stack.
namespace GUIClip
{
void Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset,
          const Vector2f& renderOffset, bool resetOffset);
void Pop(InputEvent& event);
void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
}  // namespace GUIClip

// Maps the visible rectangle onto the opaque inside of the clip texture in
// the device's "_GUIClipTextureMatrix"; a rectangle without area maps
// everything onto the transparent border.
void SetGUIClipRect(const Rectf& rect);
// The matrix SetGUIClipRect sets.
Matrix4x4f GUIClipTextureMatrix(const Rectf& rect);

// "TavixGUIClip", made on first use (again when it was destroyed) and bound
// to "_GUIClipTexture".
Texture2D* GetGUIClipTexture();
// The materials of "Internal-GUITextureClip.shader" (textures and style
// backgrounds) and "Internal-GUITextureClipText.shader" (text), made on
// first use like the texture; null without their shader.
Material* GetGUITextureClipMaterial();
Material* GetGUITextClipMaterial();
// Destroys the clip texture and materials that exist, without making any;
// the next use makes them again.
void DestroyGUIClipResources();
