/*
 * Declares the script-facing game-center platform, its leaderboard request class and the native
 * records that carry answers back. A request goes down from a GameCenterPlatform method through
 * the Internal_ calls, which pair by name with the free functions in GameCenterInternalCalls, to
 * the function pointers in g_GameCenterFrontEndCalls. The answer comes up through the static entry
 * points, which share the callback fields, the cached arrays and the local user. The member lists
 * written as macros matter as much as the class bodies: they declare fields and register names, so
 * a change to a class usually needs a matching change in its list.
 */
#pragma once
// TavixEngine.SocialPlatforms.GameCenter: the social platform over the
// engine's game-center layer. Requests keep the caller's callback in a static
// field and start the native work; the answers come back as calls, by name, of
// the static entry points below (some straight from the service's completion,
// some through the result queue the frame drains), carrying plain records that
// are converted into the social data classes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/CallTable/CallTable.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/SocialPlatforms.h"

namespace TavixEngine
{
// A forward declaration is enough here, because the header handles textures by pointer and never
// needs their size or members.
class Texture2D;

namespace SocialPlatforms::GameCenter
{
// The struct below writes no fields in its body: they come from this list when
// TAVIX_MANAGED_MEMBERS expands it, so the order of the Field entries is the memory layout. Move
// or insert an entry and the native side reads the wrong bytes.
#define GC_USER_PROFILE_DATA_MEMBERS(X)                                                            \
    X(Field, System::String*, userName, kScriptingFieldPublic)                                     \
    X(Field, System::String*, userID, kScriptingFieldPublic)                                       \
    X(Field, int32_t, isFriend, kScriptingFieldPublic)                                             \
    X(Field, Texture2D*, image, kScriptingFieldPublic)                                             \
    X(Method, ToUserProfile)

// The native records, laid out by the engine's game-center layer.
struct GcUserProfileData
{
    // isFriend is an int32_t at offset 16, with four bytes of padding before image at 24. Keep
    // that width: a bool there would still give a size of 32, so the size check below would not
    // notice the change.
    TAVIX_MANAGED_STRUCT(GcUserProfileData)

    SocialUserProfile* ToUserProfile();

    TAVIX_MANAGED_MEMBERS(GC_USER_PROFILE_DATA_MEMBERS)
};
// With 8-byte pointers: two strings take 16 bytes, isFriend 4, padding 4 and image 8, which makes
// 32.
static_assert(sizeof(GcUserProfileData) == 32);

// FieldAs gives a field two names: the quoted one for the scripts and the plain one for C++.
// Renaming the C++ side is a local change, while the quoted text is what a lookup by name has to
// match.
#define GC_ACHIEVEMENT_DESCRIPTION_DATA_MEMBERS(X)                                                 \
    X(FieldAs, "m_Identifier", System::String*, identifier, kScriptingFieldPublic)                 \
    X(FieldAs, "m_Title", System::String*, title, kScriptingFieldPublic)                           \
    X(FieldAs, "m_Image", Texture2D*, image, kScriptingFieldPublic)                                \
    X(FieldAs, "m_AchievedDescription", System::String*, achievedDescription,                      \
      kScriptingFieldPublic)                                                                       \
    X(FieldAs, "m_UnachievedDescription", System::String*, unachievedDescription,                  \
      kScriptingFieldPublic)                                                                       \
    X(FieldAs, "m_Hidden", int32_t, hidden, kScriptingFieldPublic)                                 \
    X(FieldAs, "m_Points", int32_t, points, kScriptingFieldPublic)                                 \
    X(Method, ToAchievementDescription)

struct GcAchievementDescriptionData
{
    // Like the user profile record, this one carries a Texture2D pointer. The entry points for
    // both kinds also include a separate image call, so a picture can be delivered apart from its
    // record.
    TAVIX_MANAGED_STRUCT(GcAchievementDescriptionData)

    SocialAchievementDescription* ToAchievementDescription();

