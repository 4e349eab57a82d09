/*
 * Sizes and places a tree of layout entries in four steps that depend on each other: CalcWidth
 * gathers widths from the children upwards, SetHorizontal hands widths down, and CalcHeight and
 * SetVertical then do the same for heights. Heights come second because word-wrapped text needs
 * its final width, and because a scroll group learns in SetHorizontal whether a horizontal bar
 * takes some of its height. The steps talk through the entries' own fields: minimum and maximum
 * sizes, stretch weights, margins and the rectangle. A recycler takes finished trees apart and
 * hands their plain groups and entries to later layouts. The blocks at the end register the
 * classes, fields and methods with the script runtime.
 */
#include "Runtime/IMGUI/GUILayoutEntries.h"

#include <cmath>
#include <cstdio>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ScriptRuntime/ScriptRuntimeObjectBlock.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/IMGUI/GUILayout.h"
#include "Runtime/Math/Rounding.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/ScriptingAPI/GUIContent.h"
#include "Runtime/ScriptingAPI/GUIEvent.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/ScriptingAPI/ValueText.h"
#include "Runtime/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
namespace
{
// The comparison is false for a NaN, so a NaN passed first yields b. The sizing loops pass the
// child's size first and the running maximum second, so a child with a NaN size leaves the maximum
// as it was.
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
// The lower bound is tested first, so it wins for a small v even when lo is above hi. A NaN fails
// both tests and comes back unchanged.
float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
// The lerp of a t already clamped to 0..1 (the placing steps clamp it once
// per group, not once a child: clamping it again changes nothing).
float LerpClamped(float a, float b, float t)
{
    // With a = 50, b = 150 and t = 0.25 this gives 75. At t = 0 the result is exactly a for finite
    // sizes.
    return a + (b - a) * t;
}
// A child's position and size rounded as RoundHalfAwayFromZero rounds each:
// both at once where SSE2 is there (the same operations on two lanes; a lane
// from 2^23 up, an infinity or NaN keeps its value).
void RoundAwayPair(float& position, float& size)
{
#if defined(__SSE2__)
    // Lane 0 holds the position and lane 1 the size; the upper two lanes are zero and are not read
    // back.
    const __m128 v = _mm_unpacklo_ps(_mm_set_ss(position), _mm_set_ss(size));
    // Negative zero has just its sign bit set, so it serves as the mask that splits a value into
    // sign and magnitude.
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 magnitude = _mm_andnot_ps(sign, v);
    // From 2^23 up a float has no fraction bits left, so there is nothing to round. The mask also
    // keeps out values too large for the int32 conversion below; a NaN compares false and is kept
    // out too.
    const __m128 small = _mm_cmplt_ps(magnitude, _mm_set1_ps(8388608.0f));
    // 0.49999997 is the largest float below 0.5. Adding 0.5 itself would carry 0.49999997 up to 1.
    // With this constant that value truncates to 0, while 0.5 and 2.5 still reach 1 and 3, because
    // their sums round up to the whole number.
    const __m128 whole =
        _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(magnitude, _mm_set1_ps(0.49999997f))));
    // The magnitude was rounded without its sign, so putting the sign back makes halves go away
    // from zero on both sides: -2.5 becomes -3. A small negative such as -0.3 becomes -0.
    const __m128 rounded = _mm_or_ps(whole, _mm_and_ps(sign, v));
    // Selects lane by lane: the rounded value where the mask is set, the untouched input where it
    // is not.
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
    // Raises the managed null reference exception, so that a script sees its usual error instead
    // of a native crash at the dereference.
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

// Spaces are recognised by the identity of their shared style object, not by its settings. The
// null test comes first so that an entry without a style does not match while the space style
// itself is still null. The sizing steps give a space no margin and do not count spacing for it.
bool IsSpace(GUILayoutEntry* entry)
{
    const GUIStyle* style = entry->m_Style;
    return style != nullptr && style == GUILayoutUtility::s_SpaceStyle;
}

// Also an identity test: a different style object with no padding and no margins still counts as a
// style. A styleless group adds no padding of its own and usually passes its children's outer
// margins on to its parent through ownMargin.
bool IsStyleless(GUILayoutGroup* group)
{
    return group->m_Style == GUIStyle::get_none();
}

// A child's margin and steps as the group's steps call them. A child whose
// class is exactly GUILayoutEntry (its first word is that class's vtable, so
// no script subclass) gets the entry's own functions called directly, which
// its virtual calls would reach: its width and height steps do nothing. Any
// other child goes through its virtual functions. An object's class never
// changes, so a step tests each child once and passes the answer on.
//
// The group's entry list is tested for null once a step (its Entries()) and
// again after each virtual call on a child, the only code in a step that can
// run a script, which may set the list to null: so the steps read the list
// directly in between.
class ChildSteps
{
public:
    // One object is made on the stack for each run of a step, so margin sides kept in one run
    // cannot leak into the next.
    explicit ChildSteps(GUILayoutGroup& group)
        : m_Group(group),
          m_PlainVTable(GUILayoutEntry::GetScriptingClassStatic()->vtables[0].vtable)
    {
    }

    // Groups and word-wrap sizers are subclasses with vtables of their own, so they count as not
    // plain and take the virtual path.
    bool IsPlain(GUILayoutEntry& child) const
    {
        return ScriptingVTableOfObject(&child) == m_PlainVTable;
    }

