#pragma once
// Routines of managed code written as C++20 coroutines that read top to bottom.
//
// A routine is a managed class that implements IEnumerator. Its steps are one
// coroutine member function, Steps(); its fields keep `int32_t state` and
// `System::Object* current` (either may be left out), and its member list a
// ManagedRoutine that the scripts never see:
//
//   #define BLINK_MEMBERS(X)
//       X(Interface, System::Collections::IEnumerator)
//       X(Field, Renderer*, target, kScriptingFieldPrivate)
//       X(Field, int32_t, state, kScriptingFieldPrivate)
//       X(Field, System::Object*, current, kScriptingFieldPrivate)
//       X(Native, ManagedRoutine, routine)
//       X(Method, MoveNext)
//       X(Method, get_Current)
//       X(Method, Reset)
//
//   class Blink : public System::Object, public System::Collections::IEnumerator
//   {
//       TAVIX_MANAGED_CLASS(Blink, System::Object)
//       bool MoveNext() override { return routine.MoveNext(*this); }
//       System::Object* get_Current() override { return current; }
//       void Reset() override {}
//       ManagedRoutine Steps();
//
//       TAVIX_MANAGED_MEMBERS(BLINK_MEMBERS)
//   };
//
//   ManagedRoutine Blink::Steps()
//   {
//       target->set_enabled(false);
//       co_yield New<TavixEngine::WaitForSeconds>(0.5f);  // MoveNext true, Current the wait
//       target->set_enabled(true);
//       co_yield nullptr;                                 // one frame
//   }                                                     // MoveNext false, Current kept
//
// The first MoveNext starts Steps(); each co_yield sets `current` and answers
// true; the end (co_return, or the end of the body) answers false and leaves
// `current` as it is. Once ended, or after the body threw, MoveNext answers
// false without running anything. `state`, where the class has one, is 0
// before the first MoveNext, 1 while the routine waits at a co_yield and -1
// once it ended; setting it to -1 stops the routine from outside (Dispose). A
// class whose `state` means something else names its step field with a static
// `int32_t& RoutineStep(Self&)`.
//
// The frame lives in the collected heap and is scanned whole, conservatively:
// a managed object held only by a suspended routine's frame stays alive. The
// routine object points at the frame (its class has reference fields, such as
// `current`, so the collector scans its instances whole too), so the frame lives
// as long as the routine object. Nothing destroys a frame: the collector frees
// it. A routine stopped halfway never runs the destructors of its live locals,
// so locals must be trivially destructible (plain values, pointers to managed
// objects, spans); Steps() takes no parameters (they would be copied into the
// frame), and the members of the routine object are the routine's state.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Foundation/Utilities/Assert.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

class ManagedRoutine
{
public:
    struct promise_type
    {
        template <typename Self>
        explicit promise_type(Self& self)
        {
            if constexpr (requires { self.current; })
            {
                static_assert(std::is_same_v<decltype(self.current), System::Object*>,
                              "a routine's current is a System::Object*");
                current = &self.current;
            }
            state = StateOf(self);
        }

        static void* operator new(size_t size) { return ScriptRuntimeAllocateScanned(size); }
        // The collector frees a frame; nothing destroys one.
        static void operator delete(void*) noexcept {}

        ManagedRoutine get_return_object() noexcept
        {
            return ManagedRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept
        {
            if (state != nullptr)
                *state = -1;
            return {};
        }
        std::suspend_always yield_value(System::Object* value) noexcept
        {
            *current = value;
            return {};
        }
        void return_void() noexcept {}
        // The routine has ended; the exception goes to the caller of MoveNext.
        void unhandled_exception()
        {
            if (state != nullptr)
                *state = -1;
            throw;
        }

        // A class without `current` answers null from get_Current: its yields
        // go to the promise.
        System::Object* unused = nullptr;
        System::Object** current = &unused;
        int32_t* state = nullptr;
#if TAVIX_ASSERTIONS_ENABLED
        bool running = false;
#endif
    };
    static_assert(std::is_trivially_destructible_v<promise_type>);

    ManagedRoutine() = default;

    // The field that tells where the routine is: `state`, or the one a class
    // whose `state` means something else names with a static RoutineStep(self).
    template <typename Self>
    static int32_t* StateOf(Self& self)
    {
        if constexpr (requires { Self::RoutineStep(self); })
            return &Self::RoutineStep(self);
        else if constexpr (requires { self.state; })
        {
            static_assert(std::is_same_v<decltype(self.state), int32_t>,
                          "a routine's state is an int32_t");
            return &self.state;
        }
        else
            return nullptr;
    }

    // One step of self's routine: true when it yielded, false once it ended.
    template <typename Self>
    bool MoveNext(Self& self)
    {
        int32_t* state = StateOf(self);
        // With a state, -1 also stops a routine from outside (Dispose).
        if (state != nullptr && *state < 0)
            return false;
        if (m_Frame == nullptr)
            Start(self);
        auto handle = std::coroutine_handle<promise_type>::from_address(m_Frame);
        if (handle.done())
            return false;
#if TAVIX_ASSERTIONS_ENABLED
        // A step that steps its own routine again would resume a running coroutine.
        TAVIX_ASSERT(!handle.promise().running);
        handle.promise().running = true;
        handle.resume();
        handle.promise().running = false;
#else
        handle.resume();
#endif
        return !handle.done();
    }

    bool Started() const
    {
        return m_Frame != nullptr;
    }

private:
    explicit ManagedRoutine(std::coroutine_handle<promise_type> handle) : m_Frame(handle.address())
    {
    }

    template <typename Self>
    [[gnu::noinline]] void Start(Self& self)
    {
        // Instances of a class without reference fields are not scanned: the
        // frame would be reached by nothing.
        TAVIX_ASSERT((ScriptingClassOfObject(&self)->flags & kScriptingClassHasReferences) != 0);
        m_Frame = self.Steps().m_Frame;
        if (int32_t* state = StateOf(self))
            *state = 1;
    }

    // The coroutine's frame; null (zeroed object memory) until the first step.
    void* m_Frame = nullptr;
};
static_assert(std::is_trivially_destructible_v<ManagedRoutine>);
