/*
 * Shows lives, prices, switched sprites and stars on screen objects, reading lives, stars and
 * levels from their managers or the level catalogue. The lives widget works in two stages: manager
 * values are copied into its fields, then the labels are written from those fields, so the reading
 * has to come first. The star icon turns a level number into an animator trigger, and the total
 * label sums the groups of the level table. Labels and images that are not set are skipped, so a
 * prefab can carry part of a widget.
 */
#include "Game/Screens/Widgets/StatusWidgets.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
const char* const kNoStarTrigger = "NoStar";
const char* const kOneStarTrigger = "OneStar";
const char* const kTwoStarsTrigger = "TwoStars";
const char* const kThreeStarsTrigger = "ThreeStars";
// Minutes are padded to two digits only after an hours part: 3725 s gives "1:02:05", while 125 s
// gives "2:05".
const char* const kDurationWithHoursFormat = "%d:%02d:%02d";
const char* const kDurationFormat = "%d:%02d";
const char* const kLivesFullKey = "LIVES_FULL";

using Game::Data::LevelCatalog;
using Game::Services::LivesManager;
using Game::Services::ProgressManager;
using System::String;
using TavixEngine::Object;

void LivesWidget::Refresh()
{
    // Without the lives manager (the game quitting) the widget keeps what it shows.
    LivesManager* lives = LivesManager::get_Instance();
    if (!Object::op_Implicit(lives))
        return;
    // Initialise comes before the getters so that the counts copied are the loaded ones. The
    // labels are not written here; that happens in Tick.
    lives->Initialise();
    Lives = lives->get_Lives();
    MaxLives = lives->get_MaxLives();
    UpdateTimer();
}

void LivesWidget::Tick()
{
    // Both reads come before both labels; the other way round the labels would show the values of
    // the previous tick.
    UpdateTimer();
    UpdateCounts();
    UpdateTimerLabel();
    UpdateCountLabel();
}

void LivesWidget::UpdateTimer()
{
    // Without a live manager the last value stays, and the labels go on showing it.
    if (LivesManager* lives = LivesManager::get_Instance(); Object::op_Implicit(lives))
        SecondsToNextLife = lives->GetSecondsToNextLife();
}

void LivesWidget::UpdateCounts()
{
    LivesManager* lives = LivesManager::get_Instance();
    if (!Object::op_Implicit(lives))
        return;
    Lives = lives->get_Lives();
    MaxLives = lives->get_MaxLives();
}

void LivesWidget::UpdateTimerLabel()
{
    if (!Object::op_Implicit(TimerLabel))
        return;
    // Full lives refill nothing, whatever is left of the last countdown.
    const bool refilling = SecondsToNextLife >= 0.0 && Lives < MaxLives;
    // With 90 s left and 3 of 5 lives the label reads "1:30"; with 5 of 5, or a negative time, it
    // takes the full-lives text.
    if (refilling)
        TimerLabel->set_text(FormatDuration(SecondsToNextLife));
    else
    {
        String* key = String::New(kLivesFullKey);
        String* text = Tavix::Localisation::LanguageManager::get_Instance()->GetTextValue(key);
        // A missing or empty translation falls back to the key itself, so the label is never blank
        // in this branch.
        TimerLabel->set_text(text != nullptr && text->get_Length() > 0 ? text : key);
    }
    // The group follows the same condition as the text. It is reached only with a live TimerLabel,
    // so without one the group keeps its state.
    if (Object::op_Implicit(TimerGroup))
        TimerGroup->get_gameObject()->SetActive(refilling);
}

void LivesWidget::UpdateCountLabel()
{
    if (Object::op_Implicit(CountLabel))
        CountLabel->set_text(String::New(std::to_string(Lives).c_str()));
}

std::string LivesWidget::DurationText(double seconds)
{
    // Whole hours past a day stay hours: a refill never shows days.
    const int64_t total = seconds > 0.0 ? int64_t(std::floor(seconds)) : 0;
    // Hours are not wrapped, minutes and seconds are: 90061 s splits into 25, 1 and 1 and gives
    // "25:01:01".
    const int hours = int(total / 3600);
    const int minutes = int(total / 60 % 60);
    const int rest = int(total % 60);
    // The text starts empty and stays so when all three parts are 0, as for 0.5 s, which is
    // floored to 0. The buffer has room for the longest int of hours with its minutes and seconds.
    char text[32] = "";
    if (hours > 0)
        std::snprintf(text, sizeof text, kDurationWithHoursFormat, hours, minutes, rest);
    else if (minutes > 0 || rest > 0)
        std::snprintf(text, sizeof text, kDurationFormat, minutes, rest);
    return text;
}

