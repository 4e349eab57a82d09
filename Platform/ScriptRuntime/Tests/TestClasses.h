#pragma once
// Managed classes that the runtime's tests share: a small hierarchy with an
// interface, value types, enums, an engine-object-like wrapper and an attribute;
// and a thread to run managed code on.

#include <thread>

#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemArray.h"
#include "Platform/ClassLibrary/SystemString.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"

namespace RuntimeTests
{
struct Point
{
    TAVIX_MANAGED_STRUCT(Point)
    float x;
    float y;
};

// A value type that holds a reference.
struct Labelled
{
    TAVIX_MANAGED_STRUCT(Labelled)
    int32_t id;
    System::String* label;
};

enum class Color : int32_t
{
    Red = 1,
    Green = 2,
};
TAVIX_MANAGED_ENUM(Color)

enum class Flags8 : uint8_t
{
    None = 0,
};
TAVIX_MANAGED_ENUM(Flags8)

class Tag : public System::Object
{
    TAVIX_MANAGED_CLASS(Tag, System::Object)
    int32_t value;
};

class ICounter
{
    TAVIX_MANAGED_INTERFACE(ICounter)
    virtual int32_t Count() = 0;
};

class IGreeter
{
    TAVIX_MANAGED_INTERFACE(IGreeter)
    virtual System::String* Greet(System::String* name) = 0;
};

class Animal : public System::Object
{
    TAVIX_MANAGED_CLASS(Animal, System::Object)

    void ctor() { legs = 4; }
    void ctor(int32_t legCount) { legs = legCount; }
    virtual int32_t Sound() { return 1; }
    virtual int32_t Weight() { return 10; }
    int32_t GetLegs() const { return legs; }
    static int32_t Twice(int32_t value) { return value * 2; }

    int32_t legs;
    System::String* name;
    Point position;
    Color color;
    Animal* friendAnimal;
    static Animal* s_First;
    static int32_t s_Count;
};

class Dog : public Animal, public ICounter, public IGreeter
{
    TAVIX_MANAGED_CLASS(Dog, Animal)

    int32_t Sound() override { return 2; }
    int32_t Count() override { return barks; }
    System::String* Greet(System::String*) override { return System::String::New("woof"); }

    int32_t barks;
    System::ArrayOf<Animal*>* pack;
};

// Implements ICounter without registering its own Count.
class Puppy : public Dog
{
    TAVIX_MANAGED_CLASS(Puppy, Dog)

    int32_t Count() override { return barks + 100; }
};

// Implements ICounter; its registration names no Count method.
class SilentCounter : public System::Object, public ICounter
{
    TAVIX_MANAGED_CLASS(SilentCounter, System::Object)

    int32_t Count() override { return 42; }
};

// The managed side of an engine object: instance ID, then the engine pointer.
class EngineObjectLike : public System::Object
{
    TAVIX_MANAGED_CLASS(EngineObjectLike, System::Object)

    int32_t m_InstanceID;
    void* m_CachedPtr;
};

class AbstractShape : public System::Object
{
    TAVIX_MANAGED_CLASS(AbstractShape, System::Object)
    virtual float Area() = 0;
};

// A class whose initialiser counts its runs.
class Lazy : public System::Object
{
    TAVIX_MANAGED_CLASS(Lazy, System::Object)
    static void cctor();
    static int32_t s_Runs;
    static Tag* s_Tag;
};

// Runs body on a thread of its own, attached to the runtime for its whole life.
// Once it returns, no stack or register the collector scans holds what body made
// and dropped.
template <typename Body>
void OnAttachedThread(Body body)
{
    std::thread(
        [&body]
        {
            ScriptingThread* thread = ScriptRuntimeThreadAttach(ScriptRuntimeDomainGet());
            body();
            ScriptRuntimeThreadDetach(thread);
        })
        .join();
}
}  // namespace RuntimeTests
