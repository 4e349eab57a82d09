#include "Game/Screens/Widgets/StatusWidgets.h"

#include <string>

#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Services/ProgressManager.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Animator.h"
#include "Runtime/UI/Image.h"
#include "Runtime/UI/Text.h"

namespace Game::Screens
{
const char* const kNoStarTrigger = "NoStar";
const char* const kOneStarTrigger = "OneStar";
const char* const kTwoStarsTrigger = "TwoStars";
const char* const kThreeStarsTrigger = "ThreeStars";

using Game::Puzzle::LevelCatalog;
using Game::Puzzle::ProgressManager;
using TavixEngine::Object;

void SpriteSwitch::FindTarget()
{
    if (!Object::op_Implicit(Target))
        Target = GetComponent<TavixEngine::UI::Image>();
}

void SpriteSwitch::SetState(bool on)
{
    if (!Object::op_Implicit(Target))
        return;
    TavixEngine::Sprite* sprite = on ? OnSprite : OffSprite;
    if (Object::op_Implicit(sprite))
        Target->set_sprite(sprite);
}

void LevelStarIcon::SetLevel(int32_t level)
{
    LevelNumber = level;
    UpdateState();
}

void LevelStarIcon::UpdateState()
{
    const char* trigger = TriggerFor(LevelNumber);
    if (trigger != nullptr && Object::op_Implicit(StarAnimator))
        StarAnimator->SetTrigger(System::String::New(trigger));
}

const char* LevelStarIcon::TriggerFor(int32_t level)
{
    const int32_t stars = ProgressManager::get_Instance()->GetBestStars(level);
    const char* const triggers[] = {kNoStarTrigger, kOneStarTrigger, kTwoStarsTrigger,
                                    kThreeStarsTrigger};
    return stars > 3 ? nullptr : triggers[stars <= 0 ? 0 : stars];
}

void LevelStarIcon::SetSwitch(SpriteSwitch* target, bool on)
{
    if (Object::op_Implicit(target))
        target->SetState(on);
}

void StarTotalLabel::Refresh()
{
    Total = CountAllStars();
    if (Object::op_Implicit(Label))
        Label->set_text(System::String::New(std::to_string(Total).c_str()));
}

int32_t StarTotalLabel::CountAllStars()
{
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    if (catalog == nullptr || catalog->levelTable == nullptr ||
        catalog->levelTable->levelGroups == nullptr)
        return 0;
    int32_t total = 0;
    Game::Puzzle::LevelGroupList* groups = catalog->levelTable->levelGroups;
    for (int32_t i = 0; i < groups->get_Count(); ++i)
        if (Game::Puzzle::LevelGroup* group = groups->get_Item(i); group != nullptr)
            total += group->GetEarnedStars();
    return total;
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::SpriteSwitch, "Game.Screens", "Game.Screens",
                             "SpriteSwitch")
{
    using C = Game::Screens::SpriteSwitch;
    b.Field("OffSprite", &C::OffSprite);
    b.Field("OnSprite", &C::OnSprite);
    b.Field("Target", &C::Target);
    b.Method("Awake", &C::Awake);
    b.Method("Start", &C::Start);
    b.Method("SetState", &C::SetState);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::LevelStarIcon, "Game.Screens", "Game.Screens",
                             "LevelStarIcon")
{
    using C = Game::Screens::LevelStarIcon;
    b.Field("StarAnimator", &C::StarAnimator);
    b.Field("LevelNumber", &C::LevelNumber);
    b.Method("Start", &C::Start);
    b.Method("SetLevel", &C::SetLevel);
    b.Method("UpdateState", &C::UpdateState);
    b.Method("SetSwitch", &C::SetSwitch);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::StarTotalLabel, "Game.Screens", "Game.Screens",
                             "StarTotalLabel")
{
    using C = Game::Screens::StarTotalLabel;
    b.Field("Label", &C::Label);
    b.Field("Total", &C::Total);
    b.Method("Start", &C::Start);
    b.Method("Refresh", &C::Refresh);
    b.Method("CountAllStars", &C::CountAllStars);
}
