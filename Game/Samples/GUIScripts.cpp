/*
 * Lays out an immediate-mode panel whose state lives in the script's fields. The slider, the text
 * field and the toggle take the stored value and return the current one, which is stored and
 * logged only if it differs. Begin and End calls must pair up in nested order, so no path may
 * return between them.
 */
#include "Game/Samples/GUIScripts.h"

#include <cstdio>
#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ManagedGUI/GUI.h"
#include "ScriptInterface/ManagedGUI/GUILayout.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"

namespace Game::Samples
{
namespace
{
using TavixEngine::GUILayout;

TavixEngine::GUILayoutOptions* TallAs(float height)
{
    TavixEngine::GUILayoutOptions* options = TavixEngine::GUILayoutOptions::New(1);
    options->Data()[0] = GUILayout::Height(height);
    return options;
}

TavixEngine::Rect Area(float x, float y, float width, float height)
{
    TavixEngine::Rect rect;
    rect.ctor(x, y, width, height);
    return rect;
}

void Log(const std::string& text)
{
    TavixEngine::Debug::Log(System::String::New(text.c_str(), text.size()));
}
}  // namespace

void GUIPanel::OnGUI()
{
    GUILayout::BeginArea(Area(10, 10, 200, 120));
    // Built before the button is handled: the call that raises clicks from 2 to 3 still passes
    // "Clicks: 2" to the label, while the log says 3.
    const std::string label = "Clicks: " + std::to_string(clicks);
    GUILayout::Label(System::String::New(label.c_str(), label.size()), TallAs(30));
    if (GUILayout::Button(System::String::New("Press"), TallAs(40)))
    {
        ++clicks;
        Log("GUI button clicks " + std::to_string(clicks));
    }
    GUILayout::EndArea();
    GUILayout::Window(1, Area(10, 200, 200, 80),
                      TavixEngine::GUI::WindowFunction::Bind<&GUIPanel::Options>(this),
                      System::String::New("Options"), nullptr);

    GUILayout::BeginArea(Area(10, 290, 300, 180));
    const float value = GUILayout::HorizontalSlider(volume, 0.0f, 1.0f, TallAs(20));
    // The comparison is exact but the log rounds, so a move from 0.501 to 0.502 logs 0.50 again.
    if (value != volume)
    {
        volume = value;
        char text[32];
        std::snprintf(text, sizeof text, "GUI slider %.2f", double(volume));
        Log(text);
    }
    if (name == nullptr)
        name = System::String::New("");
    // name is not null from here on, so the field and the comparison below have a string object to
    // work with.
    System::String* typed = GUILayout::TextField(name, TallAs(30));
    if (!typed->Equals(name))
    {
        name = typed;
        Log("GUI text " + typed->ToUTF8());
    }
    // The returned position must be stored, or the next call would start from the old one. Twenty
    // rows of height 20 need at least 400 units in a view of 120.
    scroll = GUILayout::BeginScrollView(scroll, TallAs(120));
    for (int i = 1; i <= 20; ++i)
    {
        const std::string row = "Row " + std::to_string(i);
        GUILayout::Label(System::String::New(row.c_str(), row.size()), TallAs(20));
    }
    GUILayout::EndScrollView();
    GUILayout::EndArea();
}

void GUIPanel::Options(int32_t)
{
    // Below the window's title.
    GUILayout::Space(20);
    const bool value = GUILayout::Toggle(sound, System::String::New("Sound"), TallAs(40));
    if (value != sound)
    {
        sound = value;
        Log(sound ? "GUI toggle on" : "GUI toggle off");
    }
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::GUIPanel, "Game.Samples", "Game.Samples",
                                 "GUIPanel", GUI_PANEL_MEMBERS);
