#pragma once
// WebRequestManager: reports each granted store purchase to the purchase
// server. The report is a text payload built from the transaction, sent as a
// web form POST with its base64 form and its HMAC-SHA256 signature; a
// coroutine waits for the reply, judges whether the server took the report
// and raises RequestFinished with the verdict. Each report is sent once.
// The server's address and the signing key are settings, unset until the
// game is configured; without them nothing is sent.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"

namespace TavixEngine
{
class WWW;
}

namespace Game::Services
{
class StoreTransaction;

// The payload's format (six values) and its fixed values, the form's two
// fields, the text removed from the hexadecimal digest, and the members of a
// reply that refuses a report.
extern const char* const kPurchaseReportFormat;
extern const char* const kReportFixedText1;
extern const char* const kReportFixedText2;
extern const char* const kReportModeText0;
extern const char* const kReportModeText1;
extern const char* const kPayloadFieldName;
extern const char* const kSignatureFieldName;
extern const char* const kHexStripText;
extern const char* const kReplyFailureKey;
extern const char* const kReplyFailureCodeKey;

#define PURCHASE_REPORT_HANDLER_MEMBERS(X)                                                         \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A report's transaction and whether the server accepted it.
class PurchaseReportHandler final
    : public System::TypedDelegate<PurchaseReportHandler, void(StoreTransaction*, bool)>
{
    TAVIX_MANAGED_CLASS(PurchaseReportHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(PURCHASE_REPORT_HANDLER_MEMBERS)
};

#define WEB_REQUEST_MANAGER_MEMBERS(X)                                                             \
    /* The settings: the report endpoint's address and the signing key. */                         \
    X(Static, System::String*, PurchaseReportUrl, kScriptingFieldPrivate)                          \
    X(Static, System::String*, PurchaseSigningKey, kScriptingFieldPrivate)                         \
    X(Static, PurchaseReportHandler*, RequestFinished, kScriptingFieldPrivate)                     \
    X(Methods, SendPurchaseReport, BuildPayload, EncodePayload, SignPayload, Sign,                 \
      DecodeBase64Text, OnReplyFinished)                                                           \
    X(Event, RequestFinished)

class WebRequestManager : public Game::Board::SingletonBehaviour<WebRequestManager>
{
    TAVIX_MANAGED_CLASS(WebRequestManager, Game::Board::SingletonBehaviour<WebRequestManager>)

    // Builds, signs and posts one report (mode 0 for the store's reports); an
    // error line and nothing sent without a transaction, an address or a key.
    void SendPurchaseReport(StoreTransaction* transaction, int32_t mode);
    // PurchaseReportFormat with the fixed texts, the transaction's ids and
    // receipt and the mode's text; null without a transaction.
    static System::String* BuildPayload(StoreTransaction* transaction, int32_t mode);
    // Standard base64 of the text's UTF-8 bytes.
    static System::String* EncodePayload(System::String* text);
    // HMAC-SHA256 keyed with the signing key's ASCII bytes over the text's
    // ASCII form (a character beyond ASCII counts as '?'), as lower-case hex
    // digits; null without a text or a key.
    static System::String* SignPayload(System::String* text);
    // The same signature with any key.
    static System::String* Sign(System::String* key, System::String* text);
    // The UTF-8 text of the base64 bytes; empty for an empty text.
    static System::String* DecodeBase64Text(System::String* text);
    // Judges the reply and raises RequestFinished; the reply coroutine calls it.
    void OnReplyFinished(StoreTransaction* transaction, bool succeeded, System::String* text,
                         System::String* text2);
    // The verdict: false without a reply text, or when the reply holds an
    // object under ReplyFailureKey with a ReplyFailureCodeKey member (a code
    // that is no 32-bit integer refuses too); else whether the request succeeded.
    static bool IsReportAccepted(bool succeeded, System::String* text, System::String* text2);

    static void add_RequestFinished(PurchaseReportHandler* handler);
    static void remove_RequestFinished(PurchaseReportHandler* handler);

    TAVIX_MANAGED_MEMBERS(WEB_REQUEST_MANAGER_MEMBERS)
};

#define PURCHASE_REPLY_ROUTINE_MEMBERS(X)                                                          \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, TavixEngine::WWW*, request, kScriptingFieldPrivate)                                   \
    X(Field, StoreTransaction*, transaction, kScriptingFieldPrivate)                               \
    X(Field, WebRequestManager*, owner, kScriptingFieldPrivate)                                    \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)

// The reply coroutine of one report: waits for the request, then hands its
// outcome to the manager.
class PurchaseReplyRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(PurchaseReplyRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    // Raises System.NotSupportedException.
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(PurchaseReplyRoutine& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(PURCHASE_REPLY_ROUTINE_MEMBERS)
};
}  // namespace Game::Services
