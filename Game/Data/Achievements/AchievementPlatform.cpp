/*
 * Turns the achievement manager's requests into calls on the social services and writes the
 * outcomes to the game log. Initialize has to run first: it reads the leaderboard id from the
 * manager's loaded table, and the score calls use that id. Requests start asynchronous work whose
 * answers return through bound callbacks; the sign-in answer updates the manager's stored and
 * in-memory flags and then raises its event. Reports and views check the stored flag through
 * WasSignedIn, so a successful sign-in opens them and a failed one or a sign-out closes them
 * again.
 */
#include "Game/Data/Achievements/AchievementPlatform.h"

#include <string>

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Achievements/Achievements.h"
#include "Game/Data/ServiceCalls.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/GameCenterPlatform.h"
#include "ScriptInterface/ScriptingAPI/SocialPlatforms.h"

namespace Game::Data
{
using namespace Game::Board;
using System::String;
using namespace TavixEngine::SocialPlatforms;

namespace
{
// Bridges std::string to the managed string the log takes. The text passes through c_str, so it
// ends at the first zero character.
void LogText(const std::string& text)
{
    GameLog::Log(String::New(text.c_str()));
}

// Null becomes an empty string, so the log lines below can join ids and titles without testing
// each one.
std::string Text(String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string();
}
}  // namespace

// Shared by all instances: LoadScores puts the leaderboard here and OnScoresLoaded reads the
// scores back from it, since the callback itself carries only a success flag.
SocialLeaderboard* AchievementPlatform::lastLeaderboard = nullptr;

AchievementManager* AchievementPlatform::Manager()
{
    return Deref(AchievementManager::get_Instance());
}

// Needs the manager's table to be loaded already. Without a live table the id is null, which the
// log helper prints as empty text.
void AchievementPlatform::Initialize()
{
    AchievementTable* table = Manager()->achievementTable;
    leaderboardId = Live(table) ? table->leaderboardId : nullptr;
}

void GameCenterAchievements::Initialize()
{
    // The base call comes first so that leaderboardId is set before a sign-in can start.
    AchievementPlatform::Initialize();
    if (Manager()->WasSignedIn())
    {
        GameLog::Log("Achievements: signed in before, signing in again");
        Authenticate();
    }
    else
        GameLog::Log("Achievements: not signed in before");
}

// Only starts the sign-in. The result reaches OnAuthenticated, so the manager's flags are still
// unchanged when this returns.
void GameCenterAchievements::Authenticate()
{
    GameLog::Log("Achievements: signing in");
    GameCenter::GameCenterPlatform::ShowDefaultAchievementCompletionBanner(true);
    SocialApi::get_localUser()->Authenticate(
        BoolCallback::Bind<&GameCenterAchievements::OnAuthenticated>(this));
}

// Stores the result as 1 or 0, the value that WasSignedIn tests. After a failure the stored 0 also
// means that the next Initialize will not sign in by itself, and the method ends without loading
// anything or raising the event.
void GameCenterAchievements::OnAuthenticated(bool success)
{
    AchievementManager* manager = Manager();
    if (!success)
    {
        GameLog::Log("Achievements: the sign-in failed");
        manager->SetStoredSignIn(0);
        return;
    }
    // Both flags are set before the event is raised at the end, so a handler that asks the manager
    // for its state already sees the player as signed in.
    manager->SetStoredSignIn(1);
    manager->signedIn = true;
    GameLog::Log("Achievements: signed in");
    SocialApi::LoadAchievementDescriptions(
        DescriptionsCallback::Bind<&GameCenterAchievements::OnDescriptionsLoaded>());
    SocialApi::LoadAchievements(
        AchievementsCallback::Bind<&GameCenterAchievements::OnAchievementsLoaded>(this));
    manager->RaiseSignInChanged(true);
}

// Clears the flags before raising the event, for the same reason as after a sign-in. The stored 0
// makes the later reports and views return without a call and stops the automatic sign-in on the
// next start.
void GameCenterAchievements::SignOut()
{
    GameLog::Log("Achievements: signing out");
    AchievementManager* manager = Manager();
    manager->SetStoredSignIn(0);
    manager->signedIn = false;
    manager->RaiseSignInChanged(false);
}

// The log line is written even when the player is not signed in; only the call to the service
// depends on the stored flag.
void GameCenterAchievements::ReportScore(int64_t score)
{
    LogText("Achievements: score " + std::to_string(score) + " to " + Text(leaderboardId));
    if (Manager()->WasSignedIn())
        SocialApi::ReportScore(score, leaderboardId,
                               BoolCallback::Bind<&GameCenterAchievements::OnScoreReported>());
}

// The percent parameter is unnamed because it is not used: a call with 40 still sends 100, so
// callers should come here only for a finished achievement. The same id then goes to the service
// calls, under the same sign-in condition.
void GameCenterAchievements::ReportProgress(AchievementDefinition* definition, double)
{
    if (!Manager()->WasSignedIn() || definition == nullptr)
        return;
    ReportNative(definition->gameCenterId, 100.0f);
    g_ServiceCalls.Filled().reportAchievement(definition->gameCenterId);
}

void GameCenterAchievements::ShowLeaderboards()
{
    if (Manager()->WasSignedIn())
        SocialApi::ShowLeaderboardUI();
}

void GameCenterAchievements::ShowAchievements()
{
    if (Manager()->WasSignedIn())
        SocialApi::ShowAchievementsUI();
}

// The id must be set before the load starts, as it selects which leaderboard is read. Calling this
// again replaces the shared leaderboard, and a callback that arrives later reads the newer one.
void GameCenterAchievements::LoadScores()
{
    lastLeaderboard = SocialApi::CreateLeaderboard();
    lastLeaderboard->set_id(leaderboardId);
    lastLeaderboard->LoadScores(BoolCallback::Bind<&GameCenterAchievements::OnScoresLoaded>(this));
}

// Ignores the success flag and looks at the leaderboard instead. A missing score array is logged
// as 0 scores, and the loop repeats the null test so that it then runs zero times.
void GameCenterAchievements::OnScoresLoaded(bool)
{
    if (lastLeaderboard == nullptr)
        return;
    System::ArrayOf<SocialScore*>* scores = lastLeaderboard->get_scores();
    LogText("Achievements: " + std::to_string(scores != nullptr ? scores->get_Length() : 0) +
            " scores loaded");
    for (int32_t i = 0; scores != nullptr && i < scores->get_Length(); ++i)
        if (SocialScore* score = (*scores)[i])
            LogText("Achievements: score " + Text(score->get_userID()) + " " +
                    std::to_string(score->get_value()));
}

// A null array and an empty one mean the same here: nothing has been reported so far.
void GameCenterAchievements::OnAchievementsLoaded(System::ArrayOf<SocialAchievement*>* achievements)
{
    if (achievements == nullptr || achievements->get_Length() == 0)
        GameLog::Log("Achievements: none reported yet");
    else
        LogText("Achievements: " + std::to_string(achievements->get_Length()) + " reported");
}

// Static, so its callback is bound without an instance. The logged count is the array's length and
// includes null entries, which the listing leaves out.
void GameCenterAchievements::OnDescriptionsLoaded(
    System::ArrayOf<SocialAchievementDescription*>* descriptions)
{
    if (descriptions == nullptr || descriptions->get_Length() == 0)
    {
        GameLog::Log("Achievements: no descriptions");
        return;
    }
    LogText("Achievements: " + std::to_string(descriptions->get_Length()) + " descriptions");
    // Gathers the descriptions into a single log line, each in the form "[id | title | achieved
    // text] ".
    std::string listing;
    for (SocialAchievementDescription* description : *descriptions)
        if (description != nullptr)
            listing += "[" + Text(description->get_id()) + " | " + Text(description->get_title()) +
                       " | " + Text(description->get_achievedDescription()) + "] ";
    LogText(listing);
}

void GameCenterAchievements::OnScoreReported(bool success)
{
    GameLog::Log(success ? "Achievements: score reported" : "Achievements: score not reported");
}

// The plug-in takes a UTF-8 std::string, so the managed id is converted first; a null id arrives
// there as an empty string. The percent is on a scale where 100 is complete.
void GameCenterAchievements::ReportNative(String* achievementId, float percent)
{
    Tavix::ServiceSdks::GameCenterBridge::ReportAchievement(Text(achievementId), percent);
}

// Does not call the base version, because the leaderboard id comes from another field of the
// table, altLeaderboardId.
void SocialApiAchievements::Initialize()
{
    AchievementTable* table = Manager()->achievementTable;
    leaderboardId = Live(table) ? table->altLeaderboardId : nullptr;
    if (Manager()->WasSignedIn())
    {
        GameLog::Log("Achievements: signed in before, signing in again");
        Authenticate();
    }
    else
        GameLog::Log("Achievements: not signed in before");
}

// Unlike the game-center variant this passes the caller's percent on, so partial progress can be
// reported.
void SocialApiAchievements::ReportProgress(AchievementDefinition* definition, double percent)
{
    if (!Manager()->WasSignedIn() || definition == nullptr)
        return;
    // Stored before the call because the callback receives only a success flag and takes the id
    // for its log line from this field. The field holds one id, that of the latest report.
    reportedId = definition->altPlatformId;
    SocialApi::ReportProgress(definition->altPlatformId, percent,
                              BoolCallback::Bind<&SocialApiAchievements::OnProgressReported>(this));
    g_ServiceCalls.Filled().reportAchievement(definition->altPlatformId);
}

void SocialApiAchievements::OnProgressReported(bool success)
{
    LogText(std::string(success ? "Achievements: progress reported "
                                : "Achievements: progress not reported ") +
            Text(reportedId));
}
}  // namespace Game::Data

// The registered members come from the X-macro lists in the header, so a field or method has to be
// added there to be part of the registration.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::AchievementPlatform, "Game.Data", "Game.Puzzle",
                                 "AchievementPlatform", ACHIEVEMENT_PLATFORM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::GameCenterAchievements, "Game.Data", "Game.Puzzle",
                                 "GameCenterAchievements", GAME_CENTER_ACHIEVEMENTS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::SocialApiAchievements, "Game.Data", "Game.Puzzle",
                                 "SocialApiAchievements", SOCIAL_API_ACHIEVEMENTS_MEMBERS);
