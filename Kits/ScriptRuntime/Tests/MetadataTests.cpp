/*
 * Checks what the runtime reports about registered classes against the C++ types behind them: raw
 * object layout, class facts, fields, methods, attributes, casts, generic lists, images, type
 * objects and class initialization. Most tests fetch a ScriptingClass, either from the C++ type or
 * by name through Corlib, and compare its records with a table or with the address or offset the
 * compiler gives. Some then make objects to see that virtual lookup, casts and list operations
 * agree with that metadata. The initializer test also depends on Lazy not having been used earlier
 * in the process.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/Tests/TestClasses.h"

using namespace RuntimeTests;

namespace
{
// The runtime hands out a buffer that the caller has to release with ScriptRuntimeFree. The text
// is copied first, so the result outlives the buffer.
std::string NameOf(const ScriptingClass* klass)
{
    char* name = ScriptRuntimeTypeGetName(&klass->type);
    std::string text = name;
    ScriptRuntimeFree(name);
    return text;
}

// Returns the first field in the class's own table whose name matches exactly, or null. Many
// callers use the result without a check, so a renamed field shows as a crash of the test and not
// as a failed comparison.
const ScriptingField* FieldNamed(const ScriptingClass* klass, const char* name)
{
    for (int32_t i = 0; i < klass->fieldCount; ++i)
        if (std::strcmp(klass->fields[i].name, name) == 0)
            return &klass->fields[i];
    return nullptr;
}

// Looks in the core library image only. The name is case-sensitive, and generic classes need their
// arity mark, as in List`1.
ScriptingClass* Corlib(const char* nameSpace, const char* name)
{
    return ScriptRuntimeClassFromName(ScriptRuntimeCorlibImage(), nameSpace, name);
}

template <typename T>
size_t OffsetOf(T Animal::*member)
{
    // Relies on the platform's C++ ABI, where a pointer to a data member is stored as the member's
    // byte offset. bit_cast compiles only if both types have the same size. This gives the
    // compiler's own offset, independent of what registration recorded.
    return static_cast<size_t>(std::bit_cast<ptrdiff_t>(member));
}
}  // namespace

// Reads raw bytes at fixed offsets and not through the C++ members, so a change of layout fails
// here even if the classes still agree with themselves.
TEST(ScriptRuntimeLayout, ObjectsStringsAndArraysAsTheEngineReadsThem)
{
    System::String* text = System::String::New("abc");
    auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int32_t length;
    // The object header takes the first 16 bytes, so the length lies at 16 and the characters
    // start at 20. memcpy reads the value without breaking the aliasing rules.
    std::memcpy(&length, bytes + 16, 4);
    EXPECT_EQ(length, 3);
    const char16_t expected[] = {u'a', u'b', u'c', 0};
    // Compares 8 bytes: three UTF-16 characters and the zero that ends them, which the length of 3
    // does not count.
    EXPECT_EQ(std::memcmp(bytes + 20, expected, sizeof expected), 0);
    uintptr_t monitor;
    std::memcpy(&monitor, bytes + 8, sizeof monitor);
    // The second header word is zero on an object that nobody has locked yet.
    EXPECT_EQ(monitor, 0u);

    auto* numbers = System::ArrayOf<int32_t>::New(3);
    (*numbers)[2] = 42;
    bytes = reinterpret_cast<const unsigned char*>(numbers);
    uint64_t lengthWord;
    std::memcpy(&lengthWord, bytes + 24, 8);
    // Only the low half of the word is compared, so the test says nothing about the upper 32 bits.
    EXPECT_EQ(lengthWord & 0xFFFFFFFFu, 3u);
    int32_t third;
    // Elements start at 32 and an int32 takes 4 bytes, so index 2 lies 8 bytes further on, at 40.
    std::memcpy(&third, bytes + 32 + 8, 4);
    EXPECT_EQ(third, 42);

    // The first header word identifies the class in constant time.
    EXPECT_EQ(ScriptRuntimeObjectGetClass(text),
              g_ScriptingBuiltinClasses[kScriptingBuiltinString]);
    // Compares pointers: asking for the class of int arrays must give the very class the array
    // object carries, not an equal copy.
    EXPECT_EQ(ScriptRuntimeObjectGetClass(numbers),
              ScriptRuntimeArrayClassGet(Corlib("System", "Int32"), 1));

    const ScriptingClass* wrapper = EngineObjectLike::GetScriptingClassStatic();
    // These two offsets are fixed constants that the class has to match. Moving or inserting a
    // field before them would break readers that use the constants directly.
    EXPECT_EQ(FieldNamed(wrapper, "m_InstanceID")->offset, kScriptingEngineObjectInstanceIDOffset);
    EXPECT_EQ(FieldNamed(wrapper, "m_CachedPtr")->offset, kScriptingEngineObjectEnginePtrOffset);
}

TEST(ScriptRuntimeMetadata, ClassFactsByKind)
{
    struct Row
    {
        ScriptingClass* klass;
        const char* fullName;
        // Structs and enums share 17, classes and interfaces share 18. Arrays differ by rank: 29
        // with one dimension, 20 with two.
        int elementType;
        bool valueType;
        bool enumeration;
        bool interfaceClass;
        // Counts the 16-byte object header even for value types, as if they were boxed: Boolean is
        // 16 + 1 = 17, Int32 is 16 + 4 = 20, and Point is 16 + 8 = 24.
        int32_t instanceSize;
        // The room one value takes as an array element. Value types drop the header, so Labelled
        // goes from 32 to 16. Reference types take 8 whatever their instance size, since the array
        // holds pointers.
        int32_t arrayElementSize;
    };
    ScriptingClass* intArray = ScriptRuntimeArrayClassGet(Corlib("System", "Int32"), 1);
    const Row rows[] = {
        {Corlib("System", "Boolean"), "System.Boolean", 2, true, false, false, 17, 1},
        {Corlib("System", "Char"), "System.Char", 3, true, false, false, 18, 2},
        {Corlib("System", "Byte"), "System.Byte", 5, true, false, false, 17, 1},
        {Corlib("System", "Int32"), "System.Int32", 8, true, false, false, 20, 4},
        {Corlib("System", "UInt64"), "System.UInt64", 11, true, false, false, 24, 8},
        {Corlib("System", "Single"), "System.Single", 12, true, false, false, 20, 4},
        {Corlib("System", "Double"), "System.Double", 13, true, false, false, 24, 8},
        {Corlib("System", "IntPtr"), "System.IntPtr", 24, true, false, false, 24, 8},
        {Corlib("System", "String"), "System.String", 14, false, false, false, 24, 8},
        {Corlib("System", "Object"), "System.Object", 28, false, false, false, 16, 8},
        {Point::GetScriptingClassStatic(), "RuntimeTests.Point", 17, true, false, false, 24, 8},
        {Labelled::GetScriptingClassStatic(), "RuntimeTests.Labelled", 17, true, false, false, 32,
         16},
        {ScriptingClassOfType<Color>(), "RuntimeTests.Color", 17, true, true, false, 20, 4},
        {ScriptingClassOfType<Flags8>(), "RuntimeTests.Flags8", 17, true, true, false, 17, 1},
        {Animal::GetScriptingClassStatic(), "RuntimeTests.Animal", 18, false, false, false,
         static_cast<int32_t>(sizeof(Animal)), 8},
        {ICounter::GetScriptingClassStatic(), "RuntimeTests.ICounter", 18, false, false, true, 16,
         8},
        {intArray, "System.Int32[]", 29, false, false, false, 32, 8},
        {ScriptRuntimeArrayClassGet(Animal::GetScriptingClassStatic(), 2), "RuntimeTests.Animal[,]",
         20, false, false, false, 32, 8},
        {System::Collections::Generic::List<int32_t>::GetScriptingClassStatic(),
         "System.Collections.Generic.List`1<System.Int32>", 21, false, false, false,
         static_cast<int32_t>(sizeof(System::Collections::Generic::List<int32_t>)), 8},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.fullName);
        // Stops at a class that was not found, before the lines below read through the pointer.
        ASSERT_NE(row.klass, nullptr);
        EXPECT_EQ(NameOf(row.klass), row.fullName);
        EXPECT_EQ(row.klass->type.elementType, row.elementType);
        EXPECT_EQ((row.klass->flags & kScriptingClassValueType) != 0, row.valueType);
        EXPECT_EQ((row.klass->flags & kScriptingClassEnum) != 0, row.enumeration);
        EXPECT_EQ((row.klass->typeFlags & kScriptingTypeInterface) != 0, row.interfaceClass);
        EXPECT_EQ(row.klass->instanceSize, row.instanceSize);
        // Asks for the size of this class as an element. For the int array that is 8, a reference,
        // and not the 4 bytes of the ints inside it; those are checked through elementSize below.
        EXPECT_EQ(ScriptRuntimeClassArrayElementSize(row.klass), row.arrayElementSize);
    }
    // An enum's elementClass is its underlying integer type, which explains the sizes in the
    // table: Color takes 4 bytes like Int32, Flags8 takes 1 like Byte.
    EXPECT_EQ(ScriptingClassOfType<Color>()->elementClass, Corlib("System", "Int32"));
    EXPECT_EQ(ScriptingClassOfType<Flags8>()->elementClass, Corlib("System", "Byte"));
    EXPECT_EQ(intArray->elementSize, 4);
    EXPECT_EQ(ScriptRuntimeArrayClassGet(Point::GetScriptingClassStatic(), 1)->elementSize, 8);
}

TEST(ScriptRuntimeMetadata, FieldsInDeclarationOrderWithOffsetsFlagsAndStatics)
{
    const ScriptingClass* animal = Animal::GetScriptingClassStatic();
    struct Row
    {
        const char* name;
        int32_t offset;
        uint16_t flags;
        ScriptingClass* type;
        // The address of the static variable itself, so the runtime reads and writes the same
        // storage as C++. Instance fields have null here; statics have -1 as their offset.
        void* staticData;
    };
    // The order of the rows matters, since they are compared with the field table by index. The
    // two statics come after the instance fields.
    const Row rows[] = {
        {"legs", static_cast<int32_t>(OffsetOf(&Animal::legs)), kScriptingFieldPublic,
         Corlib("System", "Int32"), nullptr},
        {"name", static_cast<int32_t>(OffsetOf(&Animal::name)), kScriptingFieldPrivate,
         Corlib("System", "String"), nullptr},
        {"position", static_cast<int32_t>(OffsetOf(&Animal::position)), kScriptingFieldPublic,
         Point::GetScriptingClassStatic(), nullptr},
        {"color", static_cast<int32_t>(OffsetOf(&Animal::color)), kScriptingFieldPublic,
         ScriptingClassOfType<Color>(), nullptr},
        {"friendAnimal", static_cast<int32_t>(OffsetOf(&Animal::friendAnimal)),
         kScriptingFieldPublic | kScriptingFieldNotSerialized, Animal::GetScriptingClassStatic(),
         nullptr},
        {"s_First", -1, kScriptingFieldPublic | kScriptingFieldStatic,
         Animal::GetScriptingClassStatic(), &Animal::s_First},
        {"s_Count", -1, kScriptingFieldPublic | kScriptingFieldStatic, Corlib("System", "Int32"),
         &Animal::s_Count},
    };
    // Has to stop the test on a mismatch, because the loop takes its bound from the class and
    // would read past the end of rows.
    ASSERT_EQ(animal->fieldCount, static_cast<int32_t>(std::size(rows)));
    for (int32_t i = 0; i < animal->fieldCount; ++i)
    {
        const ScriptingField& field = animal->fields[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(field.name, rows[i].name);
        EXPECT_EQ(field.offset, rows[i].offset);
        EXPECT_EQ(field.flags, rows[i].flags);
        EXPECT_EQ(field.type->klass, rows[i].type);
        EXPECT_EQ(field.staticData, rows[i].staticData);
        // Each field leads back to the class that declares it.
        EXPECT_EQ(field.parent, animal);
    }
    // The first field comes right after the header; value type fields count the header too.
    EXPECT_EQ(animal->fields[0].offset, kScriptingObjectHeaderSize);
    EXPECT_EQ(FieldNamed(Point::GetScriptingClassStatic(), "y")->offset,
              kScriptingObjectHeaderSize + 4);
    // An array field's type is the array class.
    const ScriptingField* pack = FieldNamed(Dog::GetScriptingClassStatic(), "pack");
    // The field leads to the array class, and that class leads on to its element class, so the
    // element type can be reached from the field alone.
    EXPECT_EQ(pack->type->elementType, kScriptingTypeSZArray);
    EXPECT_EQ(pack->type->klass->elementClass, animal);
}

TEST(ScriptRuntimeMetadata, MethodsWithSignaturesFlagsAndVirtualSlots)
{
    const ScriptingClass* animal = Animal::GetScriptingClassStatic();
    // Guards the fixed indexes used below, up to methods[5].
    ASSERT_EQ(animal->methodCount, 6);
    // Both constructors carry the name .ctor, so a name does not identify a method. The tests tell
    // the two apart by position and parameter count.
    const char* names[] = {".ctor", ".ctor", "Sound", "Weight", "GetLegs", "Twice"};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_STREQ(animal->methods[i]->name, names[i]);

    const ScriptingMethod* ctorWithLegs = animal->methods[1];
    ASSERT_EQ(ctorWithLegs->parameterCount, 1);
    EXPECT_EQ(ctorWithLegs->parameterTypes[0]->klass, Corlib("System", "Int32"));
    // A constructor reports Void and not the class it makes.
    EXPECT_EQ(ctorWithLegs->returnType->klass, Corlib("System", "Void"));

    const ScriptingMethod* sound = animal->methods[2];
    const ScriptingMethod* weight = animal->methods[3];
    const ScriptingMethod* twice = animal->methods[5];
    EXPECT_NE(sound->flags & kScriptingMethodVirtual, 0);
    EXPECT_GE(sound->virtualSlot, 0);
    EXPECT_NE(sound->virtualSlot, weight->virtualSlot);
    // GetLegs is not virtual. It has -1 for its slot, which is why a virtual method is checked for
    // a slot of at least 0.
    EXPECT_EQ(animal->methods[4]->virtualSlot, -1);
    EXPECT_NE(twice->flags & kScriptingMethodStatic, 0);
    EXPECT_EQ(twice->returnType->klass, Corlib("System", "Int32"));

    // An override takes the slot of the method it overrides; the runtime finds
    // it from an object of the derived class.
    const ScriptingClass* dog = Dog::GetScriptingClassStatic();
    EXPECT_EQ(dog->methods[0]->virtualSlot, sound->virtualSlot);
    Dog* d = New<Dog>();
    // The lookup starts from the base class's method and goes by the object's real class. Sound
    // gives Dog's override, while Weight, which Dog does not override, and the static Twice come
    // back unchanged.
    EXPECT_EQ(ScriptRuntimeObjectGetVirtualMethod(d, sound), dog->methods[0]);
    EXPECT_EQ(ScriptRuntimeObjectGetVirtualMethod(d, weight), weight);
    EXPECT_EQ(ScriptRuntimeObjectGetVirtualMethod(d, twice), twice);
}

TEST(ScriptRuntimeMetadata, CustomAttributesOnClassesFieldsAndMethods)
{
    const ScriptingClass* animal = Animal::GetScriptingClassStatic();
    ScriptingClass* tag = Tag::GetScriptingClassStatic();
    // Must hold before attributes[0] is read.
    ASSERT_EQ(animal->attributeCount, 1);
    EXPECT_EQ(animal->attributes[0].klass, tag);
    Tag* made = New<Tag>();
    // The record keeps a class and a function that fills in an object, not a finished attribute.
    // The caller makes the object and init sets its values, here 7.
    animal->attributes[0].init(made);
    EXPECT_EQ(made->value, 7);

    EXPECT_EQ(FieldNamed(animal, "name")->attributeCount, 1);
    // The empty cases matter as much as the others: they show that an attribute stays with the
    // member it was given to and does not spread to its neighbours.
    EXPECT_EQ(FieldNamed(animal, "legs")->attributeCount, 0);
    EXPECT_EQ(animal->methods[2]->attributeCount, 1);
    EXPECT_EQ(animal->methods[2]->attributes[0].klass, tag);
    EXPECT_EQ(animal->methods[3]->attributeCount, 0);
}

// Covers three things that must agree: the subclass relation between classes, casts of real
// objects, and the lookup of an interface method on an object.
TEST(ScriptRuntimeMetadata, SubclassesInterfacesAndCasts)
{
    ScriptingClass* object = Corlib("System", "Object");
    ScriptingClass* animal = Animal::GetScriptingClassStatic();
    ScriptingClass* dog = Dog::GetScriptingClassStatic();
    ScriptingClass* puppy = Puppy::GetScriptingClassStatic();
    ScriptingClass* counter = ICounter::GetScriptingClassStatic();
    ScriptingClass* greeter = IGreeter::GetScriptingClassStatic();
    struct Row
    {
        ScriptingClass* klass;
        ScriptingClass* base;
        // Interfaces count as bases, also when inherited: Puppy answers true for the ICounter that
        // Dog has. The relation runs one way only, so Animal is not a Dog.
        bool expected;
    };
    const Row rows[] = {
        {dog, dog, true},
        {dog, animal, true},
        {dog, object, true},
        {animal, dog, false},
        {dog, counter, true},
        {puppy, counter, true},
        {puppy, greeter, true},
        {animal, counter, false},
        {counter, counter, true},
        {Corlib("System", "Int32"), Corlib("System", "ValueType"), true},
        {ScriptingClassOfType<Color>(), Corlib("System", "Enum"), true},
        {ScriptRuntimeArrayClassGet(animal, 1), Corlib("System", "Array"), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ScriptRuntimeClassIsSubclassOf(row.klass, row.base), row.expected)
            << row.klass->name << " : " << row.base->name;

    Puppy* p = New<Puppy>();
    p->barks = 5;
    // This conversion may move the pointer to the interface part inside the object. The cast is
    // expected to return that same moved address, so the two are compared as plain addresses.
    ICounter* asCounter = p;
    EXPECT_EQ(ScriptRuntimeCastTo(p, counter), static_cast<void*>(asCounter));
    EXPECT_EQ(As<IGreeter>(p), static_cast<IGreeter*>(p));
    EXPECT_EQ(As<Dog>(p), p);
    // A cast that does not fit answers null and does not throw.
    EXPECT_EQ(As<Dog>(New<Animal>()), nullptr);
    EXPECT_EQ(As<ICounter>(New<Animal>()), nullptr);
    // An interface reference leads back to the whole object.
    EXPECT_EQ(ObjectOf(asCounter), static_cast<System::Object*>(p));
    EXPECT_EQ(ObjectOf(static_cast<IGreeter*>(p)), static_cast<System::Object*>(p));

    // The interface method on each class: the nearest registered override, or
    // (SilentCounter registers none) a method of the class that calls through
    // the interface part.
    const ScriptingMethod* count = counter->methods[0];
    EXPECT_EQ(ScriptRuntimeObjectGetVirtualMethod(New<Dog>(), count), dog->methods[1]);
    // Puppy has no nearer override registered for this method, so the lookup finds the one it
    // inherits from Dog.
    EXPECT_EQ(ScriptRuntimeObjectGetVirtualMethod(p, count), dog->methods[1]);
    SilentCounter* silent = New<SilentCounter>();
    const ScriptingMethod* onSilent = ScriptRuntimeObjectGetVirtualMethod(silent, count);
    ASSERT_NE(onSilent, nullptr);
    // The method belongs to SilentCounter although that class registered none, and it carries the
    // interface method's name.
    EXPECT_EQ(onSilent->klass, SilentCounter::GetScriptingClassStatic());
    EXPECT_STREQ(onSilent->name, "Count");
    // Animal does not implement the interface, so there is nothing to call and the answer is null.
    EXPECT_EQ(ScriptRuntimeObjectGetVirtualMethod(New<Animal>(), count), nullptr);
}

TEST(ScriptRuntimeMetadata, GenericListInstanceIsAClassOfItsOwn)
{
    using System::Collections::Generic::List;
    ScriptingClass* ints = List<int32_t>::GetScriptingClassStatic();
    ScriptingClass* animals = List<Animal*>::GetScriptingClassStatic();
    ASSERT_NE(ints, nullptr);
    ASSERT_NE(animals, nullptr);
    // Instances with different arguments are different classes, though they share name, namespace
    // and image. Telling them apart takes the generic arguments or the full type name.
    EXPECT_NE(ints, animals);
    EXPECT_STREQ(ints->name, "List`1");
    EXPECT_STREQ(ints->nameSpace, "System.Collections.Generic");
    EXPECT_EQ(ints->image, ScriptRuntimeCorlibImage());
    EXPECT_NE(ints->flags & kScriptingClassGenericInstance, 0u);
    // By name the image has the generic definition, not an instance.
    ScriptingClass* definition = ScriptRuntimeClassFromName(ScriptRuntimeCorlibImage(),
                                                            "System.Collections.Generic", "List`1");
    ASSERT_NE(definition, nullptr);
    EXPECT_NE(definition->flags & kScriptingClassGenericDefinition, 0u);
    EXPECT_NE(definition, ints);
    ASSERT_EQ(animals->genericArgumentCount, 1);
    EXPECT_EQ(animals->genericArguments[0], Animal::GetScriptingClassStatic());
    EXPECT_EQ(NameOf(animals), "System.Collections.Generic.List`1<RuntimeTests.Animal>");

    // The item array is the second field, the size lies right after it.
    ASSERT_GE(animals->fieldCount, 3);
    // Index 0 is a static field, checked below, so the instance fields start at 1.
    const ScriptingField& items = animals->fields[1];
    const ScriptingField& size = animals->fields[2];
    EXPECT_NE(animals->fields[0].flags & kScriptingFieldStatic, 0);
    EXPECT_STREQ(items.name, "_items");
    EXPECT_EQ(items.type->klass, ScriptRuntimeArrayClassGet(Animal::GetScriptingClassStatic(), 1));
    // The gap of 8 is the size of the array reference, which leaves no other field between the
    // items and the size.
    EXPECT_EQ(size.offset, items.offset + 8);
    EXPECT_EQ(size.type->klass, Corlib("System", "Int32"));

    List<Animal*>* list = New<List<Animal*>>();
    Animal* first = New<Animal>();
    list->Add(first);
    list->Add(New<Animal>(3));
    list->Add(nullptr);
    EXPECT_EQ(list->get_Count(), 3);
    EXPECT_EQ(list->get_Item(1)->legs, 3);
    EXPECT_EQ(list->IndexOf(first), 0);
    // Null is an ordinary item: it counts towards the size and can be searched for.
    EXPECT_EQ(list->IndexOf(nullptr), 2);
    // The items behind the removed one move up, which leaves the Animal with 3 legs and the null,
    // so the count drops to 2.
    list->RemoveAt(0);
    EXPECT_EQ(list->get_Count(), 2);
    EXPECT_FALSE(list->Contains(first));
    // The size field is read where serialization reads it.
    int32_t sizeField;
    // Reads the size through the registered offset, past the list's own methods, so this fails if
    // the metadata and the C++ member point to different places.
    std::memcpy(&sizeField, reinterpret_cast<char*>(list) + size.offset, 4);
    EXPECT_EQ(sizeField, 2);
}

TEST(ScriptRuntimeMetadata, ImagesAndLookupByName)
{
    ScriptingImage* tests = ScriptRuntimeFindImage("RuntimeTests");
    ASSERT_NE(tests, nullptr);
    // The name is accepted with or without the .dll ending and gives the same image, but its case
    // has to match.
    EXPECT_EQ(ScriptRuntimeFindImage("RuntimeTests.dll"), tests);
    EXPECT_EQ(ScriptRuntimeFindImage("runtimetests"), nullptr);
    EXPECT_EQ(ScriptRuntimeGetImage(0), ScriptRuntimeCorlibImage());
    EXPECT_STREQ(ScriptRuntimeCorlibImage()->name, "mscorlib");
    EXPECT_EQ(ScriptRuntimeClassFromName(tests, "RuntimeTests", "Dog"),
              Dog::GetScriptingClassStatic());
    EXPECT_EQ(ScriptRuntimeClassFromName(tests, "RuntimeTests", "dog"), nullptr);
    // The namespace is part of the key. An empty one does not mean any namespace, and a class is
    // found only in the image it was registered in.
    EXPECT_EQ(ScriptRuntimeClassFromName(tests, "", "Dog"), nullptr);
    EXPECT_EQ(ScriptRuntimeClassFromName(ScriptRuntimeCorlibImage(), "RuntimeTests", "Dog"),
              nullptr);
    EXPECT_EQ(Dog::GetScriptingClassStatic()->image, tests);
}

TEST(ScriptRuntimeMetadata, SystemTypeIsMadeOnceAndLeadsBack)
{
    ScriptingClass* dog = Dog::GetScriptingClassStatic();
    System::Type* type = ScriptRuntimeClassGetSystemType(dog);
    ASSERT_NE(type, nullptr);
    // The second request returns the same object, so two types can be compared by pointer, as the
    // next line does with the result of GetType.
    EXPECT_EQ(ScriptRuntimeClassGetSystemType(dog), type);
    EXPECT_EQ(New<Dog>()->GetType(), type);
    EXPECT_EQ(ScriptRuntimeClassFromSystemType(type), dog);
    EXPECT_EQ(ScriptRuntimeObjectGetClass(type), g_ScriptingBuiltinClasses[kScriptingBuiltinType]);
}

TEST(ScriptRuntimeMetadata, ClassInitializerRunsOnceOnFirstUseUnderItsLock)
{
    ScriptingClass* lazy = Lazy::GetScriptingClassStatic();
    // Fetching the class must not run its initializer. This holds only while no earlier test in
    // the same process has made a Lazy.
    EXPECT_EQ(Lazy::s_Runs, 0);
    EXPECT_EQ(lazy->initState.load(), kScriptingClassInitPending);
    std::vector<std::thread> threads;
    // Sized before any thread starts, so the vector never reallocates and each thread writes only
    // its own slot without a lock.
    std::vector<Lazy*> made(8, nullptr);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back(
            [&made, i]
            {
                // A new thread has to be attached to the runtime before it makes managed objects,
                // and it detaches again before it ends.
                ScriptingThread* thread = ScriptRuntimeThreadAttach(ScriptRuntimeDomainGet());
                made[i] = New<Lazy>();
                ScriptRuntimeThreadDetach(thread);
            });
    // All threads are joined before the results are read, so the reads below need no lock.
    for (std::thread& t : threads)
        t.join();
    // Eight threads compete for the first use. One of them runs the initializer, and the others
    // still get a finished object.
    EXPECT_EQ(Lazy::s_Runs, 1);
    EXPECT_NE(Lazy::s_Tag, nullptr);
    for (Lazy* l : made)
        EXPECT_NE(l, nullptr);
    // A later object finds the class already initialized and leaves the count at 1.
    New<Lazy>();
    EXPECT_EQ(Lazy::s_Runs, 1);
}