    TAVIX_MANAGED_MEMBERS(GC_ACHIEVEMENT_DESCRIPTION_DATA_MEMBERS)
};
// Five pointers fill bytes 0 to 39, then hidden and points take 4 each, so the size is 48 with no
// padding.
static_assert(sizeof(GcAchievementDescriptionData) == 48);
// The size check alone would miss two fields of equal width changing places. This one pins the
// point where the pointers end and the 32-bit values begin.
static_assert(offsetof(GcAchievementDescriptionData, hidden) == 40);

// The date is a signed 32-bit count of seconds, so 86400 stands for 1970-01-02 00:00:00 and the
// largest value, 2147483647, for 2038-01-19 03:14:07. Widening the field would change the layout
// shared with the native side.
#define GC_ACHIEVEMENT_DATA_MEMBERS(X)                                                             \
    X(FieldAs, "m_Identifier", System::String*, identifier, kScriptingFieldPublic)                 \
    X(FieldAs, "m_PercentCompleted", double, percentCompleted, kScriptingFieldPublic)              \
    X(FieldAs, "m_Completed", int32_t, completed, kScriptingFieldPublic)                           \
    X(FieldAs, "m_Hidden", int32_t, hidden, kScriptingFieldPublic)                                 \
    X(FieldAs, "m_LastReportedDate", int32_t, lastReportedDate,                                    \
      kScriptingFieldPublic) /* seconds since 1970-01-01 00:00:00 */                               \
    X(Method, ToAchievement)

struct GcAchievementData
{
    // This record has no image, so a whole set can arrive in one array, as
    // AchievementCallbackWrapper takes it.
    TAVIX_MANAGED_STRUCT(GcAchievementData)

    SocialAchievement* ToAchievement();

    TAVIX_MANAGED_MEMBERS(GC_ACHIEVEMENT_DATA_MEMBERS)
};
// The fields end at byte 28 (8 + 8 + 4 + 4 + 4). The pointer and the double need 8-byte alignment,
// so the size rounds up to 32, which is also the stride between records in an array.
static_assert(sizeof(GcAchievementData) == 32);
static_assert(offsetof(GcAchievementData, lastReportedDate) == 24);

// The value comes as two signed 32-bit fields, while ReportScore takes a single int64_t. Code that
// joins them must widen the low half as unsigned: with low -1 and high 0 the result should be
// 4294967295, but sign extension would give -1.
#define GC_SCORE_DATA_MEMBERS(X)                                                                   \
    X(FieldAs, "m_Category", System::String*, category, kScriptingFieldPublic)                     \
    X(FieldAs, "m_ValueLow", int32_t, valueLow, kScriptingFieldPublic)                             \
    X(FieldAs, "m_ValueHigh", int32_t, valueHigh, kScriptingFieldPublic)                           \
    X(FieldAs, "m_Date", int32_t, date,                                                            \
      kScriptingFieldPublic) /* seconds since 1970-01-01 00:00:00 */                               \
    X(FieldAs, "m_FormattedValue", System::String*, formattedValue, kScriptingFieldPublic)         \
    X(FieldAs, "m_PlayerID", System::String*, playerID, kScriptingFieldPublic)                     \
    X(FieldAs, "m_Rank", int32_t, rank, kScriptingFieldPublic)                                     \
    X(Method, ToScore)

struct GcScoreData
{
    TAVIX_MANAGED_STRUCT(GcScoreData)

    SocialScore* ToScore();

    TAVIX_MANAGED_MEMBERS(GC_SCORE_DATA_MEMBERS)
};
static_assert(sizeof(GcScoreData) == 48);
// The three 32-bit fields after category end at byte 20, and the next pointer needs an 8-byte
// boundary, so formattedValue starts at 24 after four bytes of padding.
static_assert(offsetof(GcScoreData, formattedValue) == 24);
// Two strings at 24 and 32 put rank at 40. It ends at 44, and the tail padding brings the record
// to 48.
static_assert(offsetof(GcScoreData, rank) == 40);

// 1970-01-01 00:00:00 plus the seconds.
System::DateTime DateFromSeconds(int32_t seconds);

// m_InternalLeaderboard is an untyped pointer to a native object, so the compiler cannot check
// what it is cast to. m_GenericLeaderboard is the script-side object that receives the results.
#define GC_LEADERBOARD_MEMBERS(X)                                                                  \
    X(Field, void*, m_InternalLeaderboard,                                                         \
      kScriptingFieldPrivate) /* the engine's GameCenterLeaderboard */                             \
    X(Field, SocialLeaderboard*, m_GenericLeaderboard, kScriptingFieldPrivate)                     \
    X(Constructor)                                                                                 \
    X(Methods, Contains, SetScores, SetLocalScore, SetMaxRange, SetTitle, Internal_LoadScores,     \
      Internal_LoadScoresWithUsers, Loading, Dispose)

// One leaderboard request: the native query and the leaderboard it fills.
class GcLeaderboard : public System::Object
{
    // A GcLeaderboard joins two lifetimes: a native query that has to be released through Dispose,
    // and a managed leaderboard it merely refers to.
    TAVIX_MANAGED_CLASS(GcLeaderboard, System::Object)

