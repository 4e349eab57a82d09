// Purchase reports against a loopback server of the test's own: the form the
// server receives, the signature beside one computed by nettle itself and
// RFC 4231's digest, the verdict of each reply shape, and the receipt kept
// out of a log that is switched off.

#include <gtest/gtest.h>

#include <cstdio>
#include <nettle/hmac.h>
#include <string>

#include "Foundation/Utilities/MainThread.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Services/Tests/StoreTestSupport.h"
#include "Kits/ClassLibrary/SystemConvert.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostURLLoading.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/LoopbackHttpServer.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Services;

namespace
{
using Lines = std::vector<std::string>;

// Sends purchase reports from the request manager to a server inside the test, runs frames until
// the reply is in, and reads the verdict as a line noted by the probe. Report makes that whole
// round, and the server's list of requests shows what was really sent. Other checks call the
// static steps for payload, signature, encoding and verdict directly. The key, the address and the
// finished event are static on the request manager, so SetUp sets them before anything is sent.
constexpr const char* kTestSigningKey = "report key";

// HMAC-SHA256 of the bytes as lower-case hex, by nettle directly.
std::string NettleHmac(const std::string& key, const std::string& data)
{
    // Uses none of the code under test, so a mistake in SignPayload cannot turn up on both sides
    // of a comparison.
    hmac_sha256_ctx context;
    hmac_sha256_set_key(&context, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
    hmac_sha256_update(&context, data.size(), reinterpret_cast<const uint8_t*>(data.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    hmac_sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
    std::string hex;
    for (uint8_t byte : digest)
    {
        char pair[3];
        // Two digits with a leading zero, so byte 5 becomes 05; the third place in the buffer is
        // for the closing null.
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

// The value of a URL-encoded form field.
std::string FormField(const std::string& body, const std::string& name)
{
    // Walks from one & to the next. In a=1&b=2 the pairs lie at 0 to 3 and 4 to 7; after the last
    // one the position is 8, past the size of 7, and the loop ends.
    size_t at = 0;
    while (at <= body.size())
    {
        size_t end = body.find('&', at);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(at, end - at);
        // The = is part of the comparison, so a field whose name merely begins with the wanted
        // name does not match.
        if (pair.compare(0, name.size() + 1, name + "=") == 0)
        {
            std::string value;
            for (size_t i = name.size() + 1; i < pair.size(); ++i)
            {
                if (pair[i] == '+')
                    value += ' ';
                else if (pair[i] == '%' && i + 2 < pair.size() + 1)
                {
                    // The two digits are read in base 16: %2B becomes a plus sign. Base64 text can
                    // contain one, and a bare + would have become a space above.
                    value += char(std::stoi(pair.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                }
                else
                    value += pair[i];
            }
            return value;
        }
        at = end + 1;
    }
    // A visible text, so a missing field cannot pass for one with an empty value.
    return "<missing>";
}

std::string Bytes(System::ArrayOf<uint8_t>* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->get_Length()));
}

// Everything but the product is fixed, so two calls with the same product give equal payloads. The
// form test relies on that when it builds the expected payload anew.
StoreTransaction* Transaction(const char* product)
{
    auto* transaction = New<StoreTransaction>();
    transaction->ProductId = Str(product);
    transaction->TransactionId = Str("T-42");
    transaction->Receipt = Str("UkVDRUlQVA==");
    transaction->Quantity = 1;
    transaction->State = TransactionState::Purchased;
    return transaction;
}

class PurchaseReportTest : public StoreScene
{
protected:
    void SetUp() override
    {
        StoreScene::SetUp();
        SetCurrentThreadAsMainThread();
        WebRequestManager::PurchaseSigningKey = Str(kTestSigningKey);
        WebRequestManager::PurchaseReportUrl = Str(m_Server.Url("/report").c_str());
        WebRequestManager::add_RequestFinished(
            PurchaseReportHandler::Bind<&StoreEventProbe::Reported>(probe));
        manager = WebRequestManager::get_Instance();
    }
    void TearDown() override
    {
        // Tasks still waiting are run and open connections cancelled while the server and the
        // scene exist, so no reply comes in after they are gone.
        HostRunMainThreadTasks();
        HostCancelAllURLConnections();
        m_Server.Stop();
        StoreScene::TearDown();
    }
    // Sends a report and runs frames until its verdict is heard.
    Lines Report(StoreTransaction* transaction)
    {
        manager->SendPurchaseReport(transaction, 0);
        // Sending just starts the request; the verdict is heard in a later frame. The wait ends at
        // the first line heard, so a line left over from an earlier step would end it too soon.
        EXPECT_TRUE(ScriptingAPITests::TurnUntil([] { return !g_StoreHeard.empty(); },
                                                 [this] { Frame(); }));
        return Heard();
    }

    LoopbackHttpServer m_Server;
    WebRequestManager* manager = nullptr;
};

TEST_F(PurchaseReportTest, TheFormCarriesTheEncodedPayloadAndItsSignature)
{
    LoopbackRoute ok;
    ok.body = "{}";
    m_Server.Route("/report", ok);
    EXPECT_EQ(Report(Transaction("com.tavix.pack")), (Lines{"reported com.tavix.pack accepted"}));
    std::vector<LoopbackRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/report");
    const std::string payload =
        Utf8(WebRequestManager::BuildPayload(Transaction("com.tavix.pack"), 0));
    // Spelled out in full, which fixes the order of the fields too: the signature covers the text
    // as a whole, and another order would give another signature.
    EXPECT_EQ(payload, std::string("app=") + kReportFixedText1 + "&store=" + kReportFixedText2 +
                           "&transaction=T-42&product=com.tavix.pack&receipt=UkVDRUlQVA==&mode=" +
                           kReportModeText0);
    // The payload is wrapped twice, in base64 and then in form encoding. FormField undoes the
    // outer layer and the base64 conversion the inner one.
    const std::string encoded = FormField(requests[0].body, kPayloadFieldName);
    EXPECT_EQ(Bytes(System::ConvertFromBase64String(Str(encoded.c_str()))), payload);
    // The signature is made over the plain payload, not over the base64 text that travels beside
    // it.
    EXPECT_EQ(FormField(requests[0].body, kSignatureFieldName),
              NettleHmac(kTestSigningKey, payload));
    // The second argument picks the mode text: 0 gave the first one above, 3 gives the other. The
    // mode is the last field, so the rest of the text from there on is its value.
    const std::string sandbox = Utf8(WebRequestManager::BuildPayload(Transaction("p"), 3));
    EXPECT_EQ(sandbox.substr(sandbox.find("&mode=")), std::string("&mode=") + kReportModeText1);
}

// Signing and encoding treat the same text differently. For the signature, each character beyond
// ASCII becomes one question mark, whether it takes two bytes in UTF-8 or four; the encoded
// payload keeps the UTF-8 bytes.
TEST_F(PurchaseReportTest, SignaturesFollowRfc4231AndSignNonAsciiAsTheReplacementCharacter)
{
    // RFC 4231, test case 2: key "Jefe", data "what do ya want for nothing?".
    WebRequestManager::PurchaseSigningKey = Str("Jefe");
    EXPECT_EQ(Utf8(WebRequestManager::SignPayload(Str("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

    WebRequestManager::PurchaseSigningKey = Str(kTestSigningKey);
    struct Case
    {
        const char* text;
        const char* signedAs;  // the ASCII bytes signed
        const char* utf8;      // the bytes the encoded payload carries
    } cases[] = {
        {"caf\xC3\xA9", "caf?", "caf\xC3\xA9"},
        {"a\xF0\x9F\x98\x80z", "a?z", "a\xF0\x9F\x98\x80z"},  // one character beyond the plane
        {"plain", "plain", "plain"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Utf8(WebRequestManager::SignPayload(Str(c.text))),
                  NettleHmac(kTestSigningKey, c.signedAs))
            << c.text;
        EXPECT_EQ(
            Bytes(System::ConvertFromBase64String(WebRequestManager::EncodePayload(Str(c.text)))),
            c.utf8);
        EXPECT_EQ(Utf8(WebRequestManager::DecodeBase64Text(
                      WebRequestManager::EncodePayload(Str(c.text)))),
                  c.utf8);
    }
    EXPECT_EQ(Utf8(WebRequestManager::DecodeBase64Text(Str(""))), "");
    // Without a key nothing is signed, and nothing is sent.
    WebRequestManager::PurchaseSigningKey = nullptr;
    EXPECT_EQ(WebRequestManager::SignPayload(Str("plain")), nullptr);
    // Each error is announced before the call that logs it. Both calls return without a request,
    // so the server has received nothing and the probe has heard no verdict.
    TestLog::ExpectError("WebRequestManager: the report cannot be signed; nothing sent");
    manager->SendPurchaseReport(Transaction("p"), 0);
    TestLog::ExpectError("WebRequestManager: no transaction to report");
    manager->SendPurchaseReport(nullptr, 0);
    EXPECT_TRUE(m_Server.Requests().empty());
    EXPECT_EQ(Heard(), Lines{});
}

// A failed status refuses. With a good one, the reply refuses when its error object has a code,
// and even code 0 does, as its presence counts and not its value. A code that is no whole 32-bit
// number raises an exception on the way and refuses too. An error without a code, a list or a text
// that is not JSON is accepted.
TEST_F(PurchaseReportTest, TheReplysShapeGivesTheVerdict)
{
    struct Case
    {
        int status;
        const char* reply;
        bool accepted;
        // Logged twice on the way (the reading and its repeat), or null.
        const char* exception;
    } cases[] = {
        {200, "{}", true, nullptr},
        {200, R"({"error": {"code": 0}})", false, nullptr},
        {200, R"({"error": {"code": -12, "message": "bad receipt"}})", false, nullptr},
        {200, R"({"error": {"code": "12"}})", false,
         "InvalidCastException: The code is no whole number"},
        {200, R"({"error": {"code": 1.5}})", false,
         "InvalidCastException: The code is no whole number"},
        {200, R"({"error": {"code": 4294967296}})", false,
         "OverflowException: Value was either too large or too small for an Int32."},
        {200, R"({"error": {"code": null}})", false, "NullReferenceException"},
        {200, R"({"error": "later"})", true, nullptr},
        {200, R"({"error": {"reason": 3}})", true, nullptr},
        {200, R"([{"error": {"code": 1}}])", true, nullptr},
        {200, "not json", true, nullptr},
        {500, "{}", false, nullptr},
        {404, R"({"error": "later"})", false, nullptr},
    };
    int32_t sent = 0;
    for (const Case& c : cases)
    {
        LoopbackRoute route;
        route.status = c.status;
        route.body = c.reply;
        // Every case has a path of its own, /report0, /report1 and so on, so the route of an
        // earlier case cannot answer.
        const std::string path = "/report" + std::to_string(sent++);
        m_Server.Route(path, route);
        WebRequestManager::PurchaseReportUrl = Str(m_Server.Url(path).c_str());
        // Four in all: two from the report itself and two from the direct IsReportAccepted call
        // below.
        for (int i = 0; c.exception != nullptr && i < 4; ++i)
            TestLog::ExpectError(c.exception);
        EXPECT_EQ(Report(Transaction("p")),
                  (Lines{c.accepted ? "reported p accepted" : "reported p refused"}))
            << c.status << " " << c.reply;
        // The first argument says that the request succeeded, so the status plays no part here.
        // The replies sent with 500 and 404 were refused above and are accepted by their text
        // alone.
        EXPECT_EQ(WebRequestManager::IsReportAccepted(true, Str(c.reply), Str(c.reply)),
                  c.accepted || c.status != 200)
            << c.reply;
    }
    // No reply text at all refuses.
    EXPECT_FALSE(WebRequestManager::IsReportAccepted(true, nullptr, nullptr));
    // Goes straight to the reply handler without the network. A successful request with no text is
    // reported as refused, while the text {} would be accepted.
    manager->OnReplyFinished(Transaction("q"), true, nullptr, nullptr);
    EXPECT_EQ(Heard(), (Lines{"reported q refused"}));
}

TEST_F(PurchaseReportTest, TheReceiptReachesTheLogOnlyWhileTheGameLogIsOn)
{
    LoopbackRoute ok;
    ok.body = "{}";
    m_Server.Route("/report", ok);
    for (bool logging : {true, false})
    {
        SwapController::LogEnabled = logging;
        // The log keeps the lines of earlier rounds, so the search starts at this index.
        const size_t before = LogLines().size();
        Report(Transaction("com.tavix.pack"));
        int mentions = 0;
        const Lines lines = LogLines();
        for (size_t i = before; i < lines.size(); ++i)
            mentions += lines[i].find("UkVDRUlQVA==") != std::string::npos;
        // With the log on at least one line must hold the receipt; with it off there must be none.
        EXPECT_EQ(mentions > 0, logging);
    }
    // The loop ends with the log off, and the switch is static, so it is turned on again for the
    // tests that follow.
    SwapController::LogEnabled = true;
}
}  // namespace
}  // namespace DataTests
