/*
 * Gives the registry tests a fresh world and the tools to fill it. SetUp and TearDown clear the
 * static state that would otherwise pass from one test to the next, and UserEvents writes registry
 * events down as text lines that a test collects with Take. A test describes the social network
 * and the cloud as JSON through UseSocial, UseLoggedIn and UseStore, adds levels, avatars and
 * users with the builders, and calls Loaded for a registry that has run Load.
 */
#include "Game/Online/Users/Tests/RegistryScene.h"

#include <gtest/gtest.h>

#include "Game/Board/Shared/SpriteTools.h"
#include "Game/Data/Content/UserDirectory.h"
#include "Game/Services/LivesManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace OnlineTests
{
namespace
{
std::string Of(System::String* text)
{
    return text != nullptr ? text->ToUTF8() : "null";
}

// Gives lines such as "received r1 r2"; a null list and an empty one both leave just the head.
std::string RequestIds(const std::string& head, UserRequestList* list)
{
    std::string line = head;
    for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
        line += " " + Of(list->get_Item(i)->RequestId);
    return line;
}
}  // namespace

void UserEvents::OnPublished(UserKind, CloudUserRecord* user)
{
    Add("published " + (user != nullptr ? Of(user->Id) : std::string("null")));
}

void UserEvents::OnSynced(UserKind, CloudUserRecord* user)
{
    Add("synced " + (user != nullptr ? Of(user->Id) : std::string("null")));
}

void UserEvents::OnRequests(UserKind, UserRequestList* list)
{
    Add(RequestIds("received", list));
}

void UserEvents::OnDeleted(UserKind, UserRequestList* list)
{
    Add(RequestIds("deleted", list));
}

void UserEvents::OnMessage(UserKind, System::String* text)
{
    Add("message " + Of(text));
}

void UserEvents::Subscribe()
{
    UserRegistry::ProgressPublished = KindUserHandler::Bind<&UserEvents::OnPublished>(this);
    UserRegistry::ProgressSynced = KindUserHandler::Bind<&UserEvents::OnSynced>(this);
    UserRegistry::RequestsReceived = KindRequestsHandler::Bind<&UserEvents::OnRequests>(this);
    UserRegistry::RequestsDeleted = KindRequestsHandler::Bind<&UserEvents::OnDeleted>(this);
    UserRegistry::SocialMessage = KindTextHandler::Bind<&UserEvents::OnMessage>(this);
    UserRegistry::LoggedOut = KindHandler::Bind<&UserEvents::OnLoggedOut>(this);
}

std::vector<std::string> UserEvents::Take()
{
    std::vector<std::string> taken;
    for (int32_t i = 0; i < lines->get_Count(); ++i)
        taken.push_back(lines->get_Item(i)->ToUTF8());
    // Clearing makes each Take return just the events recorded since the one before.
    lines->Clear();
    return taken;
}

void RegistryScene::SetUp()
{
    // Null stands for no earlier device. TearDown hands this value back as its last step, so the
    // sprites and textures are destroyed while m_Device is still in place.
    m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&m_Device);
    LevelScene::SetUp();
    TavixEngine::PlayerPrefs::DeleteAll();
    ResetSocialKit();
    ResetCloudKit();
    ResetRegistry();
    // Static fields outlive a test, so an instance left by an earlier one would otherwise be found
    // here.
    Game::Board::SingletonBehaviour<Game::Services::LivesManager>::s_Instance = nullptr;
    Game::Board::SingletonBehaviour<Game::Services::LivesManager>::s_Quitting = false;
    Game::Board::SpriteTools::AppLinkAddress = nullptr;
    OnlineStateController::InvitePreviewText = nullptr;
    // The recorder has to subscribe after ResetRegistry, which sets the handlers to null and would
    // cut it off.
    m_Events = New<UserEvents>();
    m_Events->lines = New<System::Collections::Generic::List<System::String*>>();
    m_Events->Subscribe();
}

void RegistryScene::TearDown()
{
    ResetRegistry();
    ResetSocialKit();
    ResetCloudKit();
    for (TavixEngine::Object* object : m_Made)
        if (TavixEngine::Object::op_Implicit(object))
            TavixEngine::Object::DestroyImmediate(object);
    m_Sprites.Destroy();
    m_Pictures.Destroy();
    LevelScene::TearDown();
    TavixEngine::PlayerPrefs::DeleteAll();
    SetGfxDevice(m_PreviousDevice);
}

void RegistryScene::ResetRegistry()
{
    using Singleton = Game::Board::SingletonBehaviour<UserRegistry>;
    if (TavixEngine::Object::op_Implicit(Singleton::s_Instance))
    {
        // The catalog is reached through the instance, so it goes before the game object does.
        if (TavixEngine::Object::op_Implicit(Singleton::s_Instance->avatarCatalog))
            TavixEngine::Object::DestroyImmediate(Singleton::s_Instance->avatarCatalog);
        TavixEngine::Object::DestroyImmediate(Singleton::s_Instance->get_gameObject());
    }
    Singleton::s_Instance = nullptr;
    Singleton::s_Quitting = false;
    Game::Data::UserDirectory::Current = nullptr;
    // The events are static too; a handler left here would still be bound to the recorder of a
    // finished test.
    UserRegistry::SocialReady = nullptr;
    UserRegistry::LoggedIn = nullptr;
    UserRegistry::LoginFailed = nullptr;
    UserRegistry::LoggedOut = nullptr;
    UserRegistry::FriendsLoaded = nullptr;
    UserRegistry::FriendsFailed = nullptr;
    UserRegistry::ProgressPublished = nullptr;
    UserRegistry::ProgressSynced = nullptr;
    UserRegistry::RequestsReceived = nullptr;
    UserRegistry::RequestsDeleted = nullptr;
    UserRegistry::SocialMessage = nullptr;
    UserRegistry::UserPictureReady = nullptr;
}

