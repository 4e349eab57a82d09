#pragma once
// Small helpers the screens' widgets share: a component's object shown or
// hidden when it is set, a number as text, and text equality by value.

#include <cstdint>
#include <string>

#include "Game/Board/Shared/NullCheck.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace Game::Screens
{
inline void SetShown(TavixEngine::Component* component, bool shown)
{
    if (Game::Board::Live(component))
        component->get_gameObject()->SetActive(shown);
}

inline System::String* DecimalText(int32_t value)
{
    return System::String::New(std::to_string(value).c_str());
}

inline bool SameText(System::String* a, System::String* b)
{
    return a == b || (a != nullptr && a->Equals(b));
}
}  // namespace Game::Screens
