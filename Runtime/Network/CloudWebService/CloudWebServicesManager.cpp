/*
 * Registers the manager class and fetches its instance from the manager context by slot, with an
 * unchecked downcast.
 */
#include "Runtime/Network/CloudWebService/CloudWebServicesManager.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"

TAVIX_IMPLEMENT_CLASS(CloudWebServicesManager);

CloudWebServicesManager* GetCloudWebServicesManagerPtr()
{
    return static_cast<CloudWebServicesManager*>(
        GetManagerPtrFromContext(kCloudWebServicesManagerSlot));
}