void RegistryScene::UseSocial(const std::string& json)
{
    const std::string path = m_Folder / "social.json";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // Open reads the file.
    std::ofstream(path) << json;
    System::String* reason = nullptr;
    // ASSERT_TRUE in a helper returns from the helper alone; the test itself goes on unless it
    // checks for the failure.
    ASSERT_TRUE(SocialKit::Open(System::String::New(path.c_str()), reason))
        << (reason != nullptr ? reason->ToUTF8() : "");
}

// The local player has id 10, and the friends all bear the name P. The argument more takes further
// JSON members without a leading comma, such as "x": 1. The texts are pasted in as they are, so a
// quote inside an id would break the JSON.
void RegistryScene::UseLoggedIn(const std::vector<std::string>& friends, const std::string& more)
{
    std::string list;
    for (size_t i = 0; i < friends.size(); ++i)
        list += std::string(i > 0 ? ", " : "") + R"({"id": ")" + friends[i] + R"(", "name": "P"})";
    UseSocial(R"({"token": "t0k3n", "loggedIn": true, "player": {"id": "10", "name": "Ann",)"
              R"( "first_name": "A", "last_name": "L"}, "friends": [)" +
              list + "]" + (more.empty() ? "" : ", " + more) + "}");
}

// The argument users is the inside of the Users object, without its braces; an empty text gives an
// empty table.
void RegistryScene::UseStore(const std::string& users)
{
    const std::string path = m_Folder / "cloud.json";
    std::ofstream(path) << R"({"tables": {"Users": {)" + users + R"(}, "Leaderboard": {}}})";
    System::String* reason = nullptr;
    ASSERT_TRUE(CloudKit::Open(System::String::New(path.c_str()), reason));
}

Game::Data::LevelCatalog* RegistryScene::Levels(int32_t count)
{
    return CatalogWith(NewTable({{1, {count}}}));
}

TavixEngine::Sprite* RegistryScene::NewSprite(int32_t width)
{
    auto* texture = New<TavixEngine::Texture2D>(width, 2);
    TavixEngine::Rect whole{};
    whole.ctor(0.0f, 0.0f, static_cast<float>(width), 2.0f);
    TavixEngine::Sprite* sprite =
        TavixEngine::Sprite::Create(texture, whole, TavixEngine::Vector2{0.5f, 0.5f});
    // The sprite goes in before its texture, so TearDown destroys it first.
    m_Made.push_back(sprite);
    m_Made.push_back(texture);
    return sprite;
}

AvatarCatalog* RegistryScene::Avatars(const std::vector<std::string>& keys)
{
    auto* catalog = NewAsset<AvatarCatalog>();
    catalog->Entries = Game::Data::NamedPictureArray::New(static_cast<int32_t>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
    {
        auto* entry = New<NamedPicture>();
        entry->Key = System::String::New(keys[i].c_str());
        // Widths start at 10 and grow with the index, so the keys a and b get pictures 10 and 11
        // wide, and a test can tell by the width which one was picked.
        entry->Picture = NewSprite(10 + static_cast<int32_t>(i));
        catalog->Entries->Data()[i] = entry;
    }
    AddResource(RegistryTexts::kAvatarCatalogPath, catalog);
    return catalog;
}

UserRegistry* RegistryScene::Loaded()
{
    UserRegistry* registry = UserRegistry::get_Instance();
    registry->Load();
    return registry;
}

void RegistryScene::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

CloudUserRecord* RegistryScene::UserWith(const char* id,
                                         std::vector<std::pair<int32_t, float>> scores)
{
    auto* user = New<CloudUserRecord>();
    user->Id = System::String::New(id);
    for (auto [level, score] : scores)
    {
        auto* result = New<Game::Data::LevelResultRecord>();
        result->Level = level;
        result->BestScore = score;
        // Counts on the constructor of CloudUserRecord to set Progress. The list is made with the
        // first score, so a user without scores keeps LevelResults as constructed.
        if (user->Progress->LevelResults == nullptr)
            user->Progress->LevelResults = New<Game::Data::LevelResultList>();
        user->Progress->LevelResults->Add(result);
    }
    return user;
}

std::vector<std::string> RegistryScene::Ids(UserList* users)
{
    std::vector<std::string> ids;
    for (int32_t i = 0; users != nullptr && i < users->get_Count(); ++i)
        ids.push_back(Of(users->get_Item(i)->Id));
    return ids;
}
}  // namespace OnlineTests

TAVIX_MANAGED_CLASS_REGISTRATION(OnlineTests::UserEvents, "Game.Online.Tests", "Game.Online.Tests",
                                 "UserEvents", USER_EVENTS_MEMBERS);
