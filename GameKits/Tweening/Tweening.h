#pragma once
// The game scripts' tweening kit: TweenKit::To moves one named property of a
// target object towards a value over a duration, eased, and hands back the
// tween, to which callers attach a completion. Tweens advance once per frame
// on the main thread, by the frame's time, from a driver behaviour that the
// kit makes on first use. The properties it knows are registered per class
// (Tweening.cpp); a tween whose target object is destroyed on the way ends at
// its next step without writing, and still runs its completions.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace Tavix::Tweening
{
// Curves; a value without a curve of its own eases as kDefaultEase.
enum class EaseType : int32_t
{
    Linear = 0,
    EaseInSine = 1,
    EaseInOutQuad = 17,
    EaseOutBounce = 29,
};
TAVIX_MANAGED_ENUM(EaseType);

// The curve used when the settings name none.
constexpr EaseType kDefaultEase = EaseType::Linear;
// The eased fraction for t in [0, 1].
float Ease(EaseType ease, float t);

// When a callback attached to a tween runs.
enum class CallbackType : int32_t
{
    OnComplete = 3,
};
TAVIX_MANAGED_ENUM(CallbackType);

// A property that tweens can drive: up to four floats read from and written to
// an object of the owner class (or a class derived from it).
struct TweenProperty
{
    ScriptingClass* (*owner)();
    const char* name;
    // The class of the boxed target value.
    ScriptingClass* (*valueClass)();
    int32_t components;
    void (*read)(System::Object* target, float* values);
    void (*write)(System::Object* target, const float* values);
};
// The property of that name for the object's class; null when none.
const TweenProperty* FindTweenProperty(System::Object* target, System::String* name);

#define TWEEN_SETTINGS_MEMBERS(X)                                                                  \
    X(Field, System::String*, PropertyName, kScriptingFieldPrivate)                                \
    /* Boxed, of the property's value class. */                                                    \
    X(Field, System::Object*, EndValue, kScriptingFieldPrivate)                                    \
    X(Field, EaseType, EaseValue, kScriptingFieldPrivate)                                          \
    X(Constructor)                                                                                 \
    X(Methods, Prop, Ease)

// What a tween does: one property and its target value, and the curve.
class TweenSettings : public System::Object
{
    TAVIX_MANAGED_CLASS(TweenSettings, System::Object)

    void ctor() { EaseValue = kDefaultEase; }
    // Sets the property; a later call replaces it.
    TweenSettings* Prop(System::String* name, System::Object* value);
    TweenSettings* Ease(EaseType ease);

    TAVIX_MANAGED_MEMBERS(TWEEN_SETTINGS_MEMBERS)
};

#define TWEEN_MEMBERS(X)                                                                           \
    /* Null for a wait. */                                                                         \
    X(Field, System::Object*, Target, kScriptingFieldPrivate)                                      \
    X(Native, const TweenProperty*, Property)                                                      \
    X(Field, TavixEngine::Vector4, StartValue, kScriptingFieldPrivate)                             \
    X(Field, TavixEngine::Vector4, EndValue, kScriptingFieldPrivate)                               \
    X(Field, float, Duration, kScriptingFieldPrivate)                                              \
    X(Field, float, Elapsed, kScriptingFieldPrivate)                                               \
    X(Field, EaseType, EaseValue, kScriptingFieldPrivate)                                          \
    X(Field, bool, Complete, kScriptingFieldPrivate)                                               \
    X(Field, System::Action*, OnComplete, kScriptingFieldPrivate)                                  \
    X(Methods, ApplyCallback, get_IsComplete)

class Tween : public System::Object
{
    TAVIX_MANAGED_CLASS(Tween, System::Object)

    // Adds the callback to those of that kind; they run in the order added.
    void ApplyCallback(CallbackType type, System::Action* callback);
    bool get_IsComplete() { return Complete; }
    // One frame's advance; on the step that reaches the duration the property
    // takes the target value exactly, then the completions run once.
    void Step(float deltaTime);

    TAVIX_MANAGED_MEMBERS(TWEEN_MEMBERS)
};

#define TWEEN_KIT_MEMBERS(X) X(Methods, To, Wait)

class TweenKit : public System::Object
{
    TAVIX_MANAGED_CLASS(TweenKit, System::Object)

    // A running tween of the settings' property from its value now; null for a
    // destroyed target, and with a warning for a property the target's class
    // does not have or a value of another type.
    static Tween* To(System::Object* target, float duration, TweenSettings* settings);
    // A tween of nothing that completes once the duration has passed (0: at
    // the next update).
    static Tween* Wait(float duration);

    TAVIX_MANAGED_MEMBERS(TWEEN_KIT_MEMBERS)
};

#define TWEEN_DRIVER_MEMBERS(X)                                                                    \
    X(Field, System::Collections::Generic::List<Tween*>*, Running, kScriptingFieldPrivate)         \
    X(Static, TweenDriver*, Instance, kScriptingFieldPrivate)                                      \
    X(Constructor)                                                                                 \
    X(Method, Update, kScriptingMethodPrivate)

// Advances every running tween in its update, in the order they started;
// tweens started during an update first advance in the next.
class TweenDriver : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TweenDriver, TavixEngine::MonoBehaviour)

    void ctor();
    void Update();
    // The live driver, made on a game object of its own kept across scene loads.
    static TweenDriver* Get();
    void Add(Tween* tween) { Running->Add(tween); }

    TAVIX_MANAGED_MEMBERS(TWEEN_DRIVER_MEMBERS)
};

// The name of the driver's game object.
extern const char* const kTweenDriverName;
}  // namespace Tavix::Tweening
