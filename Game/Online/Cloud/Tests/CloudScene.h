/*
 * Gives the cloud tests a fixture whose set-up writes a small store file, opens the cloud kit on
 * it and creates the clients of a fresh save manager. Tests pass the recorder's delegates to the
 * manager, then compare the lines from Take with the calls they expect, and the kit's request log
 * with the requests they expect. FailingStore stands in where a test needs each store operation to
 * report an error. The save manager, the kit's driver and the open kit are shared static state, so
 * ResetCloudKit runs both before and after a test.
 */
#pragma once
// The cloud tests' scene: the social scene with the player logged in on the
// social kit, the cloud kit over a store file holding one user and two
// leaderboard records, the cloud save manager afresh with its clients, and a
// recorder of the cloud delegates.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Online/Cloud/CloudSaveManager.h"
#include "Game/Online/Social/Tests/SocialScene.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace OnlineTests
{
using namespace Game::Board;
using Game::Data::LevelResultRecord;
using Game::Data::PlayerSaveRecord;
using Tavix::Cloud::CloudKit;
using Tavix::Cloud::CloudResult;

// "seen" keeps the last leaderboard list by identity, for the comparison in List; "lines" is not
// created here, the scene does that.
#define CLOUD_RECORDER_MEMBERS(X)                                                                  \
    X(Field, System::Collections::Generic::List<System::String*>*, lines, kScriptingFieldPublic)   \
    X(Field, LeaderboardList*, seen, kScriptingFieldPublic)

// Each delegate call it hears, as one line of text.
class CloudRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudRecorder, System::Object)

    void Add(const std::string& line) { lines->Add(System::String::New(line.c_str())); }
    // "failed null" or "failed <exception message>"
    void OnFailed(CloudResult* result)
    {
        Add(result == nullptr ? "failed null" : "failed " + result->Exception->Message->ToUTF8());
    }
    // "user null" or "user <id> <progress json>"
    void OnUser(CloudUserRecord* record)
    {
        Add(record == nullptr ? "user null"
                              : "user " + record->Id->ToUTF8() + " " +
                                    (record->ProgressJson ? record->ProgressJson->ToUTF8() : "-"));
    }
    // "board <id> <levels> <picture id>"
    void OnBoard(LeaderboardRecord* record)
    {
        Add("board " + record->UserId->ToUTF8() + " [" + record->Levels->ToUTF8() + "] " +
            std::to_string(record->PictureId));
    }
    // Writes who called and the user ids in list order. When the event and the callback hand over
    // one and the same object, the lines read "event 20 21" and then "list 20 21 (same list)"; an
    // equal copy would lack the mark.
    void List(const std::string& who, LeaderboardList* list)
    {
        std::string line = who;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            line += " " + list->get_Item(i)->UserId->ToUTF8();
        Add(line + (list == seen ? " (same list)" : ""));
        seen = list;
    }
    void OnEvent(LeaderboardList* list) { List("event", list); }
    void OnList(LeaderboardList* list) { List("list", list); }

    CloudResultHandler* Failed()
    {
        return CloudResultHandler::Bind<&CloudRecorder::OnFailed>(this);
    }
    UserRecordHandler* User() { return UserRecordHandler::Bind<&CloudRecorder::OnUser>(this); }
    LeaderboardRecordHandler* Board()
    {
        return LeaderboardRecordHandler::Bind<&CloudRecorder::OnBoard>(this);
    }
    // Hands over the lines heard so far and empties the list, so a test can check one step at a
    // time.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        for (int32_t i = 0; i < lines->get_Count(); ++i)
            taken.push_back(lines->get_Item(i)->ToUTF8());
        lines->Clear();
        return taken;
    }

    TAVIX_MANAGED_MEMBERS(CLOUD_RECORDER_MEMBERS)
};

// A store whose every operation fails.
class FailingStore : public Tavix::Cloud::CloudStore
{
    TAVIX_MANAGED_CLASS(FailingStore, Tavix::Cloud::CloudStore)

