/*
 * Defines the static storage of the test classes and registers each type with the runtime under
 * the assembly, namespace and name given as strings. Each registration takes the member list that
 * the header also uses to declare the members, so the two cannot drift apart.
 */
#include "Kits/ScriptRuntime/Tests/TestClasses.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace RuntimeTests
{
Animal* Animal::s_First = nullptr;
int32_t Animal::s_Count = 0;
// Absent from LAZY_MEMBERS, so this is a plain C++ counter, unlike s_Tag, which is registered as a
// managed static.
int32_t Lazy::s_Runs = 0;
Tag* Lazy::s_Tag = nullptr;

// Allocates a managed object, so it can run only while the runtime is up. A second run would show
// as s_Runs at 2 and would replace s_Tag.
void Lazy::cctor()
{
    ++s_Runs;
    s_Tag = New<Tag>();
}

TAVIX_MANAGED_ENUM_METADATA(Color, "RuntimeTests", "RuntimeTests", "Color");
TAVIX_MANAGED_ENUM_METADATA(Flags8, "RuntimeTests", "RuntimeTests", "Flags8");
}  // namespace RuntimeTests

using namespace RuntimeTests;

TAVIX_MANAGED_CLASS_REGISTRATION(Point, "RuntimeTests", "RuntimeTests", "Point", POINT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Labelled, "RuntimeTests", "RuntimeTests", "Labelled",
                                 LABELLED_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tag, "RuntimeTests", "RuntimeTests", "Tag", TAG_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ICounter, "RuntimeTests", "RuntimeTests", "ICounter",
                                 I_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(IGreeter, "RuntimeTests", "RuntimeTests", "IGreeter",
                                 I_GREETER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Animal, "RuntimeTests", "RuntimeTests", "Animal", ANIMAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Dog, "RuntimeTests", "RuntimeTests", "Dog", DOG_MEMBERS);

// With an empty list, Puppy's override of Count goes unregistered, though C++ virtual calls still
// reach it.
TAVIX_MANAGED_CLASS_REGISTRATION(Puppy, "RuntimeTests", "RuntimeTests", "Puppy", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SilentCounter, "RuntimeTests", "RuntimeTests", "SilentCounter",
                                 SILENT_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(EngineObjectLike, "RuntimeTests", "RuntimeTests",
                                 "EngineObjectLike", ENGINE_OBJECT_LIKE_MEMBERS);
// Stops the build if the field order or types in ENGINE_OBJECT_LIKE_MEMBERS move either field away
// from the offset the runtime's constants give.
TAVIX_ASSERT_MANAGED_OFFSET(EngineObjectLike, m_InstanceID, kScriptingEngineObjectInstanceIDOffset)
TAVIX_ASSERT_MANAGED_OFFSET(EngineObjectLike, m_CachedPtr, kScriptingEngineObjectEnginePtrOffset)

TAVIX_MANAGED_CLASS_REGISTRATION(AbstractShape, "RuntimeTests", "RuntimeTests", "AbstractShape",
                                 TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Lazy, "RuntimeTests", "RuntimeTests", "Lazy", LAZY_MEMBERS);
