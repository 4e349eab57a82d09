#pragma once
// TavixEngine.SocialPlatforms: the one way scripts reach a game service
// (sign-in, achievements, leaderboards, friends). SocialApi forwards every call
// to the active platform, made on first use; the data classes are plain and
// filled by the platform.

#include <cstdint>

#include "Kits/ClassLibrary/SystemAction.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace TavixEngine
{
class Texture2D;

namespace SocialPlatforms
{
enum class SocialUserState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};
TAVIX_MANAGED_ENUM(SocialUserState)

class SocialUserProfile;
class SocialLocalUser;
class SocialAchievement;
class SocialAchievementDescription;
class SocialScore;
class SocialLeaderboard;

using BoolCallback = System::ActionOf<bool>;
using ProfilesCallback = System::ActionOf<System::ArrayOf<SocialUserProfile*>*>;
using AchievementsCallback = System::ActionOf<System::ArrayOf<SocialAchievement*>*>;
using DescriptionsCallback = System::ActionOf<System::ArrayOf<SocialAchievementDescription*>*>;
using ScoresCallback = System::ActionOf<System::ArrayOf<SocialScore*>*>;

// The texts that stand for "none" in new data objects.
System::String* NoIDText();         // "0"
System::String* PlaceholderText();  // "Uninitialized"

#define SOCIAL_USER_PROFILE_MEMBERS(X)                                                             \
    X(Field, System::String*, m_UserName, kScriptingFieldPrivate)                                  \
    X(Field, System::String*, m_ID, kScriptingFieldPrivate)                                        \
    X(Field, bool, m_IsFriend, kScriptingFieldPrivate)                                             \
    X(Field, SocialUserState, m_State, kScriptingFieldPrivate)                                     \
    X(Field, Texture2D*, m_Image, kScriptingFieldPrivate)                                          \
    X(MethodAs, ".ctor", static_cast<void (SocialUserProfile::*)()>(&SocialUserProfile::ctor))     \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (SocialUserProfile::*)(System::String*, System::String*, bool,              \
                                              SocialUserState, TavixEngine::Texture2D*)>(          \
          &SocialUserProfile::ctor))                                                               \
    X(Methods, get_userName, get_id, get_isFriend, get_state, get_image, SetUserName, SetUserID,   \
      SetImage, ToString)

class SocialUserProfile : public System::Object
{
    TAVIX_MANAGED_CLASS(SocialUserProfile, System::Object)

    // The placeholder name and the no-id text, offline, a 32 x 32 texture.
    void ctor();
    void ctor(System::String* name, System::String* id, bool friend_, SocialUserState state,
              Texture2D* image);

    System::String* get_userName() { return m_UserName; }
    System::String* get_id() { return m_ID; }
    bool get_isFriend() { return m_IsFriend; }
    SocialUserState get_state() { return m_State; }
    Texture2D* get_image() { return m_Image; }
    void SetUserName(System::String* name) { m_UserName = name; }
    void SetUserID(System::String* id) { m_ID = id; }
    void SetImage(Texture2D* image) { m_Image = image; }
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(SOCIAL_USER_PROFILE_MEMBERS)
};

#define SOCIAL_LOCAL_USER_MEMBERS(X)                                                               \
    X(Field, System::ArrayOf<SocialUserProfile*>*, m_Friends, kScriptingFieldPrivate)              \
    X(Field, bool, m_Authenticated, kScriptingFieldPrivate)                                        \
    X(Field, bool, m_Underage, kScriptingFieldPrivate)                                             \
    X(MethodAs, ".ctor", static_cast<void (SocialLocalUser::*)()>(&SocialLocalUser::ctor))         \
    X(Methods, Authenticate, get_friends, get_authenticated, get_underage, SetFriends,             \
      SetAuthenticated, SetUnderage)

class SocialLocalUser : public SocialUserProfile
{
    TAVIX_MANAGED_CLASS(SocialLocalUser, SocialUserProfile)

    // Not signed in, not underage, no friends.
    void ctor();
    // The active platform's sign-in of this user.
    void Authenticate(BoolCallback* callback);

