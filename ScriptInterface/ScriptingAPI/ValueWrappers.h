#pragma once
// The managed classes whose objects wrap an engine value: AnimationCurve,
// Gradient, GUIStyle, GUIStyleState and RectOffset. Their first field holds
// the address of the engine value, which the constructor creates (internal
// call Init) and the finalizer frees (Cleanup); script fields of these types
// are stored as the engine value. A style's states and offsets are handed out
// as wrappers of records inside the style, which keep the style alive and free
// nothing. Every instance call on a wrapper without a value raises
// System.NullReferenceException "GetRef".

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
// A finalizer's body: cleanup, then the root finalizer even when cleanup
// throws; its exception is raised again afterwards.
template <class Cleanup>
void FinalizeWith(System::Object* self, Cleanup cleanup)
{
    try
    {
        cleanup();
    }
    catch (...)
    {
        self->System::Object::Finalize();
        throw;
    }
    self->System::Object::Finalize();
}

#define KEYFRAME_MEMBERS(X)                                                                        \
    X(Field, float, time, kScriptingFieldPublic)                                                   \
    X(Field, float, value, kScriptingFieldPublic)                                                  \
    X(Field, float, inSlope, kScriptingFieldPublic)                                                \
    X(Field, float, outSlope, kScriptingFieldPublic)                                               \
    X(Constructor)                                                                                 \
    X(Method, get_time)

// Curve key: 32-bit floats time, value, inSlope, outSlope (the engine's
// Keyframe layout).
struct Keyframe
{
    TAVIX_MANAGED_STRUCT(Keyframe)

    // Both slopes 0.
    void ctor(float inTime, float inValue)
    {
        time = inTime;
        value = inValue;
        inSlope = 0.0f;
        outSlope = 0.0f;
    }
    float get_time() { return time; }

    TAVIX_MANAGED_MEMBERS(KEYFRAME_MEMBERS)
};

#define ANIMATION_CURVE_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSerializable | kScriptingTypeSealed)                                    \
    X(Field, void*, m_Ptr, kScriptingFieldPrivate) /* the engine curve */                          \
    X(MethodAs, ".ctor", static_cast<void (AnimationCurve::*)()>(&AnimationCurve::ctor))           \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (AnimationCurve::*)(System::ArrayOf<Keyframe>*)>(&AnimationCurve::ctor))    \
    X(Method, Finalize, kScriptingMethodFamily)                                                    \
    X(Methods, Evaluate, get_keys, get_Item, get_length)

class AnimationCurve : public System::Object
{
    TAVIX_MANAGED_CLASS(AnimationCurve, System::Object)

    // An empty curve; with keys, those keys sorted by time.
    void ctor();
    void ctor(System::ArrayOf<Keyframe>* keys);
    void Finalize() override;

    // A curve without engine curve throws System.NullReferenceException.
    float Evaluate(float time);
    // A new array of all keys.
    System::ArrayOf<Keyframe>* get_keys();
    // System.IndexOutOfRangeException outside [0, length).
    Keyframe get_Item(int32_t index);
    int32_t get_length();

    TAVIX_MANAGED_MEMBERS(ANIMATION_CURVE_MEMBERS)
};

#define GRADIENT_MEMBERS(X)                                                                        \
    X(Flags, kScriptingTypeSerializable | kScriptingTypeSealed)                                    \
    X(Field, void*, m_Ptr, kScriptingFieldPrivate) /* the engine gradient */                       \
    X(Constructor)                                                                                 \
    X(Method, Finalize, kScriptingMethodFamily)

class Gradient : public System::Object
{
    TAVIX_MANAGED_CLASS(Gradient, System::Object)

    // Opaque white from start to end.
    void ctor();
    void Finalize() override;

    TAVIX_MANAGED_MEMBERS(GRADIENT_MEMBERS)
};

class GUIContent;
class GUIStyle;
class Font;
class Texture2D;

