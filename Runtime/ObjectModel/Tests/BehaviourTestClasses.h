#pragma once
// Behaviours for the update-list tests, registered with the other test classes:
//
//   Behaviour
//     TestBehaviour (class ID in Runtime/Testing/TestClassIDs.h): joins the Update, FixedUpdate and
//     LateUpdate lists
//       with its execution order and logs every call

#include <functional>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/Testing/TestClassIDs.h"

class TestBehaviour : public Behaviour
{
public:
    explicit TestBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
        : Behaviour(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kTestBehaviourClassID; }

    void Update() override { Called("update"); }
    void FixedUpdate() override { Called("fixed"); }
    void LateUpdate() override { Called("late"); }
    void AddToManager() override;
    void RemoveFromManager() override;

    std::string label;
    int executionOrder = 0;
    int adds = 0;
    int removes = 0;
    // Runs after the call is logged; the argument names the call.
    std::function<void(TestBehaviour&, const std::string& call)> onCall;
    // Joined to GetUpdateManager() by hand: no behaviour joins it by itself.
    BehaviourListNode laterUpdateNode{this};

private:
    void Called(const std::string& call);

    BehaviourListNode m_UpdateNode{this};
    BehaviourListNode m_FixedUpdateNode{this};
    BehaviourListNode m_LateUpdateNode{this};
};

// Every call in order: "<label> <call>".
std::vector<std::string> TakeBehaviourLog();

// Registers TestBehaviour; called by the test environment.
void RegisterBehaviourTestClasses();
