#include "ScriptInterface/ScriptingAPI/Animation.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Events/AnimationEventDelivery.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
int32_t Animation::GetStateCount()
{
    return InternalCall(Animation_GetStateCount)(this);
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    return InternalCall(Animation_GetStateAtIndex)(this, index);
}

bool Animation::Enumerator::MoveNext()
{
    if (m_Outer == nullptr)
        RaiseNullReferenceForObject(nullptr);
    const int32_t count = m_Outer->GetStateCount();
    return ++m_CurrentIndex < count;
}

System::Object* Animation::Enumerator::get_Current()
{
    if (m_Outer == nullptr)
        RaiseNullReferenceForObject(nullptr);
    return m_Outer->GetStateAtIndex(m_CurrentIndex);
}

namespace AnimationInternalCalls
{
int32_t GetStateCount(Animation* self)
{
    ::Animation& animation = EngineSelf<::Animation>(self);
    animation.BuildAnimationStates();
    return animation.GetStateCount();
}

AnimationState* GetStateAtIndex(Animation* self, int32_t index)
{
    ::Animation& animation = EngineSelf<::Animation>(self);
    animation.BuildAnimationStates();
    if (index < 0 || index >= animation.GetStateCount())
        RaiseTavixException("Animation State out of bounds!");
    return static_cast<AnimationState*>(WrapAnimationState(animation.GetStateAt(index)));
}
}  // namespace AnimationInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Animation::Enumerator, "TavixEngine", "TavixEngine",
                                 "Animation/Enumerator", TAVIX_ENGINE_ANIMATION_ENUMERATOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Animation, "TavixEngine", "TavixEngine", "Animation",
                                 ANIMATION_MEMBERS);