String* LivesWidget::FormatDuration(double seconds)
{
    const std::string text = DurationText(seconds);
    return String::New(text.c_str(), text.size());
}

void SpriteSwitch::FindTarget()
{
    // Runs from both Awake and Start. An image set in the scene or found earlier is kept, so the
    // second call searches only if the first found nothing.
    if (!Object::op_Implicit(Target))
        Target = GetComponent<TavixEngine::UI::Image>();
}

void PriceLabel::SetText(String* text)
{
    // The text is kept even when there is no label to show it.
    Text = text;
    if (Object::op_Implicit(Label))
        Label->set_text(text);
}

void SpriteSwitch::SetState(bool on)
{
    // The image is not searched for here, so a call before Awake has an effect only if Target was
    // set in the scene.
    if (!Object::op_Implicit(Target))
        return;
    TavixEngine::Sprite* sprite = on ? OnSprite : OffSprite;
    if (Object::op_Implicit(sprite))
        Target->set_sprite(sprite);
}

void LevelStarIcon::SetLevel(int32_t level)
{
    // The number is stored first because UpdateState reads it from the field.
    LevelNumber = level;
    UpdateState();
}

void LevelStarIcon::UpdateState()
{
    const char* trigger = TriggerFor(LevelNumber);
    // A null trigger leaves the animator in its present state.
    if (trigger != nullptr && Object::op_Implicit(StarAnimator))
        StarAnimator->SetTrigger(System::String::New(trigger));
}

const char* LevelStarIcon::TriggerFor(int32_t level)
{
    // Without the progress manager (the game quitting) no star is known.
    ProgressManager* progress = ProgressManager::get_Instance();
    const int32_t stars = Object::op_Implicit(progress) ? progress->GetBestStars(level) : 0;
    // The order matters, since the star count is the index into this array.
    const char* const triggers[] = {kNoStarTrigger, kOneStarTrigger, kTwoStarsTrigger,
                                    kThreeStarsTrigger};
    // The two tests keep the index within 0 to 3: -1 gives "NoStar", 2 gives "TwoStars", and 4
    // gives null without reading the array.
    return stars > 3 ? nullptr : triggers[stars <= 0 ? 0 : stars];
}

void LevelStarIcon::SetSwitch(SpriteSwitch* target, bool on)
{
    if (Object::op_Implicit(target))
        target->SetState(on);
}

void StarTotalLabel::Refresh()
{
    // The total is counted and stored even without a label.
    Total = CountAllStars();
    if (Object::op_Implicit(Label))
        Label->set_text(System::String::New(std::to_string(Total).c_str()));
}

int32_t StarTotalLabel::CountAllStars()
{
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    // The checks run from left to right, each guarding the pointer that the next one follows.
    if (catalog == nullptr || catalog->levelTable == nullptr ||
        catalog->levelTable->levelGroups == nullptr)
        return 0;
    int32_t total = 0;
    Game::Data::LevelGroupList* groups = catalog->levelTable->levelGroups;
    // Empty entries are passed over: groups that earned 5 and 7 with a null between them total 12.
    for (int32_t i = 0; i < groups->get_Count(); ++i)
        if (Game::Data::LevelGroup* group = groups->get_Item(i); group != nullptr)
            total += group->GetEarnedStars();
    return total;
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LivesWidget, "Game.Screens", "Game.Screens",
                                 "LivesWidget", LIVES_WIDGET_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::PriceLabel, "Game.Screens", "Game.Screens",
                                 "PriceLabel", PRICE_LABEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::SpriteSwitch, "Game.Screens", "Game.Screens",
                                 "SpriteSwitch", SPRITE_SWITCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelStarIcon, "Game.Screens", "Game.Screens",
                                 "LevelStarIcon", LEVEL_STAR_ICON_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::StarTotalLabel, "Game.Screens", "Game.Screens",
                                 "StarTotalLabel", STAR_TOTAL_LABEL_MEMBERS);
