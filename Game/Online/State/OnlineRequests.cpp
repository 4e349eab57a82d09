// OnlineStateController's requests and stories: reading the player's pending
// requests, consuming received gifts, answering asks, asking friends,
// inviting non-players, the app invite and the stories, through the social
// manager. Localised texts are read in the language of the player's settings.

#include <climits>
#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/SpriteTools.h"
#include "Game/Data/Records/RecordKeys.h"
#include "Game/Online/State/OnlineStateController.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Services/ProgressManager.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace Game::Online
{
namespace OnlineTexts
{
// Sent with each game request and passed again by both fetches, so the sending and the reading
// side have to agree on it.
const char* const kRequestObjectId = "life";
const char* const kAskTitleKey = "ASK_TITLE";
const char* const kAskMessageKey = "ASK_MESSAGE";
const char* const kAskInviteKey = "ASK_INVITE";
const char* const kAnswerTitleKey = "ANSWER_TITLE";
const char* const kAnswerMessageKey = "ANSWER_MESSAGE";
const char* const kStoryResultKey = "StoryResult";
const char* const kStoryMessage = "The level story is published.";
const char* const kNumberedStoryMessage = "The milestone story is published.";
const char* const kResultStoryMessage = "The result story is shared.";
const char* const kSendWarning = "The social manager sent nothing.";
const char* const kNoAppLink = "The game has no app-link address: no app invite.";
}  // namespace OnlineTexts

using namespace OnlineTexts;
using Game::Board::GameLog;
using System::String;
using Tavix::Social::ActionType;
using Tavix::Social::FormFields;

// Null means no override, and ShowAppInvite then uses its built-in preview address.
String* OnlineStateController::InvitePreviewText = nullptr;

namespace
{
// The kind given to UserRegistry with each message and each finished batch raised here.
constexpr UserKind kRequestKind = UserKind::SocialNetwork;
const char* const kInvitePreviewAddress = "https://tavix.example/invite.png";
const char* const kInviteTitle = "Tavix";
const char* const kInviteMessage = "Come and match with me!";
const char* const kInviteRecordsWarning = "No invitation was sent to the records.";
const char* const kInviteIdsWarning = "No invitation was sent to the ids.";
const char* const kReceivedDone = "The received gifts are deleted.";
const char* const kReceivedFailed = "The received gifts could not be deleted: ";
const char* const kAsksDone = "The asks are answered and deleted.";
const char* const kAsksFailed = "The asks could not be deleted: ";
// The stories: their paths, their localised texts and parameter keys.
const char* const kStoryPath = "me/tavix:complete";
const char* const kNumberedStoryPath = "me/tavix:reach";
const char* const kResultStoryPath = "me/tavix:score";
const char* const kStoryTextKeyA = "STORY_LEVEL_TITLE";
const char* const kStoryTextKeyB = "STORY_LEVEL_TEXT";
const char* const kNumberedTextKeyA = "STORY_MILESTONE_TITLE";
const char* const kNumberedTextKeyB = "STORY_MILESTONE_TEXT";
const char* const kResultFormatKey = "STORY_RESULT_TEXT";
const char* const kObjectTypeKey = "type";
const char* const kObjectType = "tavix:level";
const char* const kTitleKey = "title";
const char* const kValueKey = "level";
const char* const kTextKeyA = "caption";
const char* const kTextKeyB = "message";
const char* const kDescriptionKey = "description";
const char* const kValuePrefix = "https://tavix.example/objects/";
const char* const kNumberedObject = "level-";
const char* const kValueSuffix = ".html";

String* RequestText(const char* text)
{
    return String::New(text);
}

String* RequestDecimal(int64_t number)
{
    return String::New(std::to_string(number).c_str());
}

// The language of the player's settings, then the key's text.
void SetLanguage()
{
    // Has to run before Localised, which reads the language the manager has at that moment. The
    // methods that need texts call it anew each time, so a changed setting takes effect with the
    // next request or story. The save record and its settings are used without a null test and
    // must exist.
    Game::Data::PlayerSaveRecord* record =
        Game::Services::ProgressManager::get_Instance()->GetSaveRecord();
    Tavix::Localisation::LanguageManager::get_Instance()->ChangeLanguage(
        record->get_Settings()->Text);
}

String* Localised(const char* key)
{
    return Tavix::Localisation::LanguageManager::get_Instance()->GetTextValue(RequestText(key));
}

// Number 12 gives an address ending in "level-12.html".
String* NumberedValue(int32_t number)
{
    return String::New(
        (std::string(kValuePrefix) + kNumberedObject + std::to_string(number) + kValueSuffix)
            .c_str());
}

bool HoldsId(TextList* ids, String* id)
{
    // The null tests stand in the loop condition ahead of get_Count, so a null id or a null list
    // ends the loop at once and counts as not held.
    for (int32_t i = 0; id != nullptr && ids != nullptr && i < ids->get_Count(); ++i)
        if (id->Equals(ids->get_Item(i)))
            return true;
    return false;
}

// The records of the list whose id the ids hold, in the list's order.
void PickRecords(RecordList* from, TextList* ids, RecordList* into)
{
    // Adds to the target without clearing it, so two sources can be gathered by two calls, as
    // SendAskRequestsToIds does. Ids without a matching record are dropped silently, and null
    // records are skipped. A list of 10, 20, 30 with the ids 30, 10 gives 10, 30.
    for (int32_t i = 0; from != nullptr && i < from->get_Count(); ++i)
        if (CloudRecord* record = from->get_Item(i); record != nullptr && HoldsId(ids, record->Id))
            into->Add(record);
}
}  // namespace

// This list feeds both the member macro in the class and the registration at the end of the file,
// so a new field or callback is entered here once for both.
#define REQUEST_BATCH_MEMBERS(X)                                                                   \
    X(Field, UserRequestList*, Entries, kScriptingFieldPublic)                                     \
    X(Field, bool, ReceivedPartDone, kScriptingFieldPublic)                                        \
    X(Field, bool, AsksPartDone, kScriptingFieldPublic)                                            \
    X(Methods, OnReceivedDone, OnReceivedFailed, OnAsksDone, OnAsksFailed)

// One ProcessRequests call: the caller's entries and whether each part ended.
class RequestBatch : public System::Object
{
    TAVIX_MANAGED_CLASS(RequestBatch, System::Object)

    void OnReceivedDone() { EndReceived(RequestText(kReceivedDone)); }
    // A failure ends its part just as a success does; the error text goes only to the log, and the
    // event carries no sign of it.
    void OnReceivedFailed(String* error)
    {
        EndReceived(String::Concat(RequestText(kReceivedFailed), error));
    }
    void OnAsksDone() { EndAsks(RequestText(kAsksDone)); }
    void OnAsksFailed(String* error) { EndAsks(String::Concat(RequestText(kAsksFailed), error)); }
    // Each part sets its own flag before it looks at the other's, so the part that ends second
    // raises the event. If the gifts end first, AsksPartDone is still false and nothing is raised;
    // EndAsks then finds ReceivedPartDone set and raises it with the full list of entries.
    void EndReceived(String* line)
    {
        GameLog::Log(line);
        ReceivedPartDone = true;
        if (AsksPartDone)
            UserRegistry::RaiseRequestsProcessed(kRequestKind, Entries);
    }
    void EndAsks(String* line)
    {
        GameLog::Log(line);
        AsksPartDone = true;
        if (ReceivedPartDone)
            UserRegistry::RaiseRequestsProcessed(kRequestKind, Entries);
    }

    TAVIX_MANAGED_MEMBERS(REQUEST_BATCH_MEMBERS)
};

#define STORY_RESULT_MEMBERS(X)                                                                    \
    X(Field, bool, RememberResult, kScriptingFieldPublic)                                          \
    X(Method, OnPublished)

// The story result of one PublishResultStory call.
class StoryResult : public System::Object
{
    TAVIX_MANAGED_CLASS(StoryResult, System::Object)

    void OnPublished(bool success)
    {
        // Without RememberResult the outcome is dropped: no message is raised and the stored value
        // stays as it was.
        if (!RememberResult)
            return;
        UserRegistry::RaiseMessage(kRequestKind, RequestText(kResultStoryMessage));
        TavixEngine::PlayerPrefs::SetInt(RequestText(kStoryResultKey), success ? 1 : 0);
    }

    TAVIX_MANAGED_MEMBERS(STORY_RESULT_MEMBERS)
};

bool OnlineStateController::FetchReceivedItemRequests(RequestsHandler* onDone)
{
    // Gifts are requests of kind Send and asks are of kind AskFor; ProcessRequests later sorts the
    // fetched requests by the same two kinds.
    return SocialManager::get_Instance()->FetchRequestsOfKind(
        RequestText(kRequestObjectId), ActionType::Send, onDone, nullptr, INT32_MAX);
}

bool OnlineStateController::FetchAskRequests(RequestsHandler* onDone)
{
    return SocialManager::get_Instance()->FetchRequestsOfKind(
        RequestText(kRequestObjectId), ActionType::AskFor, onDone, nullptr, INT32_MAX);
}

void OnlineStateController::ProcessRequests(UserRequestList* entries)
{
    // Nothing is raised for a null or empty list, so a caller must not wait for the processed
    // event in that case.
    if (entries == nullptr || entries->get_Count() == 0)
        return;
    auto* received = New<System::Collections::Generic::List<RequestRecord*>>();
    auto* asks = New<System::Collections::Generic::List<RequestRecord*>>();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        UserRequest* entry = entries->get_Item(i);
        // Entries without a source, and those of any other kind, join neither list and cause no
        // request. They stay in the batch's entries, though, and reach the listeners with the
        // rest.
        RequestRecord* request = entry != nullptr ? entry->Source : nullptr;
        if (request == nullptr)
            continue;
        if (request->Kind == ActionType::Send)
            received->Add(request);
        else if (request->Kind == ActionType::AskFor)
            asks->Add(request);
    }
    // The batch outlives this call through the delegates bound to it, which is how both callbacks
    // find the same flags and entries.
    auto* batch = New<RequestBatch>();
    batch->Entries = entries;
    // An empty part makes no call and gets no callback, so its flag is set by hand; otherwise the
    // other part would find it unfinished and hold the event back.
    if (received->get_Count() == 0)
        batch->ReceivedPartDone = true;
    else
        DeleteReceivedItemRequests(received->ToArray(),
                                   System::Action::Bind<&RequestBatch::OnReceivedDone>(batch),
                                   TextHandler::Bind<&RequestBatch::OnReceivedFailed>(batch));
    if (asks->get_Count() == 0)
        batch->AsksPartDone = true;
    else
        AnswerAskRequests(asks->ToArray(), System::Action::Bind<&RequestBatch::OnAsksDone>(batch),
                          TextHandler::Bind<&RequestBatch::OnAsksFailed>(batch));
    // With both lists empty there is no callback to raise the event, so it is raised here before
    // the method returns. This happens, for example, when no entry has a source.
    if (received->get_Count() == 0 && asks->get_Count() == 0)
        UserRegistry::RaiseRequestsProcessed(kRequestKind, entries);
}