#define RECT_OFFSET_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSerializable | kScriptingTypeSealed)                                    \
    X(Field, void*, m_Ptr, kScriptingFieldPrivate) /* the engine record */                         \
    X(Field, System::Object*, m_SourceStyle,                                                       \
      kScriptingFieldPrivate) /* the style owning the record, or null */                           \
    X(MethodAs, ".ctor", static_cast<void (RectOffset::*)()>(&RectOffset::ctor))                   \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (RectOffset::*)(int32_t, int32_t, int32_t, int32_t)>(&RectOffset::ctor))    \
    X(Method, Finalize, kScriptingMethodFamily)                                                    \
    X(Methods, get_left, set_left, get_right, set_right, get_top, set_top, get_bottom, set_bottom, \
      get_horizontal, get_vertical, Remove, ToString)

class RectOffset : public System::Object
{
    TAVIX_MANAGED_CLASS(RectOffset, System::Object)

    // All four offsets 0, in a record of its own.
    void ctor();
    void ctor(int32_t left, int32_t right, int32_t top, int32_t bottom);
    // The record inside a style, borrowed: never freed here.
    void ctor(GUIStyle* sourceStyle, void* source);
    // Frees its record unless the record belongs to a style.
    void Finalize() override;

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    // left + right, top + bottom.
    int32_t get_horizontal();
    int32_t get_vertical();
    // The rectangle shrunk by the offsets.
    Rect Remove(Rect rect);
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(RECT_OFFSET_MEMBERS)
};

#define GUI_STYLE_STATE_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSerializable | kScriptingTypeSealed)                                    \
    X(Field, void*, m_Ptr, kScriptingFieldPrivate)                                                 \
    X(Field, GUIStyle*, m_SourceStyle, kScriptingFieldPrivate)                                     \
    X(Field, Texture2D*, m_Background,                                                             \
      kScriptingFieldPrivate) /* last read from or written to the record */                        \
    X(MethodAs, ".ctor", static_cast<void (GUIStyleState::*)()>(&GUIStyleState::ctor))             \
    X(Method, Finalize, kScriptingMethodFamily)                                                    \
    X(Methods, get_background, set_background, set_textColor)

// The background and text colour of one state of a style.
class GUIStyleState : public System::Object
{
    TAVIX_MANAGED_CLASS(GUIStyleState, System::Object)

    // No background, opaque black text, in a record of its own.
    void ctor();
    // The record inside a style, borrowed: never freed here.
    void ctor(GUIStyle* sourceStyle, void* source);
    void Finalize() override;

    Texture2D* get_background() { return m_Background; }
    void set_background(Texture2D* value);
    void set_textColor(Color value);

    TAVIX_MANAGED_MEMBERS(GUI_STYLE_STATE_MEMBERS)
};

#define INTERNAL_DRAW_ARGUMENTS_MEMBERS(X)                                                         \
    X(Field, int64_t, target, kScriptingFieldPublic) /* the engine style's address */              \
    X(Field, float, x, kScriptingFieldPublic)                                                      \
    /* the engine style's address */                                                               \
    X(Field, float, y, kScriptingFieldPublic)                                                      \
    /* the engine style's address */                                                               \
    X(Field, float, width, kScriptingFieldPublic)                                                  \
    /* the engine style's address */                                                               \
    X(Field, float, height, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, isHover, kScriptingFieldPublic)                                              \
    X(Field, int32_t, isActive, kScriptingFieldPublic)                                             \
    X(Field, int32_t, on, kScriptingFieldPublic)                                                   \
    X(Field, int32_t, hasKeyboardFocus, kScriptingFieldPublic)

// The argument record of GUIStyle.Internal_Draw.
struct Internal_DrawArguments
{
    TAVIX_MANAGED_STRUCT(Internal_DrawArguments)

    TAVIX_MANAGED_MEMBERS(INTERNAL_DRAW_ARGUMENTS_MEMBERS)
};

