#include "ScriptInterface/ManagedGUI/GUILayoutEntries.h"

#include <cmath>
#include <cstdio>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Foundation/Math/Rounding.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntimeObjectBlock.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ManagedGUI/GUILayout.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
namespace
{
float Max(float a, float b)
{
    return a > b ? a : b;
}
int32_t MinInt(int32_t a, int32_t b)
{
    return a < b ? a : b;
}
int32_t MaxInt(int32_t a, int32_t b)
{
    return a > b ? a : b;
}
float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
// The lerp of a t already clamped to 0..1 (the placing steps clamp it once
// per group, not once a child: clamping it again changes nothing).
float LerpClamped(float a, float b, float t)
{
    return a + (b - a) * t;
}
// A child's position and size rounded as RoundHalfAwayFromZero rounds each:
// both at once where SSE2 is there (the same operations on two lanes; a lane
// from 2^23 up, an infinity or NaN keeps its value). The pair is packed in the
// vector registers (the upper lanes zeroed), not through general registers.
void RoundAwayPair(float& position, float& size)
{
#if defined(__SSE2__)
    const __m128 v = _mm_setr_ps(position, size, 0.0f, 0.0f);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 magnitude = _mm_andnot_ps(sign, v);
    const __m128 small = _mm_cmplt_ps(magnitude, _mm_set1_ps(8388608.0f));
    const __m128 whole =
        _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(magnitude, _mm_set1_ps(0.49999997f))));
    const __m128 rounded = _mm_or_ps(whole, _mm_and_ps(sign, v));
    const __m128 result = _mm_or_ps(_mm_and_ps(small, rounded), _mm_andnot_ps(small, v));
    position = _mm_cvtss_f32(result);
    size = _mm_cvtss_f32(_mm_shuffle_ps(result, result, 1));
#else
    position = RoundHalfAwayFromZero(position);
    size = RoundHalfAwayFromZero(size);
#endif
}

template <class T>
T& NotNull(T* value)
{
    if (value == nullptr)
        RaiseNullReferenceForObject(nullptr);
    return *value;
}

// A margin's and a style's properties, read and written as their managed
// properties are: each through its internal call, without the wrapper method
// in between (the sizing steps make thousands of these calls a frame).
int32_t OffsetLeft(RectOffset& offset)
{
    return InternalCall(RectOffset_get_left)(&offset);
}
int32_t OffsetRight(RectOffset& offset)
{
    return InternalCall(RectOffset_get_right)(&offset);
}
int32_t OffsetTop(RectOffset& offset)
{
    return InternalCall(RectOffset_get_top)(&offset);
}
int32_t OffsetBottom(RectOffset& offset)
{
    return InternalCall(RectOffset_get_bottom)(&offset);
}
int32_t OffsetHorizontal(RectOffset& offset)
{
    return InternalCall(RectOffset_get_horizontal)(&offset);
}
int32_t OffsetVertical(RectOffset& offset)
{
    return InternalCall(RectOffset_get_vertical)(&offset);
}
void SetOffsetLeft(RectOffset& offset, int32_t value)
{
    InternalCall(RectOffset_set_left)(&offset, value);
}
void SetOffsetRight(RectOffset& offset, int32_t value)
{
    InternalCall(RectOffset_set_right)(&offset, value);
}
void SetOffsetTop(RectOffset& offset, int32_t value)
{
    InternalCall(RectOffset_set_top)(&offset, value);
}
void SetOffsetBottom(RectOffset& offset, int32_t value)
{
    InternalCall(RectOffset_set_bottom)(&offset, value);
}
float StyleFixedWidth(GUIStyle& style)
{
    return InternalCall(GUIStyle_get_fixedWidth)(&style);
}
float StyleFixedHeight(GUIStyle& style)
{
    return InternalCall(GUIStyle_get_fixedHeight)(&style);
}
bool StyleStretchWidth(GUIStyle& style)
{
    return InternalCall(GUIStyle_get_stretchWidth)(&style);
}
bool StyleStretchHeight(GUIStyle& style)
{
    return InternalCall(GUIStyle_get_stretchHeight)(&style);
}

bool IsSpace(GUILayoutEntry* entry)
{
    const GUIStyle* style = entry->m_Style;
    return style != nullptr && style == GUILayoutUtility::s_SpaceStyle;
}

bool IsStyleless(GUILayoutGroup* group)
{
    return group->m_Style == GUIStyle::get_none();
}

// A margin's two sides on one axis: left and right, or top and bottom.
struct Sides
{
    int32_t near;
    int32_t far;
    // left + right or top + bottom, as the margin's own sum adds them.
    int32_t Sum() const { return int32_t(uint32_t(near) + uint32_t(far)); }
};

// A child's margin and steps as the group's steps call them, on one axis
// (kHorizontal: the width steps, else the height steps). A child whose class
// is exactly GUILayoutEntry (its first word is that class's vtable, so no
// script subclass) gets the entry's own functions called directly, which its
// virtual calls would reach: its width and height steps do nothing. Any other
// child goes through its virtual functions. An object's class never changes,
// so a step tests each child once and passes the answer on.
//
// The group's entry list is tested for null once a step (its Entries()) and
// again after each virtual call on a child, the only code in a step that can
// run a script, which may set the list to null: so the steps read the list
// directly in between.
//
// For the same reason a margin's values cannot change between two virtual
// calls: a plain child's margin is its style's (one object for every child of
// that style), and the sides of the last margin read are kept, so that the
// children of a row sharing a style read their margin once a step. A virtual
// call forgets both.
template <bool kHorizontal>
class ChildSteps
{
public:
    explicit ChildSteps(GUILayoutGroup& group)
        : m_Group(group),
          m_PlainVTable(GUILayoutEntry::GetScriptingClassStatic()->vtables[0].vtable)
    {
    }

