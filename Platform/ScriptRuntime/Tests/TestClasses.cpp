/*
 * Defines the static fields of the test classes and describes each class to the runtime through
 * the builder b. Behaviour stays in the C++ classes; the bodies here only list members, flags,
 * interfaces and attributes. Some lists name less than the class has: Puppy and SilentCounter
 * leave out their Count overrides, and Lazy leaves out s_Runs.
 */
#include "Platform/ScriptRuntime/Tests/TestClasses.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace RuntimeTests
{
Animal* Animal::s_First = nullptr;
int32_t Animal::s_Count = 0;
int32_t Lazy::s_Runs = 0;
Tag* Lazy::s_Tag = nullptr;

// Each run adds one to s_Runs and replaces s_Tag, so a count above 1 shows a repeated run.
void Lazy::cctor()
{
    ++s_Runs;
    s_Tag = New<Tag>();
}

TAVIX_MANAGED_ENUM_METADATA(Color, "RuntimeTests", "RuntimeTests", "Color");
TAVIX_MANAGED_ENUM_METADATA(Flags8, "RuntimeTests", "RuntimeTests", "Flags8");
}  // namespace RuntimeTests

using namespace RuntimeTests;

TAVIX_MANAGED_CLASS_METADATA(Point, "RuntimeTests", "RuntimeTests", "Point")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("x", &Point::x);
    b.Field("y", &Point::y);
}

TAVIX_MANAGED_CLASS_METADATA(Labelled, "RuntimeTests", "RuntimeTests", "Labelled")
{
    b.Field("id", &Labelled::id);
    b.Field("label", &Labelled::label);
}

TAVIX_MANAGED_CLASS_METADATA(Tag, "RuntimeTests", "RuntimeTests", "Tag")
{
    b.Field("value", &Tag::value);
}

TAVIX_MANAGED_CLASS_METADATA(ICounter, "RuntimeTests", "RuntimeTests", "ICounter")
{
    b.Method("Count", &ICounter::Count, kScriptingMethodPublic | kScriptingMethodAbstract);
}

TAVIX_MANAGED_CLASS_METADATA(IGreeter, "RuntimeTests", "RuntimeTests", "IGreeter")
{
    b.Method("Greet", &IGreeter::Greet, kScriptingMethodPublic | kScriptingMethodAbstract);
}

TAVIX_MANAGED_CLASS_METADATA(Animal, "RuntimeTests", "RuntimeTests", "Animal")
{
    // Only the Tag on the class itself gets a value here, 7; those on name and Sound are given no
    // callback.
    b.Attribute<Tag>([](System::Object* tag) { static_cast<Tag*>(tag)->value = 7; });
    b.Field("legs", &Animal::legs);
    b.Field("name", &Animal::name, kScriptingFieldPrivate).Attribute<Tag>();
    b.Field("position", &Animal::position);
    b.Field("color", &Animal::color);
    b.Field("friendAnimal", &Animal::friendAnimal,
            kScriptingFieldPublic | kScriptingFieldNotSerialized);
    b.StaticField("s_First", &Animal::s_First);
    b.StaticField("s_Count", &Animal::s_Count);
    // ctor is overloaded, so the cast picks the function; both share the name .ctor and differ
    // only in their parameters.
    b.Method(".ctor", static_cast<void (Animal::*)()>(&Animal::ctor));
    b.Method(".ctor", static_cast<void (Animal::*)(int32_t)>(&Animal::ctor));
    b.Method("Sound", &Animal::Sound).Attribute<Tag>();
    b.Method("Weight", &Animal::Weight);
    b.Method("GetLegs", &Animal::GetLegs);
    b.Method("Twice", &Animal::Twice);
}

TAVIX_MANAGED_CLASS_METADATA(Dog, "RuntimeTests", "RuntimeTests", "Dog")
{
    b.Interface<ICounter>();
    b.Interface<IGreeter>();
    b.Field("barks", &Dog::barks);
    b.Field("pack", &Dog::pack);
    b.Method("Sound", &Dog::Sound);
    b.Method("Count", &Dog::Count);
}

// With barks at 3, a virtual Count call gives 103 on a Puppy and 3 on a plain Dog, though nothing
// is registered here.
TAVIX_MANAGED_CLASS_METADATA(Puppy, "RuntimeTests", "RuntimeTests", "Puppy")
{
}

TAVIX_MANAGED_CLASS_METADATA(SilentCounter, "RuntimeTests", "RuntimeTests", "SilentCounter")
{
    b.Interface<ICounter>();
}

TAVIX_MANAGED_CLASS_METADATA(EngineObjectLike, "RuntimeTests", "RuntimeTests", "EngineObjectLike")
{
    b.Field("m_InstanceID", &EngineObjectLike::m_InstanceID, kScriptingFieldPrivate);
    b.Field("m_CachedPtr", &EngineObjectLike::m_CachedPtr, kScriptingFieldPrivate);
}
// Both members must sit at the offsets the runtime's constants give, so a field put before them,
// or a swap of the two, breaks these asserts.
TAVIX_ASSERT_MANAGED_OFFSET(EngineObjectLike, m_InstanceID, kScriptingEngineObjectInstanceIDOffset)
TAVIX_ASSERT_MANAGED_OFFSET(EngineObjectLike, m_CachedPtr, kScriptingEngineObjectEnginePtrOffset)

TAVIX_MANAGED_CLASS_METADATA(AbstractShape, "RuntimeTests", "RuntimeTests", "AbstractShape")
{
}

TAVIX_MANAGED_CLASS_METADATA(Lazy, "RuntimeTests", "RuntimeTests", "Lazy")
{
    b.ClassInitializer(&Lazy::cctor);
    b.StaticField("s_Tag", &Lazy::s_Tag);
}