    System::ArrayOf<SocialUserProfile*>* get_friends() { return m_Friends; }
    bool get_authenticated() { return m_Authenticated; }
    bool get_underage() { return m_Underage; }
    void SetFriends(System::ArrayOf<SocialUserProfile*>* friends) { m_Friends = friends; }
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }

    TAVIX_MANAGED_MEMBERS(SOCIAL_LOCAL_USER_MEMBERS)
};

#define SOCIAL_ACHIEVEMENT_MEMBERS(X)                                                              \
    X(Field, bool, m_Completed, kScriptingFieldPrivate)                                            \
    X(Field, bool, m_Hidden, kScriptingFieldPrivate)                                               \
    X(Field, System::DateTime, m_LastReportedDate, kScriptingFieldPrivate)                         \
    X(Field, System::String*, m_ID, kScriptingFieldPrivate)                                        \
    X(Field, double, m_PercentCompleted, kScriptingFieldPrivate)                                   \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (SocialAchievement::*)(System::String*, double, bool, bool,                 \
                                              System::DateTime)>(&SocialAchievement::ctor))        \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (SocialAchievement::*)(System::String*, double)>(&SocialAchievement::ctor)) \
    X(MethodAs, ".ctor", static_cast<void (SocialAchievement::*)()>(&SocialAchievement::ctor))     \
    X(Methods, get_id, set_id, get_percentCompleted, set_percentCompleted, get_completed,          \
      get_hidden, get_lastReportedDate, ToString)

class SocialAchievement : public System::Object
{
    TAVIX_MANAGED_CLASS(SocialAchievement, System::Object)

    void ctor(System::String* id, double percentCompleted, bool completed, bool hidden,
              System::DateTime lastReportedDate);
    // Not completed, not hidden, reported never (the earliest date).
    void ctor(System::String* id, double percent);
    // The placeholder id, 0 percent.
    void ctor();

    System::String* get_id() { return m_ID; }
    void set_id(System::String* value) { m_ID = value; }
    double get_percentCompleted() { return m_PercentCompleted; }
    void set_percentCompleted(double value) { m_PercentCompleted = value; }
    bool get_completed() { return m_Completed; }
    bool get_hidden() { return m_Hidden; }
    System::DateTime get_lastReportedDate() { return m_LastReportedDate; }
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(SOCIAL_ACHIEVEMENT_MEMBERS)
};

#define SOCIAL_ACHIEVEMENT_DESCRIPTION_MEMBERS(X)                                                  \
    X(Field, System::String*, m_Title, kScriptingFieldPrivate)                                     \
    X(Field, Texture2D*, m_Image, kScriptingFieldPrivate)                                          \
    X(Field, System::String*, m_AchievedDescription, kScriptingFieldPrivate)                       \
    X(Field, System::String*, m_UnachievedDescription, kScriptingFieldPrivate)                     \
    X(Field, bool, m_Hidden, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, m_Points, kScriptingFieldPrivate)                                            \
    X(Field, System::String*, m_ID, kScriptingFieldPrivate)                                        \
    X(Constructor)                                                                                 \
    X(Methods, get_id, set_id, get_title, get_image, get_achievedDescription,                      \
      get_unachievedDescription, get_hidden, get_points, SetImage, ToString)

class SocialAchievementDescription : public System::Object
{
    TAVIX_MANAGED_CLASS(SocialAchievementDescription, System::Object)

    void ctor(System::String* id, System::String* title, Texture2D* image,
              System::String* achievedDescription, System::String* unachievedDescription,
              bool hidden, int32_t points);

    System::String* get_id() { return m_ID; }
    void set_id(System::String* value) { m_ID = value; }
    System::String* get_title() { return m_Title; }
    Texture2D* get_image() { return m_Image; }
    System::String* get_achievedDescription() { return m_AchievedDescription; }
    System::String* get_unachievedDescription() { return m_UnachievedDescription; }
    bool get_hidden() { return m_Hidden; }
    int32_t get_points() { return m_Points; }
    void SetImage(Texture2D* image) { m_Image = image; }
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(SOCIAL_ACHIEVEMENT_DESCRIPTION_MEMBERS)
};