    void CalcWidth(GUILayoutEntry& child, bool plain) const
    {
        if (!plain)
        {
            // The kept sides are dropped before the call, not just afterwards, because the child
            // may be a group that rewrites margins, or a script.
            Forget();
            child.CalcWidth();
            // Called for its null test alone; the returned list is not used.
            m_Group.Entries();
        }
    }
    void CalcHeight(GUILayoutEntry& child, bool plain) const
    {
        if (!plain)
        {
            Forget();
            child.CalcHeight();
            m_Group.Entries();
        }
    }
    // For a plain child the margin object belongs to its style, so neighbours of one style return
    // the same address and can share the kept sides. A null margin raises in both branches.
    RectOffset& Margin(GUILayoutEntry& child, bool plain) const
    {
        if (plain)
            return NotNull(child.GUILayoutEntry::get_margin());
        Forget();
        RectOffset* margin = child.get_margin();
        m_Group.Entries();
        return NotNull(margin);
    }
    RectOffset& Margin(GUILayoutEntry& child) const { return Margin(child, IsPlain(child)); }
    // The plain branch just stores two numbers in the child's rectangle, so the kept sides stay
    // valid and no list test is needed.
    void SetHorizontal(GUILayoutEntry& child, bool plain, float x, float width) const
    {
        if (plain)
            child.GUILayoutEntry::SetHorizontal(x, width);
        else
        {
            Forget();
            child.SetHorizontal(x, width);
            m_Group.Entries();
        }
    }
    void SetVertical(GUILayoutEntry& child, bool plain, float y, float height) const
    {
        if (plain)
            child.GUILayoutEntry::SetVertical(y, height);
        else
        {
            Forget();
            child.SetVertical(y, height);
            m_Group.Entries();
        }
    }

    // A child margin's sides. Between two plain children a step runs no
    // script and writes no margin, so a side read through its internal call
    // for one child holds for the next child with the same margin object (the
    // controls of one style share theirs): each side is read once per margin
    // and kept until a virtual call on a child, which may run a script.
    int32_t Left(RectOffset& m) const { return Kept(m, m_Left, &OffsetLeft); }
    int32_t Right(RectOffset& m) const { return Kept(m, m_Right, &OffsetRight); }
    int32_t Top(RectOffset& m) const { return Kept(m, m_Top, &OffsetTop); }
    int32_t Bottom(RectOffset& m) const { return Kept(m, m_Bottom, &OffsetBottom); }
    int32_t Horizontal(RectOffset& m) const { return Kept(m, m_Horizontal, &OffsetHorizontal); }
    int32_t Vertical(RectOffset& m) const { return Kept(m, m_Vertical, &OffsetVertical); }

private:
    // The pointer says which margin the value was read from. Null means nothing is kept, and then
    // the value has no meaning.
    struct KeptSide
    {
        RectOffset* of = nullptr;
        int32_t value = 0;
    };
    // Each side has a slot of its own, since one child usually needs several sides of the same
    // margin in turn. With ten plain children of one style, the first reads the side through the
    // internal call and the other nine get it from the slot.
    static int32_t Kept(RectOffset& m, KeptSide& side, int32_t (*read)(RectOffset&))
    {
        if (side.of != &m)
        {
            side.value = read(m);
            side.of = &m;
        }
        return side.value;
    }
    // Clearing the pointers is enough: a margin is passed by reference and has a non-null address,
    // so the next request for a side fails the comparison and reads it again.
    void Forget() const
    {
        m_Left.of = m_Right.of = m_Top.of = m_Bottom.of = m_Horizontal.of = m_Vertical.of = nullptr;
    }

    GUILayoutGroup& m_Group;
    const void* m_PlainVTable;
    // Mutable because the steps use this object as const while the slots fill up as sides are
    // asked for.
    mutable KeptSide m_Left;
    mutable KeptSide m_Right;
    mutable KeptSide m_Top;
    mutable KeptSide m_Bottom;
    mutable KeptSide m_Horizontal;
    mutable KeptSide m_Vertical;
};

// The unboxed value when the box holds exactly T's class.
template <class T>
T Unboxed(System::Object* box)
{
    // No numeric conversion takes place: a boxed int 5 given to a width option, which wants a
    // float, raises an invalid cast instead of becoming 5.0. A null box raises the null reference
    // exception.
    ScriptingClass* expected = ScriptingClassOfType<T>();
    if (box == nullptr)
        RaiseNullReferenceForObject(nullptr);
    if (box->GetScriptingClass() != expected)
        System::ThrowInvalidCast(box->GetScriptingClass(), expected);
    return *static_cast<T*>(ScriptRuntimeUnbox(box));
}
}  // namespace

// The value stays boxed and is not checked against the type here. A mismatch shows up later, when
// ApplyOptions unboxes it.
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

// A null style is replaced by the shared empty style, so later steps can rely on m_Style. The
// sizes are stored before the style is applied.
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

// Unlike the constructor above, this one passes the style on as it is, null included. The options
// come after the style, so where both set the same field the option wins.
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

// The field is assigned before the settings are applied. For a group this also overwrites the four
// sides of its own margin with those of the new style.
void GUILayoutEntry::set_style(GUIStyle* value)
{
    m_Style = value;
    ApplyStyleSettings(value);
}

// An entry has no margin object of its own and answers with its style's, so a write to the result
// would reach every entry that shares the style. Groups replace this with their own object.
RectOffset* GUILayoutEntry::get_margin()
{
    return NotNull(m_Style).get_margin();
}

// An entry has no children, so storing the numbers is the whole step. Groups call this for their
// own rectangle and then place their children.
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
    // A negative indent is raised to 0 first, since converted to size_t it would ask for an
    // enormous string.
    return std::string(size_t(GUILayoutEntry::indent > 0 ? GUILayoutEntry::indent : 0), ' ');
}

