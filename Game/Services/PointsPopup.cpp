/*
 * Shows a number on the board as a row of separate digit objects. While enabled, the spawner
 * stands in the static handlers of BoardPopups; a call reaches ShowPoints or ShowNumberAt, which
 * copies the popup prefab, puts it at the anchor and calls ShowNumber. The texture is chosen
 * before the digits are spawned, because SpawnDigit hands DigitTexture to the material. A digit
 * with particles also schedules RemoveSelf, which destroys the popup together with the digits
 * parented to it.
 */
#include "Game/Services/PointsPopup.h"

#include <algorithm>
#include <cmath>

#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/BoardPopups.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Content/ElementStyleTable.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Services/ScoreManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Data;

const char* const kDefaultDigitStyle = "Default";
const char* const kDigitTextureProperty = "_MainTex";
const char* const kRemovePopupStep = "RemoveSelf";

namespace
{
// The popup's digits stand this far in front of it, and it goes this many
// particle lifetimes after a digit appears.
constexpr float kDigitDepth = -11.0f;
constexpr float kLifetimesShown = 1.5f;

// Null and empty style names count the same, so both fall through to the next choice in
// ChooseSkin.
bool HasText(System::String* text)
{
    return text != nullptr && text->get_Length() > 0;
}
}  // namespace

void PointsPopup::ShowNumber(int32_t n)
{
    ChooseSkin();
    System::Collections::Generic::List<int32_t>* digits = Digits(n);
    int32_t count = digits->get_Count();
    for (int32_t i = 0; i < count; ++i)
        SpawnDigit(digits->get_Item(i), DigitPosition(i, count));
}

void PointsPopup::ChooseSkin()
{
    // Without a digit set there is no texture to choose, and SpawnDigit finds no template and
    // draws nothing either.
    if (!Live(DigitSet))
        return;
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    LevelDefinition* level = Live(catalog) ? catalog->GetCurrentLevel() : nullptr;
    System::String* style = level != nullptr ? level->powerUpPrefabKey : nullptr;
    if (!HasText(style))
        style = level != nullptr ? level->powerUpItemId : nullptr;
    // Also reached without a catalogue or a current level, since style is null then.
    if (!HasText(style))
        style = System::String::New(kDefaultDigitStyle);
    DigitTexture = As<TavixEngine::Texture>(DigitSet->GetValue(style));
}

System::Collections::Generic::List<int32_t>* PointsPopup::Digits(int32_t n)
{
    auto* digits = New<System::Collections::Generic::List<int32_t>>();
    // The lowest digit comes off first, so each one is inserted at the front: 120 builds 0, then 2
    // 0, then 1 2 0.
    for (; n > 0; n /= 10)
        digits->Insert(0, n % 10);
    return digits;
}

TavixEngine::Vector3 PointsPopup::DigitPosition(int32_t index, int32_t count)
{
    // Half a slot is added and half the row taken off to centre the digits: three digits at
    // spacing 2 stand at x -2, 0 and 2, a single one at 0.
    float x = DigitSpacing * (static_cast<float>(index) + 0.5f - static_cast<float>(count) / 2.0f);
    return {x, 0.0f, kDigitDepth};
}

void PointsPopup::SpawnDigit(int32_t digit, TavixEngine::Vector3 position)
{
    // The digit itself is the position asked for, so the set's entries must stand in the order 0
    // to 9.
    auto* digitTemplate =
        Live(DigitSet) ? As<TavixEngine::GameObject>(DigitSet->GetAt(digit)) : nullptr;
    if (!Live(digitTemplate) || !Live(DigitMaterial))
        return;
    // The digits share this one material instead of copying it, so the texture set here shows on
    // each renderer that uses it.
    DigitMaterial->SetTexture(System::String::New(kDigitTextureProperty), DigitTexture);
    auto* copy = TavixEngine::CastTo<TavixEngine::GameObject>(
        TavixEngine::Object::Instantiate(static_cast<TavixEngine::Object*>(digitTemplate)));
    if (auto* renderer = copy->GetComponent<TavixEngine::Renderer>(); Live(renderer))
        renderer->set_sharedMaterial(DigitMaterial);
    TavixEngine::Transform* placed = copy->get_transform();
    // With false the copy keeps its local rotation and scale under the popup; its local position
    // is set next.
    placed->SetParent(get_transform(), false);
    placed->set_localPosition(position);
    // A start lifetime of 2 removes the popup after 3 seconds. Each digit schedules its own call,
    // and the earliest takes the whole popup away.
    if (auto* particles = copy->GetComponent<TavixEngine::ParticleSystem>(); Live(particles))
        Invoke(System::String::New(kRemovePopupStep),
               kLifetimesShown * particles->get_startLifetime());
}

void PointsPopup::RemoveSelf()
{
    // Called by name through kRemovePopupStep, so the method and that text must be renamed
    // together.
    TavixEngine::Object::Destroy(get_gameObject());
}

void PointsPopupSpawner::OnEnable()
{
    BoardPopups::PointsShower = TilesAtCellHandler::Bind<&PointsPopupSpawner::ShowPoints>(this);
    BoardPopups::NumberShower = NumberAtHandler::Bind<&PointsPopupSpawner::ShowNumberAt>(this);
}

void PointsPopupSpawner::OnDisable()
{
    // Cleared only while the handler still belongs to this spawner; one that another spawner has
    // installed since must stay.
    if (BoardPopups::PointsShower != nullptr && BoardPopups::PointsShower->get_Target() == this)
        BoardPopups::PointsShower = nullptr;
    if (BoardPopups::NumberShower != nullptr && BoardPopups::NumberShower->get_Target() == this)
        BoardPopups::NumberShower = nullptr;
}

void PointsPopupSpawner::ShowPoints(System::Collections::Generic::List<DefaultTile*>* tiles,
                                    BoardCell* cell)
{
    if (!Live(PopupPrefab) || tiles == nullptr || !Live(cell))
        return;
    // The size of the group is passed as the count, so an empty list shows nothing.
    ShowNumberAt(tiles->get_Count(), cell, true);
}

void PointsPopupSpawner::ShowNumberAt(int32_t count, TavixEngine::Component* anchor, bool usePoints)
{
    if (count <= 0 || !Live(PopupPrefab) || !Live(anchor))
        return;
    float value = static_cast<float>(count);
    if (usePoints)
        value = ScoreManager::PointsForGroup(value);
    auto* popup = TavixEngine::CastTo<PointsPopup>(
        TavixEngine::Object::Instantiate(static_cast<TavixEngine::Object*>(PopupPrefab)));
    // The position is copied and the popup is not parented to the anchor, so it stays in place
    // even if the anchor moves or is destroyed.
    popup->get_transform()->set_position(anchor->get_transform()->get_position());
    // Points may have a fraction, which is cut off: 37.5 shows as 37.
    popup->ShowNumber(static_cast<int32_t>(std::floor(value)));
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::PointsPopup, "Game.Data", "Game.Puzzle",
                                 "PointsPopup", POINTS_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::PointsPopupSpawner, "Game.Data", "Game.Puzzle",
                                 "PointsPopupSpawner", POINTS_POPUP_SPAWNER_MEMBERS);
