#pragma once
// The points popup: PointsPopupSpawner, a behaviour of the level scene,
// shows the points of the pieces a special piece clears as a short-lived
// number above its cell; PointsPopup builds one digit object per digit in
// the current level's digit style and removes itself once the digits'
// particles are over. The spawner installs its shows for the board's pieces
// (BoardPopups) while it is enabled.

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Material;
class Texture;
}  // namespace TavixEngine

namespace Game::Board
{
class BoardCell;
class DefaultTile;
}  // namespace Game::Board

namespace Game::Data
{
class ElementStyleTable;
}  // namespace Game::Data

namespace Game::Services
{
// The style of a level without a power-up key or item id, the digits'
// texture property, and the name the popup removes itself by.
extern const char* const kDefaultDigitStyle;
extern const char* const kDigitTextureProperty;
extern const char* const kRemovePopupStep;

#define POINTS_POPUP_MEMBERS(X)                                                                    \
    X(Field, Game::Data::ElementStyleTable*, DigitSet, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::Texture*, DigitTexture, kScriptingFieldPrivate)                          \
    X(Field, float, DigitSpacing, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::Material*, DigitMaterial, kScriptingFieldPublic)                         \
    X(Methods, ShowNumber, ChooseSkin, Digits, DigitPosition, SpawnDigit, RemoveSelf)

class PointsPopup : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PointsPopup, TavixEngine::MonoBehaviour)

    // The style, then one digit object per decimal digit, centred on the popup.
    void ShowNumber(int32_t n);
    // The texture of the current level's style: its power-up key, else its
    // item id, else the default style.
    void ChooseSkin();
    // Most significant first; none for n <= 0.
    static System::Collections::Generic::List<int32_t>* Digits(int32_t n);
    // DigitSpacing apart, 11 units in front of the popup.
    TavixEngine::Vector3 DigitPosition(int32_t index, int32_t count);
    // A copy of the digit's template under the popup, drawn with DigitMaterial
    // in DigitTexture; the popup goes 1.5 times its particles' lifetime later.
    void SpawnDigit(int32_t digit, TavixEngine::Vector3 position);
    void RemoveSelf();

    TAVIX_MANAGED_MEMBERS(POINTS_POPUP_MEMBERS)
};

#define POINTS_POPUP_SPAWNER_MEMBERS(X)                                                            \
    X(Field, PointsPopup*, PopupPrefab, kScriptingFieldPublic)                                     \
    X(Methods, OnEnable, OnDisable, ShowPoints, ShowNumberAt)

class PointsPopupSpawner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PointsPopupSpawner, TavixEngine::MonoBehaviour)

    // Installs the shows for the board's pieces, and takes them away.
    void OnEnable();
    void OnDisable();

    // The points of that many pieces above the cell; nothing without a
    // template, a list or a cell.
    void ShowPoints(System::Collections::Generic::List<Game::Board::DefaultTile*>* tiles,
                    Game::Board::BoardCell* cell);
    // A popup of the count (with usePoints, of the points of that many
    // pieces) at the anchor; nothing for a count of 0 or less, or without a
    // template or an anchor.
    void ShowNumberAt(int32_t count, TavixEngine::Component* anchor, bool usePoints);

    TAVIX_MANAGED_MEMBERS(POINTS_POPUP_SPAWNER_MEMBERS)
};
}  // namespace Game::Services
