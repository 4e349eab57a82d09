#pragma once
// The engine's bridge between the scripts' game-center platform and the game
// service (the host's stand-in, when the player was given one). Requests start
// service operations; the answers reach the scripts' GameCenterPlatform either
// straight from the service's completion (its thread attached to the script
// runtime for the call) or through the result queue, which the frame drains
// one record at a time on the main thread.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Threads/Mutex.h"
#include "Platform/Host/HostInterface.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

struct HostGameCenterImage;
struct HostGameCenterLeaderboard;

// The service's classes, looked up once: all present exactly when the player
// has a game service.
enum GameKitClass
{
    kGKLeaderboardViewController,
    kGKScore,
    kGKAchievement,
    kGKAchievementDescription,
    kGKLeaderboard,
    kGKPlayer,
    kGKAchievementViewController,
    kGKLocalPlayer,
    kGameKitClassCount
};
// Looks the classes up the first time; later calls do nothing.
void LoadGameKitClasses();
bool GameKitClassPresent(GameKitClass klass);
const char* GameKitClassName(GameKitClass klass);

// Made on first use, never destroyed.
struct GameCenterState
{
    int32_t available = 0;            // the local player class and system 4.1 or later
    ScriptingGCHandle userImage = 0;  // a texture's script object, or 0
    ScriptingDomainPtr domain = nullptr;
};
GameCenterState& GetGameCenterState();

// The system version compared part by part as numbers: true unless it is lower.
bool IsSystemVersionAtLeast(const char* version);
// Tests: the system version the game center layer reads (null: the device's).
void SetGameCenterSystemVersion(const char* version);

// Textures for the scripts; main thread only. The service's answers hand their
// images over instead, and the next delivery makes them textures and gives
// them to the scripts before any queued result.
ScriptingObjectPtr CreatePlaceholderUserImage();
ScriptingObjectPtr ImageToTexture(const HostGameCenterImage& image);
ScriptingObjectPtr PlayerPhotoToTexture(const HostGameCenterImage* photo, const std::string& error);

// A result for GameCenterPlatform's static method of that name, with an int32
// argument or none (-1000). The name is a static text.
struct GameCenterResult
{
    const char* methodName;
    int32_t argument;
};
static_assert(sizeof(GameCenterResult) == 16);

enum
{
    kGameCenterNoArgument = -1000
};

struct GameCenterResultQueue
{
    Mutex mutex;  // recursive: held for a whole delivery
    std::deque<GameCenterResult> results;
};
GameCenterResultQueue& GetGameCenterResultQueue();

// Any thread.
void QueueGameCenterCallback(const char* methodName);
void QueueGameCenterCallback(const char* methodName, int32_t argument);
// Main thread, once per frame: the images handed over become textures and
// reach the scripts, then the front record (if any) is delivered and removed.
void DeliverOneGameCenterCallback();

// Calls GameCenterPlatform's static method on any thread, attaching a thread
// that is not the main thread for the call. A record goes by reference.
void InvokeGameCenterMethod(const char* name);
void InvokeGameCenterMethod(const char* name, int32_t argument);
void InvokeGameCenterMethod(const char* name, ScriptingArrayPtr array);
void InvokeGameCenterMethod(const char* name, void* record, int32_t index);
void InvokeGameCenterMethod(const char* name, ScriptingObjectPtr object, int32_t index);

// A GcLeaderboard's native part, owned through its native pointer field.
struct GameCenterLeaderboard
{
    std::shared_ptr<HostGameCenterLeaderboard> leaderboard;
};

// Loads a leaderboard's scores: mode 0 for the platform (no owner), 1 for a
// GcLeaderboard owner.
void LoadLeaderboardScores(std::shared_ptr<HostGameCenterLeaderboard> leaderboard,
                           ScriptingObjectPtr owner, int mode);

// The player wrapper: friends and other players, with their photos.
namespace PlayerWrapper
{
void LoadFriends();
// condition true for friends, false for other users.
void LoadUsers(const std::vector<std::string>* playerIDs, bool condition);
void TriggerCallback(bool condition);
}  // namespace PlayerWrapper

// The achievement wrapper: descriptions, achievements, progress reports and
// the achievements screen.
class AchievementWrapper
{
public:
    static void LoadAchievementDescriptions();
    static void LoadAchievements();
    static void ReportProgress(const std::string& identifier, double progress);
    static void ReportProgressWithCache(const std::string& identifier, double progress);

    // Main thread.
    void ShowAchievementsUI();
    void AchievementViewControllerDidFinish();

    std::unique_ptr<HostViewController> m_AchievementsView;
};

// The leaderboard screen.
class LeaderboardWrapper
{
public:
    // Main thread. An empty category shows the default leaderboard.
    void ShowLeaderboardUI(const std::string& category, int32_t timeScope);
    void LeaderboardViewControllerDidFinish();

    std::unique_ptr<HostViewController> m_LeaderboardController;
};

// The shared screen wrappers while their screens are shown; null otherwise.
AchievementWrapper* GetSharedAchievementWrapper();
LeaderboardWrapper* GetSharedLeaderboardWrapper();

// Fills the scripts' game-center calls and makes the frame deliver results.
void InstallGameCenter();
// At shutdown: waits for the service's answers and drops what is queued.
void ShutdownGameCenter();
// Tests: forgets the class table, the state, the cache and the queue.
void ResetGameCenterForTests();
