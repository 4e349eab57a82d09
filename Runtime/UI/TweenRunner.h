/*
 * Turns a tween value into an enumerator that the owner behaviour advances step by step. Init has
 * to supply the owner before StartTween, which then logs a warning, applies the end value at once
 * or starts a coroutine. The coroutine's body is the C++ coroutine Steps, whose progress lives in
 * fields of the enumerator object and not in locals.
 */
#pragma once
// Runs one tween at a time as a coroutine of its owner behaviour; starting a
// tween stops the one that runs. T is a tween value type with ValidTarget,
// get_duration, get_ignoreTimeScale and TweenValue(percentage).

#include "Platform/ClassLibrary/SystemCollections.h"
#include "Platform/ScriptRuntime/ManagedRoutine.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Mathf.h"
#include "Runtime/ScriptingAPI/Time.h"

namespace TavixEngine::UI
{
// Logs the runner's warning about a tween started without an owner.
void LogTweenWithoutOwner();

// The coroutine of one started tween, over its own copy of the tween.
template <typename T>
class TweenCoroutine final : public System::Object,
                             public System::Collections::IEnumerator,
                             public System::IDisposable
{
public:
    TAVIX_MANAGED_GENERIC_CLASS(TweenCoroutine, System::Object, "TavixEngine.UI", "TavixEngine.UI",
                                "TweenCoroutine`1")
    {
        b.GenericArgument(ScriptingClassOfType<T>);
        b.template Interface<System::Collections::IEnumerator>();
        b.template Interface<System::IDisposable>();
        b.Field("tween", &TweenCoroutine::tween, kScriptingFieldPrivate);
        b.Field("elapsedTime", &TweenCoroutine::elapsedTime, kScriptingFieldPrivate);
        b.Field("percentage", &TweenCoroutine::percentage, kScriptingFieldPrivate);
        b.Field("state", &TweenCoroutine::state, kScriptingFieldPrivate);
        b.Field("current", &TweenCoroutine::current, kScriptingFieldPrivate);
        b.NativeMember("routine", &TweenCoroutine::routine);
        b.Method(".ctor", &TweenCoroutine::ctor);
        b.Method("MoveNext", &TweenCoroutine::MoveNext);
        b.Method("get_Current", &TweenCoroutine::get_Current);
        b.Method("Reset", &TweenCoroutine::Reset);
        b.Method("Dispose", &TweenCoroutine::Dispose);
    }

    // Of these values the code here stores only kDone, in Dispose; Steps does not touch the state.
    enum : int32_t
    {
        kNotStarted = 0,
        kRunning = 1,
        kDone = -1,
    };

    void ctor(const T& tween_) { tween = tween_; }

    // Hands the object itself to the routine, which runs Steps on it up to the next yield or the
    // end.
    bool MoveNext() override { return routine.MoveNext(*this); }
    ManagedRoutine Steps()
    {
        // With an invalid target the tween ends without a single TweenValue call.
        if (!tween.ValidTarget())
            co_return;
        elapsedTime = 0.0f;
        for (;;)
        {
            // Tested before the division below, so a duration of 0 applies the end value in the
            // first step and never divides by zero.
            if (elapsedTime >= tween.get_duration())
            {
                tween.TweenValue(1.0f);
                co_return;
            }
            // The time scale choice is asked for anew at each step, and so is the duration.
            elapsedTime +=
                tween.get_ignoreTimeScale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
            // Clamped because the last step usually overshoots. With a duration of 0.25 and steps
            // of 0.1 the values are 0.4, 0.8 and 1; the next resume finds 0.3 elapsed, applies 1
            // again and ends.
            percentage = Mathf::Clamp01(elapsedTime / tween.get_duration());
            tween.TweenValue(percentage);
            co_yield nullptr;
        }
    }
    System::Object* get_Current() override { return current; }
    void Reset() override { System::ThrowNotSupportedException(); }
    void Dispose() override { state = kDone; }

    T tween;
    float elapsedTime;
    float percentage;
    int32_t state;
    System::Object* current;
    ManagedRoutine routine;
};

template <typename T>
class TweenRunner : public System::Object
{
public:
    TAVIX_MANAGED_GENERIC_CLASS(TweenRunner, System::Object, "TavixEngine.UI", "TavixEngine.UI",
                                "TweenRunner`1")
    {
        b.GenericArgument(ScriptingClassOfType<T>);
        b.Field("m_CoroutineContainer", &TweenRunner::m_CoroutineContainer, kScriptingFieldPrivate);
        b.Field("m_Tween", &TweenRunner::m_Tween, kScriptingFieldPrivate);
        b.Method(".ctor", &TweenRunner::ctor);
        b.Method("Init", &TweenRunner::Init);
        b.Method("StartTween", &TweenRunner::StartTween);
    }

    // Sets nothing: StartTween's null test on m_Tween relies on the fields starting out as zero.
    void ctor() {}

    void Init(MonoBehaviour* coroutineContainer) { m_CoroutineContainer = coroutineContainer; }

    void StartTween(T tween)
    {
        // Without an owner the tween is dropped and not even its end value is applied.
        if (!TavixEngine::Object::op_Implicit(m_CoroutineContainer))
        {
            LogTweenWithoutOwner();
            return;
        }
        // Cleared right after stopping, because the return for an inactive owner would otherwise
        // leave a stopped coroutine stored.
        if (m_Tween != nullptr)
        {
            m_CoroutineContainer->StopCoroutine(m_Tween);
            m_Tween = nullptr;
        }
        // An inactive owner gets the end result immediately instead of a coroutine.
        if (!m_CoroutineContainer->get_gameObject()->get_activeInHierarchy())
        {
            tween.TweenValue(1.0f);
            return;
        }
        // Stored before it is started, so a StartTween made from within StartCoroutine would find
        // it and stop it. It is not cleared when the tween ends, so a later call may stop one that
        // has already finished.
        m_Tween = New<TweenCoroutine<T>>(tween);
        m_CoroutineContainer->StartCoroutine(m_Tween);
    }

    MonoBehaviour* m_CoroutineContainer;
    System::Collections::IEnumerator* m_Tween;
};
}  // namespace TavixEngine::UI