    // The axis's sizes of an entry, and its own placing step.
    static float MinOf(GUILayoutEntry& entry)
    {
        return kHorizontal ? entry.minWidth : entry.minHeight;
    }
    static float MaxOf(GUILayoutEntry& entry)
    {
        return kHorizontal ? entry.maxWidth : entry.maxHeight;
    }
    static int32_t StretchOf(GUILayoutEntry& entry)
    {
        return kHorizontal ? entry.stretchWidth : entry.stretchHeight;
    }
    static void SetPlain(GUILayoutEntry& entry, float position, float size)
    {
        if (kHorizontal)
            entry.GUILayoutEntry::SetHorizontal(position, size);
        else
            entry.GUILayoutEntry::SetVertical(position, size);
    }
    // An offset's near side (left or top), far side and their sum, each
    // through its internal call.
    static int32_t Near(RectOffset& offset)
    {
        return kHorizontal ? OffsetLeft(offset) : OffsetTop(offset);
    }
    static int32_t Far(RectOffset& offset)
    {
        return kHorizontal ? OffsetRight(offset) : OffsetBottom(offset);
    }
    static int32_t Both(RectOffset& offset)
    {
        return kHorizontal ? OffsetHorizontal(offset) : OffsetVertical(offset);
    }

    bool IsPlain(GUILayoutEntry& child) const
    {
        return ScriptingVTableOfObject(&child) == m_PlainVTable;
    }

    // The child's width or height step.
    void Calc(GUILayoutEntry& child, bool plain)
    {
        if (plain)
            return;
        if (kHorizontal)
            child.CalcWidth();
        else
            child.CalcHeight();
        AfterVirtualCall();
    }
    RectOffset& Margin(GUILayoutEntry& child, bool plain)
    {
        if (plain)
        {
            GUIStyle* style = child.m_Style;
            if (style == nullptr || style != m_MarginStyle)
            {
                m_Margin = &NotNull(child.GUILayoutEntry::get_margin());
                m_MarginStyle = style;
            }
            return *m_Margin;
        }
        RectOffset* margin = child.get_margin();
        AfterVirtualCall();
        return NotNull(margin);
    }
    RectOffset& Margin(GUILayoutEntry& child) { return Margin(child, IsPlain(child)); }
    // Child i after its width or height step, with its margin: what a sizing
    // step reads of each child.
    struct Sized
    {
        GUILayoutEntry& child;
        bool plain;
        RectOffset& margin;
    };
    Sized CalcAndMargin(int32_t i)
    {
        GUILayoutEntry& child = NotNull(m_Group.entries->get_Item(i));
        const bool plain = IsPlain(child);
        Calc(child, plain);
        return {child, plain, Margin(child, plain)};
    }
    // The margin's sides on the step's axis.
    Sides SidesOf(RectOffset& margin)
    {
        if (&margin != m_SidesOf)
        {
            m_Sides = {Near(margin), Far(margin)};
            m_SidesOf = &margin;
        }
        return m_Sides;
    }
    // The children of a group that holds only plain entries of one style, not
    // the space style: their list's items when there are count of them and the
    // first is such an entry, with its style's margin and the margin's sides
    // read and kept (what the first CalcAndMargin and SidesOf keep for it);
    // else null. Whether the others share the style is for the caller to test
    // (SharesStyle) as it takes each.
    GUILayoutEntry* const* PlainRow(int32_t count)
    {
        const auto& list = *m_Group.entries;
        if (count <= 0 || list._size != count)
            return nullptr;
        GUILayoutEntry* const* children = list._items->Data();
        GUILayoutEntry* first = children[0];
        if (first == nullptr || !IsPlain(*first) || first->m_Style == nullptr || IsSpace(first))
            return nullptr;
        SidesOf(Margin(*first, true));
        return children;
    }
    bool SharesStyle(const GUILayoutEntry* child) const
    {
        return child != nullptr && ScriptingVTableOfObject(child) == m_PlainVTable &&
               child->m_Style == m_MarginStyle;
    }
    Sides KeptSides() const { return m_Sides; }
    // The child's placing step.
    void Set(GUILayoutEntry& child, bool plain, float position, float size)
    {
        if (plain)
        {
            SetPlain(child, position, size);
            return;
        }
        if (kHorizontal)
            child.SetHorizontal(position, size);
        else
            child.SetVertical(position, size);
        AfterVirtualCall();
    }
    // Hands body the children from i on, below count, that are plain entries
    // of the style whose margin's sides were read last (after a plain child):
    // no script runs between them, so they share those sides and the list
    // stays as it is. Answers the index after them.
    template <class Body>
    int32_t Run(int32_t i, int32_t count, Body&& body) const
    {
        GUIStyle* style = m_MarginStyle;
        if (style == nullptr || m_SidesOf != m_Margin)
            return i;
        const auto& list = *m_Group.entries;
        const int32_t end = count < list._size ? count : list._size;
        GUILayoutEntry* const* children = list._items->Data();
        for (; i < end; ++i)
        {
            GUILayoutEntry* child = children[i];
            if (child == nullptr || !IsPlain(*child) || child->m_Style != style)
                break;
            body(*child);
        }
        return i;
    }

private:
    void AfterVirtualCall()
    {
        m_MarginStyle = nullptr;
        m_SidesOf = nullptr;
        m_Group.Entries();
    }

    GUILayoutGroup& m_Group;
    const void* m_PlainVTable;
    GUIStyle* m_MarginStyle = nullptr;  // the style whose margin m_Margin is
    RectOffset* m_Margin = nullptr;
    RectOffset* m_SidesOf = nullptr;  // the margin whose sides m_Sides are
    Sides m_Sides = {0, 0};
};

// What a width or height step sums over a group's children: their smallest
// and largest sizes, the stretch count and the margins the group passes on
// (its first child's near side, its last one's far side, or the smallest
// across).
struct ChildSums
{
    float min;
    float max;
    int32_t stretchable;
    int32_t near;
    int32_t far;
};