#define GUI_STYLE_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeSerializable | kScriptingTypeSealed)                                    \
    X(Field, void*, m_Ptr, kScriptingFieldPrivate) /* the engine style */                          \
    X(Field, GUIStyleState*, m_Normal, kScriptingFieldPrivate)                                     \
    X(Field, GUIStyleState*, m_Hover, kScriptingFieldPrivate)                                      \
    X(Field, GUIStyleState*, m_Active, kScriptingFieldPrivate)                                     \
    X(Field, RectOffset*, m_Padding, kScriptingFieldPrivate)                                       \
    X(Field, RectOffset*, m_Margin, kScriptingFieldPrivate)                                        \
    X(StaticInline, GUIStyle*, s_None, kScriptingFieldPrivate)                                     \
    X(MethodAs, ".ctor", static_cast<void (GUIStyle::*)()>(&GUIStyle::ctor))                       \
    X(MethodAs, ".ctor", static_cast<void (GUIStyle::*)(GUIStyle*)>(&GUIStyle::ctor))              \
    X(Method, Finalize, kScriptingMethodFamily)                                                    \
    X(Methods, get_name, set_name, get_normal, get_hover, get_active, get_margin, set_margin,      \
      get_padding, get_lineHeight, get_isHeightDependantOnWidth, CalcSize, CalcHeight, get_none,   \
      op_Implicit, ToString)

class GUIStyle : public System::Object
{
    TAVIX_MANAGED_CLASS(GUIStyle, System::Object)

    // The default style.
    void ctor();
    // A copy of the other style.
    void ctor(GUIStyle* other);
    void Finalize() override;

    System::String* get_name();
    void set_name(System::String* value);
    // The first three states and two of the offsets, made once and kept.
    GUIStyleState* get_normal();
    GUIStyleState* get_hover();
    GUIStyleState* get_active();
    RectOffset* get_margin()
    {
        return m_Margin != nullptr ? m_Margin : Offset(m_Margin, kMarginOffset);
    }
    RectOffset* get_padding()
    {
        return m_Padding != nullptr ? m_Padding : Offset(m_Padding, kPaddingOffset);
    }
    // Copies the four values; null raises System.NullReferenceException.
    void set_margin(RectOffset* value);

    int32_t get_imagePosition();
    void set_alignment(int32_t value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    float get_fixedWidth();
    float get_fixedHeight();
    void set_fixedHeight(float value);
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    void set_fontSize(int32_t value);
    void set_fontStyle(int32_t value);
    // The engine's line height rounded, halves away from zero.
    float get_lineHeight();
    // Fixed height 0, word wrap on and the image not alone.
    bool get_isHeightDependantOnWidth();

    Vector2 CalcSize(GUIContent* content);
    float CalcHeight(GUIContent* content, float width);
    void CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth);
    // With the empty content.
    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    // A null content logs an error and draws nothing.
    void Draw(Rect position, GUIContent* content, int32_t controlID);
    void Draw(Rect position, GUIContent* content, int32_t controlID, bool on);
    Vector2 GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex);
    static void SetDefaultFont(Font* font);
    // A plain style made on first use and kept.
    static GUIStyle* get_none() { return s_None != nullptr ? s_None : MakeNone(); }
    // The current skin's style of that name; without a live current skin, the
    // skin error style, with an error.
    static GUIStyle* op_Implicit(System::String* styleName);
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(GUI_STYLE_MEMBERS)

private:
    GUIStyleState* State(GUIStyleState*& cached, int32_t index);
    [[gnu::noinline]] static GUIStyle* MakeNone();
    // The engine style's indices of its offset records.
    enum : int32_t
    {
        kMarginOffset = 1,
        kPaddingOffset = 2
    };
    // Makes the wrapper of the style's offset record of that index on first use.
    [[gnu::noinline]] RectOffset* Offset(RectOffset*& cached, int32_t index);
};

