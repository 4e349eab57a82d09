#pragma once
// The tree of automatic layout: one entry per control that asks for a
// rectangle and one group per block, sized after the layout event in four
// steps (CalcWidth, SetHorizontal, CalcHeight, SetVertical), each group
// recursing into its children, and read back in order by every later event.

#include <cstdint>

#include "Foundation/Math/FloatZero.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
class GUIContent;
class GUIStyle;
class RectOffset;

#define GUI_LAYOUT_OPTION_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Field, int32_t, type, kScriptingFieldPrivate)                                                \
    X(Field, System::Object*, value, kScriptingFieldPrivate)                                       \
    X(Constructor)

// One size constraint of a layout call: a float for kinds 0 to 5, an int for
// 6, 7 and 13.
class GUILayoutOption : public System::Object
{
    TAVIX_MANAGED_CLASS(GUILayoutOption, System::Object)

    enum Type : int32_t
    {
        fixedWidth = 0,
        fixedHeight = 1,
        minWidth = 2,
        maxWidth = 3,
        minHeight = 4,
        maxHeight = 5,
        stretchWidth = 6,
        stretchHeight = 7,
        spacing = 13
    };

    void ctor(int32_t type, System::Object* value);
    // The boxed value; another type raises System.InvalidCastException.
    float FloatValue();
    int32_t IntValue();

    TAVIX_MANAGED_MEMBERS(GUI_LAYOUT_OPTION_MEMBERS)
};

using GUILayoutOptions = System::ArrayOf<GUILayoutOption*>;

#define GUI_LAYOUT_ENTRY_MEMBERS(X)                                                                \
    X(Field, float, minWidth, kScriptingFieldPublic)                                               \
    X(Field, float, maxWidth, kScriptingFieldPublic)                                               \
    X(Field, float, minHeight, kScriptingFieldPublic)                                              \
    X(Field, float, maxHeight, kScriptingFieldPublic)                                              \
    X(Field, Rect, rect, kScriptingFieldPublic)                                                    \
    X(Field, int32_t, stretchWidth, kScriptingFieldPublic)                                         \
    X(Field, int32_t, stretchHeight, kScriptingFieldPublic)                                        \
    X(Field, GUIStyle*, m_Style, kScriptingFieldPrivate)                                           \
    X(Methods, get_margin, CalcWidth, CalcHeight, SetHorizontal, SetVertical, ApplyStyleSettings,  \
      ApplyOptions, ToString)                                                                      \
    /* The indentation of ToString's lines. */                                                     \
    X(StaticInline, int32_t, indent, kScriptingFieldPrivate)

class GUILayoutEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(GUILayoutEntry, System::Object)

    // A null style is the plain style.
    void ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style);
    void ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
              GUILayoutOptions* options);
    // The second constructor again on an entry of a replaced tree, with the
    // entry's own settings functions called directly (the recycler keeps only
    // entries of exactly this class). Inline: the layout event makes one for
    // every control.
    void Reinitialize(float inMinWidth, float inMaxWidth, float inMinHeight, float inMaxHeight,
                      GUIStyle* style, GUILayoutOptions* options)
    {
        rect.ctor(0.0f, 0.0f, 0.0f, 0.0f);
        minWidth = inMinWidth;
        maxWidth = inMaxWidth;
        minHeight = inMinHeight;
        maxHeight = inMaxHeight;
        m_Style = style;
        ApplyEntryStyleSettings(style);
        if (options != nullptr)
            GUILayoutEntry::ApplyOptions(options);
    }

    GUIStyle* get_style() { return m_Style; }
    void set_style(GUIStyle* value);

    virtual RectOffset* get_margin();
    virtual void CalcWidth() {}
    virtual void CalcHeight() {}
    virtual void SetHorizontal(float x, float width);
    virtual void SetVertical(float y, float height);
    virtual void ApplyStyleSettings(GUIStyle* style);
    virtual void ApplyOptions(GUILayoutOptions* options);
    // One line: the style, the type, the rectangle and the sizes.
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(GUI_LAYOUT_ENTRY_MEMBERS)

