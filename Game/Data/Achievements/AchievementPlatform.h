#pragma once
// The achievement manager's platform component, on a child object of the
// manager. AchievementPlatform is the base whose operations do nothing;
// GameCenterAchievements signs in, reports scores and shows the views through
// the engine's social API and reports achievements through the game-center
// plug-in's report entry; SocialApiAchievements reports them through the
// social API with the table's alternative ids. The stored sign-in (the
// manager's WasSignedIn) gates every report and view.

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine::SocialPlatforms
{
class SocialAchievement;
class SocialAchievementDescription;
class SocialLeaderboard;
}  // namespace TavixEngine::SocialPlatforms

namespace Game::Data
{
class AchievementDefinition;
class AchievementManager;

#define ACHIEVEMENT_PLATFORM_MEMBERS(X)                                                            \
    X(Field, System::String*, leaderboardId, kScriptingFieldPublic)                                \
    X(Static, TavixEngine::SocialPlatforms::SocialLeaderboard*, lastLeaderboard,                   \
      kScriptingFieldPrivate)                                                                      \
    X(Methods, Initialize, Authenticate, SignOut, ReportScore, ReportProgress, ShowLeaderboards,   \
      ShowAchievements)

class AchievementPlatform : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(AchievementPlatform, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order.
    // The leaderboard of the manager's table.
    virtual void Initialize();
    virtual void Authenticate() {}
    virtual void SignOut() {}
    virtual void ReportScore(int64_t) {}
    virtual void ReportProgress(AchievementDefinition*, double) {}
    virtual void ShowLeaderboards() {}
    virtual void ShowAchievements() {}

    static AchievementManager* Manager();

    TAVIX_MANAGED_MEMBERS(ACHIEVEMENT_PLATFORM_MEMBERS)
};

#define GAME_CENTER_ACHIEVEMENTS_MEMBERS(X)                                                        \
    X(Methods, LoadScores, OnScoresLoaded, OnAuthenticated, OnAchievementsLoaded,                  \
      OnDescriptionsLoaded, OnScoreReported, ReportNative)

class GameCenterAchievements : public AchievementPlatform
{
    TAVIX_MANAGED_CLASS(GameCenterAchievements, AchievementPlatform)

    // Signs in again a player who signed in on an earlier launch.
    void Initialize() override;
    void Authenticate() override;
    // Stored as signed out; the platform itself is not told.
    void SignOut() override;
    void ReportScore(int64_t score) override;
    // A completion (100) through the plug-in, whatever the percent.
    void ReportProgress(AchievementDefinition* definition, double percent) override;
    void ShowLeaderboards() override;
    void ShowAchievements() override;

    void LoadScores();
    void OnScoresLoaded(bool success);
    void OnAuthenticated(bool success);
    void OnAchievementsLoaded(
        System::ArrayOf<TavixEngine::SocialPlatforms::SocialAchievement*>* achievements);
    static void OnDescriptionsLoaded(
        System::ArrayOf<TavixEngine::SocialPlatforms::SocialAchievementDescription*>* descriptions);
    static void OnScoreReported(bool success);
    static void ReportNative(System::String* achievementId, float percent);

    TAVIX_MANAGED_MEMBERS(GAME_CENTER_ACHIEVEMENTS_MEMBERS)
};

#define SOCIAL_API_ACHIEVEMENTS_MEMBERS(X)                                                         \
    X(Field, System::String*, reportedId, kScriptingFieldPublic)                                   \
    X(Method, OnProgressReported)

class SocialApiAchievements : public AchievementPlatform
{
    TAVIX_MANAGED_CLASS(SocialApiAchievements, AchievementPlatform)

    void Initialize() override;
    void ReportProgress(AchievementDefinition* definition, double percent) override;
    void OnProgressReported(bool success);

    TAVIX_MANAGED_MEMBERS(SOCIAL_API_ACHIEVEMENTS_MEMBERS)
};
}  // namespace Game::Data
