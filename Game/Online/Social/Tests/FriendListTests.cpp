// The social manager's friend lists and pictures over the kit: the two lists
// and their records, the own picture and pictures by id, and the batch
// routine that loads a list's pictures a few at a time.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Game/Online/Social/Tests/SocialScene.h"
#include "Runtime/Testing/LogCapture.h"

namespace OnlineTests
{
namespace
{
using Lines = std::vector<std::string>;
using namespace SocialTexts;

// Sets up the pictures and the logged-in state that these tests share. A test starts a request on
// the manager, steps frames so the reply is handled, then takes the recorder's lines, which tell
// which delegates ran. Each picture has its own width, so a width alone shows which file was
// loaded.
class FriendListTest : public SocialScene
{
protected:
    // The player (picture 3 wide) and friends with ids 20, 21, ... whose
    // pictures are 4, 5, ... pixels wide; the players' replies may be delayed.
    SocialManager* LoggedIn(int players, const std::string& more = "")
    {
        WritePicture(m_Folder / "me.png", 3);
        std::string list;
        // With players = 2 this writes 20.png, 4 wide, and 21.png, 5 wide, and lists friends P20
        // and P21. With 0 the list stays empty and the state holds "friends": [].
        for (int i = 0; i < players; ++i)
        {
            const std::string id = std::to_string(20 + i);
            WritePicture(m_Folder / (id + ".png"), 4 + i);
            list += std::string(i > 0 ? ", " : "") + R"({"id": ")" + id + R"(", "name": "P)" + id +
                    R"(", "picture": ")" + id + R"(.png"})";
        }
        // The text in more is joined on as further top-level keys, so it must be a whole key and
        // value without outer braces or a leading comma. The two invitable friends are the same
        // for every test: 30 has no picture key, and 31 names a path that leaves the folder.
        UseState(R"({"token": "t", "loggedIn": true, "player": {"id": "10", "name": "Ann",)"
                 R"( "picture": "me.png"}, "friends": [)" +
                 list +
                 R"(], "invitable": [{"id": "30", "name": "Ivy", "first_name": "I"},)"
                 R"( {"id": "31", "name": "Joe", "picture": "../secret.png"}])" +
                 (more.empty() ? "" : ", " + more) + "}");
        return Initialised();
    }
};

TEST_F(FriendListTest, TheListsGetNewRecordsWithTheirPictureAddressesAndPlayerFlags)
{
    SocialManager* manager = LoggedIn(2);
    // Taken before the fetch, so that the pointer can be compared with the list that the reply
    // brings.
    RecordList* before = manager->get_Players();
    EXPECT_TRUE(manager->FetchPlayers(m_Recorder->Bool()));
    // The first fetch is still waiting for its frame, so the second is refused with a warning and
    // its delegate is never called. The invitable fetch is not held up by it. That is why two
    // lines are recorded for three calls.
    TestLog::ExpectWarning(kPlayersBusy);
    EXPECT_FALSE(manager->FetchPlayers(m_Recorder->Bool()));
    EXPECT_TRUE(manager->FetchInvitableFriends(m_Recorder->Bool()));
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"bool true", "bool true"}));
    RecordList* players = manager->get_Players();
    EXPECT_NE(players, before);  // replaced, not filled in place
    ASSERT_EQ(players->get_Count(), 2);
    EXPECT_EQ(players->get_Item(0)->get_Id()->ToUTF8(), "20");
    EXPECT_EQ(players->get_Item(1)->get_Name()->ToUTF8(), "P21");
    // A missing first name leaves the text null, while a missing picture gives an empty address,
    // so callers have to tell the two apart.
    EXPECT_EQ(players->get_Item(0)->get_ProfileTextA(), nullptr);  // no first name
    EXPECT_EQ(players->get_Item(0)->get_PictureUrl()->ToUTF8(), "file://" + m_Folder / "20.png");
    EXPECT_TRUE(players->get_Item(0)->get_IsPlayer());
    RecordList* invitable = manager->get_InvitableFriends();
    ASSERT_EQ(invitable->get_Count(), 2);
    EXPECT_FALSE(invitable->get_Item(0)->get_IsPlayer());
    EXPECT_EQ(invitable->get_Item(0)->get_ProfileTextA()->ToUTF8(), "I");
    EXPECT_EQ(invitable->get_Item(0)->get_PictureUrl()->ToUTF8(), "");  // no picture key
    // A picture outside the state file's folder is never named.
    EXPECT_EQ(invitable->get_Item(1)->get_PictureUrl()->ToUTF8(), "");
    EXPECT_TRUE(manager->FetchPlayers(nullptr));  // the flag was cleared
    Frame();
}