// SumChildren over a group of plain entries of one style (ChildSteps::PlainRow),
// in one loop, with the same sums in the same order. False, with nothing
// changed but the kept margin, when a child is of another kind.
template <bool kHorizontal>
bool SumPlainRow(GUILayoutGroup& group, ChildSteps<kHorizontal>& steps, int32_t count, bool along,
                 ChildSums& sums)
{
    using Steps = ChildSteps<kHorizontal>;
    GUILayoutEntry* const* children = steps.PlainRow(count);
    if (children == nullptr)
        return false;
    const Sides sides = steps.KeptSides();
    GUILayoutEntry& first = *children[0];
    float childMin = 0.0f;
    float childMax = 0.0f;
    int32_t stretchable = Steps::StretchOf(first);
    if (along)
    {
        const float spacing = group.spacing;
        const float runGap = float(MaxInt(sides.far, sides.near));
        childMin += Steps::MinOf(first) + spacing + float(0);
        childMax += Steps::MaxOf(first) + spacing + float(0);
        for (int32_t i = 1; i < count; ++i)
        {
            GUILayoutEntry* next = children[i];
            if (!steps.SharesStyle(next))
                return false;
            childMin += Steps::MinOf(*next) + spacing + runGap;
            childMax += Steps::MaxOf(*next) + spacing + runGap;
            stretchable += Steps::StretchOf(*next);
        }
        sums = {childMin - spacing, childMax - spacing, stretchable, sides.near, sides.far};
        return true;
    }
    const float across = float(sides.Sum());
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry* next = children[i];
        if (i > 0)
        {
            if (!steps.SharesStyle(next))
                return false;
            stretchable += Steps::StretchOf(*next);
        }
        if (kHorizontal)
        {
            childMin = Max(Steps::MinOf(*next) + across, childMin);
            childMax = Max(Steps::MaxOf(*next) + across, childMax);
        }
        else
        {
            childMin = Max(Steps::MinOf(*next), childMin);
            childMax = Max(Steps::MaxOf(*next), childMax);
        }
    }
    if (kHorizontal)
    {
        childMin -= float(sides.near + sides.far);
        childMax -= float(sides.near + sides.far);
    }
    sums = {childMin, childMax, stretchable, sides.near, sides.far};
    return true;
}

// What a width or height step sums over a group's children. Along the axis
// (children one after another): each size, the spacing and the larger of two
// touching margins between two children, a space's size alone; the group
// passes on its first child's near margin and its last one's far margin.
// Across it (side by side): the largest size (a width with its margins, less
// the smallest margins after; a height alone), spaces left out; the group
// passes on the smallest margins.
template <bool kHorizontal>
ChildSums SumChildren(GUILayoutGroup& group, ChildSteps<kHorizontal>& steps, int32_t count,
                      bool along)
{
    using Steps = ChildSteps<kHorizontal>;
    if (ChildSums sums; SumPlainRow(group, steps, count, along, sums))
        return sums;
    float childMin = 0.0f;
    float childMax = 0.0f;
    int32_t stretchable = 0;
    int32_t near = 0;
    int32_t far = 0;  // along: the last child's far margin
    bool first = true;
    for (int32_t i = 0; i < count;)
    {
        const auto [child, plain, m] = steps.CalcAndMargin(i++);
        stretchable += Steps::StretchOf(child);
        if (IsSpace(&child))
        {
            if (along)
            {
                childMin += Steps::MinOf(child);
                childMax += Steps::MaxOf(child);
            }
            continue;
        }
        const Sides sides = steps.SidesOf(m);
        if (along)
        {
            const int32_t gap = first ? 0 : MaxInt(far, sides.near);
            childMin += Steps::MinOf(child) + group.spacing + float(gap);
            childMax += Steps::MaxOf(child) + group.spacing + float(gap);
            far = sides.far;
            // Between two children of the same margin: its far side against
            // its near; no script changes the spacing during a run.
            const float runGap = float(MaxInt(sides.far, sides.near));
            i = steps.Run(i, count,
                          [&, spacing = group.spacing](GUILayoutEntry& next)
                          {
                              childMin += Steps::MinOf(next) + spacing + runGap;
                              childMax += Steps::MaxOf(next) + spacing + runGap;
                              stretchable += Steps::StretchOf(next);
                          });
        }
        else
        {
            near = first ? sides.near : MinInt(sides.near, near);
            far = first ? sides.far : MinInt(sides.far, far);
            const float across = kHorizontal ? float(sides.Sum()) : 0.0f;
            auto take = [&](GUILayoutEntry& entry)
            {
                if (kHorizontal)
                {
                    childMin = Max(Steps::MinOf(entry) + across, childMin);
                    childMax = Max(Steps::MaxOf(entry) + across, childMax);
                }
                else
                {
                    childMin = Max(Steps::MinOf(entry), childMin);
                    childMax = Max(Steps::MaxOf(entry), childMax);
                }
            };
            take(child);
            // The same margin again leaves the smallest sides as they are.
            i = steps.Run(i, count,
                          [&](GUILayoutEntry& next)
                          {
                              take(next);
                              stretchable += Steps::StretchOf(next);
                          });
        }
        first = false;
    }
    if (along)
    {
        childMin -= group.spacing;
        childMax -= group.spacing;
        near = steps.SidesOf(steps.Margin(NotNull(group.entries->get_Item(0)))).near;
    }
    else if (kHorizontal)
    {
        childMin -= float(near + far);
        childMax -= float(near + far);
    }
    return {childMin, childMax, stretchable, near, far};
}

