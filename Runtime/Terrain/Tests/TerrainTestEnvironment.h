#pragma once
// The terrain tests' process: a null device, every class initialised, and a component that
// records the "OnTerrainChanged" messages its game object receives.

#include <functional>
#include <utility>
#include <vector>

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/Testing/TestClassIDs.h"

class TestTerrainListener : public Component
{
public:
    TestTerrainListener(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kTestTerrainListenerClassID; }

    // (game object instance ID, flags) of every message, in order, across listeners.
    static std::vector<std::pair<int, int>>& Received();
    // Called with the flags of every message as it arrives, when set.
    static std::function<void(int flags)>& OnReceived();

protected:
    ~TestTerrainListener() override = default;
};
