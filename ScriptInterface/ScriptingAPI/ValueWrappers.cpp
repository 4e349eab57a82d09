/*
 * Implements managed wrapper objects around engine values: curves, gradients, GUI styles, and the
 * states and offsets of styles. A wrapper method forwards through InternalCall to a function in
 * ValueWrapperInternalCalls, which turns m_Ptr back into the engine record and reads, changes,
 * measures or draws with it. Records made by an Init call belong to their wrapper and go away in
 * its finalizer, while state and offset wrappers taken from a style borrow memory inside that
 * style's record. The field m_SourceStyle tells the two cases apart and must be null for owned
 * records. A constructor has to fill m_Ptr before other calls can use the wrapper.
 */
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Foundation/Math/AnimationCurve.h"
#include "Foundation/Math/Gradient.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Utilities/LeakChecker.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/TextRendering/Font.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/EngineValues.h"
#include "ScriptInterface/ScriptingAPI/Font.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIContentFromScript.h"
#include "ScriptInterface/ScriptingAPI/GUISkin.h"
#include "ScriptInterface/ScriptingAPI/GUIStyleMeasuring.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

// The GUI windows read a style's engine value from its first field.
TAVIX_ASSERT_MANAGED_OFFSET(TavixEngine::GUIStyle, m_Ptr, kScriptingObjectHeaderSize)

