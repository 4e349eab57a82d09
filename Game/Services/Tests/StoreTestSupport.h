#pragma once
// The store tests' scene: the services' scene with a screen, the store plug-in
// and the store's statics afresh, and a probe that writes every store event
// and completion it hears as a line.

#include <string>
#include <vector>

#include "Game/Services/StoreManager.h"
#include "Game/Services/StoreService.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Game/Services/WebRequestManager.h"

namespace DataTests
{
using namespace Game::Data;

extern std::vector<std::string> g_StoreHeard;

class StoreEventProbe : public System::Object
{
    TAVIX_MANAGED_CLASS(StoreEventProbe, System::Object)

    void Completion(bool success, System::String* error);
    void Products(StoreProductInfoList* products);
    void Succeeded(StoreTransaction* transaction);
    void Failed(System::String* error);
    void Cancelled(System::String* error);
    void RequestFailed(System::String* error);
    void Restored(bool success, System::String* error);
    void RestoreCompletion(System::String* error);
    void Finished(System::String* id, bool flag, PaymentKind payment);
    void Ended(System::String* error);
    void Reported(StoreTransaction* transaction, bool accepted);

    // Every event of the service, and the three pending completions.
    void Listen(StoreService* service);
    // The store manager's four events and the web request manager's report.
    void ListenToManagers();
};

class StoreScene : public ServicesScene
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The plug-in's state; the test fails when it is refused.
    static void StoreState(const char* json);
    // The plug-in's answers so far delivered; the lines heard since the last call.
    static std::vector<std::string> Delivered();
    static std::vector<std::string> Heard();
    StoreEventProbe* probe = nullptr;
};
}  // namespace DataTests