void OnlineStateController::DeleteReceivedItemRequests(RequestArray* requests,
                                                       System::Action* onDone, TextHandler* onError)
{
    auto* ids = New<TextList>();
    // A null array counts as an empty one, but its elements must not be null; ProcessRequests has
    // filtered those out. The delete is called even without ids, which leaves it to the manager
    // how that is reported.
    for (int32_t i = 0; requests != nullptr && i < requests->get_Length(); ++i)
        ids->Add(requests->Data()[i]->Id);
    SocialManager::DeleteRequests(ids->ToArray(), onDone, onError);
}

void OnlineStateController::AnswerAskRequests(RequestArray* requests, System::Action* onDone,
                                              TextHandler* onError)
{
    // Two ids are taken from each request: UserId says who gets an answer, Id says which request
    // is deleted.
    auto* senders = New<TextList>();
    auto* ids = New<TextList>();
    for (int32_t i = 0; requests != nullptr && i < requests->get_Length(); ++i)
    {
        senders->Add(requests->Data()[i]->UserId);
        ids->Add(requests->Data()[i]->Id);
    }
    // The callbacks speak of the delete alone. An answer that could not be sent shows only as a
    // warning in the log.
    SendAnswersToIds(senders);
    SocialManager::DeleteRequests(ids->ToArray(), onDone, onError);
}