// Children side by side across the axis placed at position in size: a styled
// group keeps the larger of each child's margin and its padding inside, a
// style-less one its own margin (the smallest of its children's) outside.
template <bool kHorizontal>
void PlaceAcross(GUILayoutGroup& group, ChildSteps<kHorizontal>& steps, int32_t count,
                 float position, float size, RectOffset& padding)
{
    using Steps = ChildSteps<kHorizontal>;
    auto sized = [](GUILayoutEntry& entry, float room)
    {
        return Steps::StretchOf(entry) != 0 ? room
                                            : Clamp(room, Steps::MinOf(entry), Steps::MaxOf(entry));
    };
    if (!IsStyleless(&group))
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry& child = NotNull(group.entries->get_Item(i));
            const bool plain = steps.IsPlain(child);
            const Sides sides = steps.SidesOf(steps.Margin(child, plain));
            const float near = float(MaxInt(sides.near, Steps::Near(padding)));
            const float far = float(MaxInt(sides.far, Steps::Far(padding)));
            steps.Set(child, plain, position + near, sized(child, size - far - near));
        }
        return;
    }
    RectOffset& own = *group.ownMargin;
    const float outer = position - float(Steps::Near(own));
    const float outerSize = size + float(Steps::Both(own));
    // Plain entries of one style all take the same room at the same place;
    // at a child of another kind the loop below places them all again.
    if (GUILayoutEntry* const* children = steps.PlainRow(count))
    {
        const Sides sides = steps.KeptSides();
        const float room = outerSize - float(sides.Sum());
        const float placed = outer + float(sides.near);
        int32_t i = 0;
        for (; i < count && (i == 0 || steps.SharesStyle(children[i])); ++i)
            Steps::SetPlain(*children[i], placed, sized(*children[i], room));
        if (i == count)
            return;
    }
    for (int32_t i = 0; i < count;)
    {
        GUILayoutEntry& child = NotNull(group.entries->get_Item(i++));
        const bool plain = steps.IsPlain(child);
        const Sides sides = steps.SidesOf(steps.Margin(child, plain));
        const float room = outerSize - float(sides.Sum());
        const float placed = outer + float(sides.near);
        steps.Set(child, plain, placed, sized(child, room));
        i = steps.Run(i, count,
                      [&](GUILayoutEntry& next)
                      { Steps::SetPlain(next, placed, sized(next, room)); });
    }
}

// A plain child placed along the axis gap after position: its length between
// its smallest and largest by t, with its share of extra, and both rounded;
// position moves on past it and the spacing. Inline: the placing loops take
// it for every child.
template <bool kHorizontal>
[[gnu::always_inline]] inline void PlacePlainAlong(GUILayoutEntry& child, float& position,
                                                   float gap, float t, float extra, float spacing)
{
    using Steps = ChildSteps<kHorizontal>;
    float length = LerpClamped(Steps::MinOf(child), Steps::MaxOf(child), t);
    position += gap;
    length += float(Steps::StretchOf(child)) * extra;
    float placed = position;
    float placedLength = length;
    RoundAwayPair(placed, placedLength);
    Steps::SetPlain(child, placed, placedLength);
    position += length + spacing;
}

// PlaceAlong's loop over a group of plain entries of one style
// (ChildSteps::PlainRow), with the same positions and sizes. False when a
// child is of another kind: PlaceAlong's loop then places every child again.
template <bool kHorizontal>
bool PlacePlainRowAlong(GUILayoutGroup& group, ChildSteps<kHorizontal>& steps, int32_t count,
                        float position, float t, float extra)
{
    GUILayoutEntry* const* children = steps.PlainRow(count);
    if (children == nullptr)
        return false;
    const Sides sides = steps.KeptSides();
    const float spacing = group.spacing;
    const float runGap = float(MaxInt(sides.far, sides.near));
    // The first child's near margin counts only after another child.
    PlacePlainAlong<kHorizontal>(*children[0], position, 0.0f, t, extra, spacing);
    for (int32_t i = 1; i < count; ++i)
    {
        if (!steps.SharesStyle(children[i]))
            return false;
        PlacePlainAlong<kHorizontal>(*children[i], position, runGap, t, extra, spacing);
    }
    return true;
}

// Children one after another on the axis placed from position in size (the
// spacing already taken off): spare or missing room shared by where it falls
// between the smallest and largest sums, room beyond the largest to the
// stretching children by their factors, each position and size rounded.
template <bool kHorizontal>
void PlaceAlong(GUILayoutGroup& group, ChildSteps<kHorizontal>& steps, int32_t count,
                float position, float size, float childMin, float childMax,
                int32_t stretchableCount)
{
    using Steps = ChildSteps<kHorizontal>;
    float t = 0.0f;
    if (childMin != childMax)
        t = Clamp((size - childMin) / (childMax - childMin), 0.0f, 1.0f);
    float extra = 0.0f;
    if (size > childMax && stretchableCount >= 1)
        extra = (size - childMax) / float(stretchableCount);
    if (PlacePlainRowAlong(group, steps, count, position, t, extra))
        return;
    int32_t lastMargin = 0;
    bool first = true;
    for (int32_t i = 0; i < count;)
    {
        GUILayoutEntry& child = NotNull(group.entries->get_Item(i++));
        const bool plain = steps.IsPlain(child);
        float length = LerpClamped(Steps::MinOf(child), Steps::MaxOf(child), t);
        const bool space = IsSpace(&child);
        Sides sides = {0, 0};
        if (!space)
        {
            sides = steps.SidesOf(steps.Margin(child, plain));
            position += float(MaxInt(lastMargin, first ? 0 : sides.near));
            first = false;
            lastMargin = sides.far;
        }
        length += float(Steps::StretchOf(child)) * extra;
        float placed = position;
        float placedLength = length;
        RoundAwayPair(placed, placedLength);
        steps.Set(child, plain, placed, placedLength);
        position += length + group.spacing;
        if (space)
            continue;
        // Between two children of the same margin: its far side against its
        // near; no script changes the spacing during a run.
        const float runGap = float(MaxInt(sides.far, sides.near));
        i = steps.Run(i, count,
                      [&, spacing = group.spacing](GUILayoutEntry& next)
                      { PlacePlainAlong<kHorizontal>(next, position, runGap, t, extra, spacing); });
    }
}

// A styled group's first and last children's near and far margins, or its
// padding where larger, taken off the room along the axis.
template <bool kHorizontal>
void TakePaddedEnds(GUILayoutGroup& group, ChildSteps<kHorizontal>& steps, int32_t count,
                    RectOffset& padding, float& position, float& size)
{
    using Steps = ChildSteps<kHorizontal>;
    float near = float(Steps::Near(padding));
    float far = float(Steps::Far(padding));
    if (count > 0)
    {
        near =
            Max(near, float(steps.SidesOf(steps.Margin(NotNull(group.entries->get_Item(0)))).near));
        far = Max(
            far,
            float(steps.SidesOf(steps.Margin(NotNull(group.entries->get_Item(count - 1)))).far));
    }
    position += near;
    size -= near + far;
}

