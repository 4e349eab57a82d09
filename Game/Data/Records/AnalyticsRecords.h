#pragma once
// AnalyticsRecords: what the analytics events report about the run in
// progress, kept by the service registry beside its adapters: the level
// attempt being played, the purchase flow being shown, and how often the
// player has started the level at the frontier of their progress since it was
// last completed. The records only store values; the registry and the event
// builders fill and read them.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace Game::Json
{
class JsonNode;
}  // namespace Game::Json

namespace Game::Data
{
class LevelDefinition;
class StoreProductRecord;

// The JSON key of the attempt counter's count.
extern const char* const kAttemptCountKey;

#define LEVEL_ATTEMPT_STATS_MEMBERS(X)                                                             \
    X(Field, LevelDefinition*, level, kScriptingFieldPublic)                                       \
    X(Field, float, limitStart, kScriptingFieldPublic)                                             \
    X(Field, int32_t, movesMade, kScriptingFieldPublic)                                            \
    X(Field, int32_t, limitLeft, kScriptingFieldPublic)                                            \
    /* The boosters used (and store offers granted) during the attempt. */                         \
    X(Field, int32_t, offersGranted, kScriptingFieldPublic)                                        \
    /* The level's score, as the score manager last wrote it. */                                   \
    X(Field, float, extraValue, kScriptingFieldPublic)                                             \
    /* How the attempt ended, as the screens set it. */                                            \
    X(Field, System::String*, sourceText, kScriptingFieldPublic)                                   \
    X(Field, System::DateTime, startTime, kScriptingFieldPublic)                                   \
    X(MethodAs, ".ctor", static_cast<void (LevelAttemptStats::*)()>(&LevelAttemptStats::ctor))     \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (LevelAttemptStats::*)(Game::Data::LevelDefinition*)>(                      \
          &LevelAttemptStats::ctor))                                                               \
    X(Methods, Reset, SetLimitStart, SetSourceText, CountMove, CountOffer)

class LevelAttemptStats : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelAttemptStats, System::Object)

    void ctor() { Reset(); }
    void ctor(LevelDefinition* level_)
    {
        Reset();
        level = level_;
    }

    // Every figure back to zero and the texts empty; startTime stays.
    void Reset();
    void SetLimitStart(float value) { limitStart = value; }
    void SetSourceText(System::String* text) { sourceText = text; }
    void CountMove() { ++movesMade; }
    void CountOffer() { ++offersGranted; }

    TAVIX_MANAGED_MEMBERS(LEVEL_ATTEMPT_STATS_MEMBERS)
};

using StoreProductList = System::Collections::Generic::List<StoreProductRecord*>;

#define PURCHASE_FLOW_STATS_MEMBERS(X)                                                             \
    X(Field, StoreProductList*, products, kScriptingFieldPublic)                                   \
    X(Field, int32_t, valueFlag, kScriptingFieldPublic)                                            \
    X(Field, bool, appended, kScriptingFieldPublic)                                                \
    X(Methods, Start, Add, Clear)

class PurchaseFlowStats : public System::Object
{
    TAVIX_MANAGED_CLASS(PurchaseFlowStats, System::Object)

    // A new list holding the product alone, the value flag 0.
    void Start(StoreProductRecord* product);
    void Add(StoreProductRecord* product);
    void Clear();

    TAVIX_MANAGED_MEMBERS(PURCHASE_FLOW_STATS_MEMBERS)
};

#define ATTEMPT_COUNTER_MEMBERS(X)                                                                 \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Methods, Increment, FromJson, ToJson)

class AttemptCounter : public System::Object
{
    TAVIX_MANAGED_CLASS(AttemptCounter, System::Object)

    // The new count.
    int32_t Increment() { return ++count; }
    // Null for a missing node; a node without the member gives count 0.
    static AttemptCounter* FromJson(Game::Json::JsonNode* node);
    static System::String* ToJson(AttemptCounter* counter);

    TAVIX_MANAGED_MEMBERS(ATTEMPT_COUNTER_MEMBERS)
};

#define ANALYTICS_RECORDS_MEMBERS(X)                                                               \
    X(Field, LevelAttemptStats*, attempt, kScriptingFieldPublic)                                   \
    X(Field, PurchaseFlowStats*, purchase, kScriptingFieldPublic)                                  \
    X(Field, AttemptCounter*, attemptCounter, kScriptingFieldPublic)                               \
    X(Methods, Reset, NewAttempt, StartAttempt, EnsurePurchase, StartPurchase, AddPurchase,        \
      SetPurchaseValue, SetPurchaseValueFromProduct, SetPurchaseAppended)

class AnalyticsRecords : public System::Object
{
    TAVIX_MANAGED_CLASS(AnalyticsRecords, System::Object)

    // A new attempt and a new counter; the purchase flow stays.
    void Reset();
    // The attempt reset, or made when there is none.
    void NewAttempt();
    // A fresh attempt at the catalogue's level of the number (none when it
    // does not know the number).
    void StartAttempt(int32_t levelNumber);
    // The purchase flow cleared of its products and value (its appended flag
    // kept), or made when there is none.
    void EnsurePurchase();
    void StartPurchase(StoreProductRecord* product);
    void AddPurchase(StoreProductRecord* product);
    void SetPurchaseValue(int32_t value);
    // 1 for a product of kind 6 or 7, 0 for another kind; an id the store
    // does not know changes nothing.
    void SetPurchaseValueFromProduct(System::String* productId);
    void SetPurchaseAppended(bool value);

    TAVIX_MANAGED_MEMBERS(ANALYTICS_RECORDS_MEMBERS)
};
}  // namespace Game::Data