#define SOCIAL_SCORE_MEMBERS(X)                                                                    \
    X(Field, System::DateTime, m_Date, kScriptingFieldPrivate)                                     \
    X(Field, System::String*, m_FormattedValue, kScriptingFieldPrivate)                            \
    X(Field, System::String*, m_UserID, kScriptingFieldPrivate)                                    \
    X(Field, int32_t, m_Rank, kScriptingFieldPrivate)                                              \
    X(Field, System::String*, m_LeaderboardID, kScriptingFieldPrivate)                             \
    X(Field, int64_t, m_Value, kScriptingFieldPrivate)                                             \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (SocialScore::*)(System::String*, int64_t, System::String*,                 \
                                        System::DateTime, System::String*, int32_t)>(              \
          &SocialScore::ctor))                                                                     \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (SocialScore::*)(System::String*, int64_t)>(&SocialScore::ctor))            \
    X(Methods, get_leaderboardID, set_leaderboardID, get_value, set_value, get_date,               \
      get_formattedValue, get_userID, get_rank, ToString)

class SocialScore : public System::Object
{
    TAVIX_MANAGED_CLASS(SocialScore, System::Object)

    void ctor(System::String* leaderboardID, int64_t value, System::String* userID,
              System::DateTime date, System::String* formattedValue, int32_t rank);
    // The no-id user, now, no formatted value, rank -1.
    void ctor(System::String* leaderboardID, int64_t value);

    System::String* get_leaderboardID() { return m_LeaderboardID; }
    void set_leaderboardID(System::String* value) { m_LeaderboardID = value; }
    int64_t get_value() { return m_Value; }
    void set_value(int64_t value) { m_Value = value; }
    System::DateTime get_date() { return m_Date; }
    System::String* get_formattedValue() { return m_FormattedValue; }
    System::String* get_userID() { return m_UserID; }
    int32_t get_rank() { return m_Rank; }
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(SOCIAL_SCORE_MEMBERS)
};

#define RANK_RANGE_MEMBERS(X)                                                                      \
    X(Field, int32_t, from, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Constructor)

struct RankRange
{
    TAVIX_MANAGED_STRUCT(RankRange)

    void ctor(int32_t fromValue, int32_t valueCount)
    {
        from = fromValue;
        count = valueCount;
    }

    TAVIX_MANAGED_MEMBERS(RANK_RANGE_MEMBERS)
};

#define SOCIAL_LEADERBOARD_MEMBERS(X)                                                              \
    X(Field, bool, m_Loading, kScriptingFieldPrivate)                                              \
    X(Field, SocialScore*, m_LocalUserScore, kScriptingFieldPrivate)                               \
    X(Field, uint32_t, m_MaxRange, kScriptingFieldPrivate)                                         \
    X(Field, System::ArrayOf<SocialScore*>*, m_Scores, kScriptingFieldPrivate)                     \
    X(Field, System::String*, m_Title, kScriptingFieldPrivate)                                     \
    X(Field, System::ArrayOf<System::String*>*, m_UserIDs, kScriptingFieldPrivate)                 \
    X(Field, System::String*, m_ID, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, m_UserScope, kScriptingFieldPrivate)                                         \
    X(Field, RankRange, m_Range, kScriptingFieldPrivate)                                           \
    X(Field, int32_t, m_TimeScope, kScriptingFieldPrivate)                                         \
    X(Constructor)                                                                                 \
    X(Methods, LoadScores, get_id, set_id, get_userScope, set_userScope, get_range, set_range,     \
      get_timeScope, set_timeScope, get_scores, get_localUserScore, get_maxRange, get_title,       \
      SetLocalUserScore, SetMaxRange, SetScores, SetTitle, GetUserFilter, ToString)

class SocialLeaderboard : public System::Object
{
    TAVIX_MANAGED_CLASS(SocialLeaderboard, System::Object)

    // Range (1, 10), user scope 0, time scope 2, no scores, no user filter.
    void ctor();
    // The active platform's load of this leaderboard.
    void LoadScores(BoolCallback* callback);