    void ctor(SocialLeaderboard* board) { m_GenericLeaderboard = board; }

    // Compares identity, not content: two leaderboards with the same title and scores are still
    // different here. That lets a search through a list of requests find the one made for a given
    // board. A null argument matches a request whose own board is null.
    bool Contains(SocialLeaderboard* board) { return m_GenericLeaderboard == board; }
    // Called by the engine; each does nothing without a leaderboard.
    void SetScores(System::ArrayOf<GcScoreData>* scoreDatas);
    // The record is passed by value, but its strings are pointers, so the copy refers to the same
    // string objects as the original.
    void SetLocalScore(GcScoreData scoreData);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(System::String* title);

    // Starts the query and returns nothing. Progress is read through Loading, and the results
    // arrive through the Set methods above.
    void Internal_LoadScores(System::String* category, int32_t from, int32_t count,
                             int32_t playerScope, int32_t timeScope);
    // Asks for the scores of named users, so it takes an array of IDs in place of the range and
    // the player scope of the other load.
    void Internal_LoadScoresWithUsers(System::String* category, int32_t timeScope,
                                      System::ArrayOf<System::String*>* userIDs);
    bool Loading();
    void Dispose();
    // Unlike Dispose, this is absent from the member list: it is reached as a virtual override of
    // System::Object, not by a registered name. Both can concern the same native object, so a
    // change to one must allow for the other having run already.
    void Finalize() override;

