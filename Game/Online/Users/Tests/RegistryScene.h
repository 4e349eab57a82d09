#pragma once
// The user registry's tests: the level tests' scene (resources and content
// assets of the test's own, a level catalogue) with the social and cloud
// kits over state files the test writes, the registry, its sources' managers
// and the preferences afresh, and a recorder of the registry's notifications.

#include <fstream>
#include <string>
#include <vector>

#include "Game/Data/Content/PictureCatalog.h"
#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Online/Cloud/Tests/CloudScene.h"
#include "Game/Online/State/OnlineStateController.h"
#include "Game/Online/Users/GeneratedUserSource.h"
#include "Game/Online/Users/SocialUserSource.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Services/ProgressManager.h"

namespace OnlineTests
{
using namespace Game::Data;
using Game::Data::AvatarCatalog;
using Game::Data::NamedPicture;
using Game::Services::ProgressManager;

#define USER_EVENTS_MEMBERS(X)                                                                     \
    X(Field, System::Collections::Generic::List<System::String*>*, lines, kScriptingFieldPublic)

// Each registry notification it hears, as one line of text.
class UserEvents : public System::Object
{
    TAVIX_MANAGED_CLASS(UserEvents, System::Object)

    void Add(const std::string& line) { lines->Add(System::String::New(line.c_str())); }
    void OnPublished(UserKind, CloudUserRecord* user);  // "published <id>"
    void OnSynced(UserKind, CloudUserRecord* user);     // "synced <id>"
    void OnRequests(UserKind, UserRequestList* list);   // "received r1 r2"
    void OnDeleted(UserKind, UserRequestList* list);    // "deleted r1 r2"
    void OnMessage(UserKind, System::String* text);     // "message <text>"
    void OnLoggedOut(UserKind) { Add("logged out"); }
    void Subscribe();
    std::vector<std::string> Take();

    TAVIX_MANAGED_MEMBERS(USER_EVENTS_MEMBERS)
};

class RegistryScene : public DataTests::LevelScene
{
protected:
    void SetUp() override;
    void TearDown() override;
    static void ResetRegistry();

    // The social kit over this state (a JSON object's text).
    void UseSocial(const std::string& json);
    // The player 10 logged in, with these playing friends (ids, named P).
    void UseLoggedIn(const std::vector<std::string>& friends, const std::string& more = "");
    // The cloud kit over a store of these "Users" items.
    void UseStore(const std::string& users);
    // A catalogue of one group of one set of this many levels.
    Game::Data::LevelCatalog* Levels(int32_t count);
    // An avatar catalogue resource with these keys, each with a picture of its own.
    AvatarCatalog* Avatars(const std::vector<std::string>& keys);
    // The registry, loaded.
    UserRegistry* Loaded();
    void Frames(int count);
    // A user with results of these (level, score) in this order.
    CloudUserRecord* UserWith(const char* id, std::vector<std::pair<int32_t, float>> scores);
    static std::vector<std::string> Ids(UserList* users);
    TavixEngine::Sprite* NewSprite(int32_t width);

    UserEvents* m_Events = nullptr;
    TestTempDirectory m_Folder;
    NullGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    std::vector<TavixEngine::Object*> m_Made;             // textures and sprites the test made
    ObjectsSinceForTests m_Sprites{ClassID(Sprite)};      // and the records made
    ObjectsSinceForTests m_Pictures{ClassID(Texture2D)};  // and the kit made
};
}  // namespace OnlineTests
