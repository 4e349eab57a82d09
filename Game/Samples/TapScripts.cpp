/*
 * Turns each control event into one log line, keeping separate counts for the button and the box.
 */
#include "Game/Samples/TapScripts.h"

#include <cstdio>
#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"

namespace Game::Samples
{
namespace
{
void Say(const char* text)
{
    TavixEngine::Debug::Log(System::String::New(text));
}
}  // namespace

void TapReporter::OnButtonTapped()
{
    char text[48];
    // Counted up before printing, so the first tap logs 1.
    std::snprintf(text, sizeof text, "Button tapped %d", ++taps);
    Say(text);
}

void TapReporter::OnBoxTapped()
{
    char text[48];
    std::snprintf(text, sizeof text, "Box tapped %d", ++boxTaps);
    Say(text);
}

void TapReporter::OnToggleChanged(bool on)
{
    Say(on ? "Toggle on" : "Toggle off");
}

void TapReporter::OnSliderChanged(float value)
{
    char text[48];
    // %g drops trailing zeros: 0.5 gives "0.5" and 1.0 gives "1".
    std::snprintf(text, sizeof text, "Slider value %g", double(value));
    Say(text);
}

void TapReporter::OnNameEntered(System::String* text)
{
    // Built as a string because the text's length is open; a null text leaves the line's end
    // empty.
    const std::string line = "Name entered " + (text != nullptr ? text->ToUTF8() : std::string());
    Say(line.c_str());
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::TapReporter, "Game.Samples", "Game.Samples",
                                 "TapReporter", TAP_REPORTER_MEMBERS);
