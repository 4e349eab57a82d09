// The level map's nodes by the player's progress, their colliders and
// friends, the path that makes them, the map root's start and the avatar's
// walks, arrivals and picture, over the virtual clock in frames of 1/60 s.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Game/Data/Content/UserDirectory.h"
#include "Game/Map/MapDigits.h"
#include "Game/Map/Tests/MapScene.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/UI/Image.h"

namespace DataTests
{
namespace
{
using TavixEngine::Vector3;

// The root last passed to RecordReady. The handler is a plain function with no object to write to,
// so the result goes through this variable, which a test must reset before it starts a root.
LevelMapRoot* s_Ready = nullptr;
void RecordReady(LevelMapRoot* root)
{
    s_Ready = root;
}

class LevelMapNodeTest : public MapScene
{
};

TEST_F(LevelMapNodeTest, NodesShowTheirStateByTheHighestUnlockedLevel)
{
    Progress(15);
    struct Case
    {
        int32_t level;
        const char* state;
        bool current;
    };
    // The three levels straddle the highest unlocked one, 15: one below, the level itself and one
    // above. Only the equal one counts as current.
    const Case cases[] = {{14, "completed", false}, {15, "current", true}, {16, "locked", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        LevelMapNode* node = NewNode();
        node->SetLevel(c.level);
        EXPECT_EQ(StateOf(node), c.state);
        EXPECT_EQ(node->IsCurrent, c.current);
        EXPECT_NE(node->Definition, nullptr);
        // The trigger keeps the animator on for 2 s.
        EXPECT_TRUE(node->StateAnimator->get_enabled());
    }
    // The last node gets its level 1.9 s after the first three, so its own 2 s are counted from a
    // later trigger.
    RunFor(1.9);
    LevelMapNode* last = NewNode();
    last->SetLevel(3);
    RunFor(0.2);
    // A node that was never given a level has its animator off, while the last node, triggered 0.2
    // s earlier, is still animating.
    EXPECT_FALSE(NewNode()->StateAnimator->get_enabled());
    EXPECT_TRUE(last->StateAnimator->get_enabled());
    // This brings the last node to 2.2 s after its trigger, past the 2 s its animator stays on.
    RunFor(2.0);
    EXPECT_FALSE(last->StateAnimator->get_enabled());
}

TEST_F(LevelMapNodeTest, ALevelBeyondTheTableShowsOnlyTheCurrentSpriteAndItsNumber)
{
    Progress(15);
    LevelMapNode* node = NewNode();
    auto* digits = NewAsset<DigitPrefabSet>();
    // The array index is the digit itself, so all ten entries are filled and no digit of the
    // number is skipped for want of a prefab.
    digits->Prefabs = System::ArrayOf<TavixEngine::GameObject*>::New(10);
    for (int d = 0; d < 10; ++d)
        (*digits->Prefabs)[d] = Managed(NewGameObject(std::to_string(d).c_str()));
    node->NumberDisplay = AddNew<DigitNumberDisplay>("Number");
    node->NumberDisplay->Digits = digits;
    node->NumberDisplay->Spacing = 1.0f;
    // Level 120 has no definition in the table that Progress set up, yet it has a number to show:
    // the digits 1, 2 and 0 give the three children counted below.
    node->SetLevel(120);
    EXPECT_EQ(node->Definition, nullptr);
    EXPECT_EQ(node->NodeRenderer->get_sprite(), node->CurrentSprite);
    EXPECT_FALSE(node->StateAnimator->get_enabled());
    EXPECT_FALSE(node->IsCurrent);
    EXPECT_EQ(node->NumberDisplay->get_transform()->get_childCount(), 3);
}

TEST_F(LevelMapNodeTest, ThePathBuilderPutsANodeOnEveryPointButTheFirst)
{
    Progress(1);
    ::GameObject& path = NewGameObject("Path");
    // Four points at x = 0, 2, 4 and 6. The first carries no node, so three nodes are expected, at
    // 2, 4 and 6, with the levels 5, 6 and 7.
    for (int i = 0; i < 4; ++i)
    {
        TavixEngine::GameObject* point = NewChild(Managed(path)->get_transform(), "Point");
        point->get_transform()->set_position({float(i) * 2.0f, 1.0f, 0.0f});
    }
    ::GameObject& root = NewGameObject("Map");
    auto* builder = Add<LevelPathBuilder>(root);
    builder->PathPrefab = Managed(path);
    builder->NodePrefab = NewNode(true);
    builder->FirstLevel = 5;
    builder->Build();
    // The checks below pair node i with point i + 1, so they rely on the nodes coming back in the
    // order of the points.
    auto* nodes = Managed(root)->GetComponentsInChildren<LevelMapNode>();
    ASSERT_EQ(nodes->get_Length(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        LevelMapNode* node = (*nodes)[i];
        EXPECT_EQ(node->LevelNumber, 5 + i);
        TavixEngine::Transform* point = node->get_transform()->get_parent();
        // The node's parent must be the child at i + 1 of the path, which shows that the point at
        // index 0 was passed over and that the node hangs on its point instead of merely sharing
        // its position.
        EXPECT_EQ(point->get_parent()->GetChild(i + 1), point);
        // The path holding the points sits directly under the object with the builder.
        EXPECT_EQ(point->get_parent()->get_parent(), Managed(root)->get_transform());
        const Vector3 at = node->get_transform()->get_position();
        EXPECT_EQ(std::vector<float>({at.x, at.y, at.z}),
                  std::vector<float>({float(i + 1) * 2.0f, 1.0f, 0.0f}));
    }
}

TEST_F(LevelMapNodeTest, TheMapRootBuildsItsNodesAndTellsTheMapWhenItStarts)
{
    Progress(1);
    ::GameObject& root = NewGameObject("Map");
    auto* mapRoot = Add<LevelMapRoot>(root);
    // Cleared first, so that a root left from an earlier run cannot satisfy the check at the end.
    s_Ready = nullptr;
    LevelMapRoot::add_MapReady(MapReadyHandler::Bind<&RecordReady>());
    // The expected error has to be announced before the start that logs it.
    TestLog::ExpectError(kGroupMusicLine);
    mapRoot->Start();
    EXPECT_EQ(s_Ready, mapRoot);
}

TEST_F(LevelMapNodeTest, TheAvatarWalksAtItsSpeedAfterHalfASecondAndArrivesOnce)
{
    Progress(15);
    ListenForArrivals();
    LevelMapNode* from = NewNode();
    from->SetLevel(3);
    LevelMapNode* to = NewNode();
    to->SetLevel(4);
    to->get_transform()->set_position({3.0f, 0.0f, 0.0f});
    auto* avatar = AddNew<LevelMapAvatar>("Avatar");
    avatar->PlaceAt(from);
    EXPECT_EQ(std::vector<float>({avatar->get_transform()->get_position().y}),
              std::vector<float>({2.0f}));  // the offset above the node
    // A full second passes with no event, so the later count of one arrival belongs to the walk
    // alone.
    Step(1.0);
    EXPECT_TRUE(s_Arrivals.empty());  // placed: no arrival
    const double start = m_Seconds;
    avatar->WalkTo(to);
    // Still inside the first 0.5 s, during which x must not change at all.
    Step(0.45);
    EXPECT_EQ(avatar->get_transform()->get_position().x, 0.0f);  // walking in place
    // The walk should end 3.4 s after its start, and 4.45 s have passed by now. The second left
    // over gives a repeated arrival time to show up in the count.
    Step(4.0);
    // 0.5 s in place, then 3 units less the 0.1 within which it has arrived.
    ASSERT_EQ(s_Arrivals.size(), 1u);
    // The 2.9 units take 2.9 s, a speed of one unit per second. The tolerance of 0.05 s is three
    // frames of 1/60 s.
    EXPECT_NEAR(s_Arrivals[0].at - start, 0.5 + 2.9, 0.05);
    EXPECT_EQ(s_Arrivals[0].level, 4);
    const Vector3 at = avatar->get_transform()->get_position();
    // The arrival counts from 0.1 units away, but the avatar ends exactly on the target, x = 3.0
    // and not 2.9, with its offset of 2 above the node kept.
    EXPECT_EQ(std::vector<float>({at.x, at.y, at.z}), std::vector<float>({3.0f, 2.0f, 0.0f}));
    // With an arrival pending the event is not raised.
    avatar->set_ArrivalPending(true);
    avatar->RaiseArrived();
    EXPECT_EQ(s_Arrivals.size(), 1u);
}

TEST_F(LevelMapNodeTest, AtTheNewlyUnlockedNodeTheUnlockPlaysAndTheArrivalFollowsASecondLater)
{
    Progress(15);
    ListenForArrivals();
    LevelMapNode* to = NewNode();
    // Level 15 equals the highest unlocked level, which is what makes this arrival play the
    // unlock; the walk to level 4 in the previous test raises its event without that extra second.
    to->SetLevel(15);
    to->get_transform()->set_position({1.0f, 0.0f, 0.0f});
    Step(2.5);  // the current state's animator is off again
    // If the animator were still on from SetLevel, finding it on after the walk would prove
    // nothing about the unlock.
    ASSERT_FALSE(to->StateAnimator->get_enabled());
    auto* avatar = AddNew<LevelMapAvatar>("Avatar");
    // The avatar is put one unit from the node by hand, at the height of its offset, so only x
    // changes on the way.
    avatar->get_transform()->set_position({0.0f, 2.0f, 0.0f});
    const double start = m_Seconds;
    avatar->WalkTo(to);
    // The avatar reaches the node after 0.5 + 0.9 = 1.4 s. At 1.5 s it has stopped and the unlock
    // is playing, but the event still waits for its extra second.
    Step(1.5);
    EXPECT_TRUE(s_Arrivals.empty());
    EXPECT_FALSE(avatar->Moving);
    EXPECT_TRUE(to->StateAnimator->get_enabled());  // the unlock plays
    Step(1.2);
    ASSERT_EQ(s_Arrivals.size(), 1u);
    // The sum is 2.4 s, and 2.7 s have been stepped in all.
    EXPECT_NEAR(s_Arrivals[0].at - start, 0.5 + 0.9 + 1.0, 0.05);
}
}  // namespace
}  // namespace DataTests

namespace DataTests
{
// The list is expanded twice, in the class body and in the registration further down, so a field
// added here reaches both.
#define MAP_USER_MEMBERS(X)                                                                        \
    X(Field, System::String*, Id, kScriptingFieldPublic)                                           \
    X(Field, int32_t, Kind, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, Level, kScriptingFieldPublic)                                                \
    X(Field, TavixEngine::Sprite*, Picture, kScriptingFieldPublic)                                 \
    X(Field, PlayerSaveRecord*, Progress, kScriptingFieldPublic)

// Players as the map tests' user directory gives them out.
class MapUser : public System::Object
{
    TAVIX_MANAGED_CLASS(MapUser, System::Object)