protected:
    // The entry's ApplyStyleSettings: the stretch flags from the style's fixed
    // sizes and stretch flags, each read through its internal call. The
    // group's begins with it; a recycled entry has it called directly.
    void ApplyEntryStyleSettings(GUIStyle* style)
    {
        if (style == nullptr)
            RaiseNullReferenceForObject(nullptr);
        stretchWidth = IsZeroFloat(InternalCall(GUIStyle_get_fixedWidth)(style)) &&
                               InternalCall(GUIStyle_get_stretchWidth)(style)
                           ? 1
                           : 0;
        stretchHeight = IsZeroFloat(InternalCall(GUIStyle_get_fixedHeight)(style)) &&
                                InternalCall(GUIStyle_get_stretchHeight)(style)
                            ? 1
                            : 0;
        m_Style = style;
    }
};

#define GUI_LAYOUT_GROUP_MEMBERS(X)                                                                \
    X(Field, System::Collections::Generic::List<GUILayoutEntry*>*, entries, kScriptingFieldPublic) \
    X(Field, bool, isVertical, kScriptingFieldPublic)                                              \
    X(Field, bool, resetCoords, kScriptingFieldPublic)                                             \
    X(Field, float, spacing, kScriptingFieldPublic)                                                \
    X(Field, bool, isWindow, kScriptingFieldPublic)                                                \
    X(Field, int32_t, windowID, kScriptingFieldPublic)                                             \
    X(Field, int32_t, cursor, kScriptingFieldPrivate)                                              \
    X(Field, int32_t, stretchableCountX, kScriptingFieldPublic)                                    \
    X(Field, int32_t, stretchableCountY, kScriptingFieldPublic)                                    \
    X(Field, bool, heightOptionGiven, kScriptingFieldPublic)                                       \
    X(Field, bool, widthOptionGiven, kScriptingFieldPublic)                                        \
    X(Field, float, childMinWidth, kScriptingFieldPublic)                                          \
    X(Field, float, childMaxWidth, kScriptingFieldPublic)                                          \
    X(Field, float, childMinHeight, kScriptingFieldPublic)                                         \
    X(Field, float, childMaxHeight, kScriptingFieldPublic)                                         \
    X(Field, RectOffset*, ownMargin, kScriptingFieldPrivate)                                       \
    X(Constructor)                                                                                 \
    X(Methods, Add, ResetCursor, GetNext)

class GUILayoutGroup : public GUILayoutEntry
{
    TAVIX_MANAGED_CLASS(GUILayoutGroup, GUILayoutEntry)

    void ctor();
    // Every field as the constructor leaves it, keeping the entry list (emptied)
    // and the margin object (all 0) instead of making new ones.
    void Reinitialize();

    void Add(GUILayoutEntry* entry) { Entries().Add(entry); }
    void ResetCursor() { cursor = 0; }
    // The next entry; past the last one System.ArgumentException.
    GUILayoutEntry* GetNext()
    {
        auto& list = Entries();
        if (cursor < list.get_Count()) [[likely]]
            return list.get_Item(cursor++);
        RaisePastLastEntry();
    }
    // The entry list. It is a public field, which a script may set to null:
    // then System.NullReferenceException, as reading it in a script raises.
    System::Collections::Generic::List<GUILayoutEntry*>& Entries()
    {
        if (entries == nullptr) [[unlikely]]
            RaiseNullReferenceForObject(nullptr);
        return *entries;
    }

    RectOffset* get_margin() override;
    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;
    void ApplyStyleSettings(GUIStyle* style) override;
    void ApplyOptions(GUILayoutOptions* options) override;
    // Its own line, then each child's, indented.
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(GUI_LAYOUT_GROUP_MEMBERS)

private:
    [[noreturn, gnu::cold, gnu::noinline]] void RaisePastLastEntry();
};

#define GUI_SCROLL_GROUP_MEMBERS(X)                                                                \
    X(Field, float, calcMinWidth, kScriptingFieldPublic)                                           \
    X(Field, float, calcMaxWidth, kScriptingFieldPublic)                                           \
    X(Field, float, calcMinHeight, kScriptingFieldPublic)                                          \
    X(Field, float, calcMaxHeight, kScriptingFieldPublic)                                          \
    X(Field, float, clientWidth, kScriptingFieldPublic)                                            \
    X(Field, float, clientHeight, kScriptingFieldPublic)                                           \
    X(Field, bool, allowHorizontalScroll, kScriptingFieldPublic)                                   \
    X(Field, bool, allowVerticalScroll, kScriptingFieldPublic)                                     \
    X(Field, bool, needsHorizontalScrollbar, kScriptingFieldPublic)                                \
    X(Field, bool, needsVerticalScrollbar, kScriptingFieldPublic)                                  \
    X(Field, GUIStyle*, horizontalScrollbar, kScriptingFieldPublic)                                \
    X(Field, GUIStyle*, verticalScrollbar, kScriptingFieldPublic)                                  \
    X(Constructor)

