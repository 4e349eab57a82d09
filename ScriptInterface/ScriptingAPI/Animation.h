#pragma once
// TavixEngine.Animation: the legacy animation component as scripts hold it,
// enumerable over its animation states.

#include <cstdint>

#include "Kits/ClassLibrary/SystemCollections.h"
#include "ScriptInterface/ScriptingAPI/AnimationEvent.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
#define ANIMATION_MEMBERS(X) X(Methods, GetStateCount, GetStateAtIndex, GetEnumerator)

class Animation : public Behaviour
{
    TAVIX_MANAGED_CLASS(Animation, Behaviour)

    int32_t GetStateCount();
    // TavixException "Animation State out of bounds!" outside [0, count).
    AnimationState* GetStateAtIndex(int32_t index);

#define TAVIX_ENGINE_ANIMATION_ENUMERATOR_MEMBERS(X)                                               \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, Animation*, m_Outer, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, m_CurrentIndex, kScriptingFieldPrivate)                                      \
    X(Methods, MoveNext, get_Current, Reset)

    // The states in list order; the count is asked again before every step.
    class Enumerator : public System::Object, public System::Collections::IEnumerator
    {
        TAVIX_MANAGED_CLASS(Enumerator, System::Object)

        void ctor(Animation* outer)
        {
            m_Outer = outer;
            m_CurrentIndex = -1;
        }
        bool MoveNext() override;
        System::Object* get_Current() override;
        void Reset() override { m_CurrentIndex = -1; }

        TAVIX_MANAGED_MEMBERS(TAVIX_ENGINE_ANIMATION_ENUMERATOR_MEMBERS)
    };
    Enumerator* GetEnumerator()
    {
        return New<Enumerator>(this);
    }

    TAVIX_MANAGED_MEMBERS(ANIMATION_MEMBERS)
};

namespace AnimationInternalCalls
{
int32_t GetStateCount(Animation* self);
AnimationState* GetStateAtIndex(Animation* self, int32_t index);
}  // namespace AnimationInternalCalls
}  // namespace TavixEngine