    TAVIX_MANAGED_MEMBERS(MAP_USER_MEMBERS)
};

// Connected, Users, Player and Placeholder are the switches a test sets to decide what the
// overrides answer. Users must be assigned before the first query by level, which reads the list
// without a null check.
#define MAP_USER_DIRECTORY_MEMBERS(X)                                                              \
    X(Field, bool, Connected, kScriptingFieldPublic)                                               \
    X(Field, ObjectList*, Users, kScriptingFieldPublic)                                            \
    X(Field, MapUser*, Player, kScriptingFieldPublic)                                              \
    X(Field, MapUser*, Placeholder, kScriptingFieldPublic)                                         \
    X(Methods, IsConnected, GetUsersAtLevel, GetLocalUser, GetUserProgress, GetPicture, GetUserId)

// A user directory of the test's own players; the player is connected when told.
class MapUserDirectory : public UserDirectory
{
    TAVIX_MANAGED_CLASS(MapUserDirectory, UserDirectory)

    bool IsConnected(int32_t kind) override { return kind == kSocialUserKind && Connected; }
    // A user is found only if both kind and level match, in the order the users were added. The
    // list is new for each call, and it is empty, not null, when nobody matches.
    ObjectList* GetUsersAtLevel(int32_t kind, int32_t level) override
    {
        auto* found = New<ObjectList>();
        for (int32_t i = 0; i < Users->get_Count(); ++i)
            if (auto* user = static_cast<MapUser*>(Users->get_Item(i));
                user->Kind == kind && user->Level == level)
                found->Add(user);
        return found;
    }
    // Any kind other than the social one gets the placeholder. The answer does not depend on
    // Connected, and it is null when the test has set no such user.
    System::Object* GetLocalUser(int32_t kind) override
    {
        return kind == kSocialUserKind ? Player : Placeholder;
    }
    PlayerSaveRecord* GetUserProgress(System::Object* user) override
    {
        // The cast is unchecked: this and the two getters below accept only a MapUser that is not
        // null, which holds as long as the users come from this directory.
        return static_cast<MapUser*>(user)->Progress;
    }
    TavixEngine::Sprite* GetPicture(System::Object* user) override
    {
        return static_cast<MapUser*>(user)->Picture;
    }
    System::String* GetUserId(System::Object* user) override
    {
        return static_cast<MapUser*>(user)->Id;
    }