namespace TavixEngine
{
namespace
{
// The records are owned by their managed wrappers.
constexpr MemLabelIdentifier kWrappedValueLabel = kMemScriptingNativeRuntime;

// A record is reachable only from its wrapper. Cleanup frees it like any other.
template <class Value>
void CreateValue(void*& slot)
{
    // The old content of the slot is overwritten without being freed, so this is meant for a
    // wrapper that holds no record yet. The label has to be the one FreeValue uses.
    slot = TAVIX_NEW(Value, kWrappedValueLabel)();
    IgnoreLeakOfManagedOwned(slot);
}

// Null self or record: nothing. Afterwards the wrapper holds no record, so
// later calls raise instead of reaching freed memory.
template <class Value, class Wrapper>
void FreeValue(Wrapper* self)
{
    // The second test makes a repeated cleanup do nothing, since the first one leaves m_Ptr null.
    if (self == nullptr || self->m_Ptr == nullptr)
        return;
    // The slot is a void pointer, so the cast supplies the type whose destructor runs. Value must
    // be the type the record was created with.
    TAVIX_DELETE(static_cast<Value*>(self->m_Ptr), kWrappedValueLabel);
    self->m_Ptr = nullptr;
}

// The record of an instance call; none raises "GetRef".
template <class Value, class Wrapper>
Value& Record(Wrapper* self)
{
    // The raise must not return, because the next statement dereferences the pointer.
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    // Nothing checks the type of the record: the template argument has to match the class of the
    // wrapper, as in Record<::GUIStyle> for a GUIStyle.
    return *static_cast<Value*>(self->m_Ptr);
}

// A style argument passed as the engine style's address.
::GUIStyle& StyleAt(void* style)
{
    // Takes the bare address instead of a wrapper because the measuring and drawing calls receive
    // m_Ptr itself. A wrapper without a record passes null and ends here.
    if (style == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::GUIStyle*>(style);
}

}  // namespace

// AnimationCurve_Init reads a managed key array in place as engine keys, and the key getters copy
// bytes the other way. The assertion covers only the size, so a change to the order or meaning of
// the fields must be made on both sides by hand.
static_assert(sizeof(Keyframe) == sizeof(::Keyframe), "a managed key is an engine key");

void AnimationCurve::ctor()
{
    // Null keys skip the assignment in AnimationCurve_Init, so the curve stays as its default
    // constructor made it.
    InternalCall(AnimationCurve_Init)(this, nullptr);
}

void AnimationCurve::ctor(System::ArrayOf<Keyframe>* keys)
{
    InternalCall(AnimationCurve_Init)(this, keys);
}

void AnimationCurve::Finalize()
{
    // The cleanup goes in as a lambda so that FinalizeWith can run the root finalizer even when
    // the cleanup throws.
    FinalizeWith(this, [this] { InternalCall(AnimationCurve_Cleanup)(this); });
}

float AnimationCurve::Evaluate(float time)
{
    return InternalCall(AnimationCurve_Evaluate)(this, time);
}

System::ArrayOf<Keyframe>* AnimationCurve::get_keys()
{
    return InternalCall(AnimationCurve_GetKeys)(this);
}

Keyframe AnimationCurve::get_Item(int32_t index)
{
    return InternalCall(AnimationCurve_GetKey_Internal)(this, index);
}

int32_t AnimationCurve::get_length()
{
    return InternalCall(AnimationCurve_get_length)(this);
}

void Gradient::ctor()
{
    InternalCall(Gradient_Init)(this);
}

void Gradient::Finalize()
{
    FinalizeWith(this, [this] { InternalCall(Gradient_Cleanup)(this); });
}

void RectOffset::ctor()
{
    InternalCall(RectOffset_Init)(this);
}

void RectOffset::ctor(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // The record has to exist before the setters run, as each of them goes through Record and
    // would raise on a null m_Ptr.
    ctor();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

// The reference to the style does two jobs: it keeps the owner of the memory behind m_Ptr
// reachable, and being non-null it tells Finalize not to free that memory. Passing a null style
// here would make the wrapper free a record it doesn't own.
void RectOffset::ctor(GUIStyle* sourceStyle, void* source)
{
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

void RectOffset::Finalize()
{
    // A borrowed m_Ptr points into the middle of the style's record, not at an allocation of its
    // own, so deleting it would corrupt the heap. In that case only the root finalizer runs.
    if (m_SourceStyle == nullptr)
        FinalizeWith(this, [this] { InternalCall(RectOffset_Cleanup)(this); });
    else
        System::Object::Finalize();
}

// One expansion gives the getter and setter of a side. The internal calls they name come from
// TAVIX_RECT_OFFSET_SIDE_CALLS further down, so a new side needs an entry in both lists.
#define TAVIX_RECT_OFFSET_SIDE(side)                                                               \
    int32_t RectOffset::get_##side()                                                               \
    {                                                                                              \
        return InternalCall(RectOffset_get_##side)(this);                                          \
    }                                                                                              \
    void RectOffset::set_##side(int32_t value)                                                     \
    {                                                                                              \
        InternalCall(RectOffset_set_##side)(this, value);                                          \
    }
TAVIX_RECT_OFFSET_SIDE(left)
TAVIX_RECT_OFFSET_SIDE(right)
TAVIX_RECT_OFFSET_SIDE(top)
TAVIX_RECT_OFFSET_SIDE(bottom)
#undef TAVIX_RECT_OFFSET_SIDE

int32_t RectOffset::get_horizontal()
{
    return InternalCall(RectOffset_get_horizontal)(this);
}

int32_t RectOffset::get_vertical()
{
    return InternalCall(RectOffset_get_vertical)(this);
}

Rect RectOffset::Remove(Rect rect)
{
    // The internal call takes the rectangle by reference, but that refers to this method's own
    // copy, so the caller's rectangle stays as it was.
    return InternalCall(RectOffset_INTERNAL_CALL_Remove)(this, rect);
}

System::String* RectOffset::ToString()
{
    // Offsets of 1, 2, 3 and 4 read "RectOffset (l:1 r:2 t:3 b:4)". The values come through the
    // getters, so a wrapper without a record raises here too.
    const EngineString text = FormatString("RectOffset (l:%d r:%d t:%d b:%d)", get_left(),
                                           get_right(), get_top(), get_bottom());
    return System::String::New(text.c_str(), text.size());
}

void GUIStyleState::ctor()
{
    InternalCall(GUIStyleState_Init)(this);
}

// The order matters: the background is looked up through m_Ptr, which must be set first. The
// lookup is needed because get_background returns only the m_Background field and never asks the
// record.
void GUIStyleState::ctor(GUIStyle* sourceStyle, void* source)
{
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
    m_Background = InternalCall(GUIStyleState_GetBackgroundInternal)(this);
}

void GUIStyleState::Finalize()
{
    // A state taken from a style lies inside that style's record and is released together with it;
    // only a state made by the empty constructor has a record to free.
    if (m_SourceStyle == nullptr)
        FinalizeWith(this, [this] { InternalCall(GUIStyleState_Cleanup)(this); });
    else
        System::Object::Finalize();
}

void GUIStyleState::set_background(Texture2D* value)
{
    // The record is written first. If the wrapper has none, the call raises and m_Background keeps
    // its old value, so the field doesn't run ahead of the record.
    InternalCall(GUIStyleState_SetBackgroundInternal)(this, value);
    m_Background = value;
}

void GUIStyleState::set_textColor(Color value)
{
    InternalCall(GUIStyleState_INTERNAL_set_textColor)(this, value);
}

void GUIStyle::ctor()
{
    InternalCall(GUIStyle_Init)(this);
}

// Only the engine record is copied. The cached state and offset wrappers of the other style are
// not taken over, since they point into its record; the copy makes its own on first use.
void GUIStyle::ctor(GUIStyle* other)
{
    InternalCall(GUIStyle_InitCopy)(this, other);
}

void GUIStyle::Finalize()
{
    FinalizeWith(this, [this] { InternalCall(GUIStyle_Cleanup)(this); });
}

System::String* GUIStyle::get_name()
{
    return InternalCall(GUIStyle_get_name)(this);
}

void GUIStyle::set_name(System::String* value)
{
    InternalCall(GUIStyle_set_name)(this, value);
}

// The cache slot is passed by reference so that one body serves all states. Slot and index must
// belong together, which nothing checks. Later calls return the same wrapper, so a change made
// through it reaches the style's record directly. If the style has no record, the pointer lookup
// raises and the slot stays empty.
GUIStyleState* GUIStyle::State(GUIStyleState*& cached, int32_t index)
{
    if (cached == nullptr)
        cached = New<GUIStyleState>(this, InternalCall(GUIStyle_GetStyleStatePtr)(this, index));
    return cached;
}

RectOffset* GUIStyle::Offset(RectOffset*& cached, int32_t index)
{
    // The header states the two indices as plain numbers, 1 and 2. This stops the build if the
    // engine's enumeration moves away from them, which would otherwise hand out the wrong record.
    static_assert(int(kMarginOffset) == int(::GUIStyle::kMargin) &&
                  int(kPaddingOffset) == int(::GUIStyle::kPadding));
    // The inline getters have already found the slot empty, but the test here keeps an existing
    // wrapper from being replaced if the method is called directly.
    if (cached == nullptr)
        cached = New<RectOffset>(this, InternalCall(GUIStyle_GetRectOffsetPtr)(this, index));
    return cached;
}

GUIStyleState* GUIStyle::get_normal()
{
    return State(m_Normal, ::GUIStyle::kNormal);
}

GUIStyleState* GUIStyle::get_hover()
{
    return State(m_Hover, ::GUIStyle::kHover);
}

GUIStyleState* GUIStyle::get_active()
{
    return State(m_Active, ::GUIStyle::kActive);
}

void GUIStyle::set_margin(RectOffset* value)
{
    // Must come before value->m_Ptr is read. An offset object that exists but has no record passes
    // this test and raises "GetRef" in GUIStyle_AssignRectOffset instead.
    if (value == nullptr)
        RaiseNullReferenceForObject(nullptr);
    // The values are copied into the style's existing record, whose address doesn't change. A
    // wrapper that get_margin returned earlier therefore stays valid and shows the new values.
    InternalCall(GUIStyle_AssignRectOffset)(this, ::GUIStyle::kMargin, value->m_Ptr);
}

// Getters and setters have separate macros because not every property has both: imagePosition and
// fixedWidth can only be read here, while alignment, fontSize and fontStyle can only be written.
#define TAVIX_GUI_STYLE_GETTER(type, name)                                                         \
    type GUIStyle::get_##name()                                                                    \
    {                                                                                              \
        return InternalCall(GUIStyle_get_##name)(this);                                            \
    }
#define TAVIX_GUI_STYLE_SETTER(type, name)                                                         \
    void GUIStyle::set_##name(type value)                                                          \
    {                                                                                              \
        InternalCall(GUIStyle_set_##name)(this, value);                                            \
    }
TAVIX_GUI_STYLE_GETTER(int32_t, imagePosition)
TAVIX_GUI_STYLE_SETTER(int32_t, alignment)
TAVIX_GUI_STYLE_GETTER(bool, wordWrap)
TAVIX_GUI_STYLE_SETTER(bool, wordWrap)
TAVIX_GUI_STYLE_GETTER(float, fixedWidth)
TAVIX_GUI_STYLE_GETTER(float, fixedHeight)
TAVIX_GUI_STYLE_SETTER(float, fixedHeight)
TAVIX_GUI_STYLE_GETTER(bool, stretchWidth)
TAVIX_GUI_STYLE_SETTER(bool, stretchWidth)
TAVIX_GUI_STYLE_GETTER(bool, stretchHeight)
TAVIX_GUI_STYLE_SETTER(bool, stretchHeight)
TAVIX_GUI_STYLE_SETTER(int32_t, fontSize)
TAVIX_GUI_STYLE_SETTER(int32_t, fontStyle)
#undef TAVIX_GUI_STYLE_GETTER
#undef TAVIX_GUI_STYLE_SETTER

float GUIStyle::get_lineHeight()
{
    // An engine height of 13.4 gives 13 and 13.5 gives 14, so the result can differ from the
    // engine's own height by up to half a unit.
    return std::round(InternalCall(GUIStyle_Internal_GetLineHeight)(m_Ptr));
}

bool GUIStyle::get_isHeightDependantOnWidth()
{
    return StyleHeightDependsOnWidth(*this);
}

Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    return StyleCalcSize(*this, content);
}

float GUIStyle::CalcHeight(GUIContent* content, float width)
{
    return InternalCall(GUIStyle_Internal_CalcHeight)(m_Ptr, content, width);
}

void GUIStyle::CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth)
{
    InternalCall(GUIStyle_Internal_CalcMinMaxWidth)(m_Ptr, content, minWidth, maxWidth);
}

void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    // Target and flags travel as plain integers in one record, which GUIStyle_Internal_Draw
    // unpacks again. A null m_Ptr becomes target 0, and the call then raises when StyleAt gets it
    // back as null.
    Internal_DrawArguments arguments{};
    arguments.target = int64_t(reinterpret_cast<intptr_t>(m_Ptr));
    arguments.x = position.m_XMin;
    arguments.y = position.m_YMin;
    arguments.width = position.m_Width;
    arguments.height = position.m_Height;
    arguments.isHover = isHover ? 1 : 0;
    arguments.isActive = isActive ? 1 : 0;
    arguments.on = on ? 1 : 0;
    arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
    // The next line reads the static field none straight from C++, so the class has to be
    // initialized first; otherwise the field might not have its value yet.
    ScriptRuntimeEnsureClassInitialized(GUIContent::GetScriptingClassStatic());
    InternalCall(GUIStyle_Internal_Draw)(GUIContent::none, arguments);
}

void GUIStyle::Draw(Rect position, GUIContent* content, int32_t controlID)
{
    Draw(position, content, controlID, false);
}

void GUIStyle::Draw(Rect position, GUIContent* content, int32_t controlID, bool on)
{
    // The test is made only in this overload; the shorter one reaches it by forwarding. CalcHeight
    // and CalcMinMaxWidth have no such test and pass a null content on to the conversion.
    if (content == nullptr)
    {
        Debug::Internal_Log(2,
                            System::String::New("Style.Draw may not be called with GUIContent "
                                                "that is null."),
                            nullptr);
        return;
    }
    InternalCall(GUIStyle_INTERNAL_CALL_Internal_Draw2)(m_Ptr, position, content, controlID, on);
}

Vector2 GUIStyle::GetCursorPixelPosition(Rect position, GUIContent* content,
                                         int32_t cursorStringIndex)
{
    Vector2 result{};
    InternalCall(GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition)(m_Ptr, position, content,
                                                                         cursorStringIndex, result);
    return result;
}

void GUIStyle::SetDefaultFont(Font* font)
{
    InternalCall(GUIStyle_SetDefaultFont)(font);
}

// Kept apart from the inline get_none, which calls it only while s_None is null. All later callers
// share this one object, so a change made to it shows everywhere get_none is used.
GUIStyle* GUIStyle::MakeNone()
{
    s_None = New<GUIStyle>();
    return s_None;
}

GUIStyle* GUIStyle::op_Implicit(System::String* styleName)
{
    // The engine's own conversion decides whether there is a skin, not a mere pointer comparison.
    // The full qualification is needed: inside this class, plain Object means the base class
    // System::Object.
    if (!TavixEngine::Object::op_Implicit(GUISkin::current))
    {
        Debug::Internal_Log(2, System::String::New("GUISkin is NULL"), nullptr);
        return GUISkin::get_error();
    }
    return GUISkin::current->GetStyle(styleName);
}

System::String* GUIStyle::ToString()
{
    // The name goes from the engine string to a managed one and back to UTF-8 for the format. A
    // style called box reads "GUIStyle 'box'".
    const std::string name = ToUTF8(get_name());
    const EngineString text = FormatString("GUIStyle '%s'", name.c_str());
    return System::String::New(text.c_str(), text.size());
}

namespace ValueWrapperInternalCalls
{
void AnimationCurve_Cleanup(AnimationCurve* self)
{
    FreeValue<::AnimationCurve>(self);
}

// Expects a non-null wrapper without a curve. The curve is created in either case, and keys only
// fill it afterwards.
void AnimationCurve_Init(AnimationCurve* self, System::ArrayOf<Keyframe>* keys)
{
    CreateValue<::AnimationCurve>(self->m_Ptr);
    if (keys != nullptr)
    {
        // The array's elements are used in place as engine keys, without a converted copy. Three
        // keys give the range from first to first + 3; an empty array gives an empty range.
        const ::Keyframe* first = reinterpret_cast<const ::Keyframe*>(keys->Data());
        static_cast<::AnimationCurve*>(self->m_Ptr)->Assign(first, first + keys->get_Length());
    }
}

namespace
{
::AnimationCurve& EngineCurve(AnimationCurve* self)
{
    // A missing wrapper and a wrapper without a curve raise through different functions. The
    // second case also covers a wrapper whose curve has already been freed, as FreeValue sets
    // m_Ptr to null.
    if (self == nullptr)
        RaiseNullReferenceForObject(nullptr);
    if (self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::AnimationCurve*>(self->m_Ptr);
}
}  // namespace

float AnimationCurve_Evaluate(AnimationCurve* self, float time)
{
    return EngineCurve(self).Evaluate(time);
}

int32_t AnimationCurve_get_length(AnimationCurve* self)
{
    return EngineCurve(self).GetKeyCount();
}

Keyframe AnimationCurve_GetKey_Internal(AnimationCurve* self, int32_t index)
{
    const ::AnimationCurve& curve = EngineCurve(self);
    // With three keys, 0 to 2 pass while -1 and 3 raise. On an empty curve every index raises.
    if (index < 0 || index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("GetKey");
    Keyframe key;
    // The two key types are unrelated to the compiler, so the bytes are copied instead of casting
    // the reference.
    std::memcpy(&key, &curve.GetKey(index), sizeof key);
    return key;
}

System::ArrayOf<Keyframe>* AnimationCurve_GetKeys(AnimationCurve* self)
{
    const ::AnimationCurve& curve = EngineCurve(self);
    // The script gets a copy: changing elements of the array doesn't change the curve.
    auto* keys = System::ArrayOf<Keyframe>::New(curve.GetKeyCount());
    // An empty curve may have no key storage, and memcpy must not be given a null pointer even for
    // zero bytes. The count is widened before the multiplication, so the byte size is computed as
    // size_t.
    if (curve.GetKeyCount() > 0)
        std::memcpy(keys->Data(), curve.GetKeys().data(),
                    sizeof(Keyframe) * size_t(curve.GetKeyCount()));
    return keys;
}

void Gradient_Cleanup(Gradient* self)
{
    FreeValue<::Gradient>(self);
}

void Gradient_Init(Gradient* self)
{
    CreateValue<::Gradient>(self->m_Ptr);
}

void GUIStyle_Cleanup(GUIStyle* self)
{
    FreeValue<::GUIStyle>(self);
}

void GUIStyle_Init(GUIStyle* self)
{
    CreateValue<::GUIStyle>(self->m_Ptr);
}

void GUIStyle_InitCopy(GUIStyle* self, GUIStyle* other)
{
    // The source is checked before anything is allocated, so a null style or one without a record
    // raises and leaves self untouched.
    const ::GUIStyle& source = Record<::GUIStyle>(other);
    // Does the work of CreateValue with the copy constructor. It has to use the same label,
    // because GUIStyle_Cleanup frees copies and default styles alike.
    self->m_Ptr = TAVIX_NEW(::GUIStyle, kWrappedValueLabel)(source);
    IgnoreLeakOfManagedOwned(self->m_Ptr);
}

System::String* GUIStyle_get_name(GUIStyle* self)
{
    const EngineString& name = Record<::GUIStyle>(self).m_Name;
    return System::String::New(name.c_str(), name.size());
}

void GUIStyle_set_name(GUIStyle* self, System::String* value)
{
    ::GUIStyle& style = Record<::GUIStyle>(self);
    // A null name is stored as an empty one.
    const std::string name = value != nullptr ? ToUTF8(value) : std::string();
    style.m_Name.assign(name.c_str(), name.size());
}

void* GUIStyle_GetStyleStatePtr(GUIStyle* self, int32_t index)
{
    // The address is valid only as long as the style's record lives, which is why the wrapper
    // built on it also holds the style. The index isn't checked here; the callers pass the
    // engine's own constants.
    return &Record<::GUIStyle>(self).m_States[index];
}

void* GUIStyle_GetRectOffsetPtr(GUIStyle* self, int32_t index)
{
    // Index 1 gives the margin and 2 the padding. As with the states, the caller must keep the
    // style alive and the index in range.
    return &Record<::GUIStyle>(self).m_Offsets[index];
}

void GUIStyle_AssignRectOffset(GUIStyle* self, int32_t index, void* source)
{
    ::GUIStyle& style = Record<::GUIStyle>(self);
    // The source arrives as a bare address, so Record can't check it and the test is made here.
    if (source == nullptr)
        RaiseNullReferenceException("GetRef");
    style.m_Offsets[index] = *static_cast<const ::RectOffset*>(source);
}

// Covers the properties that have both directions and need no conversion. Those with only a getter
// or only a setter are written out below.
#define TAVIX_GUI_STYLE_FIELD_CALLS(type, name, member)                                            \
    type GUIStyle_get_##name(GUIStyle* self)                                                       \
    {                                                                                              \
        return Record<::GUIStyle>(self).member;                                                    \
    }                                                                                              \
    void GUIStyle_set_##name(GUIStyle* self, type value)                                           \
    {                                                                                              \
        Record<::GUIStyle>(self).member = value;                                                   \
    }
TAVIX_GUI_STYLE_FIELD_CALLS(bool, wordWrap, m_WordWrap)
TAVIX_GUI_STYLE_FIELD_CALLS(float, fixedHeight, m_FixedHeight)
TAVIX_GUI_STYLE_FIELD_CALLS(bool, stretchWidth, m_StretchWidth)
TAVIX_GUI_STYLE_FIELD_CALLS(bool, stretchHeight, m_StretchHeight)
#undef TAVIX_GUI_STYLE_FIELD_CALLS

int32_t GUIStyle_get_imagePosition(GUIStyle* self)
{
    return Record<::GUIStyle>(self).m_ImagePosition;
}

void GUIStyle_set_alignment(GUIStyle* self, int32_t value)
{
    Record<::GUIStyle>(self).m_Alignment = value;
}

float GUIStyle_get_fixedWidth(GUIStyle* self)
{
    return Record<::GUIStyle>(self).m_FixedWidth;
}

void GUIStyle_set_fontSize(GUIStyle* self, int32_t value)
{
    Record<::GUIStyle>(self).m_FontSize = value;
}

void GUIStyle_set_fontStyle(GUIStyle* self, int32_t value)
{
    Record<::GUIStyle>(self).m_FontStyle = value;
}

float GUIStyle_Internal_GetLineHeight(void* style)
{
    return static_cast<const ::GUIStyle*>(style)->GetLineHeight();
}

void GUIStyle_Internal_Draw(GUIContent* content, Internal_DrawArguments& arguments)
{
    // Reverses the packing done in GUIStyle::Draw: the 64-bit integer is narrowed to pointer width
    // and becomes an address again.
    const ::GUIStyle& style = StyleAt(reinterpret_cast<void*>(intptr_t(arguments.target)));
    // Any nonzero flag counts as true, not just 1.
    style.Draw(GetGUIState(), Rectf(arguments.x, arguments.y, arguments.width, arguments.height),
               GUIContentFromScript(content), arguments.isHover != 0, arguments.isActive != 0,
               arguments.on != 0, arguments.hasKeyboardFocus != 0);
}

void GUIStyle_INTERNAL_CALL_Internal_Draw2(void* style, Rect& position, GUIContent* content,
                                           int32_t controlID, bool on)
{
    StyleAt(style).Draw(GetGUIState(), ToEngine(position), GUIContentFromScript(content), controlID,
                        on);
}

// The engine font is found through the instance ID. The dynamic_cast gives null both for a null
// object and for one that isn't a font, so in these cases the default font is set to null.
void GUIStyle_SetDefaultFont(Font* font)
{
    ::Object* native = font != nullptr ? ::Object::IDToPointer(font->GetInstanceID()) : nullptr;
    ::GUIStyle::SetDefaultFont(dynamic_cast<::GUIStyle::Font*>(native));
}

void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* style, Rect& position,
                                                            GUIContent* content,
                                                            int32_t cursorStringIndex,
                                                            Vector2& result)
{
    const Vector2f p = StyleAt(style).GetCursorPixelPosition(
        ToEngine(position), GUIContentFromScript(content), cursorStringIndex);
    result = FromEngine(p);
}

namespace
{
// CalcSize of a content that takes the full conversion (null, or a temporary
// owning its texts).
[[gnu::noinline]] void CalcConvertedSize(::GUIStyle& style, GUIContent* content, Vector2& result)
{
    // The converted content is a temporary that lives until the end of this statement, and so
    // through the whole measuring.
    result = FromEngine(style.CalcSize(::GUIContent::FromScript(content)));
}
}  // namespace

// The conversion's call apart, so that the common path keeps only the result
// across the measuring.
void GUIStyle_Internal_CalcSize(void* style, GUIContent* content, Vector2& result)
{
    ::GUIStyle& engineStyle = StyleAt(style);
    ::GUIContent* lent = LendScriptContent(content);
    // A null result doesn't mean an error: it says the content can't be lent and has to be
    // converted in full. This includes a null content.
    if (lent == nullptr) [[unlikely]]
        return CalcConvertedSize(engineStyle, content, result);
    result = FromEngine(engineStyle.CalcSize(*lent));
}

float GUIStyle_Internal_CalcHeight(void* style, GUIContent* content, float width)
{
    return StyleAt(style).CalcHeight(GUIContentFromScript(content), width);
}

void GUIStyle_Internal_CalcMinMaxWidth(void* style, GUIContent* content, float& minWidth,
                                       float& maxWidth)
{
    StyleAt(style).CalcMinMaxWidth(GUIContentFromScript(content), &minWidth, &maxWidth);
}

void GUIStyleState_Cleanup(GUIStyleState* self)
{
    FreeValue<::GUIStyleState>(self);
}

void GUIStyleState_Init(GUIStyleState* self)
{
    CreateValue<::GUIStyleState>(self->m_Ptr);
}

void GUIStyleState_SetBackgroundInternal(GUIStyleState* self, Texture2D* value)
{
    // The record holds the texture's instance ID instead of a pointer, with 0 for no texture. The
    // conversion is tested before GetInstanceID, so a null value is never dereferenced.
    Record<::GUIStyleState>(self).m_Background =
        Object::op_Implicit(value) ? value->GetInstanceID() : 0;
}

Texture2D* GUIStyleState_GetBackgroundInternal(GUIStyleState* self)
{
    const int32_t id = Record<::GUIStyleState>(self).m_Background;
    // 0 is what the setter stores for no texture, so it is answered without a lookup.
    if (id == 0)
        return nullptr;
    // The cast is unchecked and relies on the record holding only IDs of 2D textures, as the
    // setter's parameter type ensures.
    return static_cast<Texture2D*>(ScriptingObjectFromInstanceID(id, 0));
}

void GUIStyleState_INTERNAL_set_textColor(GUIStyleState* self, Color& value)
{
    Record<::GUIStyleState>(self).m_TextColor = ToEngine(value);
}

void RectOffset_Cleanup(RectOffset* self)
{
    FreeValue<::RectOffset>(self);
}

void RectOffset_Init(RectOffset* self)
{
    CreateValue<::RectOffset>(self->m_Ptr);
}

// The member is a separate parameter because the engine's fields are spelled differently from the
// sides, as m_Left is for left.
#define TAVIX_RECT_OFFSET_SIDE_CALLS(side, member)                                                 \
    int32_t RectOffset_get_##side(RectOffset* self)                                                \
    {                                                                                              \
        return Record<::RectOffset>(self).member;                                                  \
    }                                                                                              \
    void RectOffset_set_##side(RectOffset* self, int32_t value)                                    \
    {                                                                                              \
        Record<::RectOffset>(self).member = value;                                                 \
    }
TAVIX_RECT_OFFSET_SIDE_CALLS(left, m_Left)
TAVIX_RECT_OFFSET_SIDE_CALLS(right, m_Right)
TAVIX_RECT_OFFSET_SIDE_CALLS(top, m_Top)
TAVIX_RECT_OFFSET_SIDE_CALLS(bottom, m_Bottom)
#undef TAVIX_RECT_OFFSET_SIDE_CALLS

int32_t RectOffset_get_horizontal(RectOffset* self)
{
    const ::RectOffset& offsets = Record<::RectOffset>(self);
    // A left offset of 4 and a right offset of 6 give 10. The sum is computed on each call, so it
    // follows later changes of either side.
    return offsets.m_Left + offsets.m_Right;
}

int32_t RectOffset_get_vertical(RectOffset* self)
{
    const ::RectOffset& offsets = Record<::RectOffset>(self);
    return offsets.m_Top + offsets.m_Bottom;
}

Rect RectOffset_INTERNAL_CALL_Remove(RectOffset* self, Rect& rect)
{
    const ::RectOffset& o = Record<::RectOffset>(self);
    // With offsets left 1, right 2, top 3 and bottom 4, a rectangle at (10, 20) of size 100 by 50
    // becomes one at (11, 23) of size 97 by 43. Nothing is clamped here: a width of 2 less 3 on
    // either side comes out as -4.
    return FromEngine(Rectf(rect.m_XMin + float(o.m_Left), rect.m_YMin + float(o.m_Top),
                            rect.m_Width - float(o.m_Left) - float(o.m_Right),
                            rect.m_Height - float(o.m_Top) - float(o.m_Bottom)));
}
}  // namespace ValueWrapperInternalCalls

// The registrations take the same member lists from which the header declares the fields, so a
// field is added or moved in one place.
TAVIX_MANAGED_CLASS_REGISTRATION(Keyframe, "TavixEngine", "TavixEngine", "Keyframe",
                                 KEYFRAME_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(AnimationCurve, "TavixEngine", "TavixEngine", "AnimationCurve",
                                 ANIMATION_CURVE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Gradient, "TavixEngine", "TavixEngine", "Gradient",
                                 GRADIENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Internal_DrawArguments, "TavixEngine", "TavixEngine",
                                 "Internal_DrawArguments", INTERNAL_DRAW_ARGUMENTS_MEMBERS);

// The member m_Ptr must stay the first field in this list, as the offset assertion near the top
// requires it directly behind the object header.
TAVIX_MANAGED_CLASS_REGISTRATION(GUIStyle, "TavixEngine", "TavixEngine", "GUIStyle",
                                 GUI_STYLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GUIStyleState, "TavixEngine", "TavixEngine", "GUIStyleState",
                                 GUI_STYLE_STATE_MEMBERS);

// The list names two of the three constructors. The one that borrows a record isn't in it and is
// used from C++ by GUIStyle::Offset; the same holds for the borrowing constructor of GUIStyleState
// and GUIStyle::State.
TAVIX_MANAGED_CLASS_REGISTRATION(RectOffset, "TavixEngine", "TavixEngine", "RectOffset",
                                 RECT_OFFSET_MEMBERS);
}  // namespace TavixEngine
