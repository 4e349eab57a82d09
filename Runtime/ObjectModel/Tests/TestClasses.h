#pragma once
// Small classes for the object-model tests, registered under their class IDs
// (Runtime/Testing/TestClassIDs.h) before the registry is initialised
// (TestClasses.cpp).
//
//   EditorExtension
//     TestBase
//       TestDerived
//       TestSibling
//     TestAbstract (abstract: no factory)
//     TestNoInstance (its factory yields nothing)
//   NamedObject
//     TestNamed
//   LevelGameManager
//     TestLevelManager

#include <functional>

#include "Runtime/ObjectModel/EditorExtension.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Testing/TestClassIDs.h"

class TestBase : public EditorExtension
{
public:
    explicit TestBase(MemLabelIdentifier label, ObjectCreationMode mode)
        : EditorExtension(label, mode)
    {
    }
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
