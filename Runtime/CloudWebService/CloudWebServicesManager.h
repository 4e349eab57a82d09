#pragma once
// CloudWebServicesManager: the global manager that steps the cloud web service
// handlers once a frame. Its stored form is the global manager part alone.

#include <map>
#include <vector>

#include "Runtime/ObjectModel/GameManager.h"

class CloudServiceHandlerBehaviour;

class CloudWebServicesManager : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(CloudWebServicesManager, GlobalGameManager)
public:
    explicit CloudWebServicesManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : GlobalGameManager(label, mode)
    {
    }

    // The frame hook steps the manager in slot 18.
    static void InitializeClass();
    static void CleanupClass();

    // Steps every handler of the update list in order; one that answers that
    // it is stopped leaves the list.
    void Update();
    // Gives the handler the next registration key and enters it into the map
    // and the update list.
    void AddHandler(CloudServiceHandlerBehaviour* handler);
    void RemoveHandler(CloudServiceHandlerBehaviour* handler);
    // Every occurrence; safe during Update.
    void RemoveFromUpdateList(CloudServiceHandlerBehaviour* handler);

    size_t GetUpdateListSize() const;
    const std::map<int, CloudServiceHandlerBehaviour*>& GetHandlers() const { return m_Handlers; }

protected:
    ~CloudWebServicesManager() override = default;

private:
    std::map<int, CloudServiceHandlerBehaviour*> m_Handlers;
    // Entries removed while Update runs are nulled, then dropped after it.
    std::vector<CloudServiceHandlerBehaviour*> m_UpdateList;
    int m_NextKey = 1;
    bool m_Updating = false;
};

// The manager in slot 18, or null while the slot is empty.
CloudWebServicesManager* GetCloudWebServicesManagerPtr();
