/*
 * Steps the started cloud service handlers from a frame hook. Starting a handler enters it into a
 * map by key and into the update list; stopping it takes it off the list, and destroying it clears
 * the map entry. A handler may stop during its own step, so removals made while the list is walked
 * leave a null that is swept out afterwards.
 */
#include "Runtime/CloudWebService/CloudWebServicesManager.h"

#include <algorithm>

#include "Runtime/CloudWebService/CloudServiceHandlerBehaviour.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"

TAVIX_IMPLEMENT_CLASS(CloudWebServicesManager);

namespace
{
void RunCloudServicesUpdate()
{
    // The manager is looked up on each call, so the hook does nothing while the slot is empty.
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->Update();
}
}  // namespace

CloudWebServicesManager* GetCloudWebServicesManagerPtr()
{
    // The cast is unchecked: the slot must hold this class or nothing.
    return static_cast<CloudWebServicesManager*>(
        GetManagerPtrFromContext(kCloudWebServicesManagerSlot));
}

void CloudWebServicesManager::InitializeClass()
{
    InstallFrameStep(FrameStep::CloudServicesUpdate, "TavixCloudWebService",
                     &RunCloudServicesUpdate);
}

void CloudWebServicesManager::CleanupClass()
{
    RemoveFrameStep(FrameStep::CloudServicesUpdate, "TavixCloudWebService");
}

void CloudWebServicesManager::Update()
{
    m_Updating = true;
    // By index: a handler's step may add handlers to the list.
    for (size_t i = 0; i < m_UpdateList.size(); ++i)
        if (m_UpdateList[i] != nullptr && m_UpdateList[i]->UpdateHandler())
            m_UpdateList[i] = nullptr;
    m_Updating = false;
    std::erase(m_UpdateList, nullptr);
}

void CloudWebServicesManager::AddHandler(CloudServiceHandlerBehaviour* handler)
{
    int key = m_NextKey++;
    handler->SetRegistrationKey(key);
    m_Handlers[key] = handler;
    m_UpdateList.push_back(handler);
}

void CloudWebServicesManager::RemoveHandler(CloudServiceHandlerBehaviour* handler)
{
    m_Handlers.erase(handler->GetRegistrationKey());
}

void CloudWebServicesManager::RemoveFromUpdateList(CloudServiceHandlerBehaviour* handler)
{
    // Erasing during the walk would shift later entries. With A, B, C and index 1, erasing A moves
    // C to index 1 and the next round skips it; a null keeps the places.
    if (m_Updating)
        std::replace(m_UpdateList.begin(), m_UpdateList.end(), handler,
                     static_cast<CloudServiceHandlerBehaviour*>(nullptr));
    else
        std::erase(m_UpdateList, handler);
}

size_t CloudWebServicesManager::GetUpdateListSize() const
{
    return size_t(std::count_if(m_UpdateList.begin(), m_UpdateList.end(),
                                [](const CloudServiceHandlerBehaviour* h)
                                { return h != nullptr; }));
}
