#pragma once
// LevelOfferPopup (21/22): the offer that interrupts a level about to fail.
// It pauses the board while it is enabled and shows the current level offer
// (its price or the free mark, one view per bundle item of kinds 2, 3 and 6),
// the coins and a text by the level's limit; buying waits for the offer's
// grant, which resumes play; the coin store comes back to it; declining
// costs a life and leads to the level failed popup (5/6).

#include <cstdint>

#include "Game/Data/Levels/LevelOffers.h"
#include "Game/Screens/InLevel/LevelPopups.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"

namespace TavixEngine
{
class Transform;
}

namespace Game::Data
{
class ProductItemView;
}  // namespace Game::Data

namespace Game::Screens
{
extern const char* const kOfferMoveLimitKey;
extern const char* const kOfferTimeLimitKey;
extern const char* const kOfferFixedLabel;
extern const char* const kOfferAmountSuffix;

#define LEVEL_OFFER_POPUP_MEMBERS(X)                                                               \
    X(Field, System::String*, MoveLimitKey, kScriptingFieldPublic)                                 \
    X(Field, System::String*, TimeLimitKey, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::UI::Text*, PriceText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Text*, FirstAmountText, kScriptingFieldPublic)                       \
    X(Field, TavixEngine::UI::Text*, SecondAmountText, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::UI::Text*, LimitText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Text*, CoinText, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::GameObject*, PricedMarker, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::GameObject*, FreeMarker, kScriptingFieldPublic)                          \
    X(Field, int32_t, Price, kScriptingFieldPublic)                                                \
    X(Field, int32_t, Amount, kScriptingFieldPublic)                                               \
    X(Field, Game::Data::ProductOffer*, ShownOffer, kScriptingFieldPrivate)                        \
    X(Field, TavixEngine::Transform*, ItemContainer, kScriptingFieldPublic)                        \
    X(Field, Game::Data::ProductItemView*, Kind6ItemPrefab, kScriptingFieldPublic)                 \
    X(Field, Game::Data::ProductItemView*, Kind3ItemPrefab, kScriptingFieldPublic)                 \
    X(Field, Game::Data::ProductItemView*, Kind2ItemPrefab, kScriptingFieldPublic)                 \
    /* Set before the coin store opens; the store's close clears it and shows 21/22 again. */      \
    X(Static, bool, ReturnFromStore, kScriptingFieldPublic)                                        \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, OnDisable, Show, StagedShow, WriteLimitText, RefreshOffer, WriteCoins,    \
      OnBuy, OnDecline, OnStore, DeclineAfterHide, StoreAfterHide, OnOfferGranted, FormatTexts,    \
      WriteAmountLabels)

class LevelOfferPopup : public SteppedPopup
{
    TAVIX_MANAGED_CLASS(LevelOfferPopup, SteppedPopup)
    TAVIX_SCREEN_PAIR(21)

    void ctor();
    // The base's, play paused and disabled, the grant heard, then Show.
    void OnEnable() override;
    void OnDisable() override;
    // The base's, the limit text, the offer, the coins.
    void Show() override;

    // The staged show: the same, one step a frame.
    void StagedShow() { StartShowSteps(); }
    int32_t ShowStepCount() override { return 5; }
    bool WaitsBeforeFirstStep() override { return true; }
    void RunShowStep(int32_t step) override;

    void WriteLimitText();
    void RefreshOffer();
    void WriteCoins();
    // The buy button: the offer bought, or the decline path when the level
    // may not continue.
    void OnBuy();
    // Hidden; then every screen closed, the failed popup, a life lost.
    void OnDecline();
    // Hidden; then the coin store, which comes back here.
    void OnStore();
    void DeclineAfterHide(Game::Data::AnimatedBehaviour* behaviour);
    void StoreAfterHide(Game::Data::AnimatedBehaviour* behaviour);
    // The shown offer granted: hidden at the end of the frame, the input
    // locks cleared and play resumed.
    void OnOfferGranted(Game::Data::LevelOfferManager* manager, Game::Data::ProductOffer* offer);
    void FormatTexts();
    void WriteAmountLabels();

    TAVIX_MANAGED_MEMBERS(LEVEL_OFFER_POPUP_MEMBERS)

private:
    void ClearItems();
};

#define DEFERRED_HIDE_MEMBERS(X)                                                                   \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, Game::Services::ScreenBase*, popup, kScriptingFieldPrivate)                           \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// One frame's end, then the popup's hide.
class DeferredHide : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(DeferredHide, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(DEFERRED_HIDE_MEMBERS)
};
}  // namespace Game::Screens