// The unboxed value when the box holds exactly T's class.
template <class T>
T Unboxed(System::Object* box)
{
    ScriptingClass* expected = ScriptingClassOfType<T>();
    if (box == nullptr)
        RaiseNullReferenceForObject(nullptr);
    if (box->GetScriptingClass() != expected)
        System::ThrowInvalidCast(box->GetScriptingClass(), expected);
    return *static_cast<T*>(ScriptRuntimeUnbox(box));
}
}  // namespace

void GUILayoutOption::ctor(int32_t inType, System::Object* inValue)
{
    type = inType;
    value = inValue;
}

float GUILayoutOption::FloatValue()
{
    return Unboxed<float>(value);
}

int32_t GUILayoutOption::IntValue()
{
    return Unboxed<int32_t>(value);
}

void GUILayoutEntry::ctor(float inMinWidth, float inMaxWidth, float inMinHeight, float inMaxHeight,
                          GUIStyle* style)
{
    minWidth = inMinWidth;
    maxWidth = inMaxWidth;
    minHeight = inMinHeight;
    maxHeight = inMaxHeight;
    if (style == nullptr)
        style = GUIStyle::get_none();
    set_style(style);
}

void GUILayoutEntry::ctor(float inMinWidth, float inMaxWidth, float inMinHeight, float inMaxHeight,
                          GUIStyle* style, GUILayoutOptions* options)
{
    minWidth = inMinWidth;
    maxWidth = inMaxWidth;
    minHeight = inMinHeight;
    maxHeight = inMaxHeight;
    set_style(style);
    ApplyOptions(options);
}

void GUILayoutEntry::set_style(GUIStyle* value)
{
    m_Style = value;
    ApplyStyleSettings(value);
}

RectOffset* GUILayoutEntry::get_margin()
{
    return NotNull(m_Style).get_margin();
}

void GUILayoutEntry::SetHorizontal(float x, float width)
{
    rect.m_XMin = x;
    rect.m_Width = width;
}

void GUILayoutEntry::SetVertical(float y, float height)
{
    rect.m_YMin = y;
    rect.m_Height = height;
}

namespace
{
std::string Indentation()
{
    return std::string(size_t(GUILayoutEntry::indent > 0 ? GUILayoutEntry::indent : 0), ' ');
}

std::string EntryLine(GUILayoutEntry& entry)
{
    const std::string style =
        entry.m_Style != nullptr ? ToUTF8(entry.m_Style->get_name()) : std::string("NULL style");
    const Rect& r = entry.rect;
    char text[512];
    std::snprintf(text, sizeof text, "%s%s %s (%g, %g, %g, %g) - W: %g-%g%s, H: %g-%g%s",
                  Indentation().c_str(), style.c_str(), entry.GetScriptingClass()->name,
                  double(r.m_XMin), double(r.m_XMin + r.m_Width), double(r.m_YMin),
                  double(r.m_YMin + r.m_Height), double(entry.minWidth), double(entry.maxWidth),
                  entry.stretchWidth != 0 ? "+" : "", double(entry.minHeight),
                  double(entry.maxHeight), entry.stretchHeight != 0 ? "+" : "");
    return text;
}

System::String* Text(const std::string& text)
{
    return System::String::New(text.c_str(), text.size());
}
}  // namespace

System::String* GUILayoutEntry::ToString()
{
    return Text(EntryLine(*this));
}

System::String* GUILayoutGroup::ToString()
{
    const std::string outer = Indentation();
    std::string text = outer + EntryLine(*this) + " [" + std::to_string(childMinHeight) + "]\n";
    // The children's lines indented 4 more; lowered again when one throws.
    struct Indented
    {
        Indented() { indent += 4; }
        ~Indented() { indent -= 4; }
        Indented(const Indented&) = delete;
        Indented& operator=(const Indented&) = delete;
    } indented;
    for (int32_t i = 0; i < Entries().get_Count(); ++i)
        text += ToUTF8(NotNull(Entries().get_Item(i)).ToString()) + "\n";
    text += outer + "]";
    return Text(text);
}

void GUILayoutEntry::ApplyStyleSettings(GUIStyle* style)
{
    ApplyEntryStyleSettings(style);
}