TEST_F(FriendListTest, AnEmptyListIsStoredWithAWarningAndABrokenOneKeepsTheOldList)
{
    SocialManager* manager = LoggedIn(0);
    manager->FetchPlayers(m_Recorder->Bool());
    // The warning comes while the reply is handled in Frame, so it is announced just before that.
    // An empty list still counts as success, and the delegate gets true.
    TestLog::ExpectWarning(kNoFriends);
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"bool true"}));
    EXPECT_EQ(manager->get_Players()->get_Count(), 0);

    struct Case
    {
        const char* reply;
        const char* error;
    };
    // Each reply is placed inside a JSON string of the state, hence the backslashes before its
    // quotes; the first one reads {"data": 7} once unpacked. A data value of the wrong type and a
    // missing data key give the same message.
    const Case cases[] = {
        {R"({\"data\": 7})", "The friend list could not be read: data"},
        {R"({\"data\": [1]})", "The friend list could not be read: an entry is no object"},
        {R"({\"nodata\": []})", "The friend list could not be read: data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        Restart();
        manager = LoggedIn(1, std::string(R"("replies": {"GET me/friends": ")") + c.reply + "\"}");
        // The list held before the failing fetch. The check below compares pointers, so even an
        // equal new list would fail it.
        RecordList* kept = manager->get_Players();
        manager->FetchPlayers(m_Recorder->Bool());
        TestLog::ExpectError(c.error);
        Frame();
        EXPECT_EQ(m_Recorder->Take(), (Lines{"bool false"}));
        EXPECT_EQ(manager->get_Players(), kept);
        // This fetch gets the same broken reply, so the error has to be expected once more and a
        // frame run to handle it.
        EXPECT_TRUE(manager->FetchPlayers(nullptr));  // the busy flag was cleared
        TestLog::ExpectError(c.error);
        Frame();
    }
}

// A delay below zero waits for no delivery, as zero does, down to the least
// whole number the state can hold.
TEST_F(FriendListTest, ANegativeReplyDelayAnswersOnTheNextFrame)
{
    // The last value is the least signed 64-bit number, which has no positive counterpart, so
    // negating it would overflow.
    for (const char* delay : {"0", "-1", "-9223372036854775808"})
    {
        SCOPED_TRACE(delay);
        Restart();
        SocialManager* manager =
            LoggedIn(1, std::string(R"("delays": {"GET me/friends": )") + delay + "}");
        EXPECT_TRUE(manager->FetchPlayers(m_Recorder->Bool()));
        Frame();
        EXPECT_EQ(m_Recorder->Take(), (Lines{"bool true"}));
    }
}

TEST_F(FriendListTest, TheOwnPictureIsAnnouncedBeforeTheDelegate)
{
    SocialManager* manager = LoggedIn(1);
    manager->add_OwnPictureLoaded(TextureHandler::Bind<&SocialRecorder::OnTexture>(m_Recorder));
    // One loaded picture gives two lines, one from the event and one from the delegate, both with
    // the width 3 of me.png. The refused second request adds none.
    EXPECT_TRUE(manager->RequestOwnPicture(
        128, 128, TextureHandler::Bind<&SocialRecorder::OnTexture>(m_Recorder)));
    TestLog::ExpectWarning("The player's picture is already being fetched.");
    EXPECT_FALSE(manager->RequestOwnPicture(128, 128, nullptr));
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"texture 3", "texture 3"}));

    // The own record's picture goes the same way.
    auto* own = New<CloudRecord>();
    // The record is a new object that shares only the id 10 with the player, so it is the id that
    // marks it as the player's own. The event handler added above is still attached, which again
    // makes two lines.
    own->set_Id(System::String::New("10"));
    manager->RequestRecordPicture(own,
                                  TextureHandler::Bind<&SocialRecorder::OnTexture>(m_Recorder));
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"texture 3", "texture 3"}));
}

