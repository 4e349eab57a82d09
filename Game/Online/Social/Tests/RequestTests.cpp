// The social manager's requests over the kit: invitations to friends who do
// not play, game requests to those who do, the received requests, their
// deletion in batches, and sharing and posting behind the publish permission.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Online/Social/Tests/SocialScene.h"
#include "Runtime/Testing/LogCapture.h"

namespace OnlineTests
{
namespace
{
using Lines = std::vector<std::string>;
using Tavix::Social::ActionType;
using Tavix::Social::AppRequestCallback;

// The fixture for the request tests. Each delegate it hands out is bound to m_Recorder, which
// turns a callback into one line of text, so a test reads both which delegate ran and with what.
// Take() hands over the lines gathered so far and empties the list, hence an empty result after it
// means that nothing further came in.
class RequestTest : public SocialScene
{
protected:
    // The extra text is spliced in as further members of the state's top object, so it must be
    // bare JSON members without a leading comma or outer braces, as in "permissions": {...}.
    SocialManager* Social(const std::string& more = "")
    {
        UseState(R"({"token": "t", "loggedIn": true, "player": {"id": "10"})" +
                 (more.empty() ? "" : ", " + more) + "}");
        return Initialised();
    }
    static CloudRecord* Record(const char* id, bool player)
    {
        auto* record = New<CloudRecord>();
        record->set_Id(System::String::New(id));
        record->set_IsPlayer(player);
        return record;
    }
    // Sent(), Cancelled() and Error() go to different recorder methods, so the first word of the
    // recorded line ("request", "cancelled" or "error") tells which path the answer took.
    AppRequestCallback* Sent()
    {
        return AppRequestCallback::Bind<&SocialRecorder::OnAppRequest>(m_Recorder);
    }
    AppRequestCallback* Cancelled()
    {
        return AppRequestCallback::Bind<&SocialRecorder::OnCancelled>(m_Recorder);
    }
    TextHandler* Error() { return TextHandler::Bind<&SocialRecorder::OnError>(m_Recorder); }
    RequestsHandler* Requests()
    {
        return RequestsHandler::Bind<&SocialRecorder::OnRequests>(m_Recorder);
    }
    static Tavix::Social::TextList* Ids(std::initializer_list<const char*> ids)
    {
        auto* list = New<Tavix::Social::TextList>();
        for (const char* id : ids)
            list->Add(System::String::New(id));
        return list;
    }
    // Counts the requests in the state file on disk, not in memory, so it sees a deletion only
    // once the kit has written it back. It matches text, which relies on the space after the colon
    // and on request ids that start with r; a sender such as "id": "20" is not counted.
    int RequestsLeft()
    {
        std::ifstream file(m_Folder / "social.json");
        std::ostringstream text;
        text << file.rdbuf();
        const std::string state = text.str();
        int count = 0;
        // The search resumes one character past the last match, so the same entry is not found
        // twice.
        for (size_t at = state.find("\"id\": \"r"); at != std::string::npos;
             at = state.find("\"id\": \"r", at + 1))
            ++count;
        return count;
    }
};

TEST_F(RequestTest, InvitationsGoToFriendsWhoDoNotPlayOnly)
{
    Social();
    auto* players = New<RecordList>();
    players->Add(Record("20", true));
    // The list holds only a friend who already plays, so nobody is left to invite: the call
    // returns false and the delegate is never run.
    EXPECT_FALSE(SocialManager::SendInvites(nullptr, nullptr, players, Sent()));
    Frame();
    EXPECT_EQ(m_Recorder->Take(), Lines{});  // no dialog

    auto* mixed = New<RecordList>();
    mixed->Add(Record("20", true));
    mixed->Add(Record("30", false));
    mixed->Add(Record("31", false));
    // Friend 20 plays and is dropped; 30 and 31 stay in list order. One dialog carries both, so a
    // single line is recorded.
    EXPECT_TRUE(SocialManager::SendInvites(System::String::New("Join"),
                                           System::String::New("Play with me"), mixed, Sent()));
    Frame();
    EXPECT_EQ(m_Recorder->Take(),
              (Lines{R"(request {"request": "request-0", "to": ["30", "31"]})"}));
}

TEST_F(RequestTest, ACancelledRequestDialogReachesTheCancelDelegate)
{
    struct Case
    {
        const char* outcome;
        std::string expected;
    };
    // A dialog can report a cancel in two shapes, a "cancelled" flag or a "gesture" of "cancel",
    // and both must reach the cancel delegate. An outcome that is none of these words is taken as
    // the error text itself.
    const Case cases[] = {
        {"ok", R"(request {"request": "request-0", "to": ["20"]})"},
        {"cancel", R"(cancelled {"cancelled": true})"},
        {"gesture", R"(cancelled {"gesture": "cancel"})"},
        {"Dialog failed", "error Dialog failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.outcome);
        Restart();
        // The outcome becomes the kit's scripted answer: "cancel" gives "dialogs": {"request":
        // "cancel"}.
        Social(std::string(R"("dialogs": {"request": ")") + c.outcome + "\"}");
        // All three delegates are passed in every case, so a wrong choice shows up as a wrong line
        // and a double answer as an extra one.
        SocialManager::SendGameRequestToIds(ActionType::Send, System::String::New("life"),
                                            Ids({"20"}), nullptr, nullptr, nullptr, Sent(), Error(),
                                            Cancelled());
        Frame();
        EXPECT_EQ(m_Recorder->Take(), (Lines{c.expected}));
    }
    // A game request to players only; its sent delegate runs once.
    Restart();
    Social();
    auto* records = New<RecordList>();
    records->Add(Record("30", false));
    // Here the filter is the reverse of the invitations': 30 does not play, so nobody is left to
    // ask and the delegate stays silent.
    EXPECT_FALSE(SocialManager::SendGameRequest(nullptr, nullptr, ActionType::Send, nullptr,
                                                records, nullptr, nullptr));
    records->Add(Record("20", true));
    // The result is false here as well, although the request goes out to 20. The return value
    // therefore does not tell a sent request from an unsent one; the "done" line does.
    EXPECT_FALSE(SocialManager::SendGameRequest(
        nullptr, nullptr, ActionType::Send, System::String::New("life"), records,
        System::Action::Bind<&SocialRecorder::OnDone>(m_Recorder), nullptr));
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"done"}));
}

