/*
 * Keeps the figures that analytics needs about the current level attempt and the current purchase.
 * StartAttempt and StartPurchase begin a new round, reusing the existing objects where there are
 * some, and the other purchase methods then add to what was started. AddPurchase and the setters
 * expect a purchase to exist, so EnsurePurchase or StartPurchase has to come first. The attempt
 * counter is turned into JSON text and back separately.
 */
#include "Game/Data/Records/AnalyticsRecords.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Data/ServiceCalls.h"
#include "Game/Json/JsonNode.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Data
{
using namespace Game::Board;
using namespace Game::Json;

// Shared by reading and writing; if it changed, counts written earlier would no longer be found.
const char* const kAttemptCountKey = "count";

void LevelAttemptStats::Reset()
{
    level = nullptr;
    limitStart = 0.0f;
    movesMade = 0;
    limitLeft = 0;
    offersGranted = 0;
    extraValue = 0.0f;
    sourceText = System::String::New("");
}

void PurchaseFlowStats::Start(StoreProductRecord* product)
{
    Clear();
    // A new list is made each time, so the product given is its only entry.
    products = New<StoreProductList>();
    products->Add(product);
}

void PurchaseFlowStats::Add(StoreProductRecord* product)
{
    // Clear leaves no list, so the first product added makes one. The same product may be added
    // twice.
    if (products == nullptr)
        products = New<StoreProductList>();
    products->Add(product);
}

void PurchaseFlowStats::Clear()
{
    products = nullptr;
    valueFlag = 0;
}

AttemptCounter* AttemptCounter::FromJson(JsonNode* node)
{
    // A missing node gives null, but a node without the key still gives a counter, with the count
    // its constructor set.
    if (JsonNode::IsMissing(node))
        return nullptr;
    auto* counter = New<AttemptCounter>();
    JsonNode* member = node->get_Item(System::String::New(kAttemptCountKey));
    if (!JsonNode::IsMissing(member))
        counter->count = member->get_AsInt32();
    return counter;
}

System::String* AttemptCounter::ToJson(AttemptCounter* counter)
{
    auto* object = New<JsonObject>();
    object->set_Item(System::String::New(kAttemptCountKey), New<JsonValue>(Deref(counter)->count));
    return object->ToText();
}

void AnalyticsRecords::Reset()
{
    // The purchase is left as it is; only the attempt and the counter start again.
    attempt = New<LevelAttemptStats>();
    attemptCounter = New<AttemptCounter>();
}

void AnalyticsRecords::NewAttempt()
{
    if (attempt != nullptr)
        attempt->Reset();
    else
        attempt = New<LevelAttemptStats>();
}

void AnalyticsRecords::StartAttempt(int32_t levelNumber)
{
    NewAttempt();
    // Needed when NewAttempt has just made the object, which it does not reset; both paths then
    // begin from the same values.
    attempt->Reset();
    // A number the catalogue does not know leaves the attempt without a level.
    attempt->level = LevelCatalog::get_Instance()->GetLevel(levelNumber);
}

// More than a check: an existing purchase loses its products and its value.
void AnalyticsRecords::EnsurePurchase()
{
    if (purchase != nullptr)
        purchase->Clear();
    else
        purchase = New<PurchaseFlowStats>();
}

void AnalyticsRecords::StartPurchase(StoreProductRecord* product)
{
    EnsurePurchase();
    purchase->Start(product);
}

void AnalyticsRecords::AddPurchase(StoreProductRecord* product)
{
    Deref(purchase)->Add(product);
}

void AnalyticsRecords::SetPurchaseValue(int32_t value)
{
    Deref(purchase)->valueFlag = value;
}

void AnalyticsRecords::SetPurchaseValueFromProduct(System::String* productId)
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    StoreProductRecord* product = services.product(services.store(), productId);
    // An unknown product leaves the earlier value in place, and the purchase is not touched.
    if (product == nullptr)
        return;
    // Kind6 and Kind7 give 1, any other kind gives 0.
    const bool bundle = product->Kind == ProductKind::Kind6 || product->Kind == ProductKind::Kind7;
    Deref(purchase)->valueFlag = bundle ? 1 : 0;
}

void AnalyticsRecords::SetPurchaseAppended(bool value)
{
    Deref(purchase)->appended = value;
}
}  // namespace Game::Data

// The managed classes are registered in the Game.Puzzle namespace although the C++ ones live in
// Game::Data, so a lookup by name must use the former.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelAttemptStats, "Game.Data", "Game.Puzzle",
                                 "LevelAttemptStats", LEVEL_ATTEMPT_STATS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::PurchaseFlowStats, "Game.Data", "Game.Puzzle",
                                 "PurchaseFlowStats", PURCHASE_FLOW_STATS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::AttemptCounter, "Game.Data", "Game.Puzzle",
                                 "AttemptCounter", ATTEMPT_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::AnalyticsRecords, "Game.Data", "Game.Puzzle",
                                 "AnalyticsRecords", ANALYTICS_RECORDS_MEMBERS);
