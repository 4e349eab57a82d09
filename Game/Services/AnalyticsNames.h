#pragma once
// The texts of the analytics reports: event names, attribute names, stored
// keys, formats and fixed values. Each name is one text wherever it is used;
// the attribute names of one event differ from each other.

namespace Game::Services::AnalyticsNames
{
// Stored keys (player preferences) that only the reports write.
inline constexpr const char* kGroupKey = "Group";
inline constexpr const char* kAdSampleKey = "AdSample";
inline constexpr const char* kFirstLaunchTimeKey = "FirstLaunchTime";
inline constexpr const char* kPromptDoneKey = "PromptDone";
// Read only: nothing in the game writes it.
inline constexpr const char* kAuxIntKey = "HoursPlayed";
// The start-up's keys: the first launch's flag (below 0 until the first game
// entry writes 1) and the count of later launches.
inline constexpr const char* kFirstLaunchKey = "FirstLaunch";
inline constexpr const char* kLaunchCountKey = "LaunchCount";
// UTC, in the form the date parser reads back.
inline constexpr const char* kFirstLaunchTimeFormat = "MM/dd/yyyy HH:mm:ss";

// The player's group, drawn at the first launch.
inline constexpr const char* kGroupTextA = "A";
inline constexpr const char* kGroupTextB = "B";
inline constexpr const char* kGroupTextC = "C";
inline constexpr const char* kGroupTextD = "D";

// Start-up steps, screen views and the small reports of screens.
inline constexpr const char* kStepEventName = "StartupStep";
inline constexpr const char* kStepAttr = "step";
inline constexpr const char* kObjectEventName = "ObjectTapped";
inline constexpr const char* kObjectNameAttr = "object";
inline constexpr const char* kPopupValueEventName = "PopupValue";
inline constexpr const char* kPopupValueAttr = "value";
inline constexpr const char* kPairLogHead = "Analytics pair: ";
inline constexpr const char* kPairLogMiddle = " / ";
inline constexpr const char* kPairEventName = "Pair";
inline constexpr const char* kPairFirstAttr = "first";
inline constexpr const char* kPairSecondAttr = "second";
inline constexpr const char* kUserActionEventName = "UserAction";
inline constexpr const char* kUserActionAttr = "action";
// The user registry's actions.
inline constexpr const char* kConnectActionName = "Connect";
inline constexpr const char* kDisconnectActionName = "Disconnect";
inline constexpr const char* kSendRequestsActionName = "SendRequests";
inline constexpr const char* kNoteUserActionName = "NoteUser";
inline constexpr const char* kClaimRequestsActionName = "ClaimRequests";
inline constexpr const char* kInviteActionName = "Invite";
inline constexpr const char* kInviteUsersActionName = "InviteUsers";
inline constexpr const char* kNoteTextActionName = "NoteText";
inline constexpr const char* kPostLevelActionName = "PostLevel";
inline constexpr const char* kPostMilestoneActionName = "PostMilestone";
inline constexpr const char* kShareResultActionName = "ShareResult";
// The screen view's name of a kind: the head followed by the kind's number.
inline constexpr const char* kScreenNameHead = "Screen";

// The launches.
inline constexpr const char* kFirstLaunchEventName = "FirstLaunch";
inline constexpr const char* kScreenSizeAttr = "screenSize";
inline constexpr const char* kScreenSizeSeparator = "x";
inline constexpr const char* kDeviceModelAttr = "deviceModel";
inline constexpr const char* kMemoryAttr = "memory";
inline constexpr const char* kOperatingSystemAttr = "operatingSystem";
inline constexpr const char* kLaunchEventName = "Launch";
inline constexpr const char* kLaunchCountAttribute = "launchCount";
inline constexpr const char* kReportModeText1 = "1";

// Level start and end.
inline constexpr const char* kLevelStartEventName = "LevelStart";
inline constexpr const char* kFirstLevelStartEventName = "FirstLevelStart";
inline constexpr const char* kSecondsSinceFirstLaunchAttr = "secondsSinceFirstLaunch";
inline constexpr const char* kLevelAttr = "level";
inline constexpr const char* kMoveAllowanceAttr = "moveAllowance";
inline constexpr const char* kStartPlayMinutesAttr = "minutesPlayed";
inline constexpr const char* kHoursSinceFirstLaunchAttr = "hoursSinceFirstLaunch";
inline constexpr const char* kLivesAttr = "lives";
inline constexpr const char* kCoinsAttr = "coins";
inline constexpr const char* kStartAttemptsAttr = "attempt";
inline constexpr const char* kReplayAttr = "replay";
inline constexpr const char* kLevelEndEventName = "LevelEnd";
inline constexpr const char* kFrontierLevelEventName = "FrontierLevel";
inline constexpr const char* kLevelEndLogFormat = "Analytics: level {0} ended";
inline constexpr const char* kMovesMadeAttr = "movesMade";
inline constexpr const char* kMovesLeftAttr = "movesLeft";
inline constexpr const char* kScoreAttr = "score";
inline constexpr const char* kBoostersUsedAttr = "boostersUsed";
inline constexpr const char* kBoardAttr = "board";
inline constexpr const char* kDurationAttr = "duration";
inline constexpr const char* kAttemptsAttr = "attempts";
inline constexpr const char* kPlayMinutesAttr = "playMinutes";
inline constexpr const char* kGoalValueAttr = "goal";
inline constexpr const char* kOutcomeAttr = "outcome";
inline constexpr const char* kBoardTextFormat = "board {0}";
inline constexpr const char* kNoBoardText = "no board";
// The outcomes the ending screens set, and what the end report says of them.
inline constexpr const char* kOutcomeTextA = "won";
inline constexpr const char* kOutcomeTextB = "lost";
inline constexpr const char* kOutcomeTextC = "quit";
inline constexpr const char* kOutcomeReportA = "complete";
inline constexpr const char* kOutcomeReportB = "fail";
// The profile values of the level end.
inline constexpr const char* kDeviceProfileAttr = "device";
inline constexpr const char* kDeviceModelProfileAttr = "deviceModel";
inline constexpr const char* kPlayMinutesProfileAttr = "playMinutes";
inline constexpr const char* kAuxProfileAttr = "hoursPlayed";
inline constexpr const char* kAppVersionProfileAttr = "appVersion";

// Purchases, boosters and rewards.
inline constexpr const char* kPurchaseEventPrefix = "Purchase";
inline constexpr const char* kStorePurchaseSuffix = "Store";
inline constexpr const char* kCoinPurchaseSuffix = "Coins";
inline constexpr const char* kNoPendingPurchaseText = "none";
inline constexpr const char* kStoreIdAttr = "storeId";
inline constexpr const char* kStoreKeyFormat = "store {0}";
inline constexpr const char* kSummaryFormat = "{0}|{1}|{2}";
inline constexpr const char* kNotAcceptedAttr = "notAccepted";
inline constexpr const char* kAmountAttr = "amount";
inline constexpr const char* kProductIdAttr = "productId";
inline constexpr const char* kCurrentLevelAttr = "currentLevel";
inline constexpr const char* kPurchaseSummaryAttr = "summary";
inline constexpr const char* kPurchaseSummaryFormat = "{0}|{1}";
inline constexpr const char* kOfferPurchaseEventName = "OfferPurchase";
inline constexpr const char* kOfferAuxAttr = "hoursPlayed";
inline constexpr const char* kOfferChoiceAttr = "offerChoice";
inline constexpr const char* kBoosterUseEventName = "BoosterUse";
inline constexpr const char* kBoosterMovesLeftAttr = "movesLeft";
inline constexpr const char* kBoosterMovesMadeAttr = "movesMade";
inline constexpr const char* kBoosterIdAttr = "booster";
inline constexpr const char* kBoosterMovesEventName = "BoosterMoves";
inline constexpr const char* kExtraMovesAttr = "extraMoves";
inline constexpr const char* kBoosterSummaryAttr = "summary";
inline constexpr const char* kRewardClaimEventName = "RewardClaim";
inline constexpr const char* kClaimStreakAttr = "streak";
inline constexpr const char* kGrantEventName = "Grant";
inline constexpr const char* kAchievementEventName = "Achievement";
inline constexpr const char* kAchievementIdAttr = "id";
inline constexpr const char* kAchievementTitleAttr = "name";
}  // namespace Game::Services::AnalyticsNames