    CloudResult* Fail()
    {
        // The failure comes back as a result carrying an exception. It is not thrown, so code
        // under test meets it in the result's Exception field.
        auto* result = New<CloudResult>();
        result->Exception =
            New<Tavix::Cloud::CloudException>(System::String::New("Service unavailable"));
        return result;
    }
    CloudResult* Save(System::String*, System::String*, Tavix::Cloud::CloudItem*,
                      System::String*) override
    {
        return Fail();
    }
    CloudResult* Load(System::String*, System::String*, System::String*) override { return Fail(); }
    CloudResult* Delete(System::String*, System::String*, System::String*) override
    {
        return Fail();
    }
    CloudResult* BatchGet(System::String*, Tavix::Cloud::KeyList*, System::String*) override
    {
        return Fail();
    }
};

using CloudLines = std::vector<std::string>;

// Destroys the cloud save manager and the kit's driver and closes the kit.
inline void ResetCloudKit()
{
    using Singleton = Game::Board::SingletonBehaviour<CloudSaveManager>;
    // The objects are destroyed at once rather than at the end of a frame, and the statics are
    // then reset by hand, because they outlive a single test.
    if (TavixEngine::Object::op_Implicit(Singleton::s_Instance))
        TavixEngine::Object::DestroyImmediate(Singleton::s_Instance->get_gameObject());
    Singleton::s_Instance = nullptr;
    Singleton::s_Quitting = false;
    if (TavixEngine::Object::op_Implicit(Tavix::Cloud::CloudKitDriver::Instance))
        TavixEngine::Object::DestroyImmediate(
            Tavix::Cloud::CloudKitDriver::Instance->get_gameObject());
    Tavix::Cloud::CloudKitDriver::Instance = nullptr;
    CloudKit::Close();
}

// The player id 10 is also the key of the one row in the store's Users table, so the logged-in
// player has a saved record.
inline const std::string kSocialState =
    R"({"appId": "4242", "token": "t0k3n", "loggedIn": true,)"
    R"( "player": {"id": "10", "first_name": "Ann", "name": "Ann Lee", "last_name": "Lee"}})";

class CloudScene : public SocialScene
{
protected:
    void SetUp() override
    {
        // The order matters: the base scene comes first, the store file is written before the kit
        // opens it, and the kit is open before the manager creates its clients.
        SocialScene::SetUp();
        ResetCloud();
        UseState(kSocialState);
        m_StorePath = m_Folder / "cloud.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Open reads it.
        std::ofstream(m_StorePath)
            << R"({"tables": {"Users": {"10": {"FBUserId": "10", "Name": "Ann Lee",)"
               R"( "ProgressJson": "{\"coins\": 7}"}}, "Leaderboard": {)"
               R"("20": {"FBUserId": "20", "Levels": "L20", "PictureId": 4},)"
               R"("21": {"FBUserId": "21", "Levels": "L21", "PictureId": -1}}}})";
        System::String* reason = nullptr;
        ASSERT_TRUE(CloudKit::Open(System::String::New(m_StorePath.c_str()), reason));
        m_Cloud = CloudSaveManager::get_Instance();
        m_Cloud->CreateClients();
        m_Recorder = New<CloudRecorder>();
        m_Recorder->lines = New<System::Collections::Generic::List<System::String*>>();
    }
    void TearDown() override
    {
        // The cloud objects go before the social scene they were built on, the reverse of SetUp.
        ResetCloud();
        SocialScene::TearDown();
    }
    static void ResetCloud() { ResetCloudKit(); }
    // The request log since the last call.
    CloudLines Requests()
    {
        Tavix::Cloud::KeyList* log = CloudKit::GetRequestLog();
        CloudLines lines;
        for (int32_t i = 0; i < log->get_Count(); ++i)
            lines.push_back(log->get_Item(i)->ToUTF8());
        log->Clear();
        return lines;
    }
    std::string StoreText()
    {
        // Reads the file from disk on each call, so a test sees what was really written and not
        // what the kit holds in memory.
        std::ifstream file(m_StorePath);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void Login(bool success)
    {
        // Raises the manager's event directly, without a login on the kit, and passes a null
        // result; listeners have to cope with that.
        SocialManager* social = SocialManager::get_Instance();
        ASSERT_NE(social->LoginCompleted, nullptr);  // the cloud manager listens
        social->LoginCompleted->Invoke(success, nullptr);
    }
    System::String* Text(const char* text) { return System::String::New(text); }

    CloudSaveManager* m_Cloud = nullptr;
    CloudRecorder* m_Recorder = nullptr;
    std::string m_StorePath;
};

}  // namespace OnlineTests