    TAVIX_MANAGED_MEMBERS(GC_LEADERBOARD_MEMBERS)
};

// Static entries declare their field here, while StaticAt entries register the address of one
// declared in the class body, which lets the script name differ, as with s_adCache and s_AdCache.
// Overloaded methods need MethodAs with a static_cast to choose one overload; the static
// ShowLeaderboardUI casts to a plain function pointer, the instance one to a member pointer. An
// entry point left off this list has no registered name for the engine to call.
#define GAME_CENTER_PLATFORM_MEMBERS(X)                                                            \
    X(Interface, SocialPlatform)                                                                   \
    X(ClassInitializer, &GameCenterPlatform::ClassInitializer)                                     \
    X(Static, BoolCallback*, s_AuthenticateCallback, kScriptingFieldPrivate)                       \
    X(Static, BoolCallback*, s_FriendsCallback, kScriptingFieldPrivate)                            \
    X(Static, DescriptionsCallback*, s_AchievementDescriptionLoaderCallback,                       \
      kScriptingFieldPrivate)                                                                      \
    X(Static, AchievementsCallback*, s_AchievementLoaderCallback, kScriptingFieldPrivate)          \
    X(Static, BoolCallback*, s_ProgressCallback, kScriptingFieldPrivate)                           \
    X(Static, BoolCallback*, s_ScoreCallback, kScriptingFieldPrivate)                              \
    X(Static, ScoresCallback*, s_ScoreLoaderCallback, kScriptingFieldPrivate)                      \
    X(Static, BoolCallback*, s_LeaderboardCallback, kScriptingFieldPrivate)                        \
    X(Static, ProfilesCallback*, s_UsersCallback, kScriptingFieldPrivate)                          \
    X(StaticAt, "s_adCache", &s_AdCache, kScriptingFieldPrivate)                                   \
    X(StaticAt, "s_friends", &s_Friends, kScriptingFieldPrivate)                                   \
    X(StaticAt, "s_users", &s_Users, kScriptingFieldPrivate)                                       \
    X(Static, BoolCallback*, s_ResetAchievements, kScriptingFieldPrivate)                          \
    X(Static, SocialLocalUser*, m_LocalUser, kScriptingFieldPrivate)                               \
    X(Static, System::Collections::Generic::List<GcLeaderboard*>*, m_GcBoards,                     \
      kScriptingFieldPrivate)                                                                      \
    X(Methods, get_localUser, ReportProgress, LoadAchievementDescriptions, LoadAchievements,       \
      ReportScore, CreateLeaderboard, ShowAchievementsUI)                                          \
    X(MethodAs, "ShowLeaderboardUI",                                                               \
      static_cast<void (GameCenterPlatform::*)()>(&GameCenterPlatform::ShowLeaderboardUI))         \
    X(MethodAs, "ShowLeaderboardUI",                                                               \
      static_cast<void (*)(System::String*, int32_t)>(&GameCenterPlatform::ShowLeaderboardUI))     \
    X(Method, Authenticate)                                                                        \
    X(MethodAs, "LoadScores",                                                                      \
      static_cast<void (GameCenterPlatform::*)(SocialLeaderboard*, BoolCallback*)>(                \
          &GameCenterPlatform::LoadScores))                                                        \
    X(MethodAs, "LoadScores",                                                                      \
      static_cast<void (GameCenterPlatform::*)(System::String*, ScoresCallback*)>(                 \
          &GameCenterPlatform::LoadScores))                                                        \
    X(Methods, LoadFriends, LoadUsers, GetLoading, CreateAchievement, ResetAllAchievements,        \
      ShowDefaultAchievementCompletionBanner, AuthenticateCallbackWrapper, ClearFriends,           \
      SetFriends, SetFriendImage, TriggerFriendsCallbackWrapper, FriendsCallbackWrapper,           \
      ClearUsers, SetUser, SetUserImage, TriggerUsersCallbackWrapper,                              \
      ClearAchievementDescriptions, SetAchievementDescription, SetAchievementDescriptionImage,     \
      TriggerAchievementDescriptionCallback, AchievementCallbackWrapper, ProgressCallbackWrapper,  \
      ScoreCallbackWrapper, ScoreLoaderCallbackWrapper, LeaderboardCallbackWrapper,                \
      TriggerResetAchievementCallback, VerifyAuthentication, PopulateLocalUser)

// With two bases, the SocialPlatform part can sit at a different address from the System::Object
// part. Convert between them with C++ casts that adjust the pointer, never by reinterpreting it.
class GameCenterPlatform : public System::Object, public SocialPlatform
{
    // The request state is static, m_LocalUser and m_GcBoards included, so all instances of the
    // platform share it. Each callback field holds one pointer, so requests of the same kind share
    // one slot, while leaderboard requests are kept in a list.
    TAVIX_MANAGED_CLASS(GameCenterPlatform, System::Object)

    // SocialPlatform.
    SocialLocalUser* get_localUser() override;
    void ReportProgress(System::String* id, double progress, BoolCallback* callback) override;
    void LoadAchievementDescriptions(DescriptionsCallback* callback) override;
    void LoadAchievements(AchievementsCallback* callback) override;
    // The score travels down as one 64-bit value, and the answer returns as a plain bool through
    // ScoreCallbackWrapper.
    void ReportScore(int64_t score, System::String* board, BoolCallback* callback) override;
    SocialLeaderboard* CreateLeaderboard() override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    void Authenticate(SocialLocalUser* user, BoolCallback* callback) override;
    // The callback gets just a bool, because the scores land in the board that was passed in. The
    // matching answer is LeaderboardCallbackWrapper.
    void LoadScores(SocialLeaderboard* board, BoolCallback* callback) override;

