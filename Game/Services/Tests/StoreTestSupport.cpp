/*
 * Turns the store's callbacks and events into short text lines that a test can compare in order.
 * The probe's handlers append to one shared list, and the scene hands that list out and empties
 * it. Plug-in answers wait in a queue, so a test loads a state, acts, and then calls Delivered to
 * run the answers and collect the lines; Heard collects what was raised without them. Setup and
 * teardown both close the plug-in and clear the list, so nothing carries over between tests.
 */
#include "Game/Services/Tests/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

#include "GameKits/StoreKit/StoreKit.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/ScreenManager.h"

namespace DataTests
{
using namespace Game::Data;
using namespace Game::Services;

// Shared by every probe, so lines from different events keep the order in which they were raised.
std::vector<std::string> g_StoreHeard;

namespace
{
void Hear(const std::string& line)
{
    g_StoreHeard.push_back(line);
}
}  // namespace

// A null error is written as "<null>", which keeps it apart from an empty text.
void StoreEventProbe::Completion(bool success, System::String* error)
{
    Hear(std::string("completion ") + (success ? "true " : "false ") + Utf8(error));
}

// A null list gives "products <null>" and an empty one just "products", so a failed request is not
// mistaken for one without results.
void StoreEventProbe::Products(StoreProductInfoList* products)
{
    std::string line = "products";
    if (products == nullptr)
        line += " <null>";
    for (int32_t i = 0; products != nullptr && i < products->get_Count(); ++i)
        line += " " + Utf8(products->get_Item(i)->StoreId);
    Hear(line);
}

void StoreEventProbe::Succeeded(StoreTransaction* transaction)
{
    // The state is written as its number, as in "succeeded com.tavix.coins TX1 1".
    Hear("succeeded " + Utf8(transaction->ProductId) + " " + Utf8(transaction->TransactionId) +
         " " + std::to_string(int32_t(transaction->State)));
}

void StoreEventProbe::Failed(System::String* error)
{
    Hear("failed " + Utf8(error));
}

void StoreEventProbe::Cancelled(System::String* error)
{
    Hear("cancelled " + Utf8(error));
}

void StoreEventProbe::RequestFailed(System::String* error)
{
    Hear("request failed " + Utf8(error));
}

void StoreEventProbe::Restored(bool success, System::String* error)
{
    Hear(std::string("restored ") + (success ? "true " : "false ") + Utf8(error));
}

void StoreEventProbe::RestoreCompletion(System::String* error)
{
    Hear("restore completion " + Utf8(error));
}

// Any payment kind other than coins is written as "store".
void StoreEventProbe::Finished(System::String* id, bool flag, PaymentKind payment)
{
    Hear("finished " + Utf8(id) + (flag ? " true " : " false ") +
         (payment == PaymentKind::Coins ? "coins" : "store"));
}

// Serves both the failed and the cancelled event of the store manager, so the line does not tell
// which of them was raised.
void StoreEventProbe::Ended(System::String* error)
{
    Hear("ended " + Utf8(error));
}

void StoreEventProbe::Reported(StoreTransaction* transaction, bool accepted)
{
    Hear("reported " + Utf8(transaction != nullptr ? transaction->ProductId : nullptr) +
         (accepted ? " accepted" : " refused"));
}

// Subscribes to events only; completions are passed by a test with each request.
void StoreEventProbe::Listen(StoreService* service)
{
    service->add_ProductsReceived(StoreProductsHandler::Bind<&StoreEventProbe::Products>(this));
    service->add_ProductsRequestFailed(
        StoreTextHandler::Bind<&StoreEventProbe::RequestFailed>(this));
    service->add_PurchaseSucceeded(
        StoreTransactionHandler::Bind<&StoreEventProbe::Succeeded>(this));
    service->add_PurchaseFailed(StoreTextHandler::Bind<&StoreEventProbe::Failed>(this));
    service->add_PurchaseCancelled(StoreTextHandler::Bind<&StoreEventProbe::Cancelled>(this));
    service->add_RestoreFinished(StoreResultHandler::Bind<&StoreEventProbe::Restored>(this));
}

// These events are static, so no manager has to exist yet.
void StoreEventProbe::ListenToManagers()
{
    StoreManager::add_PurchaseFinished(
        PurchaseFinishedHandler::Bind<&StoreEventProbe::Finished>(this));
    StoreManager::add_PurchaseFailed(PurchaseEndedHandler::Bind<&StoreEventProbe::Ended>(this));
    StoreManager::add_PurchaseCancelled(PurchaseEndedHandler::Bind<&StoreEventProbe::Ended>(this));
    StoreManager::add_RestoreFinished(RestoreEndedHandler::Bind<&StoreEventProbe::Restored>(this));
    WebRequestManager::add_RequestFinished(
        PurchaseReportHandler::Bind<&StoreEventProbe::Reported>(this));
}

void StoreScene::SetUp()
{
    // The screen manager and its size come before the base scene, so that anything set up there
    // finds a portrait screen.
    CreateScreenManager();
    GetScreenManager().SetScreenSize(640, 960);
    ServicesScene::SetUp();
    Tavix::Store::StoreKit::Close();
    g_StoreHeard.clear();
    probe = New<StoreEventProbe>();
}

void StoreScene::TearDown()
{
    Tavix::Store::StoreKit::Close();
    g_StoreHeard.clear();
    ServicesScene::TearDown();
    // Released last, in the reverse of the setup order.
    ReleaseScreenManager();
}

void StoreScene::StoreState(const char* json)
{
    System::String* reason = nullptr;
    // A fatal failure leaves just this helper, and the calling test goes on. The reason is printed
    // to show why the state was rejected.
    ASSERT_TRUE(Tavix::Store::StoreKit::Load(Str(json), reason)) << Utf8(reason);
}

std::vector<std::string> StoreScene::Delivered()
{
    Tavix::Store::StoreKit::DeliverAnswers();
    return Heard();
}

std::vector<std::string> StoreScene::Heard()
{
    // Returns the lines and leaves an empty list, so the next call reports just what was heard
    // since.
    return std::exchange(g_StoreHeard, {});
}
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::StoreEventProbe, "Game.Data.Tests", "DataTests",
                                 "StoreEventProbe", TAVIX_NO_MEMBERS);