std::string EntryLine(GUILayoutEntry& entry)
{
    const std::string style =
        entry.m_Style != nullptr ? ToUTF8(entry.m_Style->get_name()) : std::string("NULL style");
    const Rect& r = entry.rect;
    char text[512];
    // The four numbers in parentheses are left, right, top and bottom edges, not sizes: x 10 with
    // width 90 prints as 10, 100. A plus after a range marks a stretching entry. snprintf cuts the
    // line to fit the buffer, so a very long style name shortens the text but cannot overrun it.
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
    // Taken before indent grows, so that the closing bracket lines up with this group's level and
    // not with its children's.
    const std::string outer = Indentation();
    // The number in square brackets is childMinHeight. std::to_string prints six decimals, so a
    // newly made group shows 100.000000.
    std::string text = outer + EntryLine(*this) + " [" + std::to_string(childMinHeight) + "]\n";
    // The indent is static and shared by nested calls, so each level of groups adds four spaces to
    // the lines below it. It has to be taken back by the same amount before returning.
    indent += 4;
    for (int32_t i = 0; i < Entries().get_Count(); ++i)
        text += ToUTF8(NotNull(Entries().get_Item(i)).ToString()) + "\n";
    text += outer + "]";
    indent -= 4;
    return Text(text);
}

void GUILayoutEntry::ApplyStyleSettings(GUIStyle* style)
{
    ApplyEntryStyleSettings(style);
}

// Options take effect in array order, and minimum and maximum push each other. MinWidth 100
// followed by MaxWidth 60 ends as 60 to 60; the other way round it ends as 100 to 100. A null
// array changes nothing, while a null element raises.
void GUILayoutEntry::ApplyOptions(GUILayoutOptions* options)
{
    if (options == nullptr)
        return;
    for (int32_t i = 0; i < options->get_Length(); ++i)
    {
        GUILayoutOption& option = NotNull(options->Data()[i]);
        switch (option.type)
        {
            // Equal bounds pin the size, and a stretch weight of 0 keeps the entry from taking a
            // share of spare room.
            case GUILayoutOption::fixedWidth:
                minWidth = maxWidth = option.FloatValue();
                stretchWidth = 0;
                break;
            case GUILayoutOption::fixedHeight:
                minHeight = maxHeight = option.FloatValue();
                stretchHeight = 0;
                break;
            // The maximum is raised when it is smaller. That includes a maximum of 0, which
            // elsewhere means "not given", so a minimum given alone to a group also fixes its
            // maximum.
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
            // The spacing option lands here, as it has no meaning for a single entry; the group's
            // version of this method picks it up.
            default:
                break;
        }
    }
    // Brings a maximum left over from the constructor's arguments up to the minimum. A maximum of
    // 0 is let through, because it tells the sizing steps to measure one.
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
    // A new group stacks its children downwards until the caller says otherwise.
    group.isVertical = true;
    group.resetCoords = false;
    group.spacing = 0.0f;
    group.isWindow = false;
    group.windowID = -1;
    group.cursor = 0;
    // Placeholders until the first sizing step stores real counts and sums. An empty group keeps
    // them, because CalcWidth and CalcHeight return early. Its child minimum and maximum are then
    // equal, so SetHorizontal skips the division by their difference.
    group.stretchableCountX = group.stretchableCountY = 100;
    group.heightOptionGiven = group.widthOptionGiven = false;
    group.childMinWidth = group.childMaxWidth = group.childMinHeight = group.childMaxHeight =
        100.0f;
}
}  // namespace

void GUILayoutGroup::ctor()
{
    entries = New<System::Collections::Generic::List<GUILayoutEntry*>>();
    // The margin object must exist before the entry constructor runs below, since applying the
    // style there copies the style's margins into it.
    ownMargin = New<RectOffset>();
    SetNewGroupFields(*this);
    GUILayoutEntry::ctor(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
}

// Puts a recycled group back into the state its constructor gives, but reuses the entry list and
// margin object to save two allocations. Any field added to the group must be reset here or in
// SetNewGroupFields, or it would carry over from the previous layout.
void GUILayoutGroup::Reinitialize()
{
    rect.ctor(0.0f, 0.0f, 0.0f, 0.0f);
    // Clear keeps the list's storage for the next children. The list can be null here because
    // scripts can reach the field.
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

// The group needs a margin object of its own because CalcWidth and CalcHeight write to it. Writing
// to the style's margin would change other users of that style.
RectOffset* GUILayoutGroup::get_margin()
{
    return ownMargin;
}

// Copies the numbers side by side and does not adopt the style's margin object. ownMargin must
// already exist, and a null style raises.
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
    // The entry's pass handles the sizes and stretch weights. The loop below goes over the same
    // options again for what concerns groups alone: whether a size was given, and the spacing.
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
                // Spacing arrives as a boxed int, so a boxed float raises an invalid cast here.
                spacing = float(option.IntValue());
                break;
            default:
                break;
        }
    }
}