void OnlineStateController::SendAnswersToIds(TextList* ids)
{
    if (ids == nullptr)
        return;
    // Only senders among the manager's players get an answer. Since the players are walked and not
    // the ids, a sender who asked twice is picked once: the ids 20, 20, 21 over the players 10,
    // 20, 21 give 20 and 21.
    auto* recipients = New<RecordList>();
    PickRecords(SocialManager::get_Instance()->get_Players(), ids, recipients);
    SendAnswerRequests(recipients);
}

void OnlineStateController::SendAnswerRequests(RecordList* recipients)
{
    SetLanguage();
    String* title = Localised(kAnswerTitleKey);
    String* message = Localised(kAnswerMessageKey);
    // The answer goes out as kind Send, the kind FetchReceivedItemRequests asks for, so the friend
    // who asked receives it as a gift.
    if (!SocialManager::SendGameRequest(title, message, ActionType::Send,
                                        RequestText(kRequestObjectId), recipients, nullptr,
                                        RequestText("")))
        GameLog::LogWarning(RequestText(kSendWarning));
}

void OnlineStateController::SendAskRequestsToIds(TextList* ids)
{
    // Null or empty ids leave this list empty, and both sends below are still made with it.
    auto* recipients = New<RecordList>();
    if (ids != nullptr && ids->get_Count() > 0)
    {
        SocialManager* social = SocialManager::get_Instance();
        // Players come first and invitable friends after them, in one list. A record found in both
        // sources would be added twice.
        PickRecords(social->get_Players(), ids, recipients);
        PickRecords(social->get_InvitableFriends(), ids, recipients);
    }
    SetLanguage();
    String* title = Localised(kAskTitleKey);
    String* message = Localised(kAskMessageKey);
    String* invite = Localised(kAskInviteKey);
    if (!SocialManager::SendGameRequest(title, message, ActionType::AskFor,
                                        RequestText(kRequestObjectId), recipients, nullptr,
                                        RequestText("")))
        GameLog::LogWarning(RequestText(kSendWarning));
    // The invites go to the same full list as the asks and are tried whatever the first call
    // returned, so the same warning can be logged twice.
    if (!SocialManager::SendInvites(title, invite, recipients, nullptr))
        GameLog::LogWarning(RequestText(kSendWarning));
}

