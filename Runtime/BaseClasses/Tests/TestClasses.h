#pragma once
// Small classes for the object-model tests, registered under class IDs that no
// engine class uses, before the registry is initialised (TestClasses.cpp).
//
//   EditorExtension (18)
//     TestBase (280)
//       TestDerived (281)
//       TestSibling (282)
//     TestAbstract (283, abstract: no factory)
//     TestNoInstance (284, its factory yields nothing)
//   NamedObject (130)
//     TestNamed (285)
//   LevelGameManager (3)
//     TestLevelManager (286)

#include <functional>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"

enum TestClassID
{
    kTestBaseClassID = 280,
    kTestDerivedClassID = 281,
    kTestSiblingClassID = 282,
    kTestAbstractClassID = 283,
    kTestNoInstanceClassID = 284,
    kTestNamedClassID = 285,
    kTestLevelManagerClassID = 286,
};

class TestBase : public EditorExtension
{
public:
    explicit TestBase(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    int GetClassIDVirtual() const override { return kTestBaseClassID; }

    // Called from CleanupBeforeDestroy and the destructor when set.
    std::function<void(TestBase&)> onCleanup;
    std::function<void(TestBase&)> onDestruct;

    void CleanupBeforeDestroy() override
    {
        if (onCleanup)
            onCleanup(*this);
    }

protected:
    ~TestBase() override
    {
        if (onDestruct)
            onDestruct(*this);
    }
};

class TestDerived : public TestBase
{
public:
    using TestBase::TestBase;
    int GetClassIDVirtual() const override { return kTestDerivedClassID; }
};

class TestSibling : public TestBase
{
public:
    using TestBase::TestBase;
    int GetClassIDVirtual() const override { return kTestSiblingClassID; }
};

class TestNamed : public NamedObject
{
public:
    using NamedObject::NamedObject;
    int GetClassIDVirtual() const override { return kTestNamedClassID; }
};

class TestLevelManager : public LevelGameManager
{
public:
    using LevelGameManager::LevelGameManager;
    int GetClassIDVirtual() const override { return kTestLevelManagerClassID; }
};

// The first run-time instance ID handed out in this process (taken before any test ran).
int FirstRuntimeInstanceID();