// A maxWidth of 0 on entry means that no option gave one. The result goes into the same field, so
// another run would take the earlier result for a given size; GUIScrollGroup zeroes the fields
// before calling this for that reason.
void GUILayoutGroup::CalcWidth()
{
    const ChildSteps steps(*this);
    GUIStyle& style = NotNull(m_Style);
    RectOffset* padding = style.get_padding();
    const int32_t count = Entries().get_Count();
    if (count == 0)
    {
        // Without children the width is just the padding, and it replaces sizes set by options.
        // The child sums and stretch count stay as they were.
        minWidth = maxWidth = float(OffsetHorizontal(*padding));
        return;
    }
    // The sums and the stretch count are kept in locals while the children
    // are visited and stored once.
    float childMin = 0.0f;
    float childMax = 0.0f;
    int32_t stretchable = 0;
    int32_t leftMargin = 0;
    int32_t rightMargin = 0;
    if (isVertical)
    {
        // Stacked children: the width is that of the widest child with its margins, less the
        // smallest left and right margins, which become the group's. Minimums of 100 with margins
        // 4 and 4, and 80 with margins 10 and 10, give 108 and 100; the larger, less 4 + 4, leaves
        // 100.
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry& child = NotNull(entries->get_Item(i));
            const bool plain = steps.IsPlain(child);
            steps.CalcWidth(child, plain);
            RectOffset& m = steps.Margin(child, plain);
            if (!IsSpace(&child))
            {
                if (first)
                {
                    leftMargin = steps.Left(m);
                    rightMargin = steps.Right(m);
                    first = false;
                }
                else
                {
                    leftMargin = MinInt(steps.Left(m), leftMargin);
                    rightMargin = MinInt(steps.Right(m), rightMargin);
                }
                const float horizontal = float(steps.Horizontal(m));
                childMin = Max(child.minWidth + horizontal, childMin);
                childMax = Max(child.maxWidth + horizontal, childMax);
            }
            // Spaces count here too, so a flexible space makes its group able to stretch although
            // it adds no width in this direction.
            stretchable += child.stretchWidth;
        }
        childMin -= float(leftMargin + rightMargin);
        childMax -= float(leftMargin + rightMargin);
    }
    else
    {
        // Children side by side: neighbouring margins overlap, so the gap is the larger of the two
        // and not their sum. With spacing 2, a child of 50 with right margin 4 and one of 70 with
        // left margin 10 add 52 and 82; less one spacing, that makes 132.
        int32_t lastMargin = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry& child = NotNull(entries->get_Item(i));
            const bool plain = steps.IsPlain(child);
            steps.CalcWidth(child, plain);
            RectOffset& m = steps.Margin(child, plain);
            if (!IsSpace(&child))
            {
                const int32_t gap = first ? 0 : MaxInt(lastMargin, steps.Left(m));
                first = false;
                childMin += child.minWidth + spacing + float(gap);
                childMax += child.maxWidth + spacing + float(gap);
                lastMargin = steps.Right(m);
            }
            else
            {
                // A space adds its bare size and leaves lastMargin alone, so the margin of the
                // control before it still counts against the control after it.
                childMin += child.minWidth;
                childMax += child.maxWidth;
            }
            stretchable += child.stretchWidth;
        }
        // Each control in the loop added one spacing, but there is one gap fewer than there are
        // controls.
        childMin -= spacing;
        childMax -= spacing;
        // The outer margins come from the ends of the row: the first child's left side and the
        // right side of the last child that is not a space. The early return for an empty group
        // guarantees that item 0 exists.
        leftMargin = steps.Left(steps.Margin(NotNull(entries->get_Item(0))));
        rightMargin = lastMargin;
    }
    childMinWidth = childMin;
    childMaxWidth = childMax;
    stretchableCountX = stretchable;

    float leftPadding = 0.0f;
    float rightPadding = 0.0f;
    // Padding and the children's outer margin overlap as well: padding 6 against margin 4 insets
    // by 6, not 10. In the other branch the group has no inset and publishes the margins as its
    // own, so the parent can overlap them with those of its neighbours.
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
    if (maxWidth == 0.0f)
    {
        // Added to the weight that the style or options already set: three stretchable children
        // and a stretching style raise it by 4. When a maximum was given, the weight is dropped
        // instead, and the group stays within that maximum.
        stretchWidth += stretchableCountX + (StyleStretchWidth(style) ? 1 : 0);
        maxWidth = childMaxWidth + leftPadding + rightPadding;
    }
    else
        stretchWidth = 0;
    // Keeps the range in order when a given minimum, or the children's, exceeds the maximum.
    maxWidth = Max(maxWidth, minWidth);
    // The style's fixed width comes last on purpose: it overrides the options as well as what the
    // children need. A value of 0 means the style has none.
    if (StyleFixedWidth(style) != 0.0f)
    {
        minWidth = maxWidth = StyleFixedWidth(style);
        stretchWidth = 0;
    }
}

// The counterpart of CalcWidth for heights. It must follow SetHorizontal on the same tree, because
// a word-wrap child measures its text against the width stored in its rectangle.
void GUILayoutGroup::CalcHeight()
{
    const ChildSteps steps(*this);
    GUIStyle& style = NotNull(m_Style);
    RectOffset* padding = style.get_padding();
    const int32_t count = Entries().get_Count();
    if (count == 0)
    {
        minHeight = maxHeight = float(OffsetVertical(*padding));
        return;
    }
    // The sums and the stretch count are kept in locals while the children
    // are visited and stored once.
    float childMin = 0.0f;
    float childMax = 0.0f;
    int32_t stretchable = 0;
    int32_t topMargin = 0;
    int32_t bottomMargin = 0;
    // Children side by side: the tallest one decides. Unlike the widths of a column, margins are
    // not added to the heights compared here; the smallest top and bottom margins are merely noted
    // for the padding step. Heights 20 and 30 give 30.
    if (!isVertical)
    {
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry& child = NotNull(entries->get_Item(i));
            const bool plain = steps.IsPlain(child);
            steps.CalcHeight(child, plain);
            RectOffset& m = steps.Margin(child, plain);
            if (!IsSpace(&child))
            {
                if (first)
                {
                    topMargin = steps.Top(m);
                    bottomMargin = steps.Bottom(m);
                    first = false;
                }
                else
                {
                    topMargin = MinInt(steps.Top(m), topMargin);
                    bottomMargin = MinInt(steps.Bottom(m), bottomMargin);
                }
                childMin = Max(child.minHeight, childMin);
                childMax = Max(child.maxHeight, childMax);
            }
            stretchable += child.stretchHeight;
        }
    }
    else
    {
        // Stacked children overlap their margins as a row does. Without spacing, two controls of
        // height 20 with bottom margin 4 above top margin 6 come to 20 + 6 + 20 = 46.
        int32_t lastMargin = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry& child = NotNull(entries->get_Item(i));
            const bool plain = steps.IsPlain(child);
            steps.CalcHeight(child, plain);
            RectOffset& m = steps.Margin(child, plain);
            if (!IsSpace(&child))
            {
                const int32_t gap = first ? 0 : MaxInt(lastMargin, steps.Top(m));
                first = false;
                childMin += child.minHeight + spacing + float(gap);
                childMax += child.maxHeight + spacing + float(gap);
                lastMargin = steps.Bottom(m);
            }
            else
            {
                childMin += child.minHeight;
                childMax += child.maxHeight;
            }
            stretchable += child.stretchHeight;
        }
        childMin -= spacing;
        childMax -= spacing;
        topMargin = steps.Top(steps.Margin(NotNull(entries->get_Item(0))));
        bottomMargin = lastMargin;
    }
    childMinHeight = childMin;
    childMaxHeight = childMax;
    stretchableCountY = stretchable;

    float topPadding = 0.0f;
    float bottomPadding = 0.0f;
    // The same choice as for widths: inset by the larger of padding and outer margin, or hand the
    // margins to the parent.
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
    // A height that options left at 0 is taken from the children and may stretch; a given one
    // switches stretching off.
    if (maxHeight == 0.0f)
    {
        stretchHeight += stretchableCountY + (StyleStretchHeight(style) ? 1 : 0);
        maxHeight = childMaxHeight + topPadding + bottomPadding;
    }
    else
        stretchHeight = 0;
    maxHeight = Max(maxHeight, minHeight);
    if (StyleFixedHeight(style) != 0.0f)
    {
        minHeight = maxHeight = StyleFixedHeight(style);
        stretchHeight = 0;
    }
}

