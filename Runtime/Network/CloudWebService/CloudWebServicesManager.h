#pragma once
// CloudWebServicesManager: the global manager that steps the cloud web service
// handlers once a frame. Its stored form is the global manager part alone.

#include "Runtime/BaseClasses/GameManager.h"

class CloudWebServicesManager : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(CloudWebServicesManager, GlobalGameManager)
public:
    explicit CloudWebServicesManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : GlobalGameManager(label, mode)
    {
    }

protected:
    ~CloudWebServicesManager() override = default;
};

// The manager in slot 18, or null while the slot is empty.
CloudWebServicesManager* GetCloudWebServicesManagerPtr();