    TAVIX_MANAGED_MEMBERS(MAP_USER_DIRECTORY_MEMBERS)
};
}  // namespace DataTests

// Takes the same member list as the class body. The class is named in full because the
// registration stands outside the namespace.
TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::MapUser, "Game.Data", "DataTests", "MapUser",
                                 MAP_USER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::MapUserDirectory, "Game.Data", "DataTests",
                                 "MapUserDirectory", MAP_USER_DIRECTORY_MEMBERS);

namespace DataTests
{
namespace
{
// Runs the map scene at highest level 15 with a directory of the test's own players installed as
// the current one. Tests add users through NewUser, build nodes or an avatar, then change the
// directory and check which sprite each picture holds.
class MapFriendTest : public MapScene
{
protected:
    void SetUp() override
    {
        MapScene::SetUp();
        Progress(15);
        users = New<MapUserDirectory>();
        users->Users = New<ObjectList>();
        // Installed after Users is set, and before a test makes any node, since nodes look their
        // friends up through the current directory.
        UserDirectory::Current = users;
        for (const char* path : {"Pictures/avatar_default", "Pictures/avatar_4",
                                 "Pictures/Large/avatar_default", "Pictures/Large/avatar_4"})
        {
            // Each path gets a sprite of its own, kept in frames as well as registered as a
            // resource, so a test can tell by pointer which frame was loaded: default or index 4,
            // small or large.
            TavixEngine::Sprite* sprite = NewSprite();
            frames[path] = sprite;
            AddResource(path, sprite);
        }
    }
    void TearDown() override
    {
        // Current is static and outlives the fixture; left set, it would hand this test's players
        // to the next one.
        UserDirectory::Current = nullptr;
        MapScene::TearDown();
    }
    MapUser* NewUser(const char* id, int32_t kind, int32_t level)
    {
        auto* user = New<MapUser>();
        user->Id = System::String::New(id);
        user->Kind = kind;
        user->Level = level;
        // A separate sprite per user lets a comparison of pointers tell whose picture is shown.
        user->Picture = NewSprite();
        user->Progress = New<PlayerSaveRecord>();
        // Index 4 leads to the avatar_4 frames that SetUp registers; another value would need its
        // own resource.
        user->Progress->ChoiceIndex = 4;
        users->Users->Add(user);
        return user;
    }
    TavixEngine::UI::Image* NewImage(TavixEngine::Transform* parent, const char* name)
    {
        return NewChild(parent, name)->AddComponent<TavixEngine::UI::Image>();
    }
    // A node with its friend marker, the two pictures and the frame.
    LevelMapNode* FriendNode(int32_t level)
    {
        LevelMapNode* node = NewNode();
        node->FriendMarker = NewChild(node->get_transform(), "Friend");
        TavixEngine::Transform* marker = node->FriendMarker->get_transform();
        node->ConnectedPicture = NewImage(marker, "Connected");
        node->PlaceholderPicture = NewImage(marker, "Placeholder");
        node->FramePicture = NewImage(marker, "Frame");
        // The level comes last because setting it fills the marker and pictures, which must be
        // attached by then.
        node->SetLevel(level);
        return node;
    }
    static bool Shown(TavixEngine::Component* component)
    {
        // Reads the object's own flag, so a picture under a hidden marker can still count as
        // shown.
        return component->get_gameObject()->get_activeSelf();
    }