namespace ValueWrapperInternalCalls
{
void AnimationCurve_Cleanup(AnimationCurve* self);
void AnimationCurve_Init(AnimationCurve* self, System::ArrayOf<Keyframe>* keys);
float AnimationCurve_Evaluate(AnimationCurve* self, float time);
int32_t AnimationCurve_get_length(AnimationCurve* self);
Keyframe AnimationCurve_GetKey_Internal(AnimationCurve* self, int32_t index);
System::ArrayOf<Keyframe>* AnimationCurve_GetKeys(AnimationCurve* self);
void Gradient_Cleanup(Gradient* self);
void Gradient_Init(Gradient* self);
void GUIStyle_Cleanup(GUIStyle* self);
void GUIStyle_Init(GUIStyle* self);
void GUIStyle_InitCopy(GUIStyle* self, GUIStyle* other);
System::String* GUIStyle_get_name(GUIStyle* self);
void GUIStyle_set_name(GUIStyle* self, System::String* value);
void* GUIStyle_GetStyleStatePtr(GUIStyle* self, int32_t index);
void* GUIStyle_GetRectOffsetPtr(GUIStyle* self, int32_t index);
void GUIStyle_AssignRectOffset(GUIStyle* self, int32_t index, void* source);
int32_t GUIStyle_get_imagePosition(GUIStyle* self);
void GUIStyle_set_alignment(GUIStyle* self, int32_t value);
bool GUIStyle_get_wordWrap(GUIStyle* self);
void GUIStyle_set_wordWrap(GUIStyle* self, bool value);
float GUIStyle_get_fixedWidth(GUIStyle* self);
float GUIStyle_get_fixedHeight(GUIStyle* self);
void GUIStyle_set_fixedHeight(GUIStyle* self, float value);
bool GUIStyle_get_stretchWidth(GUIStyle* self);
void GUIStyle_set_stretchWidth(GUIStyle* self, bool value);
bool GUIStyle_get_stretchHeight(GUIStyle* self);
void GUIStyle_set_stretchHeight(GUIStyle* self, bool value);
void GUIStyle_set_fontSize(GUIStyle* self, int32_t value);
void GUIStyle_set_fontStyle(GUIStyle* self, int32_t value);
float GUIStyle_Internal_GetLineHeight(void* style);
void GUIStyle_Internal_Draw(GUIContent* content, Internal_DrawArguments& arguments);
void GUIStyle_INTERNAL_CALL_Internal_Draw2(void* style, Rect& position, GUIContent* content,
                                           int32_t controlID, bool on);
void GUIStyle_SetDefaultFont(Font* font);
void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* style, Rect& position,
                                                            GUIContent* content,
                                                            int32_t cursorStringIndex,
                                                            Vector2& result);
void GUIStyle_Internal_CalcSize(void* style, GUIContent* content, Vector2& result);
float GUIStyle_Internal_CalcHeight(void* style, GUIContent* content, float width);
void GUIStyle_Internal_CalcMinMaxWidth(void* style, GUIContent* content, float& minWidth,
                                       float& maxWidth);
void GUIStyleState_Cleanup(GUIStyleState* self);
void GUIStyleState_Init(GUIStyleState* self);
void GUIStyleState_SetBackgroundInternal(GUIStyleState* self, Texture2D* value);
Texture2D* GUIStyleState_GetBackgroundInternal(GUIStyleState* self);
void GUIStyleState_INTERNAL_set_textColor(GUIStyleState* self, Color& value);
void RectOffset_Cleanup(RectOffset* self);
void RectOffset_Init(RectOffset* self);
int32_t RectOffset_get_left(RectOffset* self);
void RectOffset_set_left(RectOffset* self, int32_t value);
int32_t RectOffset_get_right(RectOffset* self);
void RectOffset_set_right(RectOffset* self, int32_t value);
int32_t RectOffset_get_top(RectOffset* self);
void RectOffset_set_top(RectOffset* self, int32_t value);
int32_t RectOffset_get_bottom(RectOffset* self);
void RectOffset_set_bottom(RectOffset* self, int32_t value);
int32_t RectOffset_get_horizontal(RectOffset* self);
int32_t RectOffset_get_vertical(RectOffset* self);
Rect RectOffset_INTERNAL_CALL_Remove(RectOffset* self, Rect& rect);
}  // namespace ValueWrapperInternalCalls
}  // namespace TavixEngine
