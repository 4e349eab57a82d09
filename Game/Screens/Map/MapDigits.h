#pragma once
// A level number on the map built from digit prefabs: DigitPrefabSet holds one
// prefab per digit, DigitNumberDisplay lays the digits of a number out in a
// row centred on its own transform.

#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class DigitPrefabSet : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(DigitPrefabSet, TavixEngine::ScriptableObject)

    // The prefab of a digit 0 to 9; null for an empty set or a digit it lacks.
    TavixEngine::GameObject* GetPrefab(int32_t digit);

    System::ArrayOf<TavixEngine::GameObject*>* Prefabs;
};

class DigitNumberDisplay : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DigitNumberDisplay, TavixEngine::MonoBehaviour)

    // Destroys every child of the display.
    void Clear();
    // The decimal digits of n, most significant first, Spacing apart and centred;
    // nothing for 0 or less.
    void Show(int32_t n);

    DigitPrefabSet* Digits;
    float Spacing;
};
}  // namespace Game::Puzzle
