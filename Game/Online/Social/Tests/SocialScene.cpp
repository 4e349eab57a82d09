/*
 * Turns callbacks under test into lines of text and gives each test a fresh social kit to run
 * against. A test binds the recorder's handlers, lets the scene run and reads the lines back
 * through Take, so the order and content of calls are compared as plain strings. The manager
 * singleton and the kit's driver are static state that would leak from one test into the next, so
 * Restart clears both through ResetSocialKit before it makes a new recorder. SetUp puts the
 * scene's own graphics device in place before the base scene starts, and TearDown hands the
 * earlier one back last.
 */
#include "Game/Online/Social/Tests/SocialScene.h"

#include <gtest/gtest.h>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Platform/Host/HostDevice.h"
#include "Runtime/Image/PngEncoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "ScriptInterface/ScriptingAPI/Application.h"

namespace OnlineTests
{
namespace
{
// The quotes tell an empty string, written as "", from a null one, written as the bare word null.
std::string Text(System::String* text)
{
    return text != nullptr ? "\"" + text->ToUTF8() + "\"" : "null";
}
}  // namespace

void SocialRecorder::OnBoolEvent(bool value)
{
    lines->Add(System::String::New(value ? "bool true" : "bool false"));
}

void SocialRecorder::OnLogin(bool success, Tavix::Social::LoginResult* result)
{
    std::string line = std::string("login ") + (success ? "true" : "false");
    // A null result leaves the raw part out, giving "login false"; a result whose RawResult is
    // null gives "login false raw null".
    if (result != nullptr)
        line += " raw " + Text(result->RawResult);
    lines->Add(System::String::New(line.c_str()));
}

void SocialRecorder::OnGraph(ReplyDictionary* reply, System::String* error)
{
    std::string line = std::string("graph ") + (reply != nullptr ? "dictionary" : "null");
    // An empty error text counts as no error, so null and "" both end in "without error".
    line += error != nullptr && error->get_Length() > 0 ? " with error" : " without error";
    lines->Add(System::String::New(line.c_str()));
}

void SocialRecorder::OnPermissions(bool success, PermissionMap* map)
{
    std::string line = std::string("permissions ") + (success ? "true" : "false");
    // A null map adds " null", an empty one adds nothing. Each value is read as a 64-bit integer,
    // so the map has to hold boxed int64 values. Entries appear in the map's own iteration order.
    if (map == nullptr)
        line += " null";
    else
        for (auto entry : *map)
            line += " " + entry.key->ToUTF8() + "=" +
                    std::to_string(*static_cast<int64_t*>(ScriptRuntimeUnbox(entry.value)));
    lines->Add(System::String::New(line.c_str()));
}

void SocialRecorder::OnProfile(System::String* a, System::String* b, System::String* c)
{
    lines->Add(System::String::New(("profile " + Text(a) + " " + Text(b) + " " + Text(c)).c_str()));
}

namespace
{
std::string Width(TavixEngine::Texture2D* texture)
{
    return TavixEngine::Object::op_Implicit(texture) ? std::to_string(texture->get_width())
                                                     : "null";
}
}  // namespace

void SocialRecorder::OnTexture(TavixEngine::Texture2D* texture)
{
    lines->Add(System::String::New(("texture " + Width(texture)).c_str()));
}

void SocialRecorder::OnRecord(CloudRecord* record)
{
    // The record and its id are read without a null test, so both must be there; only the picture
    // may be missing, which gives "picture null".
    lines->Add(System::String::New(
        ("record " + record->get_Id()->ToUTF8() + " picture " + Width(record->get_Image()))
            .c_str()));
}

void SocialRecorder::OnDone()
{
    lines->Add(System::String::New("done"));
}

namespace
{
// Each id brings its own leading space, so the result can follow a word directly: ids 20 and 21
// give " 20 21", an empty list gives nothing and a null list gives " null".
std::string Ids(RecordList* list)
{
    if (list == nullptr)
        return " null";
    std::string ids;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        ids += " " + list->get_Item(i)->get_Id()->ToUTF8();
    return ids;
}
}  // namespace

void SocialRecorder::OnScore(bool success, int64_t score)
{
    lines->Add(System::String::New(
        ("score " + std::string(success ? "true " : "false ") + std::to_string(score)).c_str()));
}

// The second flag is left out of the line, so a test can't learn its value from the recording.
void SocialRecorder::OnBoard(bool success, bool, RecordList* list, int32_t position)
{
    lines->Add(System::String::New(("board " + std::string(success ? "true" : "false") + " at " +
                                    std::to_string(position) + ":" + Ids(list))
                                       .c_str()));
}

void SocialRecorder::OnWindow(RecordList* list)
{
    lines->Add(System::String::New(("window" + Ids(list)).c_str()));
}

void SocialRecorder::OnAppRequest(Tavix::Social::AppRequestResult* result)
{
    lines->Add(System::String::New(("request " + result->RawResult->ToUTF8()).c_str()));
}

void SocialRecorder::OnCancelled(Tavix::Social::AppRequestResult* result)
{
    lines->Add(System::String::New(("cancelled " + result->RawResult->ToUTF8()).c_str()));
}

void SocialRecorder::OnError(System::String* error)
{
    lines->Add(
        System::String::New(("error " + (error != nullptr ? error->ToUTF8() : "null")).c_str()));
}

void SocialRecorder::OnRequests(RequestArray* requests)
{
    std::string line = "requests";
    // The array and its elements must not be null; a null id is written as null, and an empty
    // array gives just "requests".
    for (RequestRecord* request : *requests)
        line += " " + (request->Id != nullptr ? request->Id->ToUTF8() : "null");
    lines->Add(System::String::New(line.c_str()));
}

// Empties the list after copying it, so a second call returns only what was heard since the first.
// The list object stays the same, and bound handlers go on writing to it.
std::vector<std::string> SocialRecorder::Take()
{
    std::vector<std::string> taken;
    for (int32_t i = 0; i < lines->get_Count(); ++i)
        taken.push_back(lines->get_Item(i)->ToUTF8());
    lines->Clear();
    return taken;
}

void WritePicture(const std::string& path, int width)
{
    // Two rows with four bytes per pixel, each byte 200: a width of 3 gives 24 bytes and a row
    // stride of 12.
    std::vector<uint8_t> pixels(size_t(width) * 2 * 4, 200);
    std::string bytes;
    ASSERT_TRUE(EncodePNG(pixels.data(), width, 2, width * 4, kTexFormatRGBA32, &bytes,
                          [](void* out, const void* data, size_t size) {
                              static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                                                     size);
                          }));
    std::ofstream(path, std::ios::binary) << bytes;
}

