// The testers' tools: the signature self-test.

#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Services/Debug/DebugTools.h"
#include "Game/Services/WebRequestManager.h"

namespace BoardTests
{
namespace
{
using DebugToolTest = BoardScene;

// HMAC-SHA256 of RFC 4231's second case.
const char* const kCaseTwoDigest =
    "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843";

// Checks the same digest on two paths: the self-test's log line, and SignPayload, which takes its
// key from a static field.
TEST_F(DebugToolTest, TheSignatureSelfTestLogsTheKnownDigestThatThePurchaseReportsGiveToo)
{
    // The expected digest is plain hex without separators, so the dash has to be the text that is
    // stripped.
    ASSERT_EQ(std::string(Game::Puzzle::kHexStripText), "-");
    AddNew<Game::Puzzle::SignatureSelfTest>("SelfTest");
    Frame();
    // Lines are counted, so a signature logged twice fails as well as a missing one.
    int found = 0;
    for (const std::string& line : LogLines())
        found += line == std::string(Game::Puzzle::kSignatureCaption) + kCaseTwoDigest;
    EXPECT_EQ(found, 1);

    // The key is static and shared, so it is put back before the last check.
    System::String* saved = Game::Puzzle::WebRequestManager::PurchaseSigningKey;
    Game::Puzzle::WebRequestManager::PurchaseSigningKey =
        System::String::New(Game::Puzzle::kSignatureTestKey);
    System::String* signature = Game::Puzzle::WebRequestManager::SignPayload(
        System::String::New(Game::Puzzle::kSignatureTestText));
    Game::Puzzle::WebRequestManager::PurchaseSigningKey = saved;
    EXPECT_EQ(Deref(signature)->ToUTF8(), kCaseTwoDigest);
}
}  // namespace
}  // namespace BoardTests