// The group of a scroll view: its content may be larger than its rectangle.
class GUIScrollGroup : public GUILayoutGroup
{
    TAVIX_MANAGED_CLASS(GUIScrollGroup, GUILayoutGroup)

    void ctor();

    void CalcWidth() override;
    void SetHorizontal(float x, float width) override;
    void CalcHeight() override;
    void SetVertical(float y, float height) override;

    TAVIX_MANAGED_MEMBERS(GUI_SCROLL_GROUP_MEMBERS)
};

#define GUI_WORD_WRAP_SIZER_MEMBERS(X)                                                             \
    X(Field, GUIContent*, m_Content, kScriptingFieldPrivate)                                       \
    X(Field, float, m_ForcedMinHeight, kScriptingFieldPrivate)                                     \
    X(Field, float, m_ForcedMaxHeight, kScriptingFieldPrivate)                                     \
    X(Constructor)

// Word-wrapped content: its height is measured at its final width.
class GUIWordWrapSizer : public GUILayoutEntry
{
    TAVIX_MANAGED_CLASS(GUIWordWrapSizer, GUILayoutEntry)

    void ctor(GUIStyle* style, GUIContent* content, GUILayoutOptions* options);

    void CalcWidth() override;
    void CalcHeight() override;

    TAVIX_MANAGED_MEMBERS(GUI_WORD_WRAP_SIZER_MEMBERS)
};

#define GUI_LAYOUT_RECYCLER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    X(StaticInline, System::Collections::Generic::List<GUILayoutGroup*>*, s_Groups,                \
      kScriptingFieldPrivate)                                                                      \
    X(StaticInline, System::Collections::Generic::List<GUILayoutEntry*>*, s_Entries,               \
      kScriptingFieldPrivate)                                                                      \
    X(ClassInitializer, &GUILayoutRecycler::cctor)

// The plain entries and groups of the trees that layout events replaced, made
// again for the next tree instead of allocated: a tree is rebuilt at every
// layout event, and once its cache holds the new one nothing refers to the old.
// Other entry and group classes (word-wrap sizers, scroll groups, a script's
// own groups) are left to the collector.
class GUILayoutRecycler : public System::Object
{
    TAVIX_MANAGED_CLASS(GUILayoutRecycler, System::Object)

    static void cctor();

    // Takes back the groups and entries of a tree that its cache no longer
    // holds, emptying each group's list. At most kMaximumKept of each are kept.
    static void Recycle(GUILayoutGroup* tree);
    // A group or entry as the constructor makes it: a kept one made again, else
    // a new one.
    static GUILayoutGroup* NewGroup();
    // Inline: the layout event makes one for every control.
    static GUILayoutEntry* NewEntry(float minWidth, float maxWidth, float minHeight,
                                    float maxHeight, GUIStyle* style, GUILayoutOptions* options)
    {
        ScriptRuntimeEnsureClassInitialized(GetScriptingClassStatic());
        auto* kept = s_Entries;
        const int32_t count = kept->get_Count();
        if (count == 0) [[unlikely]]
            return NewEntryAllocated(minWidth, maxWidth, minHeight, maxHeight, style, options);
        GUILayoutEntry* entry = kept->get_Item(count - 1);
        kept->RemoveAt(count - 1);
        entry->Reinitialize(minWidth, maxWidth, minHeight, maxHeight, style, options);
        return entry;
    }

    static constexpr int32_t kMaximumKept = 4096;
    // Entries made together when none is kept: a 4 KB page of 64-byte entries.
    static constexpr int32_t kEntriesPerBlock = 63;

    TAVIX_MANAGED_MEMBERS(GUI_LAYOUT_RECYCLER_MEMBERS)

private:
    [[gnu::noinline]] static GUILayoutEntry* NewEntryAllocated(float minWidth, float maxWidth,
                                                               float minHeight, float maxHeight,
                                                               GUIStyle* style,
                                                               GUILayoutOptions* options);
};
}  // namespace TavixEngine
