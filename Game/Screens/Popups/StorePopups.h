#pragma once
// The store's popups. CoinStorePopup (9/10) shows the coins and the coin
// products, closes on every finished purchase and, once closed, buys the
// product that had waited for coins when they now suffice. ProductDetailPopup
// (27/28) shows the product another screen selected, buys it, or leads to the
// coin store. LevelOfferPopup's return flag sends a closed coin store back to
// the level offer (21/22).

#include <cstdint>

#include "Game/Services/ScreenBase.h"
#include "Game/Services/StoreManager.h"

namespace TavixEngine
{
class Transform;
namespace UI
{
class Text;
}
}  // namespace TavixEngine

namespace Game::Data
{
class ProductListView;
}  // namespace Game::Data

namespace Game::Screens
{
constexpr int32_t kCoinStorePortraitScreen = 9;
constexpr int32_t kProductDetailPortraitScreen = 27;
constexpr int32_t kLevelOfferPortraitScreen = 21;
constexpr int32_t kBuyElsewhereScreen = 59;
// The log prefixes of the store's two purchase-end texts, the amount format
// and the folder of the products' previews.
extern const char* const kStoreErrorLogPrefix;
extern const char* const kStoreNoticeLogPrefix;
extern const char* const kProductAmountFormat;
extern const char* const kProductPreviewFolder;

#define COIN_STORE_POPUP_MEMBERS(X)                                                                \
    X(Field, TavixEngine::UI::Text*, CoinText, kScriptingFieldPublic)                              \
    X(Field, Game::Data::ProductListView*, ProductList, kScriptingFieldPublic)                     \
    X(Methods, OnPurchaseFinished, OnPurchaseErrorText, OnPurchaseNoticeText, OnClosed)

class CoinStorePopup : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(CoinStorePopup, Game::Services::ScreenBase)

    Game::Services::ScreenKind GetPortraitIndex() override
    {
        return Game::Services::ScreenKind(kCoinStorePortraitScreen);
    }
    Game::Services::ScreenKind GetLandscapeIndex() override
    {
        return Game::Services::ScreenKind(kCoinStorePortraitScreen + 1);
    }
    // The base's, the three store handlers, Show.
    void OnEnable() override;
    void OnDisable() override;
    // The coins and the list, then the base's.
    void Show() override;
    // The base's, ending in OnClosed.
    void Hide() override;

    void OnPurchaseFinished(System::String* productId, bool success,
                            Game::Data::PaymentKind payment);
    void OnPurchaseErrorText(System::String* text);
    void OnPurchaseNoticeText(System::String* text);
    // Closed; the waiting product bought when affordable, its key deleted;
    // back to the level offer when it asked.
    void OnClosed(Game::Data::AnimatedBehaviour* behaviour);

    // The preference of the product that waits for coins.
    static const char* const PendingPurchaseKey;

    TAVIX_MANAGED_MEMBERS(COIN_STORE_POPUP_MEMBERS)
};

#define PRODUCT_DETAIL_POPUP_MEMBERS(X)                                                            \
    X(Field, TavixEngine::Transform*, PreviewParent, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::UI::Text*, TitleText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Text*, CoinText, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::UI::Text*, AmountText, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::UI::Text*, NameText, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::UI::Text*, DescriptionText, kScriptingFieldPublic)                       \
    X(Field, TavixEngine::UI::Text*, PriceText, kScriptingFieldPublic)                             \
    X(Field, bool, BuyOpensScreen, kScriptingFieldPublic)                                          \
    X(Static, Game::Data::StoreProductRecord*, SelectedProduct, kScriptingFieldPublic)             \
    X(Static, Game::Data::AnimatedBehaviourCallback*, ReturnToStoreCallback,                       \
      kScriptingFieldPublic)                                                                       \
    X(Methods, RefreshTitle, RefreshPreview, RefreshTexts, RefreshCoins, OnPurchaseFinished,       \
      OnBuy, OnCoins, OnClosed, ReturnToStore)

class ProductDetailPopup : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(ProductDetailPopup, Game::Services::ScreenBase)

    Game::Services::ScreenKind GetPortraitIndex() override
    {
        return Game::Services::ScreenKind(kProductDetailPortraitScreen);
    }
    Game::Services::ScreenKind GetLandscapeIndex() override
    {
        return Game::Services::ScreenKind(kProductDetailPortraitScreen + 1);
    }
    // The base's, Show, the purchase handler.
    void OnEnable() override;
    void OnDisable() override;
    // The base's, then the four refreshes in order.
    void Show() override;
    void Hide() override;
    // The base's, then no product selected.
    void Close(bool clearHistory, Game::Data::AnimatedBehaviourCallback* callback) override;

    // Virtual operations, in their slot order.
    virtual void RefreshTitle();
    // Replaced only when the product names a preview.
    virtual void RefreshPreview();
    virtual void RefreshTexts();
    virtual void RefreshCoins();
    // Hides on the selected product's id only.
    virtual void OnPurchaseFinished(System::String* productId, bool success,
                                    Game::Data::PaymentKind payment);

    void OnBuy();
    void OnCoins();
    void OnClosed(Game::Data::AnimatedBehaviour* behaviour);
    // One input lock released (a failure logged), then the coin store.
    static void ReturnToStore(Game::Data::AnimatedBehaviour* behaviour);
    // The amount a product shows: a bundle's item count, else its quantity.
    static int32_t ShownAmount(Game::Data::StoreProductRecord* product);

    TAVIX_MANAGED_MEMBERS(PRODUCT_DETAIL_POPUP_MEMBERS)

private:
    void HandlePurchaseFinished(System::String* productId, bool success,
                                Game::Data::PaymentKind payment)
    {
        OnPurchaseFinished(productId, success, payment);
    }
};

// The localisation kit's text of a key; the key without a kit.
System::String* LocalizedOrKey(System::String* key);
// The coins as a decimal text into the label, when it is set.
void WriteCoins(TavixEngine::UI::Text* label);
}  // namespace Game::Screens
