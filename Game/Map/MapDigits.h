#pragma once
// A level number on the map built from digit prefabs: DigitPrefabSet holds one
// prefab per digit, DigitNumberDisplay lays the digits of a number out in a
// row centred on its own transform.

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Map
{
#define DIGIT_PREFAB_SET_MEMBERS(X)                                                                \
    X(Field, System::ArrayOf<TavixEngine::GameObject*>*, Prefabs, kScriptingFieldPublic)           \
    X(Method, GetPrefab)

class DigitPrefabSet : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(DigitPrefabSet, TavixEngine::ScriptableObject)

    // The prefab of a digit 0 to 9; null for an empty set or a digit it lacks.
    TavixEngine::GameObject* GetPrefab(int32_t digit);

    TAVIX_MANAGED_MEMBERS(DIGIT_PREFAB_SET_MEMBERS)
};

#define DIGIT_NUMBER_DISPLAY_MEMBERS(X)                                                            \
    X(Field, DigitPrefabSet*, Digits, kScriptingFieldPublic)                                       \
    X(Field, float, Spacing, kScriptingFieldPublic)                                                \
    X(Methods, Clear, Show)

class DigitNumberDisplay : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DigitNumberDisplay, TavixEngine::MonoBehaviour)

    // Destroys every child of the display.
    void Clear();
    // The decimal digits of n, most significant first, Spacing apart and centred;
    // nothing for 0 or less.
    void Show(int32_t n);

    TAVIX_MANAGED_MEMBERS(DIGIT_NUMBER_DISPLAY_MEMBERS)
};
}  // namespace Game::Map