// Hands the given width down to the children, relying on the child sums, stretch count and
// ownMargin that CalcWidth stored. Child groups do the same in turn through their virtual
// SetHorizontal.
void GUILayoutGroup::SetHorizontal(float x, float width)
{
    const ChildSteps steps(*this);
    GUILayoutEntry::SetHorizontal(x, width);
    // With resetCoords the children are placed from 0 instead of from the group's own position;
    // the group's rectangle keeps the real x.
    float x0 = resetCoords ? 0.0f : x;
    RectOffset* padding = NotNull(m_Style).get_padding();
    const int32_t count = Entries().get_Count();
    if (isVertical)
    {
        if (!IsStyleless(this))
        {
            // Each stacked child gets the full width less the larger of its margin and the padding
            // on either side. In a group 200 wide with padding 10 and margins 4, 180 is left; a
            // child ranging from 50 to 120 takes 120, and a stretching one takes 180.
            for (int32_t i = 0; i < count; ++i)
            {
                GUILayoutEntry& child = NotNull(entries->get_Item(i));
                const bool plain = steps.IsPlain(child);
                RectOffset& m = steps.Margin(child, plain);
                const float left = float(MaxInt(steps.Left(m), OffsetLeft(*padding)));
                const float right = float(MaxInt(steps.Right(m), OffsetRight(*padding)));
                const float w = width - right - left;
                steps.SetHorizontal(
                    child, plain, x0 + left,
                    child.stretchWidth != 0 ? w : Clamp(w, child.minWidth, child.maxWidth));
            }
        }
        else
        {
            // Undoes the margins that CalcWidth moved out of the group, so each child can apply
            // its own in full. With an own left margin of 4, a child with margin 4 starts at x0
            // and one with margin 10 starts at x0 + 6.
            const float xs = x0 - float(OffsetLeft(*ownMargin));
            const float ws = width + float(OffsetHorizontal(*ownMargin));
            for (int32_t i = 0; i < count; ++i)
            {
                GUILayoutEntry& child = NotNull(entries->get_Item(i));
                const bool plain = steps.IsPlain(child);
                RectOffset& m = steps.Margin(child, plain);
                const float w = ws - float(steps.Horizontal(m));
                steps.SetHorizontal(
                    child, plain, xs + float(steps.Left(m)),
                    child.stretchWidth != 0 ? w : Clamp(w, child.minWidth, child.maxWidth));
            }
        }
        return;
    }

    // Insets both ends of the row by the larger of the padding and the end child's margin. The
    // count test is needed because an empty group reaches this point and has no first or last
    // child.
    if (!IsStyleless(this))
    {
        float left = float(OffsetLeft(*padding));
        float right = float(OffsetRight(*padding));
        if (count > 0)
        {
            left = Max(left, float(steps.Left(steps.Margin(NotNull(entries->get_Item(0))))));
            right =
                Max(right, float(steps.Right(steps.Margin(NotNull(entries->get_Item(count - 1))))));
        }
        x0 += left;
        width -= left + right;
    }
    width -= spacing * float(count - 1);
    float t = 0.0f;
    // t says how far the available width lies between the children's total minimum and maximum.
    // For 100 to 300 and a width of 200 it is 0.5, so a child of 40 to 120 gets 80. Below the
    // minimum t stays 0 and the row runs past its group. The test avoids dividing by zero for
    // rigid children.
    if (childMinWidth != childMaxWidth)
        t = Clamp((width - childMinWidth) / (childMaxWidth - childMinWidth), 0.0f, 1.0f);
    // Room beyond the total maximum is split by stretch weight: a width of 400 against 300 with a
    // count of 2 gives 50 per unit, so a child of weight 2 gains 100. The count must be at least 1
    // for the division.
    float extra = 0.0f;
    if (width > childMaxWidth && stretchableCountX >= 1)
        extra = (width - childMaxWidth) / float(stretchableCountX);
    int32_t lastMargin = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry& child = NotNull(entries->get_Item(i));
        const bool plain = steps.IsPlain(child);
        float w = LerpClamped(child.minWidth, child.maxWidth, t);
        if (!IsSpace(&child))
        {
            RectOffset& m = steps.Margin(child, plain);
            // The same overlapping gap that CalcWidth counted. The first control adds none,
            // because its margin is already part of the inset or was handed to the parent.
            x0 += float(MaxInt(lastMargin, first ? 0 : steps.Left(m)));
            first = false;
            lastMargin = steps.Right(m);
        }
        w += float(child.stretchWidth) * extra;
        // Rounding is done on copies, while x0 and w keep their fractions, so errors do not pile
        // up along the row. Three children 33.4 wide land at 0, 33 and 67; adding up rounded
        // widths would put the third at 66.
        float placedX = x0;
        float placedWidth = w;
        RoundAwayPair(placedX, placedWidth);
        steps.SetHorizontal(child, plain, placedX, placedWidth);
        x0 += w + spacing;
    }
}

