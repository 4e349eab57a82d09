#pragma once
// The game's analytics reports, class-wide operations grouped in four classes
// nested in ServiceRegistry: each gathers figures from the game's managers and
// the registry's analytics records, builds a table of text attributes (in the
// order listed in AnalyticsNames.h's comments and the reports below) and sends
// it as one event through AnalyticsService. They also own the values kept only
// for analytics: the player's group and ad sample, drawn at the first launch,
// and the time of that launch.

#include <cstdint>

#include "Game/Services/ServiceRegistry.h"
#include "Game/Services/UIRoot.h"

namespace Game::Services
{
#define GENERAL_REPORTS_MEMBERS(X)                                                                 \
    X(Methods, ReportStep, ReportScreenView, ReportObjectName, ReportPopupValue, ReportPair)

class ServiceRegistry::GeneralReports : public System::Object
{
    TAVIX_MANAGED_CLASS(GeneralReports, System::Object)

    static void ReportStep(System::String* step);
    // The kind's name as a screen report; nothing for the kinds 15 to 18, 35,
    // 71 and 75.
    static void ReportScreenView(ScreenKind kind);
    static void ReportObjectName(System::String* name);
    static void ReportPopupValue(System::String* value);
    // Logged, then sent as one event.
    static void ReportPair(System::String* first, System::String* second);
    // The name the screen report gives a kind.
    static System::String* ScreenName(ScreenKind kind);

    TAVIX_MANAGED_MEMBERS(GENERAL_REPORTS_MEMBERS)
};

#define USER_REPORTS_MEMBERS(X) X(Method, ReportUserAction)

class ServiceRegistry::UserReports : public System::Object
{
    TAVIX_MANAGED_CLASS(UserReports, System::Object)

    static void ReportUserAction(System::String* action);

    TAVIX_MANAGED_MEMBERS(USER_REPORTS_MEMBERS)
};

#define LEVEL_REPORTS_MEMBERS(X)                                                                   \
    X(Methods, ReportFirstLaunch, ReportLevelStart, ReportFirstLevelStart, ReportLevelEnd)

class ServiceRegistry::LevelReports : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelReports, System::Object)

    // Once, at the very first launch: the group and the ad sample drawn and
    // stored with the launch time, coins set to 50 in groups C and D, and the
    // device's and the launch's events. Nothing without the remote ads settings.
    static void ReportFirstLaunch();
    // Counts the attempt (the next level's counter, or a completed level's
    // result in memory) before it sends the start; level 1's first start is
    // reported first.
    static void ReportLevelStart(int32_t level);
    static void ReportFirstLevelStart();
    // The six profile values, then the frontier event for a won next level,
    // then the end event.
    static void ReportLevelEnd(int32_t level);

    TAVIX_MANAGED_MEMBERS(LEVEL_REPORTS_MEMBERS)
};

#define STORE_REPORTS_MEMBERS(X)                                                                   \
    X(Methods, BeginPurchase, ReportPurchase, ReportBoosterUse, ReportBoosterUseB,                 \
      ReportBoosterMoves, ReportRewardClaim, ReportGrant)

class ServiceRegistry::StoreReports : public System::Object
{
    TAVIX_MANAGED_CLASS(StoreReports, System::Object)

    // The product kept in the registry's purchase records: appended to them
    // with callerFlag, else alone in new ones.
    static void BeginPurchase(Game::Data::StoreProductRecord* product, bool callerFlag,
                              bool reportFlag);
    // The last product begun, as a store purchase (with its price as the
    // customer value once accepted, and PromptDoneKey) or a coin purchase;
    // nothing for a reward-eligible product.
    static void ReportPurchase(bool notAccepted);
    static void ReportBoosterUse(System::String* boosterId);
    static void ReportBoosterUseB(System::String* boosterId) { ReportBoosterUse(boosterId); }
    // The moves beyond the level's allowance that boosters gave.
    static void ReportBoosterMoves();
    static void ReportRewardClaim(Game::Data::StoreProductRecord* product);
    static void ReportGrant(System::String* id, System::String* amount);

    TAVIX_MANAGED_MEMBERS(STORE_REPORTS_MEMBERS)
};
}  // namespace Game::Services