void SocialScene::SetUp()
{
    // Null records that no device was set, and TearDown then passes that null back.
    m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&m_Device);
    BoardScene::SetUp();
    // Earlier pointers are dropped without destroying their objects, so that ResetSocialKit,
    // called through Restart, doesn't touch them.
    Tavix::Social::SocialKitDriver::Instance = nullptr;
    Game::Board::SingletonBehaviour<SocialManager>::s_Instance = nullptr;
    Restart();
}

void ResetSocialKit()
{
    using Singleton = Game::Board::SingletonBehaviour<SocialManager>;
    if (TavixEngine::Object::op_Implicit(Singleton::s_Instance))
        TavixEngine::Object::DestroyImmediate(Singleton::s_Instance->get_gameObject());
    Singleton::s_Instance = nullptr;
    // Whatever the destruction above did to this flag, the next manager starts with it cleared.
    Singleton::s_Quitting = false;
    if (TavixEngine::Object::op_Implicit(Tavix::Social::SocialKitDriver::Instance))
        TavixEngine::Object::DestroyImmediate(
            Tavix::Social::SocialKitDriver::Instance->get_gameObject());
    Tavix::Social::SocialKitDriver::Instance = nullptr;
    SocialKit::Close();
}

void SocialScene::Restart()
{
    ResetSocialKit();
    // Handlers bound to the earlier recorder still write to that one, so a test has to bind them
    // again after a restart.
    m_Recorder = New<SocialRecorder>();
    m_Recorder->lines = New<System::Collections::Generic::List<System::String*>>();
}

void SocialScene::TearDown()
{
    HostSetInternetReachability(-1);
    Restart();
    BoardScene::TearDown();
    // A controller disabled on the scene's way out asks for the social manager,
    // which makes it again under the singletons' root: that goes too.
    using Singleton = Game::Board::SingletonBehaviour<SocialManager>;
    if (TavixEngine::Object::op_Implicit(Singleton::s_Instance))
        TavixEngine::Object::DestroyImmediate(
            Singleton::s_Instance->get_transform()->get_root()->get_gameObject());
    Singleton::s_Instance = nullptr;
    m_Pictures.Destroy();
    // m_Device is a member of this scene and dies with it, so it must not remain the current
    // device.
    SetGfxDevice(m_PreviousDevice);
}

void SocialScene::UseState(const std::string& json)
{
    const std::string path = m_Folder / "social.json";
    // The temporary stream closes at the end of this statement, so the whole text is written
    // before the kit opens the file.
    std::ofstream(path) << json;
    System::String* reason = nullptr;
    ASSERT_TRUE(SocialKit::Open(System::String::New(path.c_str()), reason))
        << (reason != nullptr ? reason->ToUTF8() : "");
}

SocialManager* SocialScene::Initialised()
{
    SocialManager* manager = SocialManager::get_Instance();
    manager->Initialize();
    // The manager is checked only after a frame has run. A failed check doesn't stop the test, and
    // the manager is returned all the same.
    Frame();
    EXPECT_TRUE(manager->get_IsInitialized());
    return manager;
}

bool SocialScene::Reachable()
{
    return TavixEngine::Application::get_internetReachability() != 0;
}
}  // namespace OnlineTests

TAVIX_MANAGED_CLASS_REGISTRATION(OnlineTests::SocialRecorder, "Game.Online.Tests",
                                 "Game.Online.Tests", "SocialRecorder", SOCIAL_RECORDER_MEMBERS);