// Extra state members for Social(). The entries differ on purpose: r2 has no action type, r3 names
// another object and r4 has no object, so each filter has something to leave out. A change here
// alters the expected lines of the fetch test.
const char* const kFiveRequests =
    R"("requests": [{"id": "r1", "message": "A life", "from": {"id": "20", "first_name": "Bo"},)"
    R"( "object": {"id": "life"}, "action_type": "send"}, {"id": "r2", "object": {"id": "life"}},)"
    R"( {"id": "r3", "object": {"id": "key"}, "action_type": "askfor"}, {"id": "r4", "action_type": "turn"},)"
    R"( {"id": "r5", "object": {"id": "life"}, "action_type": "askfor"}])";

TEST_F(RequestTest, AFetchStopsOnceItHoldsMoreThanTheLimitAndFiltersByObjectAndKind)
{
    SocialManager* manager = Social(kFiveRequests);
    // The limit is tested after an entry is added: two entries are not more than 2, the third is,
    // so the fetch ends with r1 r2 r3, one above the limit.
    EXPECT_TRUE(manager->FetchRequests(Requests(), Error(), 2));
    // The largest 32-bit value can't be exceeded, so it serves as "no limit" and all five requests
    // come back.
    EXPECT_TRUE(manager->FetchRequests(Requests(), Error(), 2147483647));
    // r2 matches without an action type because a missing one counts as AskFor. r3 asks for the
    // wrong object and r4 has none, which leaves r2 and r5.
    EXPECT_TRUE(manager->FetchRequestsOfKind(System::String::New("life"), ActionType::AskFor,
                                             Requests(), Error(), 2147483647));
    EXPECT_TRUE(manager->FetchRequestsOfKind(System::String::New("life"), ActionType::Send,
                                             Requests(), Error(), 2147483647));
    Frame();
    // Four fetches were under way at once and are answered in one frame, in the order they were
    // made. Unlike shares or score fetches, they do not shut each other out.
    EXPECT_EQ(m_Recorder->Take(), (Lines{"requests r1 r2 r3", "requests r1 r2 r3 r4 r5",
                                         "requests r2 r5", "requests r1"}));

    Restart();
    manager = Social(R"("errors": {"GET me/apprequests": "500"})");
    manager->FetchRequests(Requests(), Error(), 5);
    // The warning is logged while the answer is delivered, so it is expected before the frame
    // runs. The error delegate gets the same text.
    TestLog::ExpectWarning("The graph request me/apprequests failed: 500");
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"error The graph request me/apprequests failed: 500"}));
}

