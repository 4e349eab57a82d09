/*
 * Turns a positive number into a centred row of cloned digit prefabs, with one lookup in the
 * prefab set per decimal digit. Show only adds children, so Clear has to come first when one
 * number replaces another.
 */
#include "Game/Map/MapDigits.h"

#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Map
{
using TavixEngine::GameObject;
using TavixEngine::Object;
using TavixEngine::Transform;

GameObject* DigitPrefabSet::GetPrefab(int32_t digit)
{
    if (Prefabs == nullptr || digit < 0 || digit >= Prefabs->get_Length())
        return nullptr;
    return (*Prefabs)[digit];
}

void DigitNumberDisplay::Clear()
{
    Transform* display = get_transform();
    // Going from the last child down keeps the remaining indices valid even if a child leaves the
    // list when destroyed.
    for (int32_t i = display->get_childCount() - 1; i >= 0; --i)
        Object::Destroy(display->GetChild(i)->get_gameObject());
}

void DigitNumberDisplay::Show(int32_t n)
{
    if (n <= 0)
        return;
    const std::string digits = std::to_string(n);
    const float count = float(digits.size());
    for (size_t i = 0; i < digits.size(); ++i)
    {
        GameObject* prefab = Digits != nullptr ? Digits->GetPrefab(digits[i] - '0') : nullptr;
        // A digit without a prefab leaves a gap, since x is computed from i.
        if (!Object::op_Implicit(prefab))
            continue;
        Transform* digit = Object::Instantiate(prefab)->get_transform();
        digit->SetParent(get_transform());
        // For 120 with Spacing 1 the x values are -1, 0 and 1.
        const float x = Spacing / 2.0f + float(i) * Spacing - count * Spacing / 2.0f;
        digit->set_localPosition({x, 0.0f, 0.0f});
        digit->set_localScale({1.0f, 1.0f, 1.0f});
    }
}
}  // namespace Game::Map

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::DigitPrefabSet, "Game.Data", "Game.Puzzle",
                                 "DigitPrefabSet", DIGIT_PREFAB_SET_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::DigitNumberDisplay, "Game.Data", "Game.Puzzle",
                                 "DigitNumberDisplay", DIGIT_NUMBER_DISPLAY_MEMBERS);