void GUILayoutGroup::SetVertical(float y, float height)
{
    const ChildSteps steps(*this);
    GUILayoutEntry::SetVertical(y, height);
    const int32_t count = Entries().get_Count();
    // The group's own rectangle is already stored by now. Returning here also lets the code below
    // read the first and last child without a further test.
    if (count == 0)
        return;
    float y0 = resetCoords ? 0.0f : y;
    RectOffset* padding = NotNull(m_Style).get_padding();
    if (!isVertical)
    {
        if (!IsStyleless(this))
        {
            for (int32_t i = 0; i < count; ++i)
            {
                GUILayoutEntry& child = NotNull(entries->get_Item(i));
                const bool plain = steps.IsPlain(child);
                RectOffset& m = steps.Margin(child, plain);
                const float top = float(MaxInt(steps.Top(m), OffsetTop(*padding)));
                const float bottom = float(MaxInt(steps.Bottom(m), OffsetBottom(*padding)));
                // The height left between the insets. A stretching child takes it whole; another
                // is held to its own range and stays at the top.
                const float h = height - bottom - top;
                steps.SetVertical(
                    child, plain, y0 + top,
                    child.stretchHeight != 0 ? h : Clamp(h, child.minHeight, child.maxHeight));
            }
        }
        else
        {
            // Widens the span by the margins that CalcHeight published in ownMargin, so that each
            // child's own top and bottom margins can be applied in full.
            const float ys = y0 - float(OffsetTop(*ownMargin));
            const float hs = height + float(OffsetVertical(*ownMargin));
            for (int32_t i = 0; i < count; ++i)
            {
                GUILayoutEntry& child = NotNull(entries->get_Item(i));
                const bool plain = steps.IsPlain(child);
                RectOffset& m = steps.Margin(child, plain);
                const float h = hs - float(steps.Vertical(m));
                steps.SetVertical(
                    child, plain, ys + float(steps.Top(m)),
                    child.stretchHeight != 0 ? h : Clamp(h, child.minHeight, child.maxHeight));
            }
        }
        return;
    }

    if (!IsStyleless(this))
    {
        float top = float(OffsetTop(*padding));
        float bottom = float(OffsetBottom(*padding));
        top = Max(top, float(steps.Top(steps.Margin(NotNull(entries->get_Item(0))))));
        bottom =
            Max(bottom, float(steps.Bottom(steps.Margin(NotNull(entries->get_Item(count - 1))))));
        y0 += top;
        height -= top + bottom;
    }
    height -= spacing * float(count - 1);
    float t = 0.0f;
    // As for widths: every child moves the same fraction of the way from its minimum to its
    // maximum height.
    if (childMinHeight != childMaxHeight)
        t = Clamp((height - childMinHeight) / (childMaxHeight - childMinHeight), 0.0f, 1.0f);
    float extra = 0.0f;
    if (height > childMaxHeight && stretchableCountY >= 1)
        extra = (height - childMaxHeight) / float(stretchableCountY);
    int32_t lastMargin = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry& child = NotNull(entries->get_Item(i));
        const bool plain = steps.IsPlain(child);
        float h = LerpClamped(child.minHeight, child.maxHeight, t);
        if (!IsSpace(&child))
        {
            RectOffset& m = steps.Margin(child, plain);
            y0 += float(MaxInt(lastMargin, first ? 0 : steps.Top(m)));
            first = false;
            lastMargin = steps.Bottom(m);
        }
        h += float(child.stretchHeight) * extra;
        // As in SetHorizontal, the rounded copies are what the child gets, and the running
        // position keeps its fraction.
        float placedY = y0;
        float placedHeight = h;
        RoundAwayPair(placedY, placedHeight);
        steps.SetVertical(child, plain, placedY, placedHeight);
        y0 += h + spacing;
    }
}

void GUIScrollGroup::ctor()
{
    // The group constructor called below does not touch these two flags, so they can be set ahead
    // of it.
    allowHorizontalScroll = true;
    allowVerticalScroll = true;
    GUILayoutGroup::ctor();
}