// ParseRequest is static and works on the parsed entry alone, so this needs neither the scene nor
// a state file.
TEST(ParseRequestTest, TheKindIsOneUnlessAnotherActionTypeIsGiven)
{
    struct Case
    {
        const char* entry;
        ActionType kind;
        const char* text;
        const char* user;
        const char* object;
    };
    // A missing action type and "askfor" give AskFor, while "send" and even the number 7 give
    // Send. A "from" or "object" that is not a dictionary leaves its field null instead of failing
    // the whole entry, as the last case shows.
    const Case cases[] = {
        {R"({"id": "1"})", ActionType::AskFor, nullptr, nullptr, nullptr},
        {R"({"id": "1", "action_type": "askfor"})", ActionType::AskFor, nullptr, nullptr, nullptr},
        {R"({"id": "1", "action_type": "send"})", ActionType::Send, nullptr, nullptr, nullptr},
        {R"({"id": "1", "action_type": 7})", ActionType::Send, nullptr, nullptr, nullptr},
        {R"({"id": "1", "message": "Hi", "from": {"id": "20", "first_name": "Bo"}, "object": {"id": "life"}})",
         ActionType::AskFor, "Hi", "20", "life"},
        {R"({"id": "1", "from": "20", "object": 5})", ActionType::AskFor, nullptr, nullptr,
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        // The cast gives null for a reply that is no dictionary; the assertion below stops the
        // test before ParseRequest is handed one.
        auto* entry = As<ReplyDictionary>(
            Tavix::Social::SocialJson::Deserialize(System::String::New(c.entry)));
        ASSERT_NE(entry, nullptr);
        RequestRecord* record = SocialManager::ParseRequest(entry);
        EXPECT_EQ(record->Id->ToUTF8(), "1");
        EXPECT_EQ(record->Kind, c.kind);
        // Null becomes the word "null", so a missing field can be compared without touching a null
        // pointer.
        auto text = [](System::String* value)
        { return value != nullptr ? value->ToUTF8() : "null"; };
        EXPECT_EQ(text(record->Text), c.text != nullptr ? c.text : "null");
        EXPECT_EQ(text(record->UserId), c.user != nullptr ? c.user : "null");
        EXPECT_EQ(text(record->ObjectId), c.object != nullptr ? c.object : "null");
    }
}

TEST_F(RequestTest, SixtyDeletionsGoInTwoBatchesAndAreDoneOnce)
{
    std::string requests = R"("requests": [)";
    // The ids r0 to r59 are built together with the state's entries, so every deletion finds its
    // request.
    auto* ids = System::ArrayOf<System::String*>::New(60);
    for (int i = 0; i < 60; ++i)
    {
        const std::string id = "r" + std::to_string(i);
        requests += (i > 0 ? ", " : "") + std::string(R"({"id": ")") + id + "\"}";
        (*ids)[i] = System::String::New(id.c_str());
    }
    Social(requests + "]");
    // Sixty ids are over the limit of 50, which is warned about but not refused: the rest go in a
    // second batch.
    TestLog::ExpectWarning(std::string(SocialTexts::kBatchLimitWarning) + "50");
    SocialManager::DeleteRequests(ids, System::Action::Bind<&SocialRecorder::OnDone>(m_Recorder),
                                  Error());
    // The graph takes a batch as it is sent and answers a frame later; the
    // second batch goes once the first has answered.
    EXPECT_EQ(RequestsLeft(), 10);
    Frame();
    // This frame answers the first batch and sends the second, so the file is already empty. The
    // delegate still waits, since the second batch has no answer yet; telling the caller now would
    // hide a failure in it.
    EXPECT_EQ(RequestsLeft(), 0);
    EXPECT_EQ(m_Recorder->Take(), Lines{});
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"done"}));
    // One more frame shows that "done" comes once for the whole call and not once per batch.
    Frame();
    EXPECT_EQ(m_Recorder->Take(), Lines{});

    // One deletion; an unknown id reaches the error delegate.
    SocialManager::DeleteRequest(System::String::New("r99"),
                                 System::Action::Bind<&SocialRecorder::OnDone>(m_Recorder),
                                 Error());
    Frame();
    // A failed deletion runs the error delegate alone; no "done" line is recorded beside it.
    EXPECT_EQ(m_Recorder->Take(), (Lines{"error The graph has no request r99"}));
}

