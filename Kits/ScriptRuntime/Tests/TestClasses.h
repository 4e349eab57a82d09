/*
 * Declares the managed types through member lists: each list is a macro that takes another macro X
 * and applies it to one entry after another. Inside a type, TAVIX_MANAGED_MEMBERS expands the list
 * into declarations, and the registration in TestClasses.cpp expands the same list into metadata.
 * Methods are written by hand and only named in the lists, so a method can exist in C++ without
 * being registered, which several classes here rely on. OnAttachedThread stands apart and runs a
 * callable on a temporary thread.
 */
#pragma once
// Managed classes that the runtime's tests share: a small hierarchy with an
// interface, value types, enums, an engine-object-like wrapper and an attribute;
// and a thread to run managed code on.

#include <thread>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace RuntimeTests
{
// The entries are also the declarations of x and y, so their order is the order of the members:
// Point{1.5f, -2.0f} sets x to 1.5. Swapping them changes both the layout and every such
// initialiser.
#define POINT_MEMBERS(X)                                                                           \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, float, x, kScriptingFieldPublic)                                                      \
    X(Field, float, y, kScriptingFieldPublic)

struct Point
{
    TAVIX_MANAGED_STRUCT(Point)
    TAVIX_MANAGED_MEMBERS(POINT_MEMBERS)
};

#define LABELLED_MEMBERS(X)                                                                        \
    X(Field, int32_t, id, kScriptingFieldPublic)                                                   \
    X(Field, System::String*, label, kScriptingFieldPublic)

// A value type that holds a reference.
struct Labelled
{
    TAVIX_MANAGED_STRUCT(Labelled)
    TAVIX_MANAGED_MEMBERS(LABELLED_MEMBERS)
};

enum class Color : int32_t
{
    // Starts at 1, so a Color field in a freshly zeroed object holds 0, which is neither
    // enumerator.
    Red = 1,
    Green = 2,
};
TAVIX_MANAGED_ENUM(Color)

enum class Flags8 : uint8_t
{
    // The underlying type is one byte, against four for Color, so the two enums differ in boxed
    // and element size.
    None = 0,
};
TAVIX_MANAGED_ENUM(Flags8)

#define TAG_MEMBERS(X) X(Field, int32_t, value, kScriptingFieldPublic)

class Tag : public System::Object
{
    TAVIX_MANAGED_CLASS(Tag, System::Object)
    TAVIX_MANAGED_MEMBERS(TAG_MEMBERS)
};

// Marked abstract because the interface supplies no body; implementing classes name the interface
// in their own lists with an Interface entry.
#define I_COUNTER_MEMBERS(X) X(Method, Count, kScriptingMethodPublic | kScriptingMethodAbstract)

class ICounter
{
    TAVIX_MANAGED_INTERFACE(ICounter)
    virtual int32_t Count() = 0;

    TAVIX_MANAGED_MEMBERS(I_COUNTER_MEMBERS)
};

#define I_GREETER_MEMBERS(X) X(Method, Greet, kScriptingMethodPublic | kScriptingMethodAbstract)

class IGreeter
{
    TAVIX_MANAGED_INTERFACE(IGreeter)
    virtual System::String* Greet(System::String* name) = 0;

    TAVIX_MANAGED_MEMBERS(I_GREETER_MEMBERS)
};

// The Attribute entries name no member, so what they apply to depends on their place in the list;
// keep each next to its neighbours when reordering. The class attribute has a function that sets
// its Tag's value to 7, while the other two pass none. Both constructors share the name ".ctor",
// and the casts pick the overload, since &Animal::ctor alone would be ambiguous. The Methods entry
// takes plain names, so it suits only methods without overloads.
#define ANIMAL_MEMBERS(X)                                                                          \
    X(ClassAttribute, Tag, [](System::Object* tag) { static_cast<Tag*>(tag)->value = 7; })         \
    X(Field, int32_t, legs, kScriptingFieldPublic)                                                 \
    X(Field, System::String*, name, kScriptingFieldPrivate)                                        \
    X(Attribute, Tag)                                                                              \
    X(Field, Point, position, kScriptingFieldPublic)                                               \
    X(Field, Color, color, kScriptingFieldPublic)                                                  \
    X(Field, Animal*, friendAnimal, kScriptingFieldPublic | kScriptingFieldNotSerialized)          \
    X(Static, Animal*, s_First, kScriptingFieldPublic)                                             \
    X(Static, int32_t, s_Count, kScriptingFieldPublic)                                             \
    X(MethodAs, ".ctor", static_cast<void (Animal::*)()>(&Animal::ctor))                           \
    X(MethodAs, ".ctor", static_cast<void (Animal::*)(int32_t)>(&Animal::ctor))                    \
    X(Method, Sound)                                                                               \
    X(Attribute, Tag)                                                                              \
    X(Methods, Weight, GetLegs, Twice)

class Animal : public System::Object
{
    TAVIX_MANAGED_CLASS(Animal, System::Object)

    void ctor() { legs = 4; }
    // An ordinary method, not a C++ constructor: New calls it on an object whose fields are
    // already zero, choosing the overload by its arguments, so New<Animal>(6) gives 6 legs. An
    // object made by the raw runtime call skips it.
    void ctor(int32_t legCount) { legs = legCount; }
    virtual int32_t Sound() { return 1; }
    // Not overridden by Dog, so a Dog runs this very implementation, while Sound above differs
    // between the two. Together with GetLegs and Twice the class offers virtual, non-virtual and
    // static methods.
    virtual int32_t Weight() { return 10; }
    int32_t GetLegs() const { return legs; }
    static int32_t Twice(int32_t value) { return value * 2; }

    TAVIX_MANAGED_MEMBERS(ANIMAL_MEMBERS)
};

// Greet is left out although the class implements IGreeter, so its metadata covers only Sound and
// Count.
#define DOG_MEMBERS(X)                                                                             \
    X(Interface, ICounter)                                                                         \
    X(Interface, IGreeter)                                                                         \
    X(Field, int32_t, barks, kScriptingFieldPublic)                                                \
    X(Field, System::ArrayOf<Animal*>*, pack, kScriptingFieldPublic)                               \
    X(Methods, Sound, Count)

// Each interface is a base part with its own vtable, so converting a Dog pointer to ICounter or
// IGreeter may change the address. Use a C++ cast that knows both types, not a reinterpretation of
// the pointer.
class Dog : public Animal, public ICounter, public IGreeter
{
    TAVIX_MANAGED_CLASS(Dog, Animal)

    int32_t Sound() override { return 2; }
    int32_t Count() override { return barks; }
    System::String* Greet(System::String*) override { return System::String::New("woof"); }

    TAVIX_MANAGED_MEMBERS(DOG_MEMBERS)
};

// Implements ICounter without registering its own Count.
class Puppy : public Dog
{
    // No member list follows, as the class adds no fields. barks comes from Dog, so 3 barks count
    // as 103 here and as 3 in a plain Dog.
    TAVIX_MANAGED_CLASS(Puppy, Dog)

    int32_t Count() override { return barks + 100; }
};

// Leaves Count out on purpose of the metadata: a lookup by name in this class's own methods has
// nothing to find, while a call through the ICounter vtable still answers 42.
#define SILENT_COUNTER_MEMBERS(X) X(Interface, ICounter)

// Implements ICounter; its registration names no Count method.
class SilentCounter : public System::Object, public ICounter
{
    TAVIX_MANAGED_CLASS(SilentCounter, System::Object)

    int32_t Count() override { return 42; }

    TAVIX_MANAGED_MEMBERS(SILENT_COUNTER_MEMBERS)
};

// The order matters: TestClasses.cpp asserts the offsets of both fields at build time.
#define ENGINE_OBJECT_LIKE_MEMBERS(X)                                                              \
    X(Field, int32_t, m_InstanceID, kScriptingFieldPrivate)                                        \
    X(Field, void*, m_CachedPtr, kScriptingFieldPrivate)

// The managed side of an engine object: instance ID, then the engine pointer.
class EngineObjectLike : public System::Object
{
    TAVIX_MANAGED_CLASS(EngineObjectLike, System::Object)

    TAVIX_MANAGED_MEMBERS(ENGINE_OBJECT_LIKE_MEMBERS)
};

// The pure virtual Area keeps C++ from constructing this class, and the runtime refuses it as
// well: the raw call answers null and New throws.
class AbstractShape : public System::Object
{
    TAVIX_MANAGED_CLASS(AbstractShape, System::Object)
    virtual float Area() = 0;
};

// s_Tag is declared by this list, whereas cctor and s_Runs are declared by hand in the class; the
// list only points to cctor as the class initialiser.
#define LAZY_MEMBERS(X)                                                                            \
    X(ClassInitializer, &Lazy::cctor)                                                              \
    X(Static, Tag*, s_Tag, kScriptingFieldPublic)

// A class whose initialiser counts its runs.
class Lazy : public System::Object
{
    TAVIX_MANAGED_CLASS(Lazy, System::Object)
    static void cctor();
    static int32_t s_Runs;
    TAVIX_MANAGED_MEMBERS(LAZY_MEMBERS)
};

// Runs body on a thread of its own, attached to the runtime for its whole life.
// Once it returns, no stack or register the collector scans holds what body made
// and dropped.
template <typename Body>
void OnAttachedThread(Body body)
{
    // Capturing body by reference is sound because join keeps this call, and with it body, alive
    // until the thread has ended.
    std::thread(
        [&body]
        {
            // Attaching comes first because body may allocate managed objects. An exception that
            // leaves body would skip the detach and end the process, as it would escape the
            // thread's function, so body must catch its own.
            ScriptingThread* thread = ScriptRuntimeThreadAttach(ScriptRuntimeDomainGet());
            body();
            ScriptRuntimeThreadDetach(thread);
        })
        .join();
}
}  // namespace RuntimeTests
