#pragma once
// LightProbeGroup (class 220): the component under which a scene's light
// probes were placed. The probes themselves come from the scene's light
// probes asset; the group only loads and switches on and off like any
// behaviour.

#include "Runtime/ObjectModel/Behaviour.h"

class LightProbeGroup : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(LightProbeGroup, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit LightProbeGroup(MemLabelIdentifier label, ObjectCreationMode mode)
        : Behaviour(label, mode)
    {
    }

    void AddToManager() override {}
    void RemoveFromManager() override {}

protected:
    ~LightProbeGroup() override = default;
};