    MapUserDirectory* users = nullptr;
    // The frame sprites by resource path. Indexing with a path that SetUp did not add inserts a
    // null sprite, so the spelling must match the list there.
    std::map<std::string, TavixEngine::Sprite*> frames;
};

// Connected, a friend at the level shows with the frame of their avatar
// index; not connected, a generated player (kind 3) in the placeholder
// picture with the default frame; nobody there hides the marker.
TEST_F(MapFriendTest, ANodeShowsAFriendAtItsLevelOrAGeneratedPlayerWhileNotConnected)
{
    // Both users stand at level 7, so the connection alone decides which of them the node shows.
    NewUser("friend", kSocialUserKind, 7);
    MapUser* generated = NewUser("generated", kGeneratedUserKind, 7);
    LevelMapNode* node = FriendNode(7);
    EXPECT_TRUE(Shown(node->FriendMarker->get_transform()));
    EXPECT_TRUE(Shown(node->PlaceholderPicture));
    EXPECT_FALSE(Shown(node->ConnectedPicture));
    EXPECT_EQ(node->FriendRecord, generated);
    EXPECT_EQ(node->PlaceholderPicture->get_overrideSprite(), generated->Picture);
    EXPECT_EQ(node->FramePicture->get_overrideSprite(), frames["Pictures/avatar_default"]);

    users->Connected = true;
    // The level is set again to make the node look its friend up anew under the changed
    // connection.
    node->SetLevel(7);
    EXPECT_TRUE(Shown(node->ConnectedPicture));
    EXPECT_FALSE(Shown(node->PlaceholderPicture));
    EXPECT_EQ(Utf8(users->GetUserId(node->FriendRecord)), "friend");
    EXPECT_EQ(node->FramePicture->get_overrideSprite(), frames["Pictures/avatar_4"]);

    // Nobody is at level 8, so the marker goes off and the record of the previous friend must be
    // dropped too.
    node->SetLevel(8);
    EXPECT_FALSE(node->FriendMarker->get_activeSelf());
    EXPECT_EQ(node->FriendRecord, nullptr);
}

// A picture that arrives for a friend refreshes the node that shows them only.
TEST_F(MapFriendTest, AFriendsPictureArrivingRefreshesOnlyTheirNode)
{
    // Connected before the nodes are built, so that they show the social users in
    // ConnectedPicture.
    users->Connected = true;
    MapUser* first = NewUser("first", kSocialUserKind, 5);
    MapUser* second = NewUser("second", kSocialUserKind, 6);
    LevelMapNode* fifth = FriendNode(5);
    LevelMapNode* sixth = FriendNode(6);
    // Kept before the swap: the second node must go on showing this sprite although its friend has
    // a new one.
    TavixEngine::Sprite* shownSecond = second->Picture;
    first->Picture = NewSprite();
    second->Picture = NewSprite();
    // Both friends have new pictures but only the first is announced, so a node that refreshed on
    // any announcement would fail the second check.
    UserDirectory::RaisePictureReady(first);
    EXPECT_EQ(fifth->ConnectedPicture->get_overrideSprite(), first->Picture);
    EXPECT_EQ(sixth->ConnectedPicture->get_overrideSprite(), shownSecond);
    // A disabled node hears nothing.
    fifth->get_gameObject()->SetActive(false);
    // The sprite on show when the node was disabled; the next announcement must leave it in place.
    TavixEngine::Sprite* shownFirst = first->Picture;
    first->Picture = NewSprite();
    UserDirectory::RaisePictureReady(first);
    EXPECT_EQ(fifth->ConnectedPicture->get_overrideSprite(), shownFirst);
}

// The avatar shows the player's picture with the large frame of their avatar
// index, the generated player's picture when the player has none, and only
// the generated player's without a player.
TEST_F(MapFriendTest, TheAvatarShowsThePlayersPictureOrTheGeneratedPlayersOne)
{
    users->Connected = true;
    MapUser* player = NewUser("me", kSocialUserKind, 0);
    MapUser* placeholder = NewUser("generated me", kGeneratedUserKind, 0);
    ::GameObject& object = NewGameObject("Avatar", false);
    // The object is inactive while the pictures and the directory's users are set. Activating it
    // then has to show the picture by itself, with no call to ShowPicture.
    auto* avatar = Add<LevelMapAvatar>(object);
    avatar->ConnectedPicture = NewImage(avatar->get_transform(), "Connected");
    avatar->PlaceholderPicture = NewImage(avatar->get_transform(), "Placeholder");
    avatar->FramePicture = NewImage(avatar->get_transform(), "Frame");
    users->Player = player;
    users->Placeholder = placeholder;
    Managed(object)->SetActive(true);
    EXPECT_EQ(avatar->ConnectedPicture->get_overrideSprite(), player->Picture);
    EXPECT_EQ(avatar->FramePicture->get_overrideSprite(), frames["Pictures/Large/avatar_4"]);

    // The player stays connected but has no picture: the connected image remains in use and takes
    // the placeholder's sprite.
    player->Picture = nullptr;
    avatar->ShowPicture();
    EXPECT_EQ(avatar->ConnectedPicture->get_overrideSprite(), placeholder->Picture);

    // With neither a player nor a connection, the avatar switches to its other image.
    users->Player = nullptr;
    users->Connected = false;
    avatar->ShowPicture();
    EXPECT_TRUE(Shown(avatar->PlaceholderPicture));
    EXPECT_EQ(avatar->PlaceholderPicture->get_overrideSprite(), placeholder->Picture);
    // The player's picture arriving shows it again.
    users->Player = player;
    users->Connected = true;
    player->Picture = NewSprite();
    // No call to ShowPicture follows, so the announcement itself must bring the avatar back to the
    // connected image.
    UserDirectory::RaisePictureReady(player);
    EXPECT_EQ(avatar->ConnectedPicture->get_overrideSprite(), player->Picture);
}

// Without a state animator the unlock and the completions show the look
// they would end in: a won level's node completed, the next one current.
TEST_F(LevelMapNodeTest, WithoutAStateAnimatorTheUnlockAndCompletionsShowTheirEndAtOnce)
{
    // Level 5 lies above the highest unlocked level, 2, so every node here starts out locked and a
    // change of look can come only from the method played.
    Progress(2);
    struct Case
    {
        // A pointer to the method under test, which lets one loop run the three of them through
        // the same steps.
        void (LevelMapNode::*play)();
        const char* state;
    };
    for (const Case c : {Case{&LevelMapNode::PlayUnlock, "current"},
                         Case{&LevelMapNode::PlayNewlyCompleted, "completed"},
                         Case{&LevelMapNode::PlayCompletedAgain, "completed"}})
    {
        SCOPED_TRACE(c.state);
        LevelMapNode* node = NewNode();
        // Taken away before the level is set, so the node has no animator from its first state on.
        node->StateAnimator = nullptr;
        node->SetLevel(5);
        ASSERT_EQ(StateOf(node), "locked");
        (node->*c.play)();
        EXPECT_EQ(StateOf(node), c.state);
    }
    // With one, the sprite is the animation's to change.
    LevelMapNode* animated = NewNode();
    animated->SetLevel(5);
    animated->PlayUnlock();
    // No frame has run since the call, and the call itself must leave the sprite as it was.
    EXPECT_EQ(StateOf(animated), "locked");
}

// The node's collider takes taps only where the level can be opened: locked
// off, current and completed on, and every unlock or completion switches it on.
TEST_F(LevelMapNodeTest, ALockedNodesColliderIsOffUntilItUnlocks)
{
    Progress(15);
    struct Case
    {
        int32_t level;
        bool tappable;
    };
    for (const Case c : {Case{14, true}, Case{15, true}, Case{16, false}})
    {
        SCOPED_TRACE(c.level);
        LevelMapNode* node = NewNode();
        // The collider is added on the engine's side, so the engine object behind the scripting
        // one is needed first.
        auto& object =
            *static_cast<::GameObject*>(ScriptingObjectGetEnginePtr(node->get_gameObject()));
        auto* collider = static_cast<BoxCollider*>(
            AddComponentWithoutChecks(object, ClassID(BoxCollider), nullptr));
        node->SetLevel(c.level);
        EXPECT_EQ(collider->GetEnabled(), c.tappable);
        // Locking again before each call switches the collider off, so that each later true is the
        // work of the one method just called. The steps are the same for all three levels,
        // whatever state they began in.
        node->ShowLocked();
        EXPECT_FALSE(collider->GetEnabled());
        node->PlayUnlock();
        EXPECT_TRUE(collider->GetEnabled());
        node->ShowLocked();
        node->PlayCompletedAgain();
        EXPECT_TRUE(collider->GetEnabled());
        node->ShowLocked();
        // This variant of the locked look leaves the collider on, unlike ShowLocked just before
        // it.
        node->ShowLockedOpen();
        EXPECT_TRUE(collider->GetEnabled());
    }
}
}  // namespace
}  // namespace DataTests

namespace DataTests
{
namespace
{
class AvatarAdsTest : public ServicesScene
{
};

// A walk shows the ads interstitial of the service registry's ads adapter,
// once a run; without a registry it makes none.
TEST_F(AvatarAdsTest, AWalkShowsTheRegistrysInterstitialOnce)
{
    // The preference and the enabled ads configuration are in place before the first walk, so the
    // missing registry is the only thing left to hold the interstitial back.
    TavixEngine::PlayerPrefs::SetInt(Str(kInterstitialPrefKey), 1);
    auto* ads = New<AdsConfig>();
    ads->Enabled = true;
    JsonFileStore::get_Instance()->set_AdsConfig(ads);
    auto* avatar = AddNew<LevelMapAvatar>("Avatar");
    auto* node = AddNew<LevelMapNode>("Node");
    avatar->WalkTo(node);
    // Reads the static field directly, because get_Instance would create the registry whose
    // absence is being checked.
    EXPECT_EQ(SingletonBehaviour<ServiceRegistry>::s_Instance, nullptr);

    ServiceRegistry::get_Instance();
    // The adapter now has an interstitial ready to show.
    Tavix::ServiceSdks::Ads().loaded = true;
    avatar->WalkTo(node);
    avatar->WalkTo(node);
    // Two walks with a registry give one show. The earlier walk without one did not use up the
    // run's single showing, or the count would be 0.
    EXPECT_EQ(Tavix::ServiceSdks::Ads().shows, 1);
}
}  // namespace
}  // namespace DataTests