void GUIScrollGroup::CalcWidth()
{
    // Holds what the options gave. The fields are then zeroed so that the group step measures the
    // content itself, free of those limits.
    const float keptMin = minWidth;
    const float keptMax = maxWidth;
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0.0f;
    GUILayoutGroup::CalcWidth();
    // The content's real size, kept apart because minWidth is about to be made smaller.
    // SetHorizontal compares it with the view to decide on a scrollbar.
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (allowHorizontalScroll)
    {
        // A scrolling view may be much narrower than its content, so it asks its parent for 32 at
        // most: content of 500 asks for 32, content of 20 for 20. A minimum or maximum from the
        // options then replaces the measured one.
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
    // A vertical bar takes its fixed width and its left margin away from the children. Its style
    // must be set by then, or NotNull raises.
    if (needsVerticalScrollbar)
        cw -= NotNull(verticalScrollbar).get_fixedWidth() +
              float(verticalScrollbar->get_margin()->get_left());
    // The content does not fit, so it is laid out at its full minimum width and scrolled. With a
    // view of 300, a bar of 15 and margin 1, cw is 284; content of 500 is placed across 500 and
    // clientWidth becomes 500.
    if (allowHorizontalScroll && cw < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        GUILayoutGroup::SetHorizontal(x, calcMinWidth);
        // The group step stored the content's width in the rectangle, but the view itself keeps
        // the width its parent gave it.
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
    // Taken before the bar's height is added, so it describes the content alone; SetVertical
    // compares it with a height that already has the bar removed.
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    // SetHorizontal sets this flag, which is one more reason for it to run before the heights are
    // measured.
    if (needsHorizontalScrollbar)
    {
        const float bar = NotNull(horizontalScrollbar).get_fixedHeight() +
                          float(horizontalScrollbar->get_margin()->get_top());
        minHeight += bar;
        maxHeight += bar;
    }
    if (allowVerticalScroll)
    {
        // The limit of 32 applies to content and bar together. When SetVertical runs this step
        // again, the kept values are the results of the earlier run, so the view's outer size does
        // not shift halfway through placing.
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
        // A vertical bar turns out to be needed, but the widths were laid out without room for it.
        // They are placed again in the narrower space and the heights measured again, since
        // wrapped text may now take more lines. With either bar already flagged, this second round
        // is skipped.
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            const float w = rect.m_Width;
            clientWidth = w - NotNull(verticalScrollbar).get_fixedWidth() -
                          float(verticalScrollbar->get_margin()->get_left());
            // The second round must not squeeze the content below its minimum width. Held at
            // exactly that minimum, it does not trigger a horizontal bar in SetHorizontal, which
            // tests for less than.
            if (clientWidth < calcMinWidth)
                clientWidth = calcMinWidth;
            SetHorizontal(rect.m_XMin, clientWidth);
            CalcHeight();
            // SetHorizontal stored the narrowed width in the rectangle; the view as a whole still
            // covers the old width, bar included.
            rect.m_Width = w;
        }
        // Read after the second round so that its result is what gets restored. The content is
        // then placed at its full height, which may have grown in that round.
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
        // Everything fits, or vertical scrolling is off, and the children share the height that is
        // left. The rectangle again gets the full height, since the group step stored the reduced
        // one.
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
    // CalcHeight overwrites minHeight and maxHeight, so the heights from the options are
    // remembered here. Otherwise a second measuring, such as a scroll group asks for, would take
    // the first measured height for a given one. A 0 means not given.
    m_ForcedMinHeight = minHeight;
    m_ForcedMaxHeight = maxHeight;
}

void GUIWordWrapSizer::CalcWidth()
{
    // Measures the text when at least one bound is missing, and fills in just that one. Measured
    // widths do not depend on the layout, so they may stay in the fields for a later run.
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
    // Wraps the text at the width SetHorizontal stored, so a call before that step would measure
    // against an old or zero width. A height given by an option takes the place of the measured
    // one on its side.
    const float h = NotNull(m_Style).CalcHeight(m_Content, rect.m_Width);
    minHeight = m_ForcedMinHeight != 0.0f ? m_ForcedMinHeight : h;
    maxHeight = m_ForcedMaxHeight != 0.0f ? m_ForcedMaxHeight : h;
}
// Creates both pools. Recycle and NewGroup make sure this initializer has run before they touch
// the lists.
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
    // Works on the list's storage directly, so count and version must be brought up to date by
    // hand at the end.
    GUILayoutEntry** children = list._items->Data();
    for (int32_t i = list._size - 1; i >= 0; --i)
    {
        GUILayoutEntry* child = children[i];
        // Cleared at once so that the emptied list holds no reference to a child that may soon
        // belong to another tree.
        children[i] = nullptr;
        if (child == nullptr)
            continue;
        const void* vtable = ScriptingVTableOfObject(child);
        if (vtable == classes.entry)
        {
            // Beyond the limit an entry is simply dropped and left to the garbage collector.
            if (entries._size < GUILayoutRecycler::kMaximumKept)
                entries.Add(child);
        }
        else if (vtable == classes.group || vtable == classes.scroll)
            GiveBack(*static_cast<GUILayoutGroup*>(child), classes, entries, groups);
    }
    list._size = 0;
    // Changing the version makes an enumerator still running over this list notice the change, as
    // Clear would.
    ++list._version;
    // Added after its nested groups, so that taking from the end of the pool returns the outer
    // group first and then the inner ones in order. A scroll group gives back its children but is
    // not kept itself.
    if (ScriptingVTableOfObject(&tree) == classes.group &&
        groups._size < GUILayoutRecycler::kMaximumKept)
        groups.Add(&tree);
}
}  // namespace

// The caller must be done with the tree, because its lists are emptied and its parts can turn up
// in the next layout. A null tree, or a root of another class, is left untouched.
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
    // Taken from the end, which moves no other element and matches the order in which GiveBack
    // fills the pool.
    GUILayoutGroup* group = s_Groups->get_Item(count - 1);
    s_Groups->RemoveAt(count - 1);
    // The group still carries the values of its last layout until this call resets them.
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
    // When no block can be had, a single entry is made in the ordinary way, so the caller gets an
    // entry in either case.
    if (!ScriptRuntimeNewObjectBlock(GUILayoutEntry::GetScriptingClassStatic(), kEntriesPerBlock,
                                     block))
        return New<GUILayoutEntry>(minWidth, maxWidth, minHeight, maxHeight, style, options);
    // Added last to first, as GiveBack does, so that taking from the end of the pool yields
    // block[1] next. Slot 0 is left out because it is returned to the caller.
    for (int32_t i = kEntriesPerBlock - 1; i > 0; --i)
        s_Entries->Add(static_cast<GUILayoutEntry*>(block[i]));
    auto* entry = static_cast<GUILayoutEntry*>(block[0]);
    // The constructor has to be called by hand for an object taken from a block. The others in the
    // block get their values when they are taken from the pool.
    entry->ctor(minWidth, maxWidth, minHeight, maxHeight, style, options);
    return entry;
}
}  // namespace TavixEngine

