#pragma once
// The social manager's tests: the board tests' scene over a graphics device
// without output, with the social kit over a state file the test writes, the manager and its
// singleton afresh, and a recorder of the manager's events and delegates.

#include <fstream>
#include <string>
#include <vector>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Online/Social/SocialManager.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace OnlineTests
{
using namespace Game::Online;
using Tavix::Social::SocialKit;

#define SOCIAL_RECORDER_MEMBERS(X)                                                                 \
    X(Field, System::Collections::Generic::List<System::String*>*, lines, kScriptingFieldPublic)   \
    X(Methods, OnBoolEvent, OnLogin, OnGraph, OnPermissions, OnProfile, OnTexture, OnRecord,       \
      OnDone, OnScore, OnBoard, OnWindow, OnAppRequest, OnCancelled, OnError, OnRequests)

// Each call it hears, as one line of text.
class SocialRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(SocialRecorder, System::Object)

    void OnBoolEvent(bool value);
    void OnLogin(bool success, Tavix::Social::LoginResult* result);
    void OnGraph(ReplyDictionary* reply, System::String* error);
    void OnPermissions(bool success, PermissionMap* map);
    void OnProfile(System::String* a, System::String* b, System::String* c);
    void OnTexture(TavixEngine::Texture2D* texture);  // "texture <width>"
    void OnRecord(CloudRecord* record);               // "record <id> picture <width>"
    void OnDone();
    void OnScore(bool success, int64_t score);  // "score true 500"
    // "board true at 1: 20 10 21" (ids in list order)
    void OnBoard(bool success, bool unused, RecordList* list, int32_t position);
    void OnWindow(RecordList* list);                             // "window 20 21", "window null"
    void OnAppRequest(Tavix::Social::AppRequestResult* result);  // "request <raw reply>"
    void OnCancelled(Tavix::Social::AppRequestResult* result);   // "cancelled <raw reply>"
    void OnError(System::String* error);                         // "error <text>"
    void OnRequests(RequestArray* requests);                     // "requests 17 18"

    System::ActionOf<bool>* Bool()
    {
        return System::ActionOf<bool>::Bind<&SocialRecorder::OnBoolEvent>(this);
    }
    LoginCompletedHandler* Login()
    {
        return LoginCompletedHandler::Bind<&SocialRecorder::OnLogin>(this);
    }
    GraphReplyHandler* Graph() { return GraphReplyHandler::Bind<&SocialRecorder::OnGraph>(this); }
    PermissionsHandler* Permissions()
    {
        return PermissionsHandler::Bind<&SocialRecorder::OnPermissions>(this);
    }
    ProfileHandler* Profile() { return ProfileHandler::Bind<&SocialRecorder::OnProfile>(this); }

    std::vector<std::string> Take();

    TAVIX_MANAGED_MEMBERS(SOCIAL_RECORDER_MEMBERS)
};

// Destroys the social manager and the kit's driver and closes the kit.
void ResetSocialKit();

// A PNG picture of one colour, 2 pixels high, its width telling the pictures apart.
void WritePicture(const std::string& path, int width);

class SocialScene : public BoardTests::BoardScene
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh kit, manager and recorder within one test.
    void Restart();
    // Opens the kit over this state (a JSON object's text).
    void UseState(const std::string& json);
    // The manager, initialised through the kit (one frame).
    SocialManager* Initialised();
    static bool Reachable();

    SocialRecorder* m_Recorder = nullptr;
    TestTempDirectory m_Folder;
    NullGfxDevice m_Device;  // pictures are textures
    ObjectsSinceForTests m_Pictures{ClassID(Texture2D)};
    GfxDevice* m_PreviousDevice = nullptr;
};
}  // namespace OnlineTests
