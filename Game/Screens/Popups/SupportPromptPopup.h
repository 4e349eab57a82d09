#pragma once
// SupportPromptPopup (36/37): the prompt the map shows now and then. Following
// the link opens the prompt's address and ends the prompts for good; feedback
// opens the support kit's conversation; closing leaves the prompt counting.
// It listens to the prompt's close request from Show to Close.

#include "Game/Screens/Popups/AccountPopups.h"

namespace Game::Screens
{
// The metadata key of the feedback conversation and the key of its text.
extern const char* const kSupportMetadataKey;
extern const char* const kSupportFeedbackTextKey;

#define SUPPORT_PROMPT_POPUP_MEMBERS(X)                                                            \
    X(Field, System::Object*, SupportInstance, kScriptingFieldPublic)                              \
    X(Methods, OnCloseRequested, OnLink, OnFeedback, OnCloseButton)

class SupportPromptPopup : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(SupportPromptPopup, ClosingPopup)
    TAVIX_SCREEN_PAIR(36)

    // The base's, then the prompt's close request heard.
    void Show() override;
    // The request no longer heard, then the base's.
    void Close(bool clearHistory, Game::Data::AnimatedBehaviourCallback* callback) override;
    // The base's, then shown again as the screen of the new orientation.
    void OnOrientationChanged(Game::Board::ScreenOrientationMode mode) override;

    void OnCloseRequested() { Hide(); }
    // The address opened and the prompt done, then hidden.
    void OnLink();
    void OnFeedback();
    void OnCloseButton() { Close(false, nullptr); }

    TAVIX_MANAGED_MEMBERS(SUPPORT_PROMPT_POPUP_MEMBERS)
};
}  // namespace Game::Screens
