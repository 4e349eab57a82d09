#pragma once
// The game service stand-in: a local service over one JSON file that holds the
// local player, other players, achievement descriptions, the player's
// achievements and the leaderboards. Requests answer on a worker thread of
// the service's own, in request order; reported progress and scores are
// written back to the file (a temporary file, then a rename). Photos and
// images are PNG files named relative to the state file's folder.
//
// The file:
//   {"localPlayer": {"alias": "Ada", "playerID": "G:1", "underage": false,
//                    "signIn": true, "photo": "ada.png", "friends": ["G:2"]},
//    "players": [{"alias": "Bo", "playerID": "G:2", "photo": "bo.png"}],
//    "achievementDescriptions": [{"identifier": "first", "title": "First",
//        "achievedDescription": "...", "unachievedDescription": "...",
//        "hidden": false, "maximumPoints": 10, "image": "first.png"}],
//    "achievements": [{"identifier": "first", "percentComplete": 50,
//        "hidden": false, "lastReportedDate": 0}],
//    "leaderboards": [{"category": "main", "title": "High Scores",
//        "scores": [{"playerID": "G:1", "value": 120, "date": 0,
//                    "formattedValue": "120 points"}]}]}
// Every member is optional; dates are whole seconds since 1970.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A PNG file's bytes and its size in pixels.
struct HostGameCenterImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> png;
};

struct HostGameCenterPlayer
{
    std::string alias;
    std::string playerID;
    std::string photo;      // file name; empty: none
    bool isFriend = false;  // of the local player; set by a load
};

struct HostGameCenterAchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
    std::string image;  // file name; empty: none
};

struct HostGameCenterAchievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool hidden = false;
    int64_t lastReportedDate = 0;
    bool showsCompletionBanner = false;  // not stored

    bool Completed() const { return percentComplete >= 100.0; }
};

struct HostGameCenterScore
{
    std::string category;
    int64_t value = 0;
    std::string formattedValue;  // empty: the value's digits
    std::string playerID;
    int64_t date = 0;
    int32_t rank = 0;  // given by a load
};

// A leaderboard query; the loading flag is the service's.
struct HostGameCenterLeaderboard
{
    std::string category;
    std::vector<std::string> playerIDs;  // empty: every player in the scope
    int32_t timeScope = 2;               // 0 today, 1 this week, 2 all time
    int32_t playerScope = 0;             // 0 everyone, 1 the local player's friends
    int32_t rangeStart = 1;
    int32_t rangeLength = 10;
    std::atomic<bool> loading{false};
};

struct HostGameCenterScores
{
    std::vector<HostGameCenterScore> scores;
    std::optional<HostGameCenterScore> localPlayerScore;
    int32_t maxRange = 0;  // scores in the scope
    std::string title;
};

// The operations tests can make fail.
enum class HostGameCenterOperation
{
    kAuthenticate,
    kLoadPhoto,
    kLoadFriends,
    kLoadPlayers,
    kLoadAchievementDescriptions,
    kLoadAchievementImage,
    kLoadAchievements,
    kReportAchievements,
    kResetAchievements,
    kReportScore,
    kLoadScores,
    kCount
};

// The service's screens, shown until the player closes them.
struct HostGameCenterScreen
{
    enum Kind
    {
        kAchievements,
        kLeaderboard,
    };
    Kind kind = kAchievements;
    std::string category;  // leaderboards: empty for the default
    int32_t timeScope = 2;
    const void* presenter = nullptr;  // the view controller shown on
    std::function<void()> onFinish;   // the screen's delegate, main thread
};

// Each completion gets an error text, empty on success, and runs on the
// service's worker thread.
using HostGameCenterDone = std::function<void(const std::string& error)>;

class HostGameCenter
{
public:
    // Reads the state file; null with error set when it cannot be read or
    // holds something the service does not take.
    static std::unique_ptr<HostGameCenter> Open(const std::string& path, std::string& error);
    // The same over the file's text; path is where it is written back.
    static std::unique_ptr<HostGameCenter> FromText(std::string_view text, const std::string& path,
                                                    std::string& error);
    ~HostGameCenter();
    HostGameCenter(const HostGameCenter&) = delete;
    HostGameCenter& operator=(const HostGameCenter&) = delete;

