/*
 * Implements a behaviour that joins and leaves the three update lists together and writes its
 * calls to one log shared by all instances, which tests take and compare.
 */
#include "Runtime/ObjectModel/Tests/BehaviourTestClasses.h"

#include "Runtime/ObjectModel/ClassRegistration.h"

namespace
{
std::vector<std::string> s_Log;

Object* ProduceTestBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ClassRegistrationDetail::ProduceObject<TestBehaviour>(label, mode);
}

void RegisterTestBehaviour()
{
    // The class names Behaviour as its base, so that must be registered first; the check avoids
    // registering it twice.
    if (Object::FindClassInfo(ClassID(Behaviour)) == nullptr)
        Behaviour::RegisterClassInfo();
    RegisterClassInfo(kTestBehaviourClassID, ClassID(Behaviour), "TestBehaviour",
                      sizeof(TestBehaviour), &ProduceTestBehaviour, false);
}
}  // namespace

void TestBehaviour::AddToManager()
{
    ++adds;
    // The order is read only on joining: changing executionOrder later has no effect until the
    // behaviour is removed and added again.
    GetBehaviourManager().AddBehaviour(m_UpdateNode, executionOrder);
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, executionOrder);
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, executionOrder);
}

void TestBehaviour::RemoveFromManager()
{
    ++removes;
    GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
}

void TestBehaviour::Called(const std::string& call)
{
    s_Log.push_back(label + " " + call);
    if (onCall)
        onCall(*this, call);
}

std::vector<std::string> TakeBehaviourLog()
{
    std::vector<std::string> taken;
    // Swapping leaves the shared log empty, so each take returns only the calls since the last
    // one.
    taken.swap(s_Log);
    return taken;
}

void RegisterBehaviourTestClasses()
{
    RegisterClass(kTestBehaviourClassID, &RegisterTestBehaviour, nullptr, nullptr, nullptr);
}
