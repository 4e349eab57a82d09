#include "Runtime/ScriptingAPI/ValueWrappers.h"

#include <cstring>

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/Utilities/LeakChecker.h"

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
    slot = TAVIX_NEW(Value, kWrappedValueLabel)();
    IgnoreLeakOfManagedOwned(slot);
}

// Null self or record: nothing. The field keeps its value.
template <class Value, class Wrapper>
void FreeValue(Wrapper* self)
{
    if (self != nullptr && self->m_Ptr != nullptr)
        TAVIX_DELETE(static_cast<Value*>(self->m_Ptr), kWrappedValueLabel);
}

}  // namespace

static_assert(sizeof(Keyframe) == sizeof(::Keyframe), "a managed key is an engine key");

void AnimationCurve::ctor()
{
    InternalCall(AnimationCurve_Init)(this, nullptr);
}

void AnimationCurve::ctor(System::ArrayOf<Keyframe>* keys)
{
    InternalCall(AnimationCurve_Init)(this, keys);
}

void AnimationCurve::Finalize()
{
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

void GUIStyle::ctor()
{
    InternalCall(GUIStyle_Init)(this);
}

void GUIStyle::Finalize()
{
    FinalizeWith(this, [this] { InternalCall(GUIStyle_Cleanup)(this); });
}

void RectOffset::ctor()
{
    InternalCall(RectOffset_Init)(this);
}

void RectOffset::Finalize()
{
    if (m_SourceStyle == nullptr)
        FinalizeWith(this, [this] { InternalCall(RectOffset_Cleanup)(this); });
    else
        System::Object::Finalize();
}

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

namespace ValueWrapperInternalCalls
{
void AnimationCurve_Cleanup(AnimationCurve* self)
{
    FreeValue<::AnimationCurve>(self);
}

void AnimationCurve_Init(AnimationCurve* self, System::ArrayOf<Keyframe>* keys)
{
    CreateValue<::AnimationCurve>(self->m_Ptr);
    if (keys != nullptr)
    {
        const ::Keyframe* first = reinterpret_cast<const ::Keyframe*>(keys->Data());
        static_cast<::AnimationCurve*>(self->m_Ptr)->Assign(first, first + keys->get_Length());
    }
}

namespace
{
::AnimationCurve& EngineCurve(AnimationCurve* self)
{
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
    if (index < 0 || index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("GetKey");
    Keyframe key;
    std::memcpy(&key, &curve.GetKey(index), sizeof key);
    return key;
}

System::ArrayOf<Keyframe>* AnimationCurve_GetKeys(AnimationCurve* self)
{
    const ::AnimationCurve& curve = EngineCurve(self);
    auto* keys = System::ArrayOf<Keyframe>::New(curve.GetKeyCount());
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

void RectOffset_Cleanup(RectOffset* self)
{
    FreeValue<::RectOffset>(self);
}

void RectOffset_Init(RectOffset* self)
{
    CreateValue<::RectOffset>(self->m_Ptr);
}

namespace
{
::RectOffset& Offsets(RectOffset* self)
{
    return *static_cast<::RectOffset*>(self->m_Ptr);
}
}  // namespace

#define TAVIX_RECT_OFFSET_SIDE_CALLS(side, member)                                                 \
    int32_t RectOffset_get_##side(RectOffset* self)                                                \
    {                                                                                              \
        return Offsets(self).member;                                                               \
    }                                                                                              \
    void RectOffset_set_##side(RectOffset* self, int32_t value)                                    \
    {                                                                                              \
        Offsets(self).member = value;                                                              \
    }
TAVIX_RECT_OFFSET_SIDE_CALLS(left, m_Left)
TAVIX_RECT_OFFSET_SIDE_CALLS(right, m_Right)
TAVIX_RECT_OFFSET_SIDE_CALLS(top, m_Top)
TAVIX_RECT_OFFSET_SIDE_CALLS(bottom, m_Bottom)
#undef TAVIX_RECT_OFFSET_SIDE_CALLS

int32_t RectOffset_get_horizontal(RectOffset* self)
{
    return Offsets(self).m_Left + Offsets(self).m_Right;
}

int32_t RectOffset_get_vertical(RectOffset* self)
{
    return Offsets(self).m_Top + Offsets(self).m_Bottom;
}
}  // namespace ValueWrapperInternalCalls

TAVIX_MANAGED_CLASS_METADATA(Keyframe, "TavixEngine", "TavixEngine", "Keyframe")
{
    b.Field("time", &Keyframe::time);
    b.Field("value", &Keyframe::value);
    b.Field("inSlope", &Keyframe::inSlope);
    b.Field("outSlope", &Keyframe::outSlope);
    b.Method(".ctor", &Keyframe::ctor);
    b.Method("get_time", &Keyframe::get_time);
}

TAVIX_MANAGED_CLASS_METADATA(AnimationCurve, "TavixEngine", "TavixEngine", "AnimationCurve")
{
    b.Flags(kScriptingTypeSerializable | kScriptingTypeSealed);
    b.Field("m_Ptr", &AnimationCurve::m_Ptr, kScriptingFieldPrivate);
    b.Method(".ctor", static_cast<void (AnimationCurve::*)()>(&AnimationCurve::ctor));
    b.Method(".ctor", static_cast<void (AnimationCurve::*)(System::ArrayOf<Keyframe>*)>(
                          &AnimationCurve::ctor));
    b.Method("Finalize", &AnimationCurve::Finalize, kScriptingMethodFamily);
    b.Method("Evaluate", &AnimationCurve::Evaluate);
    b.Method("get_keys", &AnimationCurve::get_keys);
    b.Method("get_Item", &AnimationCurve::get_Item);
    b.Method("get_length", &AnimationCurve::get_length);
}

TAVIX_MANAGED_CLASS_METADATA(Gradient, "TavixEngine", "TavixEngine", "Gradient")
{
    b.Flags(kScriptingTypeSerializable | kScriptingTypeSealed);
    b.Field("m_Ptr", &Gradient::m_Ptr, kScriptingFieldPrivate);
    b.Method(".ctor", &Gradient::ctor);
    b.Method("Finalize", &Gradient::Finalize, kScriptingMethodFamily);
}

TAVIX_MANAGED_CLASS_METADATA(GUIStyle, "TavixEngine", "TavixEngine", "GUIStyle")
{
    b.Flags(kScriptingTypeSerializable | kScriptingTypeSealed);
    b.Field("m_Ptr", &GUIStyle::m_Ptr, kScriptingFieldPrivate);
    b.Method(".ctor", &GUIStyle::ctor);
    b.Method("Finalize", &GUIStyle::Finalize, kScriptingMethodFamily);
}

TAVIX_MANAGED_CLASS_METADATA(RectOffset, "TavixEngine", "TavixEngine", "RectOffset")
{
    b.Flags(kScriptingTypeSerializable | kScriptingTypeSealed);
    b.Field("m_Ptr", &RectOffset::m_Ptr, kScriptingFieldPrivate);
    b.Field("m_SourceStyle", &RectOffset::m_SourceStyle, kScriptingFieldPrivate);
    b.Method(".ctor", &RectOffset::ctor);
    b.Method("Finalize", &RectOffset::Finalize, kScriptingMethodFamily);
    b.Method("get_left", &RectOffset::get_left);
    b.Method("set_left", &RectOffset::set_left);
    b.Method("get_right", &RectOffset::get_right);
    b.Method("set_right", &RectOffset::set_right);
    b.Method("get_top", &RectOffset::get_top);
    b.Method("set_top", &RectOffset::set_top);
    b.Method("get_bottom", &RectOffset::get_bottom);
    b.Method("set_bottom", &RectOffset::set_bottom);
    b.Method("get_horizontal", &RectOffset::get_horizontal);
    b.Method("get_vertical", &RectOffset::get_vertical);
}
}  // namespace TavixEngine