void OnlineStateController::SendInvitesToRecords(RecordList* records)
{
    // These texts are fixed, so the language isn't set first, unlike in the requests above.
    if (!SocialManager::SendInvites(RequestText(kInviteTitle), RequestText(kInviteMessage), records,
                                    nullptr))
        GameLog::LogWarning(RequestText(kInviteRecordsWarning));
}

void OnlineStateController::SendInvitesToIds(TextList* ids)
{
    // The ids are handed on as they are; no records are picked here, and finding the people behind
    // them is left to the manager.
    if (!SocialManager::get_Instance()->SendInvitesByIds(RequestText(kInviteTitle),
                                                         RequestText(kInviteMessage), ids, nullptr))
        GameLog::LogWarning(RequestText(kInviteIdsWarning));
}

System::Uri* OnlineStateController::GetAppLinkAddress()
{
    return Game::Board::SpriteTools::CreateAddress();
}

void OnlineStateController::ShowAppInvite()
{
    System::Uri* link = GetAppLinkAddress();
    // The link is required, while the preview below is optional: a missing link ends the call with
    // an error before the kit is reached.
    if (link == nullptr)
    {
        GameLog::LogError(RequestText(kNoAppLink));
        return;
    }
    String* previewText =
        InvitePreviewText != nullptr ? InvitePreviewText : RequestText(kInvitePreviewAddress);
    System::Uri* preview = nullptr;
    // Only a text that passes the scheme test is made into an address. Any other leaves the
    // preview null, and the invite is still shown.
    if (System::HasUriScheme(previewText->ToUTF8()))
        preview = New<System::Uri>(previewText);
    Tavix::Social::SocialKit::AppInvite(link, preview, nullptr);
}

