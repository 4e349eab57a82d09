/*
 * Turns a store transaction into a signed form POST and tells listeners how the server answered.
 * SendPurchaseReport formats the payload and derives both the base64 field and the signature from
 * that same plain text, so the signature does not cover the base64 form. It then starts a
 * PurchaseReplyRoutine, which holds the request, the transaction and the manager until the reply
 * is in. The routine calls OnReplyFinished, which gets the verdict from IsReportAccepted and
 * raises RequestFinished. The address, the key and the event are static, so they are set apart
 * from any instance.
 */
#include "Game/Services/WebRequestManager.h"

#include <cstdio>
#include <nettle/hmac.h>
#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Services/StoreService.h"
#include "GameKits/KitJson/KitJson.h"
#include "Kits/ClassLibrary/SystemConvert.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/WWW.h"

namespace Game::Services
{
using namespace Game::Board;

// The indexes follow the order in which BuildPayload fills its argument array; a value moved in
// one has to move in the other.
const char* const kPurchaseReportFormat =
    "app={0}&store={1}&transaction={2}&product={3}&receipt={4}&mode={5}";
const char* const kReportFixedText1 = "tavix";
const char* const kReportFixedText2 = "appstore";
const char* const kReportModeText0 = "production";
const char* const kReportModeText1 = "sandbox";
const char* const kPayloadFieldName = "payload";
const char* const kSignatureFieldName = "signature";
const char* const kHexStripText = "-";
// A refusing reply has the shape {"error":{"code":7}}; HoldsRefusal looks for nothing else.
const char* const kReplyFailureKey = "error";
const char* const kReplyFailureCodeKey = "code";

using System::String;
using Tavix::Json::JsonDictionary;

namespace
{
void ReportLog(const std::string& text)
{
    GameLog::Log(String::New(text.c_str()));
}

// Null becomes empty text, so that a log line can be joined from ids, receipts or results that may
// be missing.
std::string ReportText(String* text)
{
    return text != nullptr ? text->ToUTF8() : "";
}

System::ArrayOf<uint8_t>* BytesOf(const std::string& bytes)
{
    auto* array = System::ArrayOf<uint8_t>::New(int32_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Data());
    return array;
}

// One byte a character; a character beyond ASCII (a surrogate pair as one) is '?'.
std::string AsciiOf(String* text)
{
    std::string ascii;
    const char16_t* chars = text->GetChars();
    for (int32_t i = 0; i < text->get_Length(); ++i)
    {
        const char16_t c = chars[i];
        if (c < 0x80)
        {
            ascii += char(c);
            continue;
        }
        ascii += '?';
        // The second half of a surrogate pair is skipped so that the pair counts once: 'a',
        // 0xD83D, 0xDE00, 'b' gives "a?b", three bytes. A half without its partner gets a '?' of
        // its own, and the length test keeps the look-ahead inside the text.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text->get_Length() && chars[i + 1] >= 0xDC00 &&
            chars[i + 1] <= 0xDFFF)
            ++i;
    }
    return ascii;
}

System::Object* Member(JsonDictionary* object, const char* key)
{
    // The result is null both for an absent key and for a key whose value is null; a caller that
    // must tell them apart asks ContainsKey.
    System::Object* value = nullptr;
    object->TryGetValue(String::New(key), value);
    return value;
}

// Whether the reply holds a refusal: an object under the failure key with a
// code member, whose value must be a 64-bit integer that fits 32 bits (else
// the managed error of the cast or the parse is raised).
bool HoldsRefusal(String* text)
{
    auto* reply = As<JsonDictionary>(Tavix::Json::KitJson::Deserialize(text));
    if (reply == nullptr)
        return false;
    auto* failure = As<JsonDictionary>(Member(reply, kReplyFailureKey));
    // ContainsKey is asked instead of Member because a code that is present but null must not pass
    // as "no refusal"; it goes on to the null reference error below.
    if (failure == nullptr || !failure->ContainsKey(String::New(kReplyFailureCodeKey)))
        return false;
    System::Object* code = Member(failure, kReplyFailureCodeKey);
    if (code == nullptr)
        ThrowNullReference();
    // The value is not converted: a code sent as the string "7" raises here, and IsReportAccepted
    // turns that into a refusal if its second attempt raises too.
    if (code->GetScriptingClass() != ScriptingClassOfType<int64_t>())
        Throw(New<System::InvalidCastException>(String::New("The code is no whole number")));
    const int64_t value = *static_cast<int64_t*>(ScriptRuntimeUnbox(code));
    // The parse serves only as a range check and its result is dropped: 2147483647 passes,
    // 2147483648 raises an overflow error.
    System::Int32Parse(String::New(std::to_string(value).c_str()));
    return true;
}
}  // namespace