using namespace TavixEngine;

TAVIX_MANAGED_CLASS_METADATA(GUILayoutRecycler, "TavixEngine", "TavixEngine", "GUILayoutRecycler")
{
    using C = GUILayoutRecycler;
    // Abstract and sealed together are how .NET metadata marks a static class.
    b.Flags(kScriptingTypeAbstract | kScriptingTypeSealed);
    b.StaticField("s_Groups", &C::s_Groups, kScriptingFieldPrivate);
    b.StaticField("s_Entries", &C::s_Entries, kScriptingFieldPrivate);
    // Ties the creation of the pools to the class initialization that Recycle and NewGroup ask
    // for.
    b.ClassInitializer(&C::cctor);
}

TAVIX_MANAGED_CLASS_METADATA(GUILayoutOption, "TavixEngine", "TavixEngine", "GUILayoutOption")
{
    b.Flags(kScriptingTypeSealed);
    b.Field("type", &GUILayoutOption::type, kScriptingFieldPrivate);
    b.Field("value", &GUILayoutOption::value, kScriptingFieldPrivate);
    b.Method(".ctor", &GUILayoutOption::ctor);
}

TAVIX_MANAGED_CLASS_METADATA(GUILayoutEntry, "TavixEngine", "TavixEngine", "GUILayoutEntry")
{
    using C = GUILayoutEntry;
    // The names in quotes are what scripts and reflection see, so renaming a C++ member does not
    // require changing them, while changing one alters the managed class.
    b.Field("minWidth", &C::minWidth);
    b.Field("maxWidth", &C::maxWidth);
    b.Field("minHeight", &C::minHeight);
    b.Field("maxHeight", &C::maxHeight);
    b.Field("rect", &C::rect);
    b.Field("stretchWidth", &C::stretchWidth);
    b.Field("stretchHeight", &C::stretchHeight);
    b.Field("m_Style", &C::m_Style, kScriptingFieldPrivate);
    b.Method("get_margin", &C::get_margin);
    b.Method("CalcWidth", &C::CalcWidth);
    b.Method("CalcHeight", &C::CalcHeight);
    b.Method("SetHorizontal", &C::SetHorizontal);
    b.Method("SetVertical", &C::SetVertical);
    b.Method("ApplyStyleSettings", &C::ApplyStyleSettings);
    b.Method("ApplyOptions", &C::ApplyOptions);
    b.Method("ToString", &C::ToString);
    b.StaticField("indent", &C::indent, kScriptingFieldPrivate);
}

TAVIX_MANAGED_CLASS_METADATA(GUILayoutGroup, "TavixEngine", "TavixEngine", "GUILayoutGroup")
{
    using C = GUILayoutGroup;
    b.Field("entries", &C::entries);
    b.Field("isVertical", &C::isVertical);
    b.Field("resetCoords", &C::resetCoords);
    b.Field("spacing", &C::spacing);
    b.Field("isWindow", &C::isWindow);
    b.Field("windowID", &C::windowID);
    b.Field("cursor", &C::cursor, kScriptingFieldPrivate);
    b.Field("stretchableCountX", &C::stretchableCountX);
    b.Field("stretchableCountY", &C::stretchableCountY);
    b.Field("heightOptionGiven", &C::heightOptionGiven);
    b.Field("widthOptionGiven", &C::widthOptionGiven);
    b.Field("childMinWidth", &C::childMinWidth);
    b.Field("childMaxWidth", &C::childMaxWidth);
    b.Field("childMinHeight", &C::childMinHeight);
    b.Field("childMaxHeight", &C::childMaxHeight);
    b.Field("ownMargin", &C::ownMargin, kScriptingFieldPrivate);
    b.Method(".ctor", &C::ctor);
    b.Method("Add", &C::Add);
    b.Method("ResetCursor", &C::ResetCursor);
    b.Method("GetNext", &C::GetNext);
}

TAVIX_MANAGED_CLASS_METADATA(GUIScrollGroup, "TavixEngine", "TavixEngine", "GUIScrollGroup")
{
    using C = GUIScrollGroup;
    b.Field("calcMinWidth", &C::calcMinWidth);
    b.Field("calcMaxWidth", &C::calcMaxWidth);
    b.Field("calcMinHeight", &C::calcMinHeight);
    b.Field("calcMaxHeight", &C::calcMaxHeight);
    b.Field("clientWidth", &C::clientWidth);
    b.Field("clientHeight", &C::clientHeight);
    b.Field("allowHorizontalScroll", &C::allowHorizontalScroll);
    b.Field("allowVerticalScroll", &C::allowVerticalScroll);
    b.Field("needsHorizontalScrollbar", &C::needsHorizontalScrollbar);
    b.Field("needsVerticalScrollbar", &C::needsVerticalScrollbar);
    // Both bar styles are read while sizing as soon as a bar is needed, so they must be assigned
    // before the layout runs.
    b.Field("horizontalScrollbar", &C::horizontalScrollbar);
    b.Field("verticalScrollbar", &C::verticalScrollbar);
    b.Method(".ctor", &C::ctor);
}

TAVIX_MANAGED_CLASS_METADATA(GUIWordWrapSizer, "TavixEngine", "TavixEngine", "GUIWordWrapSizer")
{
    using C = GUIWordWrapSizer;
    b.Field("m_Content", &C::m_Content, kScriptingFieldPrivate);
    b.Field("m_ForcedMinHeight", &C::m_ForcedMinHeight, kScriptingFieldPrivate);
    b.Field("m_ForcedMaxHeight", &C::m_ForcedMaxHeight, kScriptingFieldPrivate);
    b.Method(".ctor", &C::ctor);
}