void OnlineStateController::PublishStory(String* title, int32_t number, bool share)
{
    SetLanguage();
    auto* fields = New<FormFields>();
    fields->set_Item(RequestText(kObjectTypeKey), RequestText(kObjectType));
    fields->set_Item(RequestText(kTitleKey), title);
    // The level goes out here as a plain number, such as "12"; the two other stories put an
    // address from NumberedValue under the same key.
    fields->set_Item(RequestText(kValueKey), RequestDecimal(number));
    fields->set_Item(RequestText(kTextKeyA), Localised(kStoryTextKeyA));
    fields->set_Item(RequestText(kTextKeyB), Localised(kStoryTextKeyB));
    SocialManager::get_Instance()->PublishAction(RequestText(kStoryPath), share, fields, nullptr);
    // Raised as soon as PublishAction returns; with a null callback no result comes back to this
    // method.
    UserRegistry::RaiseMessage(kRequestKind, RequestText(kStoryMessage));
}

void OnlineStateController::PublishNumberedStory(String* title, int32_t number, bool share)
{
    SetLanguage();
    auto* fields = New<FormFields>();
    fields->set_Item(RequestText(kObjectTypeKey), RequestText(kObjectType));
    fields->set_Item(RequestText(kTitleKey), title);
    // Besides the path and the text keys, this is what sets the story apart from PublishStory: the
    // level is named by its address, not by its number.
    fields->set_Item(RequestText(kValueKey), NumberedValue(number));
    fields->set_Item(RequestText(kTextKeyA), Localised(kNumberedTextKeyA));
    fields->set_Item(RequestText(kTextKeyB), Localised(kNumberedTextKeyB));
    SocialManager::get_Instance()->PublishAction(RequestText(kNumberedStoryPath), share, fields,
                                                 nullptr);
    UserRegistry::RaiseMessage(kRequestKind, RequestText(kNumberedStoryMessage));
}

void OnlineStateController::PublishResultStory(int32_t number, int32_t secondNumber, bool share,
                                               bool rememberResult)
{
    SetLanguage();
    auto* fields = New<FormFields>();
    String* format = Localised(kResultFormatKey);
    // Stays null when the format text is missing, and the description field is then set to null
    // instead of being left out.
    String* description = nullptr;
    if (format != nullptr)
    {
        std::string text = format->ToUTF8();
        const size_t at = text.find("{0}");
        // Only the first placeholder is replaced, and a text without one is used unchanged. The 3
        // is the length of "{0}": with number 7, "Level {0}!" becomes "Level 7!".
        if (at != std::string::npos)
            text.replace(at, 3, std::to_string(number));
        description = String::New(text.c_str());
    }
    fields->set_Item(RequestText(kDescriptionKey), description);
    // The second number appears only here, as the id, while the first goes into both the
    // description and the level's address.
    fields->set_Item(RequestText(Game::Data::kRecordKeyId), RequestDecimal(secondNumber));
    fields->set_Item(RequestText(kValueKey), NumberedValue(number));
    // Carries the caller's choice to the callback, which may run after this method has returned.
    // Each call has its own object, so stories published close together don't mix up their flags.
    auto* result = New<StoryResult>();
    result->RememberResult = rememberResult;
    SocialManager::get_Instance()->PublishAction(
        RequestText(kResultStoryPath), share, fields,
        System::ActionOf<bool>::Bind<&StoryResult::OnPublished>(result));
}

bool OnlineStateController::FetchPermissions(PermissionsHandler* onDone)
{
    return SocialManager::get_Instance()->FetchPermissions(onDone);
}

void OnlineStateController::PostScore(int64_t score)
{
    SocialManager::get_Instance()->PostScore(score);
}
}  // namespace Game::Online

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::RequestBatch, "Game.Online", "Game.Online",
                                 "RequestBatch", REQUEST_BATCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::StoryResult, "Game.Online", "Game.Online",
                                 "StoryResult", STORY_RESULT_MEMBERS);
