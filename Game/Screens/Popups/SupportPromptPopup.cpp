/*
 * Offers a link or a feedback conversation and hides after either. Show and Close bracket the
 * subscription to LinkPrompt's request event, whose handler hides the popup, so each Show needs
 * its Close for the handler to be dropped. Of the two choices, only following the link marks the
 * prompt as done.
 */
#include "Game/Screens/Popups/SupportPromptPopup.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Screens/Popups/StorePopups.h"
#include "Game/Services/LinkPrompt.h"
#include "GameKits/SupportKit/SupportKit.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"

namespace Game::Screens
{
const char* const kSupportMetadataKey = "Feedback";
const char* const kSupportFeedbackTextKey = "SUPPORT_FEEDBACK";

namespace
{
// Has to equal the number given to TAVIX_SCREEN_PAIR in the header; the screen after it, 37, is
// the landscape one.
constexpr int32_t kSupportPromptScreen = 36;
}

using Game::Board::Deref;
using Game::Services::LinkPrompt;
using System::String;

void SupportPromptPopup::Show()
{
    ScreenBase::Show();
    Deref(LinkPrompt::get_Instance())
        ->add_Requested(System::Action::Bind<&SupportPromptPopup::OnCloseRequested>(this));
}

void SupportPromptPopup::Close(bool clearHistory, Game::Data::AnimatedBehaviourCallback* callback)
{
    // Show insists on the prompt through Deref, while closing accepts its absence, so the base's
    // Close still runs without it.
    if (LinkPrompt* prompt = LinkPrompt::get_Instance())
        prompt->remove_Requested(System::Action::Bind<&SupportPromptPopup::OnCloseRequested>(this));
    ScreenBase::Close(clearHistory, callback);
}

void SupportPromptPopup::OnOrientationChanged(Game::Board::ScreenOrientationMode mode)
{
    ScreenBase::OnOrientationChanged(mode);
    // A screen that follows the orientation was just swapped by the base, with
    // the instant-show flag; showing the pair again would hide the new screen
    // and bring it back with its show animation.
    if (!FollowsOrientation)
        ShowScreenForOrientation(Game::Services::ScreenKind(kSupportPromptScreen),
                                 Game::Services::ScreenKind(kSupportPromptScreen + 1), true, true,
                                 mode);
}

void SupportPromptPopup::OnLink()
{
    LinkPrompt* prompt = Deref(LinkPrompt::get_Instance());
    TavixEngine::Application::OpenURL(prompt->LinkUrl);
    prompt->MarkDone();
    Hide();
}

// The popup hides whether or not there is a support kit. Without one SupportInstance becomes null
// and no conversation opens; with one, Initialise comes before the conversation.
void SupportPromptPopup::OnFeedback()
{
    String* text = LocalizedOrKey(String::New(kSupportFeedbackTextKey));
    Hide();
    auto* kit = Tavix::Support::SupportKit::get_Instance();
    SupportInstance = kit;
    if (kit == nullptr)
        return;
    kit->Initialise();
    auto* metadata = New<Tavix::Support::MetadataTable>();
    metadata->set_Item(String::New(kSupportMetadataKey), text);
    kit->ShowConversation(metadata);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::SupportPromptPopup, "Game.Screens", "Game.Screens",
                                 "SupportPromptPopup", SUPPORT_PROMPT_POPUP_MEMBERS);