TEST_F(RequestTest, SharingWaitsForThePendingPostAndAsksForThePermissionOnce)
{
    SocialManager* manager = Social(R"("permissions": {"publish_actions": "granted"})");
    EXPECT_TRUE(
        manager->PublishAction(System::String::New("me/feed"), true, nullptr, m_Recorder->Bool()));
    TestLog::ExpectWarning("A share or a post is already being made.");
    // The post above holds the publishing flag, so the share is refused at once. Its delegate is
    // never run: after the frames below only the post's own "bool true" is there.
    EXPECT_FALSE(manager->ShareLink(nullptr, nullptr, nullptr, nullptr, m_Recorder->Bool()));
    Frame();
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"bool true"}));
    EXPECT_FALSE(manager->publishing);
    // Accepted now, because the finished post has cleared the flag.
    EXPECT_TRUE(manager->ShareLink(System::String::New("https://example.invalid/"), nullptr,
                                   nullptr, nullptr, m_Recorder->Bool()));
    Frame();
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"bool true"}));

    // Missing: one permission request; refused, the share ends false.
    Restart();
    manager =
        Social(R"("permissions": {"publish_actions": "declined"}, "login": "Permission denied")");
    // True means only that the share was started. The refusal comes later, through the delegate.
    EXPECT_TRUE(manager->ShareLink(nullptr, nullptr, nullptr, nullptr, m_Recorder->Bool()));
    TestLog::ExpectError("Publish permissions refused: Permission denied");
    TestLog::ExpectError("The publish permission was refused; nothing is shared.");
    // More frames than one answer needs, so a second permission request or a second callback would
    // show up in the lines.
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"bool false"}));
    EXPECT_FALSE(manager->publishing);

    // A cancelled share dialog is a failed share.
    Restart();
    manager =
        Social(R"("permissions": {"publish_actions": "granted"}, "dialogs": {"share": "cancel"})");
    // The permission is granted here, so the false below can only come from the dialog's cancel.
    manager->ShareLink(nullptr, nullptr, nullptr, nullptr, m_Recorder->Bool());
    Frame();
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"bool false"}));
}
}  // namespace
}  // namespace OnlineTests

namespace OnlineTests
{
namespace
{
// A refused state file leaves the kit without a state: a request dialog is
// answered (not logged in) and no state is made or written.
TEST_F(RequestTest, ARequestDialogWithoutAStateLeavesTheKitWithoutOne)
{
    const std::string file = m_Folder / "social.json";
    // The temporary stream closes at the end of this statement, which puts the text on disk before
    // Open() reads it.
    std::ofstream(file) << "[]";
    System::String* reason = nullptr;
    // "[]" is valid JSON but no object, and a state must be one.
    ASSERT_FALSE(SocialKit::Open(System::String::New(file.c_str()), reason));
    SocialKit::Init(nullptr, nullptr);
    SocialKit::DeliverAnswers();
    // No delegates are given, so delivering the answer must also cope with having nobody to tell.
    SocialKit::AppRequest(System::String::New("a life"), Ids({"20"}), nullptr, nullptr, 0, nullptr,
                          nullptr, nullptr);
    SocialKit::DeliverAnswers();
    EXPECT_FALSE(SocialKit::get_IsLoggedIn());
    EXPECT_EQ(SocialKit::get_AppId(), nullptr);
    std::ifstream written(file);
    std::ostringstream text;
    text << written.rdbuf();
    // The refused text is still there unchanged: the dialog did not write a fresh state over it.
    EXPECT_EQ(text.str(), "[]");
}

// The whole file is the state: text after a zero byte is read too, as the
// player's start-up check reads it, so a damaged tail is refused.
TEST_F(RequestTest, AStateFileIsReadPastAZeroByte)
{
    const std::string file = m_Folder / "social.json";
    const std::string good = R"({"loggedIn": true})";
    struct Case
    {
        std::string text;
        bool opened;
    };
    const Case cases[] = {
        {good, true},
        {good + std::string(1, '\0'), false},
        {good + std::string(1, '\0') + R"(, "player": 5})", false},
        {R"({"loggedIn": true, "player": {"name": "a)" + std::string(1, '\0') + R"(b"}})", false},
        {R"({"loggedIn": true, "player": {"name": "a\u0000b"}})", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // Binary mode keeps the bytes as they are, and the file is cut to nothing first so that no
        // tail of a longer case is left behind.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        System::String* reason = nullptr;
        EXPECT_EQ(SocialKit::Open(System::String::New(file.c_str()), reason), c.opened);
        // A reason is given exactly when the file is refused.
        EXPECT_EQ(reason == nullptr, c.opened);
        // Closed after every case, so the next Open() does not start on top of the previous state.
        SocialKit::Close();
    }
}

TEST_F(RequestTest, ADialogAnsweredWithoutACallbackLeavesTheKitAsItWas)
{
    UseState(R"({"token": "t0k3n", "loggedIn": true, "player": {"id": "10"}})");
    // The kit has a state but was never initialised, and the invite has no callback, so its answer
    // has nobody to go to when it is delivered.
    SocialKit::AppInvite(New<System::Uri>(System::String::New("https://tavix.example/app")),
                         nullptr, nullptr);
    SocialKit::DeliverAnswers();
    EXPECT_FALSE(SocialKit::get_IsInitialized());  // the answer was no initialisation's
}
}  // namespace
}  // namespace OnlineTests
