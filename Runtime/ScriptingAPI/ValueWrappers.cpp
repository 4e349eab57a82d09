#include "Runtime/ScriptingAPI/ValueWrappers.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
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

// Cleanup, then the root finalizer even when Cleanup throws; its exception
// is raised again afterwards.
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
}  // namespace ValueWrapperInternalCalls

TAVIX_MANAGED_CLASS_METADATA(Keyframe, "TavixEngine", "TavixEngine", "Keyframe")
{
    b.Field("time", &Keyframe::time);
    b.Field("value", &Keyframe::value);
    b.Field("inSlope", &Keyframe::inSlope);
    b.Field("outSlope", &Keyframe::outSlope);
}

TAVIX_MANAGED_CLASS_METADATA(AnimationCurve, "TavixEngine", "TavixEngine", "AnimationCurve")
{
    b.Flags(kScriptingTypeSerializable | kScriptingTypeSealed);
    b.Field("m_Ptr", &AnimationCurve::m_Ptr, kScriptingFieldPrivate);
    b.Method(".ctor", static_cast<void (AnimationCurve::*)()>(&AnimationCurve::ctor));
    b.Method(".ctor", static_cast<void (AnimationCurve::*)(System::ArrayOf<Keyframe>*)>(
                          &AnimationCurve::ctor));
    b.Method("Finalize", &AnimationCurve::Finalize, kScriptingMethodFamily);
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
}
}  // namespace TavixEngine