String* WebRequestManager::PurchaseReportUrl = nullptr;
String* WebRequestManager::PurchaseSigningKey = nullptr;
PurchaseReportHandler* WebRequestManager::RequestFinished = nullptr;

String* WebRequestManager::BuildPayload(StoreTransaction* transaction, int32_t mode)
{
    if (transaction == nullptr)
        return nullptr;
    // Any mode other than 0 selects the second text, so 1 and 2 give the same payload.
    String* modeText = String::New(mode != 0 ? kReportModeText1 : kReportModeText0);
    ReportLog(std::string("WebRequestManager: report ") + kReportFixedText1 + " " +
              kReportFixedText2 + " " + ReportText(transaction->TransactionId) + " " +
              ReportText(transaction->ProductId) + " " + ReportText(modeText));
    ReportLog("WebRequestManager: receipt " + ReportText(transaction->Receipt));
    auto* args = System::ArrayOf<System::Object*>::New(6);
    (*args)[0] = String::New(kReportFixedText1);
    (*args)[1] = String::New(kReportFixedText2);
    (*args)[2] = transaction->TransactionId;
    (*args)[3] = transaction->ProductId;
    (*args)[4] = transaction->Receipt;
    (*args)[5] = modeText;
    return TavixEngine::ApiString::Format(String::New(kPurchaseReportFormat), args);
}

String* WebRequestManager::EncodePayload(String* text)
{
    return System::ConvertToBase64String(BytesOf(Deref(text)->ToUTF8()));
}

// Null is passed on from Sign when the key or the text is missing; SendPurchaseReport relies on
// that to stop before posting.
String* WebRequestManager::SignPayload(String* text)
{
    String* signature = Sign(PurchaseSigningKey, text);
    if (signature != nullptr)
        ReportLog("WebRequestManager: signature " + signature->ToUTF8());
    return signature;
}

