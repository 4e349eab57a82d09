#include "GameKits/StoreSupport/StoreSupportGUI.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ManagedGUI/GUI.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"

namespace Tavix::StoreSupport
{
void StoreSupportGUI::BeginColumn()
{
    Scale = TavixEngine::Screen::get_width() > kStoreGUIWideScreen ? 2.0f : 1.0f;
    NextTop = kStoreGUIGap * Scale;
    InColumn = true;
}

bool StoreSupportGUI::Button(System::String* caption)
{
    if (!InColumn)
        BeginColumn();
    const TavixEngine::Rect place{kStoreGUIGap * Scale, NextTop, kStoreGUIButtonWidth * Scale,
                                  kStoreGUIButtonHeight * Scale};
    NextTop += (kStoreGUIButtonHeight + kStoreGUIGap) * Scale;
    return TavixEngine::GUI::Button(place, caption);
}
}  // namespace Tavix::StoreSupport

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::StoreSupport::StoreSupportGUI, "Tavix.Store",
                                 "Tavix.StoreSupport", "StoreSupportGUI",
                                 STORE_SUPPORT_GUI_MEMBERS);