TEST_F(FriendListTest, ABatchKeepsAtMostItsSizeOutstandingAndEachPictureLandsInItsRecord)
{
    // Replies of 20, 21 and 24 come late, so the batches answer out of order.
    SocialManager* manager =
        LoggedIn(7, R"("delays": {"GET 20/picture": 4, "GET 21/picture": 3, "GET 24/picture": 2})");
    manager->FetchPlayers(nullptr);
    Frame();
    RecordList* players = manager->get_Players();
    ASSERT_EQ(players->get_Count(), 7);
    manager->add_RecordPictureLoaded(RecordHandler::Bind<&SocialRecorder::OnRecord>(m_Recorder));
    // LoadPicturesById only hands back the routine, which runs once StartCoroutine gets it. The
    // cast gives access to its pending count.
    auto* batch = static_cast<PictureBatch*>(manager->LoadPicturesById(
        players, 3, 128, 128, System::Action::Bind<&SocialRecorder::OnDone>(m_Recorder)));
    manager->StartCoroutine(batch);
    std::vector<int32_t> outstanding{batch->pending};
    // Eight lines are seven records and the final "done". The limit of 60 frames ends the loop if
    // the batch stalls.
    for (int frame = 0; frame < 60 && m_Recorder->lines->get_Count() < 8; ++frame)
    {
        Frame(0.05);
        // Only changes are kept, so the list shows the steps of the count and not one entry per
        // frame.
        if (outstanding.back() != batch->pending)
            outstanding.push_back(batch->pending);
    }
    // 1, 2, 3 sent a frame apart; no fourth before all three answered.
    int32_t most = 0;
    for (int32_t n : outstanding)
        most = std::max(most, n);
    // Equality checks both sides: the batch never shows more than 3 pending, and it does reach 3
    // rather than loading one by one.
    EXPECT_EQ(most, 3);
    Lines lines = m_Recorder->Take();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.back(), "done");
    Lines loaded(lines.begin(), lines.end() - 1);
    // 22's reply arrives before the late ones of 20 and 21.
    EXPECT_EQ(loaded[0], "record 22 picture 6");
    // The record at index i has id 20 + i and a picture 4 + i wide, so index 2 is record 22 with
    // width 6. A reply stored by order of arrival would put a wrong width here.
    for (int32_t i = 0; i < 7; ++i)
    {
        CloudRecord* record = players->get_Item(i);
        ASSERT_NE(record->get_Image(), nullptr) << i;
        EXPECT_EQ(record->get_Image()->get_width(), 4 + i);
    }
    // Further frames give a second "done" or a late picture the chance to show up.
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.05);
    EXPECT_EQ(m_Recorder->Take(), Lines{});  // done once
}

TEST_F(FriendListTest, TheStartFormsRunTheirBatchOnTheManager)
{
    SocialManager* manager = LoggedIn(2);
    manager->FetchPlayers(nullptr);
    Frame();
    RecordList* players = manager->get_Players();
    ASSERT_EQ(players->get_Count(), 2);
    auto* done = System::Action::Bind<&SocialRecorder::OnDone>(m_Recorder);
    // With a batch size of 1 and two players, "done" has to wait for a second batch. Take then
    // empties the recorder, which the next loop needs because it runs while the count is 0.
    manager->StartLoadPicturesById(players, 1, 128, 128, done);
    for (int frame = 0; frame < 30 && m_Recorder->lines->get_Count() == 0; ++frame)
        Frame(0.05);
    EXPECT_EQ(m_Recorder->Take(), (Lines{"done"}));
    EXPECT_EQ(players->get_Item(1)->get_Image()->get_width(), 5);
    // Clearing the image makes sure that the width 4 checked at the end comes from the second
    // start form and is not left over from the first.
    players->get_Item(0)->set_Image(nullptr);
    manager->StartLoadRecordPictures(players, 2, done);
    for (int frame = 0; frame < 30 && m_Recorder->lines->get_Count() == 0; ++frame)
        Frame(0.05);
    EXPECT_EQ(m_Recorder->Take(), (Lines{"done"}));
    EXPECT_EQ(players->get_Item(0)->get_Image()->get_width(), 4);
}

TEST_F(FriendListTest, ABatchOverAnEmptyListIsDoneOnItsFirstStep)
{
    SocialManager* manager = LoggedIn(0);
    // The routine is stepped by hand here, without the manager or a frame. False from the first
    // MoveNext means it has ended, and the done delegate has already run within that step.
    System::Collections::IEnumerator* batch = manager->LoadPicturesById(
        New<RecordList>(), 3, 128, 128, System::Action::Bind<&SocialRecorder::OnDone>(m_Recorder));
    EXPECT_FALSE(batch->MoveNext());
    EXPECT_EQ(m_Recorder->Take(), (Lines{"done"}));
}
}  // namespace
}  // namespace OnlineTests
