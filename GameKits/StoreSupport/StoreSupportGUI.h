#pragma once
// The store plug-in's support kit: the on-screen GUI base that its
// development panels derive from. A panel lays its immediate-mode buttons
// out in one column from the top left of the screen, one under the other; on
// a screen wider than kStoreGUIWideScreen pixels every button and gap is
// twice as large, so that a button stays a finger's size.

#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Tavix::StoreSupport
{
constexpr int32_t kStoreGUIWideScreen = 800;
constexpr float kStoreGUIButtonWidth = 240.0f;
constexpr float kStoreGUIButtonHeight = 40.0f;
constexpr float kStoreGUIGap = 8.0f;

#define STORE_SUPPORT_GUI_MEMBERS(X)                                                               \
    X(Field, float, Scale, kScriptingFieldPrivate)                                                 \
    X(Field, float, NextTop, kScriptingFieldPrivate)                                               \
    X(Field, bool, InColumn, kScriptingFieldPrivate)

class StoreSupportGUI : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(StoreSupportGUI, TavixEngine::MonoBehaviour)

    // A new column at the top left, scaled for the screen's width.
    void BeginColumn();
    // A button at the column's next place; true in the event that clicked
    // it. Outside a column it begins one.
    bool Button(System::String* caption);
    void EndColumn() { InColumn = false; }

    TAVIX_MANAGED_MEMBERS(STORE_SUPPORT_GUI_MEMBERS)
};
}  // namespace Tavix::StoreSupport
