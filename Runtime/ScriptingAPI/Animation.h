#pragma once
// TavixEngine.Animation: the legacy animation component as scripts hold it,
// enumerable over its animation states.

#include <cstdint>

#include "Platform/ClassLibrary/SystemCollections.h"
#include "Runtime/ScriptingAPI/AnimationEvent.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Animation : public Behaviour
{
    TAVIX_MANAGED_CLASS(Animation, Behaviour)

    int32_t GetStateCount();
    // TavixException "Animation State out of bounds!" outside [0, count).
    AnimationState* GetStateAtIndex(int32_t index);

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

        Animation* m_Outer;
        int32_t m_CurrentIndex;
    };
    Enumerator* GetEnumerator() { return New<Enumerator>(this); }
};

namespace AnimationInternalCalls
{
int32_t GetStateCount(Animation* self);
AnimationState* GetStateAtIndex(Animation* self, int32_t index);
}  // namespace AnimationInternalCalls
}  // namespace TavixEngine
