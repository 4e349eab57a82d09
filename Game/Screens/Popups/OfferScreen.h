#pragma once
// OfferScreen: the popup that sells the special offer, a bundle of the
// store's catalogue that comes with a choice of avatar. The player pages
// through the avatars in the carousel and buys; when the offer's purchase
// finishes, the chosen avatar goes into the save record and a preference
// remembers that the offer was bought. The screen listens to the store only
// while its own purchase is under way.

#include <cstdint>

#include "Game/Services/ScreenBase.h"
#include "Game/Services/StoreManager.h"

namespace TavixEngine
{
class GameObject;
}

namespace Game::Screens
{
class PageCarousel;
class PriceLabel;

// The bought flag (1); the carousel index at the moment of buying and the
// catalogue id of the offer bundle are the store manager's, which the
// purchase report reads.
extern const char* const kOfferPurchasedKey;
using Game::Services::kOfferChoiceKey;
using Game::Services::kOfferProductId;
constexpr int32_t kOfferPortraitScreen = 73;
constexpr int32_t kOfferLandscapeScreen = 74;

#define OFFER_SCREEN_MEMBERS(X)                                                                    \
    X(Field, int32_t, MinimumLevel, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::GameObject*, OfferObject, kScriptingFieldPublic)                         \
    X(Field, Game::Data::StoreProductRecord*, Bundle, kScriptingFieldPublic)                       \
    X(Field, PageCarousel*, Carousel, kScriptingFieldPublic)                                       \
    /* Its name hides the type's, hence the class keyword. */                                      \
    X(Field, class PriceLabel*, PriceLabel, kScriptingFieldPublic)                                 \
    X(Methods, Start, OnClose, OnNextPicture, OnPreviousPicture, OnBuy, OnOfferPurchaseEnded,      \
      OnOfferPurchaseFinished, SetOfferPurchased)

class OfferScreen : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(OfferScreen, Game::Services::ScreenBase)

    Game::Services::ScreenKind GetPortraitIndex() override
    {
        return Game::Services::ScreenKind(kOfferPortraitScreen);
    }
    Game::Services::ScreenKind GetLandscapeIndex() override
    {
        return Game::Services::ScreenKind(kOfferLandscapeScreen);
    }
    // The base's, then Show.
    void OnEnable() override;
    // The base's, then the store handlers removed.
    void OnDisable() override;
    // The base's, then the carousel's pictures reloaded.
    void Show() override;

    // The offer bundle; the buy area hidden without one or below MinimumLevel;
    // the bundle's display price, or its price without one.
    void Start();
    void OnClose() { Hide(); }
    void OnNextPicture();
    void OnPreviousPicture();
    // The store handlers added, the carousel's index stored, the bundle bought.
    void OnBuy();
    void OnOfferPurchaseEnded(System::String* error);
    // For the offer product only: bought flag, avatar, save, hide.
    void OnOfferPurchaseFinished(System::String* productId, bool callerFlag,
                                 Game::Data::PaymentKind payment);
    static void SetOfferPurchased(int32_t value);

    TAVIX_MANAGED_MEMBERS(OFFER_SCREEN_MEMBERS)

private:
    void RemoveStoreHandlers();
};
}  // namespace Game::Screens