    System::String* get_id() { return m_ID; }
    void set_id(System::String* value) { m_ID = value; }
    int32_t get_userScope() { return m_UserScope; }
    void set_userScope(int32_t value) { m_UserScope = value; }
    RankRange get_range() { return m_Range; }
    void set_range(RankRange value) { m_Range = value; }
    int32_t get_timeScope() { return m_TimeScope; }
    void set_timeScope(int32_t value) { m_TimeScope = value; }
    System::ArrayOf<SocialScore*>* get_scores() { return m_Scores; }
    SocialScore* get_localUserScore() { return m_LocalUserScore; }
    uint32_t get_maxRange() { return m_MaxRange; }
    System::String* get_title() { return m_Title; }
    void SetLocalUserScore(SocialScore* score) { m_LocalUserScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    void SetScores(System::ArrayOf<SocialScore*>* scores) { m_Scores = scores; }
    void SetTitle(System::String* title) { m_Title = title; }
    System::ArrayOf<System::String*>* GetUserFilter() { return m_UserIDs; }
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(SOCIAL_LEADERBOARD_MEMBERS)
};

#define SOCIAL_PLATFORM_MEMBERS(X)                                                                 \
    X(Methods, get_localUser, ReportProgress, LoadAchievementDescriptions, LoadAchievements,       \
      ReportScore, CreateLeaderboard, ShowAchievementsUI, ShowLeaderboardUI, Authenticate,         \
      LoadScores)

// What a game service offers scripts.
class SocialPlatform
{
    TAVIX_MANAGED_INTERFACE(SocialPlatform)

    virtual SocialLocalUser* get_localUser() = 0;
    virtual void ReportProgress(System::String* achievementID, double progress,
                                BoolCallback* callback) = 0;
    virtual void LoadAchievementDescriptions(DescriptionsCallback* callback) = 0;
    virtual void LoadAchievements(AchievementsCallback* callback) = 0;
    virtual void ReportScore(int64_t score, System::String* board, BoolCallback* callback) = 0;
    virtual SocialLeaderboard* CreateLeaderboard() = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void Authenticate(SocialLocalUser* user, BoolCallback* callback) = 0;
    virtual void LoadScores(SocialLeaderboard* board, BoolCallback* callback) = 0;

    TAVIX_MANAGED_MEMBERS(SOCIAL_PLATFORM_MEMBERS)
};

#define ACTIVE_SOCIAL_PLATFORM_MEMBERS(X)                                                          \
    X(StaticAt, "_active", &s_Active, kScriptingFieldPrivate)                                      \
    X(Method, get_Instance)

class ActiveSocialPlatform : public System::Object
{
    TAVIX_MANAGED_CLASS(ActiveSocialPlatform, System::Object)

    // Makes the game-center platform when there is none yet.
    static SocialPlatform* get_Instance();

    static SocialPlatform* s_Active;

    TAVIX_MANAGED_MEMBERS(ACTIVE_SOCIAL_PLATFORM_MEMBERS)
};

#define SOCIAL_API_MEMBERS(X)                                                                      \
    X(Methods, get_Active, get_localUser, ReportProgress, LoadAchievementDescriptions,             \
      LoadAchievements, ReportScore, CreateLeaderboard, ShowAchievementsUI, ShowLeaderboardUI)

// Each call goes to the active platform with the same arguments.
class SocialApi : public System::Object
{
    TAVIX_MANAGED_CLASS(SocialApi, System::Object)

    static SocialPlatform* get_Active() { return ActiveSocialPlatform::get_Instance(); }
    static SocialLocalUser* get_localUser();
    static void ReportProgress(System::String* achievementID, double progress,
                               BoolCallback* callback);
    static void LoadAchievementDescriptions(DescriptionsCallback* callback);
    static void LoadAchievements(AchievementsCallback* callback);
    static void ReportScore(int64_t score, System::String* board, BoolCallback* callback);
    static SocialLeaderboard* CreateLeaderboard();
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();

    TAVIX_MANAGED_MEMBERS(SOCIAL_API_MEMBERS)
};
}  // namespace SocialPlatforms
}  // namespace TavixEngine
