// The check the player makes of the social kit's state file before it starts.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameKits/SocialKit/SocialStateFile.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace OnlineTests
{
namespace
{
TEST(SocialStateFileTest, AFileTheKitCannotTakeIsRefusedWithItsReason)
{
    TestTempDirectory folder;
    const std::string path = folder / "social.json";
    struct Case
    {
        const char* text;    // null: no file
        const char* reason;  // after the path; null: taken
    };
    // An empty object is enough to be taken. The refused texts have either a wrong top-level kind
    // or one field of the wrong kind, such as a string for loggedIn.
    const Case cases[] = {
        {nullptr, nullptr},
        {R"({"player": {"id": "10"}, "loggedIn": true, "scores": {"10": 5}})", nullptr},
        {"{}", nullptr},
        {"[1, 2]", ": the state is no JSON object"},
        {R"({"player": "10"})", ": player has the wrong kind"},
        {R"({"loggedIn": "yes"})", ": loggedIn has the wrong kind"},
        {R"({"delays": [1]})", ": delays has the wrong kind"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "no file");
        // Removes the file of the round before, so that a null text really means a missing file.
        std::remove(path.c_str());
        if (c.text != nullptr)
            std::ofstream(path) << c.text;
        std::string reason;
        const bool taken = CheckSocialStateFile(path, reason);
        if (c.text == nullptr)
        {
            EXPECT_FALSE(taken);
            // This message ends with the path, while the other refusals begin with it.
            EXPECT_EQ(reason, "cannot read " + path);
        }
        else if (c.reason == nullptr)
            EXPECT_TRUE(taken) << reason;
        else
        {
            EXPECT_FALSE(taken);
            EXPECT_EQ(reason, path + c.reason);
        }
    }
    // The text breaks off after the colon, so it already fails as JSON, before a field's kind can
    // matter.
    std::ofstream(path) << "{\"player\": ";
    std::string reason;
    EXPECT_FALSE(CheckSocialStateFile(path, reason));
    // With a start of 0, rfind tries only position 0, which makes this a test of the prefix.
    EXPECT_EQ(reason.rfind(path + ": ", 0), 0u) << reason;  // the reader's own message follows
}
}  // namespace
}  // namespace OnlineTests