    // The game-center platform's own.
    void LoadFriends(SocialLocalUser* user, BoolCallback* callback);
    // This overload has no board to fill, so the scores themselves go to the callback. Its answer
    // is ScoreLoaderCallbackWrapper, which takes an array of records.
    void LoadScores(System::String* category, ScoresCallback* callback);
    void LoadUsers(System::ArrayOf<System::String*>* userIDs, ProfilesCallback* callback);
    // Takes the script-side board, whereas the loading state belongs to a GcLeaderboard; Contains
    // is the link from one to the other.
    bool GetLoading(SocialLeaderboard* board);
    SocialAchievement* CreateAchievement();
    static void ResetAllAchievements(BoolCallback* callback);
    static void ShowDefaultAchievementCompletionBanner(bool value);
    // Static, unlike the overload without arguments, so it can be called without a platform
    // instance.
    static void ShowLeaderboardUI(System::String* leaderboardID, int32_t timeScope);

    // Entry points the engine calls by name.
    static void AuthenticateCallbackWrapper(int32_t result);
    // Friends arrive in steps, not as one array: a call with the size, then records and images
    // with their numbers, then the trigger. The trigger belongs last, since the script's callback
    // may read the friends as soon as it runs.
    static void ClearFriends(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t number);
    static void SetFriendImage(Texture2D* texture, int32_t number);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    // The friends could not be asked for: the friends callback, if stored.
    static void FriendsCallbackWrapper(int32_t result);
    // Users follow the same steps as friends but have their own array, so loading users does not
    // replace the friends.
    static void ClearUsers(int32_t size);
    static void SetUser(GcUserProfileData data, int32_t number);
    static void SetUserImage(Texture2D* texture, int32_t number);
    // Takes no result, so what the profiles callback receives has to come from state stored by the
    // earlier calls. Triggering before the records are set would hand over an unfinished set.
    static void TriggerUsersCallbackWrapper();
    // The size call comes first here too, before numbered descriptions and images are stored.
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t number);
    static void SetAchievementDescriptionImage(Texture2D* texture, int32_t number);
    static void TriggerAchievementDescriptionCallback();
    // The whole answer comes in one call, so there is no size step or trigger to keep in order.
    static void AchievementCallbackWrapper(System::ArrayOf<GcAchievementData>* result);
    static void ProgressCallbackWrapper(bool success);
    static void ScoreCallbackWrapper(bool success);
    static void ScoreLoaderCallbackWrapper(System::ArrayOf<GcScoreData>* result);
    static void LeaderboardCallbackWrapper(bool success);
    static void TriggerResetAchievementCallback(bool result);

    // Internal calls.
    static void Internal_Authenticate();
    // Asks for the current state and answers at once, while Internal_Authenticate starts a sign-in
    // whose result comes later through AuthenticateCallbackWrapper.
    static bool Internal_Authenticated();
    static System::String* Internal_UserName();
    static System::String* Internal_UserID();
    static bool Internal_Underage();
    static Texture2D* Internal_UserImage();
    static void Internal_LoadFriends();
    static void Internal_LoadAchievementDescriptions();
    static void Internal_LoadAchievements();
    static void Internal_ReportProgress(System::String* id, double progress);
    static void Internal_ReportScore(int64_t score, System::String* category);
    static void Internal_LoadScores(System::String* category);
    static void Internal_ShowAchievementsUI();
    // Takes no category, while the front end's showLeaderboardUI always does; the empty category
    // is its way to ask for the default board.
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(System::ArrayOf<System::String*>* userIDs);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowSpecificLeaderboardUI(System::String* leaderboardID,
                                                   int32_t timeScope);

    // This and PopulateLocalUser are static, so the static entry points can use them without a
    // platform instance.
    static bool VerifyAuthentication();
    static void PopulateLocalUser();

    // Registered under its own kind of entry, not among the methods, so it is known as the class's
    // initializer and not as something scripts call by name.
    static void ClassInitializer();

    // Named s_adCache, s_friends and s_users for the scripts.
    static System::ArrayOf<SocialAchievementDescription*>* s_AdCache;
    // Has the same element type as s_Users, so the compiler will not catch the two being mixed up.
    static System::ArrayOf<SocialUserProfile*>* s_Friends;
    static System::ArrayOf<SocialUserProfile*>* s_Users;

    TAVIX_MANAGED_MEMBERS(GAME_CENTER_PLATFORM_MEMBERS)
};
}  // namespace SocialPlatforms::GameCenter

// What the game-center classes need of the front end; the front end fills
// them when it starts. Unset, the platform reads as missing: no sign-in, empty
// texts, nothing loaded.
struct GameCenterFrontEndCalls
{
    using Leaderboard = SocialPlatforms::GameCenter::GcLeaderboard;