    // The local player; answers any thread.
    bool Authenticated() const;
    std::string Alias() const;
    std::string PlayerID() const;
    bool Underage() const;

    void Authenticate(HostGameCenterDone done);
    // The player's photo (the local player's too); an error without a photo
    // when the player has none or the file is no PNG.
    void LoadPhoto(const std::string& playerID,
                   std::function<void(const HostGameCenterImage*, const std::string&)> done);
    void LoadFriends(std::function<void(const std::vector<std::string>*, const std::string&)> done);
    // The known players of the list, in its order; an error when none is known.
    void LoadPlayers(
        const std::vector<std::string>& playerIDs,
        std::function<void(const std::vector<HostGameCenterPlayer>*, const std::string&)> done);
    void LoadAchievementDescriptions(
        std::function<void(const std::vector<HostGameCenterAchievementDescription>*,
                           const std::string&)>
            done);
    void
    LoadAchievementImage(const std::string& identifier,
                         std::function<void(const HostGameCenterImage*, const std::string&)> done);
    void LoadAchievements(
        std::function<void(const std::vector<HostGameCenterAchievement>*, const std::string&)>
            done);
    // Progress never goes down; a report that completes an achievement with
    // its banner wanted shows the banner.
    void ReportAchievements(std::vector<HostGameCenterAchievement> achievements,
                            HostGameCenterDone done);
    void ResetAchievements(HostGameCenterDone done);
    // The local player's best score of the category is kept.
    void ReportScore(const std::string& category, int64_t value, HostGameCenterDone done);
    void LoadScores(std::shared_ptr<HostGameCenterLeaderboard> leaderboard,
                    std::function<void(const HostGameCenterScores*, const std::string&)> done);

    // Main thread. A screen stays until its presenter dismisses it.
    void Present(HostGameCenterScreen screen);
    // The player closes the top screen: its delegate is told (no delegate:
    // it goes at once). False when none is shown.
    bool PressDone();
    // Removes the top screen shown on the presenter.
    void Dismiss(const void* presenter);
    const std::vector<HostGameCenterScreen>& Screens() const { return m_Screens; }
    // Achievement identifiers whose completion banner was shown, in order.
    std::vector<std::string> Banners() const;

    // Tests: a non-empty text makes the operation fail with it.
    void SetFailure(HostGameCenterOperation operation, std::string error);
    // Blocks until every request made so far has answered.
    void WaitUntilIdle();
    // Whether every request made so far has answered.
    bool IsIdle() const;
    // Tests: while held, requests wait and nothing answers.
    void SetHeld(bool held);
    // Any thread: whether the calling thread is the worker.
    bool OnWorkerThread() const;

    struct State;

private:
    explicit HostGameCenter(std::string path);
    struct Worker;

    // Queues work for the worker; it runs under no lock.
    void Post(std::function<void()> work);
    // The failure text of an operation, empty for none.
    std::string Failure(HostGameCenterOperation operation) const;
    // Writes the state to the file; an error text or empty.
    std::string Save(const State& state) const;
    std::optional<HostGameCenterImage> ReadImage(const std::string& name, std::string& error) const;

    std::string m_Path;
    std::string m_Folder;
    std::unique_ptr<State> m_State;
    std::unique_ptr<Worker> m_Worker;
    std::vector<HostGameCenterScreen> m_Screens;
};

// The service the player was started with (--game-center FILE), or null.
HostGameCenter* HostGetGameCenter();
// Replaces it (null: none); answers the one it replaced.
std::unique_ptr<HostGameCenter> HostSetGameCenter(std::unique_ptr<HostGameCenter> service);

// A PNG file's size from its header; false when the bytes are no PNG.
bool HostReadPNGSize(const uint8_t* data, size_t size, int& width, int& height);
