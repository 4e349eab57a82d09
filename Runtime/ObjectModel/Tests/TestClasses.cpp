/*
 * Registers the object-model test classes and brings the class registry up before the first test
 * runs. A global gtest environment lists one registration function per class, then initialises the
 * registry, which runs them. The functions for classes with a C++ type of their own first make
 * sure the base class is known, so they work in whatever order they are called. Set-up ends by
 * creating and destroying one object to record the first run-time instance ID, and tear-down runs
 * the class cleanups.
 */
#include "Runtime/ObjectModel/Tests/TestClasses.h"

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Tests/BehaviourTestClasses.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
// Instantiated once per test class, so that each gets a plain function with the factory signature
// whose address can be stored in the registry.
template <class T>
Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ClassRegistrationDetail::ProduceObject<T>(label, mode);
}

// Unlike the null factory of an abstract class, this one can be called; it lets tests reach the
// path where a factory exists but creation yields no object.
Object* ProduceNothing(MemLabelIdentifier, ObjectCreationMode)
{
    return nullptr;
}

void RegisterTestBase()
{
    // The lookup keeps a class from being registered twice: a derived class may already have
    // pulled its base in before the base's own turn comes.
    if (Object::FindClassInfo(ClassID(EditorExtension)) == nullptr)
        EditorExtension::RegisterClassInfo();
    RegisterClassInfo(kTestBaseClassID, ClassID(EditorExtension), "TestBase", sizeof(TestBase),
                      &Produce<TestBase>, false);
}

void RegisterTestDerived()
{
    // TestBase in turn pulls in EditorExtension, so this one check covers the whole chain above
    // TestDerived.
    if (Object::FindClassInfo(kTestBaseClassID) == nullptr)
        RegisterTestBase();
    RegisterClassInfo(kTestDerivedClassID, kTestBaseClassID, "TestDerived", sizeof(TestDerived),
                      &Produce<TestDerived>, false);
}

void RegisterTestSibling()
{
    if (Object::FindClassInfo(kTestBaseClassID) == nullptr)
        RegisterTestBase();
    RegisterClassInfo(kTestSiblingClassID, kTestBaseClassID, "TestSibling", sizeof(TestSibling),
                      &Produce<TestSibling>, false);
}

void RegisterTestAbstract()
{
    // There is no C++ type behind this ID, so the size of the base class stands in; the null
    // factory goes with the abstract flag, the last argument.
    RegisterClassInfo(kTestAbstractClassID, ClassID(EditorExtension), "TestAbstract",
                      sizeof(EditorExtension), nullptr, true);
}

void RegisterTestNoInstance()
{
    RegisterClassInfo(kTestNoInstanceClassID, ClassID(EditorExtension), "TestNoInstance",
                      sizeof(EditorExtension), &ProduceNothing, false);
}

void RegisterTestNamed()
{
    if (Object::FindClassInfo(ClassID(NamedObject)) == nullptr)
        NamedObject::RegisterClassInfo();
    RegisterClassInfo(kTestNamedClassID, ClassID(NamedObject), "TestNamed", sizeof(TestNamed),
                      &Produce<TestNamed>, false);
}

void RegisterTestLevelManager()
{
    if (Object::FindClassInfo(ClassID(LevelGameManager)) == nullptr)
        LevelGameManager::RegisterClassInfo();
    RegisterClassInfo(kTestLevelManagerClassID, ClassID(LevelGameManager), "TestLevelManager",
                      sizeof(TestLevelManager), &Produce<TestLevelManager>, false);
}

int s_FirstRuntimeInstanceID = 0;

// What engine initialisation does for classes: fill the registration list,
// register every class and build the derivation table, create the message
// registry, find the managers' classes, run the class initialisers and resolve
// the message handlers; and at the end the class cleanups.
class ClassRegistryEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        // Registered in descending ID order: registration runs by class ID anyway.
        RegisterClass(kTestLevelManagerClassID, &RegisterTestLevelManager, nullptr, nullptr,
                      nullptr);
        RegisterClass(kTestNamedClassID, &RegisterTestNamed, nullptr, nullptr, nullptr);
        RegisterClass(kTestNoInstanceClassID, &RegisterTestNoInstance, nullptr, nullptr, nullptr);
        RegisterClass(kTestAbstractClassID, &RegisterTestAbstract, nullptr, nullptr, nullptr);
        RegisterClass(kTestSiblingClassID, &RegisterTestSibling, nullptr, nullptr, nullptr);
        RegisterClass(kTestDerivedClassID, &RegisterTestDerived, nullptr, nullptr, nullptr);
        RegisterClass(kTestBaseClassID, &RegisterTestBase, nullptr, nullptr, nullptr);
        RegisterSceneTestClasses();
        RegisterBehaviourTestClasses();
        // Has to come after the registrations above, since it works from the list they fill.
        InitializeClassesForTests();

        // Creation by class ID needs the finished registry, so this cannot move above the
        // initialisation. Passing 0 as the instance ID lets the object receive a run-time one.
        Object* first = CreateObjectFromClassID(ClassID(EditorExtension), 0, kMemBaseObject,
                                                kCreateObjectDefault);
        // Read before the object is destroyed, as the pointer is dead afterwards.
        s_FirstRuntimeInstanceID = first->GetInstanceID();
        DestroySingleObject(first);
    }

    void TearDown() override { CleanupClassesForTests(); }
};

// Runs during static initialisation, ahead of RUN_ALL_TESTS. Googletest takes ownership of the
// environment and deletes it, so nothing here may do so.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new ClassRegistryEnvironment);
}  // namespace

// Gives 0 until the environment's SetUp has run, so call it from inside a test and not from a
// static initialiser.
int FirstRuntimeInstanceID()
{
    return s_FirstRuntimeInstanceID;
}