    // Most entries that start work return void, since the front end answers later through the
    // entry points. The ones that return a value are queries and must answer on the spot.
    void (*authenticate)();
    bool (*authenticated)();
    // Text crosses this table as std::string, so the front end needs no managed strings;
    // conversion belongs to the internal calls on the script side.
    std::string (*userName)();
    std::string (*userID)();
    bool (*underage)();
    Texture2D* (*userImage)();
    void (*loadFriends)();
    void (*loadUsers)(const std::vector<std::string>& userIDs);
    void (*loadAchievementDescriptions)();
    void (*loadAchievements)();
    void (*reportProgress)(const std::string& identifier, double progress);
    void (*reportScore)(int64_t score, const std::string& category);
    void (*loadScores)(const std::string& category);
    void (*showAchievementsUI)();
    // An empty category shows the default leaderboard.
    void (*showLeaderboardUI)(const std::string& category, int32_t timeScope);
    void (*resetAllAchievements)();
    void (*showDefaultAchievementBanner)(bool value);
    // The leaderboard calls pass the GcLeaderboard itself, not its native pointer, so the front
    // end knows which object the results belong to.
    void (*leaderboardLoadScores)(Leaderboard* self, const std::string& category, int32_t from,
                                  int32_t count, int32_t playerScope, int32_t timeScope);
    void (*leaderboardLoadScoresWithUsers)(Leaderboard* self, const std::string& category,
                                           int32_t timeScope,
                                           const std::vector<std::string>& userIDs);
    bool (*leaderboardLoading)(Leaderboard* self);
    void (*leaderboardDispose)(Leaderboard* self);
};
// constinit makes the compiler reject any initializer that would have to run at startup. The table
// is therefore ready before dynamic initialization begins, and can be filled or read from there
// without depending on the order of source files.
extern constinit CallTable<GameCenterFrontEndCalls> g_GameCenterFrontEndCalls;

namespace GameCenterInternalCalls
{
using SocialPlatforms::GameCenter::GcLeaderboard;
// The names join class and method with an underscore and mirror the Internal_ declarations above,
// so a signature changed there has to change here as well.
bool GameCenterPlatform_Internal_Authenticated();
bool GameCenterPlatform_Internal_Underage();
System::String* GameCenterPlatform_Internal_UserID();
System::String* GameCenterPlatform_Internal_UserName();
void GameCenterPlatform_Internal_Authenticate();
void GameCenterPlatform_Internal_LoadAchievementDescriptions();
void GameCenterPlatform_Internal_LoadAchievements();
void GameCenterPlatform_Internal_LoadFriends();
void GameCenterPlatform_Internal_LoadScores(System::String* category);
// The managed array has to become a vector of std::string before it reaches loadUsers in the
// table.
void GameCenterPlatform_Internal_LoadUsers(System::ArrayOf<System::String*>* userIDs);
void GameCenterPlatform_Internal_ReportProgress(System::String* id, double progress);
void GameCenterPlatform_Internal_ReportScore(int64_t score, System::String* category);
void GameCenterPlatform_Internal_ResetAllAchievements();
void GameCenterPlatform_Internal_ShowAchievementsUI();
void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(bool value);
void GameCenterPlatform_Internal_ShowLeaderboardUI();
void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(System::String* leaderboardID,
                                                           int32_t timeScope);
Texture2D* GameCenterPlatform_Internal_UserImage();
// An instance method becomes a free function here, so the object comes in as an explicit first
// argument, self.
bool GcLeaderboard_Loading(GcLeaderboard* self);
void GcLeaderboard_Dispose(GcLeaderboard* self);
void GcLeaderboard_Internal_LoadScores(GcLeaderboard* self, System::String* category, int32_t from,
                                       int32_t count, int32_t playerScope, int32_t timeScope);
void GcLeaderboard_Internal_LoadScoresWithUsers(GcLeaderboard* self, System::String* category,
                                                int32_t timeScope,
                                                System::ArrayOf<System::String*>* userIDs);
}  // namespace GameCenterInternalCalls
}  // namespace TavixEngine
