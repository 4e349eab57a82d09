/*
 * Tracks nested clip rectangles in one unclipped GUI space and derives from the innermost one the
 * event's local pointer, the visible rectangle and the drawing matrices. BeginOnGUI stores the
 * absolute pointer and pushes a huge base entry; Push, Pop and SetMatrix then change the state and
 * finish in Apply, and EndOnGUI removes the base entry and puts the absolute pointer back into the
 * event. Apply starts from the stored absolute positions each time, so a Pop restores the parent's
 * values without accumulated error. The clip texture and its materials are cached separately and
 * made on demand.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/InputEvent.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Streaming/ResourceManager.h"

namespace
{
// The base entry spans -10000 to 30000 on both axes. Its scroll offset cancels its origin, so
// local equals absolute: 50 - 10000 + 10000 = 50.
const float kTopEntryOrigin = -10000.0f;
const float kTopEntrySize = 40000.0f;
const float kTopEntryScroll = 10000.0f;

FastPropertyName s_GUIClipTexture;
[[maybe_unused]] const bool s_NameQueued =
    (FastPropertyName::Init(&s_GUIClipTexture, "_GUIClipTexture"), true);

PPtr<Texture2D> s_ClipTexture;
PPtr<Material> s_TextureClipMaterial;
PPtr<Material> s_TextClipMaterial;

// The projective image of (x, y, 0, 1); (0, 0) when w is (nearly) 0.
Vector2f ProjectPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    // Avoids dividing by zero for points the matrix sends to infinity.
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / w, y / w);
}

float RoundHalfUp(float v)
{
    // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, so the rounding step
    // does not change at zero.
    return std::floor(v + 0.5f);
}

void WriteClipBorder(uint8_t* texel, int x, int y, int width, int height, int)
{
    *texel = (x > 0 && x < width - 1 && y > 0 && y < height - 1) ? 255 : 0;
}

Material* ClipMaterial(PPtr<Material>& cache, const char* shaderName)
{
    if (Material* material = cache)
        return material;
    // Called for its side effect: the texture must exist and be bound globally before a clip
    // material draws.
    GetGUIClipTexture();
    auto* shader =
        static_cast<Shader*>(GetBuiltinResourceManager().GetResource(ClassID(Shader), shaderName));
    // Nothing is cached on failure, so the next call looks for the shader again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kHideFlagHideAndDontSave);
    cache = material;
    return material;
}
}  // namespace

GUIClipState::GUIClipState()
    : m_Stack(kMemManager), m_AbsoluteMousePosition(0.0f, 0.0f),
      m_PreviousAbsoluteMousePosition(0.0f, 0.0f), m_VisibleRect(0.0f, 0.0f, 0.0f, 0.0f),
      m_MouseInside(0)
{
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
}

void GUIClipState::BeginOnGUI(InputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    // Kept as a position rather than a delta, so that Apply can send both ends of the movement
    // through the inverse matrix.
    m_PreviousAbsoluteMousePosition = event.mousePosition - event.delta;
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_Stack.clear();
    const Rectf top(kTopEntryOrigin, kTopEntryOrigin, kTopEntrySize, kTopEntrySize);
    m_Stack.push_back(GUIClipEntry{top, top, Vector2f(kTopEntryScroll, kTopEntryScroll),
                                   Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)});
    Apply(event, m_Stack.back());
}

void GUIClipState::EndOnGUI(InputEvent& event)
{
    // Only the base entry should be left here. A pass whose event was used or ignored may end with
    // other depths without an error being reported.
    const bool balanced =
        m_Stack.size() == 1 || event.type == InputEvent::kIgnore || event.type == InputEvent::kUsed;
    if (!balanced)
    {
        TAVIX_FAIL_IF(m_Stack.empty(),
                      "GUI Error: You are popping more GUIClips than you are pushing. Make "
                      "sure they are balanced)");
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure "
                    "they are balanced)");
    }
    if (!m_Stack.empty())
        m_Stack.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = m_AbsoluteMousePosition - m_PreviousAbsoluteMousePosition;
}

void GUIClipState::Push(InputEvent& event, const Rectf& rect, const Vector2f& scroll,
                        const Vector2f& render, bool resetOffset)
{
    TAVIX_FAIL_IF(m_Stack.empty(), "GUIClip pushing empty stack not allowed.");
    const GUIClipEntry& parent = m_Stack.back();
    const Rectf& p = parent.physicalRect;
    // The requested corner in unclipped coordinates. With the parent at x 100, 200 wide and
    // unscrolled, a rectangle at x -30, 80 wide, runs from 70 to 150 and is cut to 100 to 150.
    const Vector2f a(rect.x + p.x + parent.scrollOffset.x, rect.y + p.y + parent.scrollOffset.y);
    const Vector2f b(a.x + rect.width, a.y + rect.height);
    const Vector2f c(std::max(a.x, p.x), std::max(a.y, p.y));
    const Vector2f d(std::min(b.x, p.x + p.width), std::min(b.y, p.y + p.height));
    // A rectangle wholly outside its parent gets size 0 here, never a negative one.
    const Vector2f size(std::max(d.x, c.x) - c.x, std::max(d.y, c.y) - c.y);

    GUIClipEntry entry;
    entry.physicalRect = Rectf(c.x, c.y, size.x, size.y);
    entry.screenRect = rect;
    entry.scrollOffset = scroll;
    // What was cut off at the left or top moves into the scroll offset, so local coordinates still
    // count from the requested corner. In the example above the offset becomes 70 - 100 = -30, and
    // a pointer at 100 reads as local 30.
    if (a.x < p.x)
        entry.scrollOffset.x += a.x - p.x;
    if (a.y < p.y)
        entry.scrollOffset.y += a.y - p.y;
    entry.globalScrollOffset = entry.scrollOffset + parent.globalScrollOffset;
    // With a reset, the entry's own position and scroll cancel out in Apply, so local (0, 0) lands
    // on the target's origin, less the render offset given. Otherwise drawing goes on in the
    // parent's pixel space.
    entry.renderOffset =
        resetOffset ? entry.scrollOffset + c + render : parent.renderOffset + render;
    // The entry must be complete by now: parent and p refer into the array, which may move when it
    // grows.
    m_Stack.push_back(entry);
    Apply(event, m_Stack.back());
}

void GUIClipState::Pop(InputEvent& event)
{
    TAVIX_FAIL_IF(m_Stack.size() <= 1, "Invalid GUIClip stack popping");
    m_Stack.pop_back();
    Apply(event, m_Stack.back());
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    // Inverted into a local first, so a refused matrix leaves m_Matrix and m_InverseMatrix a
    // matching pair.
    Matrix4x4f inverse;
    TAVIX_FAIL_IF(!matrix.Invert(inverse),
                  "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be "
                  "invertible. Did you scale by 0 on Z-axis?");
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Stack.empty())
        Apply(event, m_Stack.back());
}

Vector2f GUIClipState::AbsoluteToLocal(const Vector2f& point) const
{
    if (m_Stack.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& inner = m_Stack.back();
    const Vector2f q = ProjectPoint(m_InverseMatrix, point);
    return Vector2f(q.x - inner.scrollOffset.x - inner.physicalRect.x,
                    q.y - inner.scrollOffset.y - inner.physicalRect.y);
}

void GUIClipState::Apply(InputEvent& event, const GUIClipEntry& entry)
{
    if (!m_Stack.empty())
    {
        event.mousePosition = AbsoluteToLocal(m_AbsoluteMousePosition);
        m_MouseInside = m_Stack.back().physicalRect.Contains(
                            ProjectPoint(m_InverseMatrix, m_AbsoluteMousePosition))
                            ? 1
                            : 0;
        // For the scroll wheel, delta is the amount scrolled and not a pointer movement, so it
        // must not be transformed.
        if (event.type != InputEvent::kScrollWheel)
            event.delta = event.mousePosition - AbsoluteToLocal(m_PreviousAbsoluteMousePosition);
    }
    // The physical corner in local coordinates is simply minus the scroll offset.
    m_VisibleRect = Rectf(-entry.scrollOffset.x, -entry.scrollOffset.y, entry.physicalRect.width,
                          entry.physicalRect.height);
    if (event.type != InputEvent::kRepaint)
        return;

    // Rounded so that entries at fractional positions still start on whole target pixels.
    const Vector2f o(RoundHalfUp(entry.physicalRect.x - entry.renderOffset.x),
                     RoundHalfUp(entry.physicalRect.y - entry.renderOffset.y));
    Vector2f target;
    if (RenderTexture* active = RenderTexture::GetActive())
        target = Vector2f(float(active->GetWidth()), float(active->GetHeight()));
    else
        target =
            Vector2f(float(GetScreenManager().GetWidth()), float(GetScreenManager().GetHeight()));
    GfxDevice& device = GetGfxDevice();
    SetGLViewport(Rectf(0.0f, 0.0f, target.x, target.y));

    // Local point l lands on target pixel matrix · (l + scrollOffset + o), y
    // downwards. Built over the whole target rather than scaled from the
    // entry's pixel size, so an entry without area gives no infinities.
    const Vector2f mo = ProjectPoint(m_Matrix, o);
    const Vector2f q =
        ProjectPoint(m_Matrix, Vector2f(-entry.scrollOffset.x, -entry.scrollOffset.y));
    // For a matrix with linear part A and translation t, a point l ends at (A·l + t) + (A·o + t) -
    // (t - A·scrollOffset), which is A·(l + o + scrollOffset) + t. Taking q through the matrix as
    // well is what makes the translation count once and not twice.
    Matrix4x4f projection = OrthoMatrixForRect(Rectf(q.x, q.y + target.y, target.x, -target.y));
    Matrix4x4f shift;
    shift.SetTranslate(Vector3f(mo.x, mo.y, 0.0f));
    projection *= shift;
    projection *= m_Matrix;
    ApplyHalfTexelOffset(GetHalfTexelOffset(device), true, projection);
    device.SetProjectionMatrix(projection);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
    SetGUIClipRect(m_VisibleRect);
}

namespace GUIClip
{
void Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset,
          const Vector2f& renderOffset, bool resetOffset)
{
    GetGUIState().clipState.Push(event, screenRect, scrollOffset, renderOffset, resetOffset);
}

void Pop(InputEvent& event)
{
    GetGUIState().clipState.Pop(event);
}

void SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    GetGUIState().clipState.SetMatrix(event, matrix);
}
}  // namespace GUIClip

Matrix4x4f GUIClipTextureMatrix(const Rectf& r)
{
    Matrix4x4f m;
    m.SetZero();
    if (r.width > 0.0f && r.height > 0.0f)
    {
        // 0.875 is 14/16, the opaque texels, and 0.0625 is 1/16, the border. For x 30 and width
        // 50, local 30 maps to 0.0625 and 80 to 0.9375; anything further out falls on the border.
        const float sx = 0.875f / r.width, sy = 0.875f / r.height;
        m.Get(0, 0) = sx;
        m.Get(1, 1) = sy;
        m.Get(0, 3) = 0.0625f - r.x * sx;
        m.Get(1, 3) = 0.0625f - r.y * sy;
    }
    m.Get(2, 3) = 1.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

void SetGUIClipRect(const Rectf& rect)
{
    GetGfxDevice().GetBuiltinMatrix(kShaderMatGUIClipTextureMatrix) = GUIClipTextureMatrix(rect);
}

Texture2D* GetGUIClipTexture()
{
    if (Texture2D* texture = s_ClipTexture)
        return texture;
    Texture2D* texture =
        CreateBuiltinTexture2D("TavixGUIClip", 16, 16, 1, &WriteClipBorder, false, false);
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    GetShaderGlobalState().globalProperties.SetTexture(s_GUIClipTexture.index, texture);
    s_ClipTexture = texture;
    return texture;
}

Material* GetGUITextureClipMaterial()
{
    return ClipMaterial(s_TextureClipMaterial, "Internal-GUITextureClip.shader");
}

Material* GetGUITextClipMaterial()
{
    return ClipMaterial(s_TextClipMaterial, "Internal-GUITextureClipText.shader");
}

void DestroyGUIClipResources()
{
    // Reads the cached references directly, because the getters would create what is absent. All
    // three are resolved before the first is destroyed.
    for (Object* object :
         {static_cast<Object*>(s_TextureClipMaterial), static_cast<Object*>(s_TextClipMaterial),
          static_cast<Object*>(s_ClipTexture)})
        if (object != nullptr)
            DestroyObjectImmediate(object);
}
