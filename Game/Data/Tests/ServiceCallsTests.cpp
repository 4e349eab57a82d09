#include <gtest/gtest.h>

#include "Game/Data/ServiceCalls.h"

namespace
{
using Game::Puzzle::GetServiceCalls;
using Game::Puzzle::ServiceCalls;

// The services sit above the data and fill in their calls from a static
// constructor: linked without them, the first store, progress, score, screen
// or achievement question of the data would run through an empty entry.
TEST(ServiceCalls, TheServicesFillEveryEntryAtStartUp)
{
    const ServiceCalls& calls = GetServiceCalls();
    EXPECT_NE(calls.store, nullptr);
    EXPECT_NE(calls.product, nullptr);
    EXPECT_NE(calls.productsOfKind, nullptr);
    EXPECT_NE(calls.purchase, nullptr);
    EXPECT_NE(calls.tryParsePrice, nullptr);
    EXPECT_NE(calls.addPurchaseFinished, nullptr);
    EXPECT_NE(calls.removePurchaseFinished, nullptr);
    EXPECT_NE(calls.addPurchaseFailed, nullptr);
    EXPECT_NE(calls.removePurchaseFailed, nullptr);
    EXPECT_NE(calls.addPurchaseCancelled, nullptr);
    EXPECT_NE(calls.removePurchaseCancelled, nullptr);
    EXPECT_NE(calls.progress, nullptr);
    EXPECT_NE(calls.settings, nullptr);
    EXPECT_NE(calls.nextLevelNumber, nullptr);
    EXPECT_NE(calls.currentLevelNumber, nullptr);
    EXPECT_NE(calls.bestScore, nullptr);
    EXPECT_NE(calls.bestStars, nullptr);
    EXPECT_NE(calls.totalScore, nullptr);
    EXPECT_NE(calls.coins, nullptr);
    EXPECT_NE(calls.itemCount, nullptr);
    EXPECT_NE(calls.setItemCount, nullptr);
    EXPECT_NE(calls.addItem, nullptr);
    EXPECT_NE(calls.addCoinsChanged, nullptr);
    EXPECT_NE(calls.removeCoinsChanged, nullptr);
    EXPECT_NE(calls.addScoreChanged, nullptr);
    EXPECT_NE(calls.removeScoreChanged, nullptr);
    EXPECT_NE(calls.addStarsChanged, nullptr);
    EXPECT_NE(calls.removeStarsChanged, nullptr);
    EXPECT_NE(calls.addPointsAwarded, nullptr);
    EXPECT_NE(calls.removePointsAwarded, nullptr);
    EXPECT_NE(calls.showScreen, nullptr);
    EXPECT_NE(calls.setUpTriggeredScreen, nullptr);
    EXPECT_NE(calls.showForOrientation, nullptr);
    EXPECT_NE(calls.addTransitionFinished, nullptr);
    EXPECT_NE(calls.removeTransitionFinished, nullptr);
    EXPECT_NE(calls.reportAchievement, nullptr);
    EXPECT_NE(calls.afterPurchase, nullptr);
    EXPECT_NE(calls.achievementSwitch, nullptr);
}
}  // namespace
