#pragma once
// Puts the social platform's class-wide state back between tests: no stored
// callbacks, no local user, no active platform.

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "ScriptInterface/ScriptingAPI/GameCenterPlatform.h"

inline void ResetSocialPlatformForTests()
{
    using TavixEngine::SocialPlatforms::ActiveSocialPlatform;
    using TavixEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
    GameCenterPlatform::s_AuthenticateCallback = nullptr;
    GameCenterPlatform::s_FriendsCallback = nullptr;
    GameCenterPlatform::s_AchievementDescriptionLoaderCallback = nullptr;
    GameCenterPlatform::s_AchievementLoaderCallback = nullptr;
    GameCenterPlatform::s_ProgressCallback = nullptr;
    GameCenterPlatform::s_ScoreCallback = nullptr;
    GameCenterPlatform::s_ScoreLoaderCallback = nullptr;
    GameCenterPlatform::s_LeaderboardCallback = nullptr;
    GameCenterPlatform::s_UsersCallback = nullptr;
    GameCenterPlatform::s_ResetAchievements = nullptr;
    GameCenterPlatform::m_LocalUser = nullptr;
    ActiveSocialPlatform::s_Active = nullptr;
}

// Disposes the leaderboard loads that scripts started, as their finalizers
// would; call while the game center's calls are still installed.
inline void DisposeLeaderboardLoadsForTests()
{
    using TavixEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
    auto* boards = GameCenterPlatform::m_GcBoards;
    if (boards == nullptr)
        return;
    for (int32_t i = 0; i < boards->get_Count(); ++i)
        boards->get_Item(i)->Dispose();
    boards->Clear();
}

// The textures alive when it was made; Destroy destroys those made since: the
// profiles' images, which the game leaves to the unused-asset collector once a
// profile lets them go.
class TexturesSinceForTests : public ObjectsSinceForTests
{
public:
    TexturesSinceForTests() : ObjectsSinceForTests(ClassID(Texture2D)) {}
};
