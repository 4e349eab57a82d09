#pragma once
// ServiceRegistry: the game's one access point to its outside services. It
// makes one adapter per service under its key (0, 4, 2, 5, in that order,
// which every walk over them follows), starts them once, resumes the started
// ones whenever the application comes back from a pause, and hands them out
// by key. It also keeps the analytics figures of the running game (the level
// attempt, the purchase flow, the attempts at the next level), which level
// code feeds through it; the board's limits report each move through
// BoardReports, where the registry installs its move count. Its four nested
// classes of reports (AnalyticsReports.h) turn those figures into events.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/ServiceAdapters/ServiceAdapters.h"

namespace Game::Data
{
class AnalyticsRecords;
class LevelResultRecord;
class StoreProductRecord;
}  // namespace Game::Data

namespace Game::Services
{
using AdapterMap = System::Collections::Generic::Dictionary<Game::ServiceAdapters::ServiceKey,
                                                            Game::ServiceAdapters::ServiceAdapter*>;

#define SERVICE_REGISTRY_MEMBERS(X)                                                                \
    X(Field, Game::Data::AnalyticsRecords*, Context, kScriptingFieldPublic)                        \
    X(Field, System::String*, ContextText, kScriptingFieldPublic)                                  \
    X(Field, AdapterMap*, Adapters, kScriptingFieldPublic)                                         \
    X(Field, bool, initialised, kScriptingFieldPrivate)                                            \
    X(Methods, Awake, OnApplicationPause, OnDestroy, Initialise, CreateAdapters,                   \
      InitialiseAdapters, ResumeAdapters, Get, ConfigureAdapters, NotifyAdapters, LevelStarted,    \
      LevelFinished, SetLevelOutcome, SetLevelScore, CountMove, CountBoosterUse, StampAttempts,    \
      ReportAchievement, SetAnalyticsContext, ReportBoosterUse, ReportBoosterUseB,                 \
      ReportRewardClaim, ReportGrant, BeginPurchase, AfterPurchase)

class ServiceRegistry : public Game::Board::SingletonBehaviour<ServiceRegistry>
{
    TAVIX_MANAGED_CLASS(ServiceRegistry, Game::Board::SingletonBehaviour<ServiceRegistry>)

    class GeneralReports;
    class UserReports;
    class LevelReports;
    class StoreReports;

    // The engine's messages: awake initialises; a return from a pause resumes.
    void Awake() { Initialise(); }
    void OnApplicationPause(bool paused);
    // The singleton's step; the move count leaves the board's reports.
    void OnDestroy();

    // Once: the adapters made, initialised and the started ones resumed.
    void Initialise();
    void CreateAdapters();
    void InitialiseAdapters();
    void ResumeAdapters();
    // Null for a key without an adapter.
    Game::ServiceAdapters::ServiceAdapter* Get(Game::ServiceAdapters::ServiceKey key);
    void ConfigureAdapters(Game::Json::JsonNode* config);
    void NotifyAdapters(System::Object* first, System::Object* second);

    // A fresh level attempt with the level's limit at its start.
    void LevelStarted(int32_t level);
    void LevelFinished(int32_t level);
    void SetLevelOutcome(System::String* outcome);
    void SetLevelScore(float score);
    // One move counted while input is free; a count of 0 or more is what is left.
    void CountMove(int32_t movesLeft);
    void CountBoosterUse();
    // The attempts counted for the next level (1 for none) written into the
    // result, and a new count begun.
    Game::Data::LevelResultRecord* StampAttempts(Game::Data::LevelResultRecord* result);
    // The achievement's event with its id and display name; nothing for an
    // achievement without a name.
    static void ReportAchievement(System::String* achievementId);
    // The text that names where the player is, for the reports that follow.
    void SetAnalyticsContext(System::String* text) { ContextText = text; }
    // Forwarders to the store reports of the same names.
    static void ReportBoosterUse(System::String* boosterId);
    static void ReportBoosterUseB(System::String* boosterId);
    static void ReportRewardClaim(Game::Data::StoreProductRecord* product);
    static void ReportGrant(System::String* id, System::String* amount);
    static void BeginPurchase(Game::Data::StoreProductRecord* product, bool callerFlag,
                              bool reportFlag);
    // After a purchase granted outside the store: the player record saved and
    // the purchase reported.
    static void AfterPurchase();

    TAVIX_MANAGED_MEMBERS(SERVICE_REGISTRY_MEMBERS)
};
}  // namespace Game::Services