void GUILayoutEntry::ApplyOptions(GUILayoutOptions* options)
{
    if (options == nullptr)
        return;
    for (int32_t i = 0; i < options->get_Length(); ++i)
    {
        GUILayoutOption& option = NotNull(options->Data()[i]);
        switch (option.type)
        {
            case GUILayoutOption::fixedWidth:
                minWidth = maxWidth = option.FloatValue();
                stretchWidth = 0;
                break;
            case GUILayoutOption::fixedHeight:
                minHeight = maxHeight = option.FloatValue();
                stretchHeight = 0;
                break;
            case GUILayoutOption::minWidth:
                minWidth = option.FloatValue();
                if (maxWidth < minWidth)
                    maxWidth = minWidth;
                break;
            case GUILayoutOption::maxWidth:
                maxWidth = option.FloatValue();
                if (minWidth > maxWidth)
                    minWidth = maxWidth;
                stretchWidth = 0;
                break;
            case GUILayoutOption::minHeight:
                minHeight = option.FloatValue();
                if (maxHeight < minHeight)
                    maxHeight = minHeight;
                break;
            case GUILayoutOption::maxHeight:
                maxHeight = option.FloatValue();
                if (minHeight > maxHeight)
                    minHeight = maxHeight;
                stretchHeight = 0;
                break;
            case GUILayoutOption::stretchWidth:
                stretchWidth = option.IntValue();
                break;
            case GUILayoutOption::stretchHeight:
                stretchHeight = option.IntValue();
                break;
            default:
                break;
        }
    }
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

namespace
{
// What the constructor sets besides the entry list, the margin object and
// what the entry constructor sets.
void SetNewGroupFields(GUILayoutGroup& group)
{
    group.isVertical = true;
    group.resetCoords = false;
    group.spacing = 0.0f;
    group.isWindow = false;
    group.windowID = -1;
    group.cursor = 0;
    group.stretchableCountX = group.stretchableCountY = 100;
    group.heightOptionGiven = group.widthOptionGiven = false;
    group.childMinWidth = group.childMaxWidth = group.childMinHeight = group.childMaxHeight =
        100.0f;
}
}  // namespace

void GUILayoutGroup::ctor()
{
    entries = New<System::Collections::Generic::List<GUILayoutEntry*>>();
    ownMargin = New<RectOffset>();
    SetNewGroupFields(*this);
    GUILayoutEntry::ctor(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
}

void GUILayoutGroup::Reinitialize()
{
    rect.ctor(0.0f, 0.0f, 0.0f, 0.0f);
    if (entries != nullptr)
        entries->Clear();
    else
        entries = New<System::Collections::Generic::List<GUILayoutEntry*>>();
    SetNewGroupFields(*this);
    // The entry constructor with the plain style, whose margins (all 0) are
    // copied into the margin object; the recycler keeps only groups of exactly
    // this class, so the group's own settings function is called directly.
    minWidth = maxWidth = minHeight = maxHeight = 0.0f;
    GUIStyle* none = GUIStyle::get_none();
    m_Style = none;
    GUILayoutGroup::ApplyStyleSettings(none);
}

void GUILayoutGroup::RaisePastLastEntry()
{
    Event* current = Event::get_current();
    const std::string text = "Getting control " + std::to_string(cursor) +
                             "'s position in a group with only " +
                             std::to_string(Entries().get_Count()) + " controls when doing " +
                             std::to_string(current != nullptr ? current->get_rawType() : -1);
    Throw(New<System::ArgumentException>(System::String::New(text.c_str(), text.size())));
}

RectOffset* GUILayoutGroup::get_margin()
{
    return ownMargin;
}

void GUILayoutGroup::ApplyStyleSettings(GUIStyle* style)
{
    ApplyEntryStyleSettings(style);
    RectOffset* margin = NotNull(style).get_margin();
    SetOffsetLeft(*ownMargin, OffsetLeft(*margin));
    SetOffsetRight(*ownMargin, OffsetRight(*margin));
    SetOffsetTop(*ownMargin, OffsetTop(*margin));
    SetOffsetBottom(*ownMargin, OffsetBottom(*margin));
}

void GUILayoutGroup::ApplyOptions(GUILayoutOptions* options)
{
    if (options == nullptr)
        return;
    GUILayoutEntry::ApplyOptions(options);
    for (int32_t i = 0; i < options->get_Length(); ++i)
    {
        GUILayoutOption& option = NotNull(options->Data()[i]);
        switch (option.type)
        {
            case GUILayoutOption::fixedWidth:
            case GUILayoutOption::minWidth:
            case GUILayoutOption::maxWidth:
                widthOptionGiven = true;
                break;
            case GUILayoutOption::fixedHeight:
            case GUILayoutOption::minHeight:
            case GUILayoutOption::maxHeight:
                heightOptionGiven = true;
                break;
            case GUILayoutOption::spacing:
                spacing = float(option.IntValue());
                break;
            default:
                break;
        }
    }
}

void GUILayoutGroup::CalcWidth()
{
    ChildSteps<true> steps(*this);
    GUIStyle& style = NotNull(m_Style);
    RectOffset* padding = style.get_padding();
    const int32_t count = Entries().get_Count();
    if (count == 0)
    {
        minWidth = maxWidth = float(OffsetHorizontal(*padding));
        return;
    }
    const ChildSums sums = SumChildren(*this, steps, count, !isVertical);
    const int32_t leftMargin = sums.near;
    const int32_t rightMargin = sums.far;
    childMinWidth = sums.min;
    childMaxWidth = sums.max;
    stretchableCountX = sums.stretchable;

    float leftPadding = 0.0f;
    float rightPadding = 0.0f;
    if (!IsStyleless(this) || heightOptionGiven)
    {
        leftPadding = float(MaxInt(OffsetLeft(*padding), leftMargin));
        rightPadding = float(MaxInt(OffsetRight(*padding), rightMargin));
    }
    else
    {
        SetOffsetLeft(*ownMargin, leftMargin);
        SetOffsetRight(*ownMargin, rightMargin);
    }
    minWidth = Max(minWidth, childMinWidth + leftPadding + rightPadding);
    if (IsZeroFloat(maxWidth))
    {
        stretchWidth += stretchableCountX + (StyleStretchWidth(style) ? 1 : 0);
        maxWidth = childMaxWidth + leftPadding + rightPadding;
    }
    else
        stretchWidth = 0;
    maxWidth = Max(maxWidth, minWidth);
    if (!IsZeroFloat(StyleFixedWidth(style)))
    {
        minWidth = maxWidth = StyleFixedWidth(style);
        stretchWidth = 0;
    }
}

void GUILayoutGroup::CalcHeight()
{
    ChildSteps<false> steps(*this);
    GUIStyle& style = NotNull(m_Style);
    RectOffset* padding = style.get_padding();
    const int32_t count = Entries().get_Count();
    if (count == 0)
    {
        minHeight = maxHeight = float(OffsetVertical(*padding));
        return;
    }
    const ChildSums sums = SumChildren(*this, steps, count, isVertical);
    const int32_t topMargin = sums.near;
    const int32_t bottomMargin = sums.far;
    childMinHeight = sums.min;
    childMaxHeight = sums.max;
    stretchableCountY = sums.stretchable;

    float topPadding = 0.0f;
    float bottomPadding = 0.0f;
    if (!IsStyleless(this) || widthOptionGiven)
    {
        topPadding = float(MaxInt(OffsetTop(*padding), topMargin));
        bottomPadding = float(MaxInt(OffsetBottom(*padding), bottomMargin));
    }
    else
    {
        SetOffsetTop(*ownMargin, topMargin);
        SetOffsetBottom(*ownMargin, bottomMargin);
    }
    minHeight = Max(minHeight, childMinHeight + topPadding + bottomPadding);
    if (IsZeroFloat(maxHeight))
    {
        stretchHeight += stretchableCountY + (StyleStretchHeight(style) ? 1 : 0);
        maxHeight = childMaxHeight + topPadding + bottomPadding;
    }
    else
        stretchHeight = 0;
    maxHeight = Max(maxHeight, minHeight);
    if (!IsZeroFloat(StyleFixedHeight(style)))
    {
        minHeight = maxHeight = StyleFixedHeight(style);
        stretchHeight = 0;
    }
}

void GUILayoutGroup::SetHorizontal(float x, float width)
{
    ChildSteps<true> steps(*this);
    GUILayoutEntry::SetHorizontal(x, width);
    float x0 = resetCoords ? 0.0f : x;
    RectOffset* padding = NotNull(m_Style).get_padding();
    const int32_t count = Entries().get_Count();
    if (isVertical)
    {
        PlaceAcross(*this, steps, count, x0, width, *padding);
        return;
    }
    if (!IsStyleless(this))
        TakePaddedEnds(*this, steps, count, *padding, x0, width);
    width -= spacing * float(count - 1);
    PlaceAlong(*this, steps, count, x0, width, childMinWidth, childMaxWidth, stretchableCountX);
}

void GUILayoutGroup::SetVertical(float y, float height)
{
    ChildSteps<false> steps(*this);
    GUILayoutEntry::SetVertical(y, height);
    const int32_t count = Entries().get_Count();
    if (count == 0)
        return;
    float y0 = resetCoords ? 0.0f : y;
    RectOffset* padding = NotNull(m_Style).get_padding();
    if (!isVertical)
    {
        PlaceAcross(*this, steps, count, y0, height, *padding);
        return;
    }
    if (!IsStyleless(this))
        TakePaddedEnds(*this, steps, count, *padding, y0, height);
    height -= spacing * float(count - 1);
    PlaceAlong(*this, steps, count, y0, height, childMinHeight, childMaxHeight, stretchableCountY);
}

void GUIScrollGroup::ctor()
{
    allowHorizontalScroll = true;
    allowVerticalScroll = true;
    GUILayoutGroup::ctor();
}

void GUIScrollGroup::CalcWidth()
{
    const float keptMin = minWidth;
    const float keptMax = maxWidth;
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0.0f;
    GUILayoutGroup::CalcWidth();
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (allowHorizontalScroll)
    {
        if (minWidth > 32.0f)
            minWidth = 32.0f;
        if (keptMin != 0.0f)
            minWidth = keptMin;
        if (keptMax != 0.0f)
        {
            maxWidth = keptMax;
            stretchWidth = 0;
        }
    }
}

void GUIScrollGroup::SetHorizontal(float x, float width)
{
    float cw = width;
    if (needsVerticalScrollbar)
        cw -= NotNull(verticalScrollbar).get_fixedWidth() +
              float(verticalScrollbar->get_margin()->get_left());
    if (allowHorizontalScroll && cw < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        GUILayoutGroup::SetHorizontal(x, calcMinWidth);
        rect.m_Width = width;
        clientWidth = calcMinWidth;
    }
    else
    {
        needsHorizontalScrollbar = false;
        if (allowHorizontalScroll)
        {
            minWidth = calcMinWidth;
            maxWidth = calcMaxWidth;
        }
        GUILayoutGroup::SetHorizontal(x, cw);
        rect.m_Width = width;
        clientWidth = cw;
    }
}

void GUIScrollGroup::CalcHeight()
{
    const float keptMin = minHeight;
    const float keptMax = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0.0f;
    GUILayoutGroup::CalcHeight();
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    if (needsHorizontalScrollbar)
    {
        const float bar = NotNull(horizontalScrollbar).get_fixedHeight() +
                          float(horizontalScrollbar->get_margin()->get_top());
        minHeight += bar;
        maxHeight += bar;
    }
    if (allowVerticalScroll)
    {
        if (minHeight > 32.0f)
            minHeight = 32.0f;
        if (keptMin != 0.0f)
            minHeight = keptMin;
        if (keptMax != 0.0f)
        {
            maxHeight = keptMax;
            stretchHeight = 0;
        }
    }
}

void GUIScrollGroup::SetVertical(float y, float height)
{
    float ch = height;
    if (needsHorizontalScrollbar)
        ch -= NotNull(horizontalScrollbar).get_fixedHeight() +
              float(horizontalScrollbar->get_margin()->get_top());
    if (allowVerticalScroll && ch < calcMinHeight)
    {
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            const float w = rect.m_Width;
            clientWidth = w - NotNull(verticalScrollbar).get_fixedWidth() -
                          float(verticalScrollbar->get_margin()->get_left());
            if (clientWidth < calcMinWidth)
                clientWidth = calcMinWidth;
            SetHorizontal(rect.m_XMin, clientWidth);
            CalcHeight();
            rect.m_Width = w;
        }
        const float keptMin = minHeight;
        const float keptMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GUILayoutGroup::SetVertical(y, calcMinHeight);
        minHeight = keptMin;
        maxHeight = keptMax;
        rect.m_Height = height;
        clientHeight = calcMinHeight;
    }
    else
    {
        if (allowVerticalScroll)
        {
            minHeight = calcMinHeight;
            maxHeight = calcMaxHeight;
        }
        GUILayoutGroup::SetVertical(y, ch);
        rect.m_Height = height;
        clientHeight = ch;
    }
}

void GUIWordWrapSizer::ctor(GUIStyle* style, GUIContent* content, GUILayoutOptions* options)
{
    GUILayoutEntry::ctor(0.0f, 0.0f, 0.0f, 0.0f, style);
    m_Content = New<GUIContent>(content);
    GUILayoutEntry::ApplyOptions(options);
    m_ForcedMinHeight = minHeight;
    m_ForcedMaxHeight = maxHeight;
}

void GUIWordWrapSizer::CalcWidth()
{
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    float measuredMin = 0.0f;
    float measuredMax = 0.0f;
    NotNull(m_Style).CalcMinMaxWidth(m_Content, measuredMin, measuredMax);
    if (minWidth == 0.0f)
        minWidth = measuredMin;
    if (maxWidth == 0.0f)
        maxWidth = measuredMax;
}

void GUIWordWrapSizer::CalcHeight()
{
    if (m_ForcedMinHeight != 0.0f && m_ForcedMaxHeight != 0.0f)
        return;
    const float h = NotNull(m_Style).CalcHeight(m_Content, rect.m_Width);
    minHeight = m_ForcedMinHeight != 0.0f ? m_ForcedMinHeight : h;
    maxHeight = m_ForcedMaxHeight != 0.0f ? m_ForcedMaxHeight : h;
}
void GUILayoutRecycler::cctor()
{
    s_Groups = New<System::Collections::Generic::List<GUILayoutGroup*>>();
    s_Entries = New<System::Collections::Generic::List<GUILayoutEntry*>>();
}

namespace
{
// The classes the recycler tells apart, exactly, by their vtables.
struct RecycledClasses
{
    const void* entry;
    const void* group;
    const void* scroll;
};

// Takes back a plain group's or a scroll group's children, last to first so
// that the next tree takes them in their order, emptying its list as Clear
// does (each slot read is cleared at once); then the group itself when it is
// a plain one.
void GiveBack(GUILayoutGroup& tree, const RecycledClasses& classes,
              System::Collections::Generic::List<GUILayoutEntry*>& entries,
              System::Collections::Generic::List<GUILayoutGroup*>& groups)
{
    // A list that a script set to null holds nothing to give back, and the
    // group is not as its constructor leaves it: left to the collector.
    if (tree.entries == nullptr)
        return;
    auto& list = *tree.entries;
    GUILayoutEntry** children = list._items->Data();
    for (int32_t i = list._size - 1; i >= 0; --i)
    {
        GUILayoutEntry* child = children[i];
        children[i] = nullptr;
        if (child == nullptr)
            continue;
        const void* vtable = ScriptingVTableOfObject(child);
        if (vtable == classes.entry)
        {
            if (entries._size < GUILayoutRecycler::kMaximumKept)
                entries.Add(child);
        }
        else if (vtable == classes.group || vtable == classes.scroll)
            GiveBack(*static_cast<GUILayoutGroup*>(child), classes, entries, groups);
    }
    list._size = 0;
    ++list._version;
    if (ScriptingVTableOfObject(&tree) == classes.group &&
        groups._size < GUILayoutRecycler::kMaximumKept)
        groups.Add(&tree);
}
}  // namespace

void GUILayoutRecycler::Recycle(GUILayoutGroup* tree)
{
    ScriptRuntimeEnsureClassInitialized(GetScriptingClassStatic());
    const RecycledClasses classes = {GUILayoutEntry::GetScriptingClassStatic()->vtables[0].vtable,
                                     GUILayoutGroup::GetScriptingClassStatic()->vtables[0].vtable,
                                     GUIScrollGroup::GetScriptingClassStatic()->vtables[0].vtable};
    if (tree == nullptr || (ScriptingVTableOfObject(tree) != classes.group &&
                            ScriptingVTableOfObject(tree) != classes.scroll))
        return;
    GiveBack(*tree, classes, *s_Entries, *s_Groups);
}

GUILayoutGroup* GUILayoutRecycler::NewGroup()
{
    ScriptRuntimeEnsureClassInitialized(GetScriptingClassStatic());
    const int32_t count = s_Groups->get_Count();
    if (count == 0)
        return New<GUILayoutGroup>();
    GUILayoutGroup* group = s_Groups->get_Item(count - 1);
    s_Groups->RemoveAt(count - 1);
    group->Reinitialize();
    return group;
}

GUILayoutEntry* GUILayoutRecycler::NewEntryAllocated(float minWidth, float maxWidth,
                                                     float minHeight, float maxHeight,
                                                     GUIStyle* style, GUILayoutOptions* options)
{
    // The entry and, beside it in one block, the next ones that the layout will
    // ask for, kept for them (made again as every kept entry is): a tree's
    // entries then lie side by side, in the order the passes walk them.
    System::Object* block[kEntriesPerBlock];
    if (!ScriptRuntimeNewObjectBlock(GUILayoutEntry::GetScriptingClassStatic(), kEntriesPerBlock,
                                     block))
        return New<GUILayoutEntry>(minWidth, maxWidth, minHeight, maxHeight, style, options);
    for (int32_t i = kEntriesPerBlock - 1; i > 0; --i)
        s_Entries->Add(static_cast<GUILayoutEntry*>(block[i]));
    auto* entry = static_cast<GUILayoutEntry*>(block[0]);
    entry->ctor(minWidth, maxWidth, minHeight, maxHeight, style, options);
    return entry;
}
}  // namespace TavixEngine

using namespace TavixEngine;

TAVIX_MANAGED_CLASS_REGISTRATION(GUILayoutRecycler, "TavixEngine", "TavixEngine",
                                 "GUILayoutRecycler", GUI_LAYOUT_RECYCLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GUILayoutOption, "TavixEngine", "TavixEngine", "GUILayoutOption",
                                 GUI_LAYOUT_OPTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GUILayoutEntry, "TavixEngine", "TavixEngine", "GUILayoutEntry",
                                 GUI_LAYOUT_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GUILayoutGroup, "TavixEngine", "TavixEngine", "GUILayoutGroup",
                                 GUI_LAYOUT_GROUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GUIScrollGroup, "TavixEngine", "TavixEngine", "GUIScrollGroup",
                                 GUI_SCROLL_GROUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GUIWordWrapSizer, "TavixEngine", "TavixEngine", "GUIWordWrapSizer",
                                 GUI_WORD_WRAP_SIZER_MEMBERS);
