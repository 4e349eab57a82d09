/*
 * Holds the data objects that scripts use for user profiles, achievements, scores and
 * leaderboards, and passes their requests on to a social platform. The shorter constructors fill
 * an object with placeholders or defaults, while the full ones store their arguments unchanged.
 * Authenticate and LoadScores hand the object itself to the active platform together with the
 * callback, so the platform knows which object the request concerns. That platform is created on
 * first use and then shared. Each ToString builds UTF-8 text and converts it to a managed string
 * at the end.
 */
#include "ScriptInterface/ScriptingAPI/SocialPlatforms.h"

#include <charconv>
#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/GameCenterPlatform.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace TavixEngine::SocialPlatforms
{
namespace
{
// Capitalised as .NET writes a Boolean, so the text matches what scripts get from their own bool
// values.
const char* Flag(bool value)
{
    return value ? "True" : "False";
}

std::string Number(double value)
{
    char text[32];
    // Gives the shortest text that reads back as the same double, whatever the locale: 50.0
    // becomes "50" and 99.5 becomes "99.5". The longest such text has 24 characters, so 32 are
    // enough. to_chars writes no terminating zero, hence the string is built from the start and
    // end pointers.
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

std::string DateText(const System::DateTime& date)
{
    return ToUTF8(date.ToString());
}
}  // namespace

// Stands for a missing user ID, both in a default profile and in a score made without a user. It
// is text, so code testing for a missing ID must compare with "0", not with null.
System::String* NoIDText()
{
    return System::String::New("0");
}

System::String* PlaceholderText()
{
    return System::String::New("Uninitialized");
}

void SocialUserProfile::ctor()
{
    m_UserName = PlaceholderText();
    m_ID = NoIDText();
    m_IsFriend = false;
    m_State = SocialUserState::Offline;
    // Every default profile allocates a texture of its own, so m_Image is not null here, whereas
    // the full constructor below accepts whatever image it is given, null included.
    m_Image = New<Texture2D>(32, 32);
}

void SocialUserProfile::ctor(System::String* name, System::String* id, bool friend_,
                             SocialUserState state, Texture2D* image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = friend_;
    m_State = state;
    m_Image = image;
}

System::String* SocialUserProfile::ToString()
{
    // The state appears as its number, not its name, and the image is left out.
    const std::string text = "ID: " + ToUTF8(m_ID) + " Name: " + ToUTF8(m_UserName) +
                             " Friend: " + Flag(m_IsFriend) +
                             " State: " + std::to_string(int32_t(m_State));
    return FromUTF8(text);
}

void SocialLocalUser::ctor()
{
    // ctor is an ordinary method, so the base part is not set up by itself. Without this call the
    // name, ID, state and image would miss their defaults.
    SocialUserProfile::ctor();
    // An empty array rather than null lets callers read the length before any friends are loaded.
    m_Friends = System::ArrayOf<SocialUserProfile*>::New(0);
    m_Authenticated = false;
    m_Underage = false;
}

void SocialLocalUser::Authenticate(BoolCallback* callback)
{
    ActiveSocialPlatform::get_Instance()->Authenticate(this, callback);
}

void SocialAchievement::ctor(System::String* id, double percentCompleted, bool completed,
                             bool hidden, System::DateTime lastReportedDate)
{
    m_ID = id;
    m_PercentCompleted = percentCompleted;
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

// Completion is not derived from the percentage: an achievement made with 100.0 still starts as
// not completed. The date is the default DateTime, not the current time.
void SocialAchievement::ctor(System::String* id, double percent)
{
    ctor(id, percent, false, false, System::DateTime{});
}

// Chains through the two constructors above, so the defaults for the flags and date stay in one
// place.
void SocialAchievement::ctor()
{
    ctor(PlaceholderText(), 0.0);
}

System::String* SocialAchievement::ToString()
{
    const std::string text = "ID: " + ToUTF8(m_ID) + " Percent: " + Number(m_PercentCompleted) +
                             " Completed: " + Flag(m_Completed) + " Hidden: " + Flag(m_Hidden) +
                             " Last reported: " + DateText(m_LastReportedDate);
    return FromUTF8(text);
}

void SocialAchievementDescription::ctor(System::String* id, System::String* title, Texture2D* image,
                                        System::String* achievedDescription,
                                        System::String* unachievedDescription, bool hidden,
                                        int32_t points)
{
    m_ID = id;
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}

System::String* SocialAchievementDescription::ToString()
{
    // Only the presence of an image is reported, as True or False.
    const std::string text = "ID: " + ToUTF8(m_ID) + " Title: " + ToUTF8(m_Title) +
                             " Image: " + Flag(m_Image != nullptr) +
                             " Achieved: " + ToUTF8(m_AchievedDescription) +
                             " Unachieved: " + ToUTF8(m_UnachievedDescription) +
                             " Hidden: " + Flag(m_Hidden) + " Points: " + std::to_string(m_Points);
    return FromUTF8(text);
}

void SocialScore::ctor(System::String* leaderboardID, int64_t value, System::String* userID,
                       System::DateTime date, System::String* formattedValue, int32_t rank)
{
    m_LeaderboardID = leaderboardID;
    m_Value = value;
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

// A score made by a script has no rank yet, so it gets -1, along with the user ID "0", the current
// time and an empty formatted value. With the value 1500 its text begins "Rank: -1 Value: 1500".
void SocialScore::ctor(System::String* leaderboardID, int64_t value)
{
    ctor(leaderboardID, value, NoIDText(), System::DateTime::get_Now(), System::String::New(""),
         -1);
}

System::String* SocialScore::ToString()
{
    const std::string text = "Rank: " + std::to_string(m_Rank) +
                             " Value: " + std::to_string(m_Value) +
                             " Leaderboard: " + ToUTF8(m_LeaderboardID) +
                             " User: " + ToUTF8(m_UserID) + " Date: " + DateText(m_Date);
    return FromUTF8(text);
}

void SocialLeaderboard::ctor()
{
    m_ID = PlaceholderText();
    // The range is held by value inside the leaderboard, so its constructor runs in place instead
    // of through New.
    m_Range.ctor(1, 10);
    m_UserScope = 0;
    m_TimeScope = 2;
    m_Loading = false;
    // This placeholder uses the short score constructor, so it carries rank -1 and the time at
    // which the leaderboard was built.
    m_LocalUserScore = New<SocialScore>(PlaceholderText(), int64_t(0));
    m_MaxRange = 0;
    m_Scores = System::ArrayOf<SocialScore*>::New(0);
    m_Title = PlaceholderText();
    m_UserIDs = System::ArrayOf<System::String*>::New(0);
}

void SocialLeaderboard::LoadScores(BoolCallback* callback)
{
    ActiveSocialPlatform::get_Instance()->LoadScores(this, callback);
}

System::String* SocialLeaderboard::ToString()
{
    // The local score and both arrays may be null: a missing array counts as 0, and a missing
    // score passes null to ToUTF8. A score that is present adds its whole text, with its own
    // "Rank:" and "Value:" labels, in the middle of the line. The scores and user filter appear
    // only as counts.
    const std::string text =
        "ID: " + ToUTF8(m_ID) + " Title: " + ToUTF8(m_Title) + " Loading: " + Flag(m_Loading) +
        " Local user score: " + ToUTF8(m_LocalUserScore ? m_LocalUserScore->ToString() : nullptr) +
        " Max range: " + std::to_string(m_MaxRange) +
        " Scores: " + std::to_string(m_Scores ? m_Scores->get_Length() : 0) +
        " User filter: " + std::to_string(m_UserIDs ? m_UserIDs->get_Length() : 0) +
        " User scope: " + std::to_string(m_UserScope) + " Range: " + std::to_string(m_Range.from) +
        "," + std::to_string(m_Range.count) + " Time scope: " + std::to_string(m_TimeScope);
    return FromUTF8(text);
}

SocialPlatform* ActiveSocialPlatform::s_Active = nullptr;

// Creates the Game Center platform only if none is set when first asked. Later calls return the
// same object, so state kept in it is shared by all users of this method.
SocialPlatform* ActiveSocialPlatform::get_Instance()
{
    if (s_Active == nullptr)
        s_Active = New<GameCenter::GameCenterPlatform>();
    return s_Active;
}

// Like the other SocialApi methods below, this asks get_Active() anew on each call and keeps no
// platform itself. The result is used without a null test, so get_Active() must return a platform.
SocialLocalUser* SocialApi::get_localUser()
{
    return get_Active()->get_localUser();
}

// Progress is passed on as given, with no clamping or scaling here; its range is up to the
// platform.
void SocialApi::ReportProgress(System::String* achievementID, double progress,
                               BoolCallback* callback)
{
    get_Active()->ReportProgress(achievementID, progress, callback);
}

void SocialApi::LoadAchievementDescriptions(DescriptionsCallback* callback)
{
    get_Active()->LoadAchievementDescriptions(callback);
}

void SocialApi::LoadAchievements(AchievementsCallback* callback)
{
    get_Active()->LoadAchievements(callback);
}

// The score comes before the board here, the reverse of the SocialScore constructors.
void SocialApi::ReportScore(int64_t score, System::String* board, BoolCallback* callback)
{
    get_Active()->ReportScore(score, board, callback);
}

// The platform makes the object, so it can return a leaderboard type of its own.
SocialLeaderboard* SocialApi::CreateLeaderboard()
{
    return get_Active()->CreateLeaderboard();
}

void SocialApi::ShowAchievementsUI()
{
    get_Active()->ShowAchievementsUI();
}

void SocialApi::ShowLeaderboardUI()
{
    get_Active()->ShowLeaderboardUI();
}

TAVIX_MANAGED_ENUM_METADATA(SocialUserState, "TavixEngine", "TavixEngine.SocialPlatforms",
                            "SocialUserState");
}  // namespace TavixEngine::SocialPlatforms

using namespace TavixEngine::SocialPlatforms;

// The class registrations stand outside the namespace; the using directive above lets them name
// the types without qualification.
TAVIX_MANAGED_CLASS_REGISTRATION(SocialUserProfile, "TavixEngine", "TavixEngine.SocialPlatforms",
                                 "SocialUserProfile", SOCIAL_USER_PROFILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SocialLocalUser, "TavixEngine", "TavixEngine.SocialPlatforms",
                                 "SocialLocalUser", SOCIAL_LOCAL_USER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SocialAchievement, "TavixEngine", "TavixEngine.SocialPlatforms",
                                 "SocialAchievement", SOCIAL_ACHIEVEMENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SocialAchievementDescription, "TavixEngine",
                                 "TavixEngine.SocialPlatforms", "SocialAchievementDescription",
                                 SOCIAL_ACHIEVEMENT_DESCRIPTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SocialScore, "TavixEngine", "TavixEngine.SocialPlatforms",
                                 "SocialScore", SOCIAL_SCORE_MEMBERS);

// Registered with the same macro as the classes, although a leaderboard stores its range by value.
TAVIX_MANAGED_CLASS_REGISTRATION(RankRange, "TavixEngine", "TavixEngine.SocialPlatforms",
                                 "RankRange", RANK_RANGE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SocialLeaderboard, "TavixEngine", "TavixEngine.SocialPlatforms",
                                 "SocialLeaderboard", SOCIAL_LEADERBOARD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SocialPlatform, "TavixEngine", "TavixEngine.SocialPlatforms",
                                 "SocialPlatform", SOCIAL_PLATFORM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ActiveSocialPlatform, "TavixEngine", "TavixEngine.SocialPlatforms",
                                 "ActiveSocialPlatform", ACTIVE_SOCIAL_PLATFORM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SocialApi, "TavixEngine", "TavixEngine.SocialPlatforms",
                                 "SocialApi", SOCIAL_API_MEMBERS);
