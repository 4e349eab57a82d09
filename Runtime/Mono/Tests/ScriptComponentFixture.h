#pragma once
// A small scene for the script component tests: game objects with script
// components, the time and delayed-call managers on a virtual clock, and one
// frame of the player loop's passes in their order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/Tests/ScriptComponentTestClasses.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"

class ScriptComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptTests::ClearLog();
        m_Time->ResetTime();
    }
    void TearDown() override
    {
        for (int id : m_GameObjects)
            DestroyObjectImmediate(Object::IDToPointer(id));
        m_Calls->ClearAll();
        ScriptTests::ClearLog();
        ScriptTests::g_Pass = "none";
    }

    GameObject& NewGameObject(const char* name, bool active = true)
    {
        const char* transform = "Transform";
        GameObject& gameObject = CreateGameObjectWithHideFlags(name, active, 0, &transform, 1);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    static MonoBehaviour* AddScript(GameObject& gameObject, const char* className)
    {
        EngineString error;
        Component* added = AddComponentWithoutChecks(
            gameObject, ClassID(MonoBehaviour), TestWorld::GameClass(className), nullptr, &error);
        EXPECT_TRUE(error.empty()) << error;
        return static_cast<MonoBehaviour*>(added);
    }
    // A game object of that name with one script component.
    MonoBehaviour& NewScript(const char* name, const char* className = "Recorder")
    {
        return *AddScript(NewGameObject(name), className);
    }

    void Pass(int mask, const char* name)
    {
        ScriptTests::g_Pass = name;
        m_Calls->Update(mask);
    }
    // One frame of the player loop's passes; by default one fixed step long.
    void Frame(double realSeconds = 0.02)
    {
        m_Clock.Advance(realSeconds);
        m_Time->Update();
        Pass(kDelayedCallAfterInput, "input");
        while (m_Time->StepFixedTime())
        {
            ScriptTests::g_Pass = "fixed";
            GetFixedBehaviourManager().Update();
            Pass(kDelayedCallFixedStep, "fixed");
        }
        ScriptTests::g_Pass = "update";
        GetBehaviourManager().Update();
        Pass(kDelayedCallUpdate, "update");
        ScriptTests::g_Pass = "late";
        GetLateBehaviourManager().Update();
        Pass(kDelayedCallUpdate, "late");
        Pass(kDelayedCallEndOfFrame, "end");
        ScriptTests::g_Pass = "none";
    }

    static std::vector<std::string> TakeLog() { return std::exchange(ScriptTests::Log(), {}); }

    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    ScopedManager<DelayedCallManager> m_Calls{kDelayedCallManagerSlot};
    std::vector<int> m_GameObjects;
};

using Lines = std::vector<std::string>;
