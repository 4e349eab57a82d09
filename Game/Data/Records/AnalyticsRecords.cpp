#include "Game/Data/Records/AnalyticsRecords.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Json/JsonNode.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Data/ServiceCalls.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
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
    products = New<StoreProductList>();
    products->Add(product);
}

void PurchaseFlowStats::Add(StoreProductRecord* product)
{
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
    attempt->Reset();
    attempt->level = LevelCatalog::get_Instance()->GetLevel(levelNumber);
}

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
    ServiceCalls& services = GetServiceCalls();
    StoreProductRecord* product = services.product(services.store(), productId);
    if (product == nullptr)
        return;
    const bool bundle = product->Kind == ProductKind::Kind6 || product->Kind == ProductKind::Kind7;
    Deref(purchase)->valueFlag = bundle ? 1 : 0;
}

void AnalyticsRecords::SetPurchaseAppended(bool value)
{
    Deref(purchase)->appended = value;
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelAttemptStats, "Game.Data", "Game.Puzzle",
                             "LevelAttemptStats")
{
    using R = Game::Puzzle::LevelAttemptStats;
    b.Field("level", &R::level);
    b.Field("limitStart", &R::limitStart);
    b.Field("movesMade", &R::movesMade);
    b.Field("limitLeft", &R::limitLeft);
    b.Field("offersGranted", &R::offersGranted);
    b.Field("extraValue", &R::extraValue);
    b.Field("sourceText", &R::sourceText);
    b.Field("startTime", &R::startTime);
    b.Method(".ctor", static_cast<void (R::*)()>(&R::ctor));
    b.Method(".ctor", static_cast<void (R::*)(Game::Puzzle::LevelDefinition*)>(&R::ctor));
    b.Method("Reset", &R::Reset);
    b.Method("SetLimitStart", &R::SetLimitStart);
    b.Method("SetSourceText", &R::SetSourceText);
    b.Method("CountMove", &R::CountMove);
    b.Method("CountOffer", &R::CountOffer);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::PurchaseFlowStats, "Game.Data", "Game.Puzzle",
                             "PurchaseFlowStats")
{
    using R = Game::Puzzle::PurchaseFlowStats;
    b.Field("products", &R::products);
    b.Field("valueFlag", &R::valueFlag);
    b.Field("appended", &R::appended);
    b.Method("Start", &R::Start);
    b.Method("Add", &R::Add);
    b.Method("Clear", &R::Clear);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::AttemptCounter, "Game.Data", "Game.Puzzle",
                             "AttemptCounter")
{
    using R = Game::Puzzle::AttemptCounter;
    b.Field("count", &R::count);
    b.Method("Increment", &R::Increment);
    b.Method("FromJson", &R::FromJson);
    b.Method("ToJson", &R::ToJson);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::AnalyticsRecords, "Game.Data", "Game.Puzzle",
                             "AnalyticsRecords")
{
    using R = Game::Puzzle::AnalyticsRecords;
    b.Field("attempt", &R::attempt);
    b.Field("purchase", &R::purchase);
    b.Field("attemptCounter", &R::attemptCounter);
    b.Method("Reset", &R::Reset);
    b.Method("NewAttempt", &R::NewAttempt);
    b.Method("StartAttempt", &R::StartAttempt);
    b.Method("EnsurePurchase", &R::EnsurePurchase);
    b.Method("StartPurchase", &R::StartPurchase);
    b.Method("AddPurchase", &R::AddPurchase);
    b.Method("SetPurchaseValue", &R::SetPurchaseValue);
    b.Method("SetPurchaseValueFromProduct", &R::SetPurchaseValueFromProduct);
    b.Method("SetPurchaseAppended", &R::SetPurchaseAppended);
}
