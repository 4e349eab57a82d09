/*
 * Drives a tween value from 0 to 1 over its duration, one step per coroutine resumption.
 * TweenRunner checks its owner, stops the coroutine it started before, and hands a new
 * TweenCoroutine to the owner's StartCoroutine; each MoveNext then resumes Steps, which adds the
 * frame's time and applies the new percentage. The coroutine works on its own copy of the tween,
 * so the caller's value may go away. Init has to come before StartTween, which otherwise only logs
 * a warning.
 */
#pragma once
// Runs one tween at a time as a coroutine of its owner behaviour; starting a
// tween stops the one that runs. T is a tween value type with ValidTarget,
// get_duration, get_ignoreTimeScale and TweenValue(percentage).

#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace TavixEngine::UI
{
// Logs the runner's warning about a tween started without an owner.
void LogTweenWithoutOwner();

#define TWEEN_COROUTINE_MEMBERS(X)                                                                 \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Interface, System::IDisposable)                                                              \
    X(Field, T, tween, kScriptingFieldPrivate)                                                     \
    X(Field, float, elapsedTime, kScriptingFieldPrivate)                                           \
    X(Field, float, percentage, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset, Dispose)

// The coroutine of one started tween, over its own copy of the tween.
template <typename T>
class TweenCoroutine final : public System::Object,
                             public System::Collections::IEnumerator,
                             public System::IDisposable
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(TweenCoroutine, System::Object, "TavixEngine.UI",
                                             "TavixEngine.UI", "TweenCoroutine`1",
                                             TWEEN_COROUTINE_MEMBERS)

    enum : int32_t
    {
        kNotStarted = 0,
        kRunning = 1,
        kDone = -1,
    };

    void ctor(const T& tween_) { tween = tween_; }

    bool MoveNext() override { return routine.MoveNext(*this); }
    ManagedRoutine Steps()
    {
        // A tween with no valid target ends at the first MoveNext without a value being applied.
        if (!tween.ValidTarget())
            co_return;
        elapsedTime = 0.0f;
        for (;;)
        {
            // Tested before the division below, so a duration of zero applies 1.0 at once and
            // never divides by zero. With a duration of 0.25 and frames of 0.1, the steps give
            // 0.4, 0.8 and a clamped 1.0; the next resumption finds 0.3 elapsed, applies 1.0 again
            // and ends.
            if (elapsedTime >= tween.get_duration())
            {
                tween.TweenValue(1.0f);
                co_return;
            }
            // Read anew at each step, so the choice between scaled and unscaled time follows the
            // tween's current setting.
            elapsedTime +=
                tween.get_ignoreTimeScale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
            percentage = Mathf::Clamp01(elapsedTime / tween.get_duration());
            tween.TweenValue(percentage);
            // Suspends here until the next MoveNext; elapsedTime is a field of the object and
            // carries over.
            co_yield nullptr;
        }
    }
    System::Object* get_Current() override { return current; }
    void Reset() override { System::ThrowNotSupportedException(); }
    void Dispose() override { state = kDone; }

    TAVIX_MANAGED_MEMBERS(TWEEN_COROUTINE_MEMBERS)
};

#define TWEEN_RUNNER_MEMBERS(X)                                                                    \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Field, MonoBehaviour*, m_CoroutineContainer, kScriptingFieldPrivate)                         \
    X(Field, System::Collections::IEnumerator*, m_Tween, kScriptingFieldPrivate)                   \
    X(Constructor)                                                                                 \
    X(Methods, Init, StartTween)

template <typename T>
class TweenRunner : public System::Object
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(TweenRunner, System::Object, "TavixEngine.UI",
                                             "TavixEngine.UI", "TweenRunner`1",
                                             TWEEN_RUNNER_MEMBERS)

    void ctor() {}

    void Init(MonoBehaviour* coroutineContainer) { m_CoroutineContainer = coroutineContainer; }

    void StartTween(T tween)
    {
        if (!TavixEngine::Object::op_Implicit(m_CoroutineContainer))
        {
            LogTweenWithoutOwner();
            return;
        }
        // Stopping comes before the check for an inactive owner: otherwise a tween still running
        // could write over the end value applied there. m_Tween is not cleared when a tween
        // finishes by itself, so this may also stop one that is already done.
        if (m_Tween != nullptr)
        {
            m_CoroutineContainer->StopCoroutine(m_Tween);
            m_Tween = nullptr;
        }
        // On an inactive owner no coroutine is started: the tween jumps to its end value and
        // m_Tween stays null.
        if (!m_CoroutineContainer->get_gameObject()->get_activeInHierarchy())
        {
            tween.TweenValue(1.0f);
            return;
        }
        m_Tween = New<TweenCoroutine<T>>(tween);
        m_CoroutineContainer->StartCoroutine(m_Tween);
    }

    TAVIX_MANAGED_MEMBERS(TWEEN_RUNNER_MEMBERS)
};
}  // namespace TavixEngine::UI