String* WebRequestManager::Sign(String* keyText, String* text)
{
    if (text == nullptr || keyText == nullptr)
        return nullptr;
    const std::string key = AsciiOf(keyText);
    const std::string data = AsciiOf(text);
    hmac_sha256_ctx context;
    // The key has to be set before any data is added, and the digest is taken last.
    hmac_sha256_set_key(&context, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
    hmac_sha256_update(&context, data.size(), reinterpret_cast<const uint8_t*>(data.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    hmac_sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
    // Upper-case pairs joined by hyphens, the strip text removed, then lower case.
    std::string joined;
    // The bytes 0x0A 0xFF become "0A-FF", then "0AFF", then "0aff"; the whole 32-byte digest ends
    // as 64 digits. The buffer of three holds two digits and the terminator.
    for (size_t i = 0; i < SHA256_DIGEST_SIZE; ++i)
    {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", digest[i]);
        joined += (i > 0 ? "-" : "") + std::string(pair);
    }
    const std::string strip = kHexStripText;
    // The test for an empty strip text is needed for the loop to end: find would report a match at
    // 0 each time and erase would remove nothing.
    for (size_t at; !strip.empty() && (at = joined.find(strip)) != std::string::npos;)
        joined.erase(at, strip.size());
    for (char& c : joined)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return String::New(joined.c_str());
}

String* WebRequestManager::DecodeBase64Text(String* text)
{
    if (Deref(text)->get_Length() == 0)
        return String::New("");
    System::ArrayOf<uint8_t>* bytes = System::ConvertFromBase64String(text);
    // The length is passed along because the decoded bytes carry no terminator.
    return String::New(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->get_Length()));
}

// An early return raises no RequestFinished; a listener hears of a report only once a request was
// made and its reply was handled.
void WebRequestManager::SendPurchaseReport(StoreTransaction* transaction, int32_t mode)
{
    if (transaction == nullptr)
    {
        GameLog::LogError("WebRequestManager: no transaction to report");
        return;
    }
    String* payload = BuildPayload(transaction, mode);
    ReportLog("WebRequestManager: payload " + ReportText(payload));
    // EncodePayload dereferences its text, so a null payload is kept away from it. SignPayload
    // accepts null and returns null, and the joint test below catches every such case.
    String* encoded = payload != nullptr ? EncodePayload(payload) : nullptr;
    String* signature = SignPayload(payload);
    ReportLog("WebRequestManager: encoded " + ReportText(encoded) + " signed " +
              ReportText(signature));
    if (payload == nullptr || encoded == nullptr || signature == nullptr)
    {
        GameLog::LogError("WebRequestManager: the report cannot be signed; nothing sent");
        return;
    }
    if (PurchaseReportUrl == nullptr || PurchaseReportUrl->get_Length() == 0)
    {
        GameLog::LogError("WebRequestManager: no report address is set; nothing sent");
        return;
    }
    ReportLog("WebRequestManager: posting to " + ReportText(PurchaseReportUrl));
    auto* form = New<TavixEngine::WWWForm>();
    form->AddField(String::New(kPayloadFieldName), encoded);
    form->AddField(String::New(kSignatureFieldName), signature);
    // The routine's fields are filled before StartCoroutine, since its steps read the request at
    // their first yield and the owner and transaction after it.
    auto* routine = New<PurchaseReplyRoutine>();
    routine->request = New<TavixEngine::WWW>(PurchaseReportUrl, form);
    routine->transaction = transaction;
    routine->owner = this;
    StartCoroutine(routine);
}

// The reply can only turn success into refusal, not the reverse. With succeeded true, {"ok":1} and
// {"error":"busy"} are accepted, because neither has an object under the failure key, while
// {"error":{"code":7}} is refused.
bool WebRequestManager::IsReportAccepted(bool succeeded, String* text, String* text2)
{
    if (text == nullptr)
        return false;
    bool accepted = succeeded;
    try
    {
        if (HoldsRefusal(text))
            accepted = false;
    }
    catch (const ScriptingThrownException& first)
    {
        GameLog::LogException(first.GetException());
        // A reply whose code is malformed gets a second reading from text2. PurchaseReplyRoutine
        // passes the same text twice, so there the same error is logged twice and the report is
        // refused.
        try
        {
            if (HoldsRefusal(text2))
                accepted = false;
        }
        catch (const ScriptingThrownException& second)
        {
            GameLog::LogException(second.GetException());
            accepted = false;
        }
    }
    return accepted;
}

void WebRequestManager::OnReplyFinished(StoreTransaction* transaction, bool succeeded, String* text,
                                        String* text2)
{
    ReportLog("WebRequestManager: reply " + (text != nullptr ? text->ToUTF8() : "<none>") +
              (succeeded ? " (request succeeded)" : " (request failed)"));
    const bool accepted = IsReportAccepted(succeeded, text, text2);
    ReportLog(accepted ? "WebRequestManager: report accepted"
                       : "WebRequestManager: report refused");
    // The event is null while nobody listens.
    if (RequestFinished != nullptr)
        RequestFinished->Invoke(transaction, accepted);
}

// Delegates are immutable, so the combined one replaces the static field; combining with null
// gives the handler itself.
void WebRequestManager::add_RequestFinished(PurchaseReportHandler* handler)
{
    RequestFinished = PurchaseReportHandler::Combine(RequestFinished, handler);
}

void WebRequestManager::remove_RequestFinished(PurchaseReportHandler* handler)
{
    // Removing the last handler leaves null, which OnReplyFinished tests for; a handler that was
    // not added changes nothing.
    RequestFinished = PurchaseReportHandler::Remove(RequestFinished, handler);
}

ManagedRoutine PurchaseReplyRoutine::Steps()
{
    GameLog::Log("WebRequestManager: waiting for the reply");
    co_yield request;
    current = nullptr;
    GameLog::Log("WebRequestManager: reply arrived");
    // The text and the error are read only after the yield, when the request has finished.
    String* text = request->get_text();
    String* error = request->get_error();
    // An empty error text counts as success, the same as no error at all.
    const bool failed = error != nullptr && error->get_Length() > 0;
    if (failed)
        ReportLog("WebRequestManager: report failed: " + ReportText(error) + " " +
                  ReportText(text));
    else
        ReportLog("WebRequestManager: reply " + ReportText(text));
    Deref(owner)->OnReplyFinished(transaction, !failed, text, text);
}

void PurchaseReplyRoutine::Reset()
{
    System::ThrowNotSupportedException();
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::PurchaseReportHandler, "Game.Data", "Game.Puzzle",
                                 "PurchaseReportHandler", PURCHASE_REPORT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::WebRequestManager, "Game.Data", "Game.Puzzle",
                                 "WebRequestManager", WEB_REQUEST_MANAGER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::PurchaseReplyRoutine, "Game.Data", "Game.Puzzle",
                                 "PurchaseReplyRoutine", PURCHASE_REPLY_ROUTINE_MEMBERS);
