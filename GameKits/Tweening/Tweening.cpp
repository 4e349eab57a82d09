#include "GameKits/Tweening/Tweening.h"

#include <cmath>
#include <string>

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/TextMesh.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Tavix::Tweening
{
const char* const kTweenDriverName = "Tweens";
TweenDriver* TweenDriver::Instance = nullptr;

namespace
{
using TavixEngine::Transform;
using TavixEngine::Vector3;

constexpr float kHalfPi = 1.57079632679489661923f;

void ReadLocalPosition(System::Object* target, float* values)
{
    Vector3 v = static_cast<Transform*>(target)->get_localPosition();
    values[0] = v.x;
    values[1] = v.y;
    values[2] = v.z;
}

void WriteLocalPosition(System::Object* target, const float* values)
{
    static_cast<Transform*>(target)->set_localPosition({values[0], values[1], values[2]});
}

void ReadTextColour(System::Object* target, float* values)
{
    TavixEngine::Color c = static_cast<TavixEngine::TextMesh*>(target)->get_color();
    values[0] = c.r;
    values[1] = c.g;
    values[2] = c.b;
    values[3] = c.a;
}

void WriteTextColour(System::Object* target, const float* values)
{
    static_cast<TavixEngine::TextMesh*>(target)->set_color(
        {values[0], values[1], values[2], values[3]});
}

// Every property the kit can drive.
const TweenProperty kProperties[] = {
    {&Transform::GetScriptingClassStatic, "localPosition", &ScriptingClassOfType<Vector3>, 3,
     &ReadLocalPosition, &WriteLocalPosition},
    {&TavixEngine::TextMesh::GetScriptingClassStatic, "color",
     &ScriptingClassOfType<TavixEngine::Color>, 4, &ReadTextColour, &WriteTextColour},
};

// Three falling bounces of shrinking height, landing at 1.
float BounceOut(float t)
{
    constexpr float kScale = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (t < 1.0f / kSpan)
        return kScale * t * t;
    if (t < 2.0f / kSpan)
    {
        t -= 1.5f / kSpan;
        return kScale * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan)
    {
        t -= 2.25f / kSpan;
        return kScale * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kScale * t * t + 0.984375f;
}

float* Components(TavixEngine::Vector4& value)
{
    return &value.x;
}

bool Live(System::Object* target)
{
    auto* object = As<TavixEngine::Object>(target);
    return object == nullptr || TavixEngine::Object::op_Implicit(object);
}

void Warn(const std::string& text)
{
    TavixEngine::Debug::LogWarning(System::String::New(text.c_str()));
}

std::string TextOf(System::String* text)
{
    return text == nullptr ? std::string("(null)") : text->ToUTF8();
}
}  // namespace

float Ease(EaseType ease, float t)
{
    switch (ease)
    {
        case EaseType::EaseInSine:
            return 1.0f - std::cos(t * kHalfPi);
        case EaseType::EaseInOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case EaseType::EaseOutBounce:
            return BounceOut(t);
        case EaseType::Linear:
            break;
    }
    return t;
}

const TweenProperty* FindTweenProperty(System::Object* target, System::String* name)
{
    if (target == nullptr || name == nullptr)
        return nullptr;
    ScriptingClass* klass = ScriptRuntimeObjectGetClass(target);
    std::string wanted = name->ToUTF8();
    for (const TweenProperty& property : kProperties)
        if (wanted == property.name && ScriptRuntimeClassIsSubclassOf(klass, property.owner()))
            return &property;
    return nullptr;
}

TweenSettings* TweenSettings::Prop(System::String* name, System::Object* value)
{
    PropertyName = name;
    EndValue = value;
    return this;
}

TweenSettings* TweenSettings::Ease(EaseType ease)
{
    EaseValue = ease;
    return this;
}

void Tween::ApplyCallback(CallbackType type, System::Action* callback)
{
    if (type == CallbackType::OnComplete)
        OnComplete = System::Action::Combine(OnComplete, callback);
}

void Tween::Step(float deltaTime)
{
    if (Complete)
        return;
    Elapsed += deltaTime;
    bool live = Target == nullptr || Live(Target);
    if (live && Property != nullptr)
    {
        float values[4];
        if (Elapsed >= Duration)
            Property->write(Target, Components(EndValue));
        else
        {
            float eased = Ease(EaseValue, Elapsed / Duration);
            const float* from = Components(StartValue);
            const float* to = Components(EndValue);
            for (int32_t i = 0; i < Property->components; ++i)
                values[i] = from[i] + (to[i] - from[i]) * eased;
            Property->write(Target, values);
        }
    }
    if (live && Elapsed < Duration)
        return;
    Complete = true;
    if (OnComplete != nullptr)
        OnComplete->Invoke();
}

Tween* TweenKit::To(System::Object* target, float duration, TweenSettings* settings)
{
    if (target == nullptr || !Live(target) || settings == nullptr)
        return nullptr;
    const TweenProperty* property = FindTweenProperty(target, settings->PropertyName);
    std::string where = TextOf(settings->PropertyName) + " of " +
                        System::TypeFullName(ScriptRuntimeObjectGetClass(target));
    if (property == nullptr)
    {
        Warn("Tween: no property " + where);
        return nullptr;
    }
    System::Object* value = settings->EndValue;
    if (value == nullptr || ScriptRuntimeObjectGetClass(value) != property->valueClass())
    {
        Warn("Tween: the target value of " + where + " is not a " +
             System::TypeFullName(property->valueClass()));
        return nullptr;
    }
    auto* tween = New<Tween>();
    tween->Target = target;
    tween->Property = property;
    property->read(target, Components(tween->StartValue));
    tween->EndValue = tween->StartValue;
    const auto* end = static_cast<const float*>(ScriptRuntimeUnbox(value));
    for (int32_t i = 0; i < property->components; ++i)
        Components(tween->EndValue)[i] = end[i];
    tween->Duration = duration;
    tween->EaseValue = settings->EaseValue;
    TweenDriver::Get()->Add(tween);
    return tween;
}

Tween* TweenKit::Wait(float duration)
{
    auto* tween = New<Tween>();
    tween->Duration = duration;
    TweenDriver::Get()->Add(tween);
    return tween;
}

void TweenDriver::ctor()
{
    Running = New<System::Collections::Generic::List<Tween*>>();
}

void TweenDriver::Update()
{
    float deltaTime = TavixEngine::Time::get_deltaTime();
    // Only the tweens running when the update began; completions may start more.
    int32_t count = Running->get_Count();
    for (int32_t i = 0; i < count; ++i)
        Running->get_Item(i)->Step(deltaTime);
    int32_t kept = 0;
    for (int32_t i = 0; i < Running->get_Count(); ++i)
        if (Tween* tween = Running->get_Item(i); !tween->Complete)
            Running->set_Item(kept++, tween);
    while (Running->get_Count() > kept)
        Running->RemoveAt(Running->get_Count() - 1);
}

TweenDriver* TweenDriver::Get()
{
    if (TavixEngine::Object::op_Implicit(Instance))
        return Instance;
    auto* host = New<TavixEngine::GameObject>(System::String::New(kTweenDriverName));
    TavixEngine::Object::DontDestroyOnLoad(host);
    Instance = host->AddComponent<TweenDriver>();
    return Instance;
}

TAVIX_MANAGED_ENUM_METADATA(EaseType, "Tavix.Tweening", "Tavix.Tweening", "EaseType");
TAVIX_MANAGED_ENUM_METADATA(CallbackType, "Tavix.Tweening", "Tavix.Tweening", "CallbackType");
}  // namespace Tavix::Tweening

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Tweening::TweenSettings, "Tavix.Tweening", "Tavix.Tweening",
                                 "TweenSettings", TWEEN_SETTINGS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Tweening::Tween, "Tavix.Tweening", "Tavix.Tweening",
                                 "Tween", TWEEN_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Tweening::TweenKit, "Tavix.Tweening", "Tavix.Tweening",
                                 "TweenKit", TWEEN_KIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Tweening::TweenDriver, "Tavix.Tweening", "Tavix.Tweening",
                                 "TweenDriver", TWEEN_DRIVER_MEMBERS);
