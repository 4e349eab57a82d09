// The plain records of the social layer.

#include <gtest/gtest.h>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Online/Social/CloudRecord.h"

namespace OnlineTests
{
namespace
{
using namespace Game::Online;
using RecordTest = BoardTests::BoardScene;

// A new record's fields do not all start alike. The four texts are empty strings and never null,
// while the picture address and the image are null until something sets them.
TEST_F(RecordTest, ANewCloudRecordIsEmptyWithScoreZeroAndNoPicture)
{
    auto* record = New<CloudRecord>();
    for (System::String* text : {record->get_Id(), record->get_ProfileTextA(), record->get_Name(),
                                 record->get_ProfileTextB()})
    {
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->ToUTF8(), "");
    }
    EXPECT_EQ(record->get_Score(), 0);
    EXPECT_EQ(record->get_PictureUrl(), nullptr);
    EXPECT_EQ(record->get_Image(), nullptr);
    EXPECT_FALSE(record->get_IsPlayer());
    EXPECT_STREQ(kCloudRecordIdAttribute, "FBUserId");
}

TEST_F(RecordTest, ARequestRecordStartsAsKindOneAndTellsItsFields)
{
    // The kind is the one field here with a starting value of its own, AskFor. The id, user, text
    // and object id start null, and ToString prints each as the word null instead of failing.
    auto* request = New<RequestRecord>();
    EXPECT_EQ(request->Kind, Tavix::Social::ActionType::AskFor);
    EXPECT_EQ(request->ToString()->ToUTF8(), "Request null from null: null (object null, AskFor)");
    request->Id = System::String::New("17");
    request->UserId = System::String::New("42");
    request->Text = System::String::New("A life for you");
    request->ObjectId = System::String::New("life");
    request->Kind = Tavix::Social::ActionType::Send;
    // The order in the text is id, user, text, object, kind, so 17 comes from Id and 42 from
    // UserId.
    EXPECT_EQ(request->ToString()->ToUTF8(),
              "Request 17 from 42: A life for you (object life, Send)");
}
}  // namespace
}  // namespace OnlineTests
