#pragma once
// TavixEngine.Screen: the screen's size, density and full-screen state as
// scripts read them, each one internal call on the screen manager; and the
// resolution record.

#include "Kits/ClassLibrary/SystemObject.h"

namespace TavixEngine
{
#define RESOLUTION_MEMBERS(X)                                                                      \
    X(Field, int32_t, m_Width, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, m_Height, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, m_RefreshRate, kScriptingFieldPrivate)                                       \
    X(Methods, get_width, get_height, get_refreshRate)

// A screen resolution: pixels across and down, and the refresh rate in hertz.
struct Resolution
{
    TAVIX_MANAGED_STRUCT(Resolution)

    TAVIX_MANAGED_MEMBERS(RESOLUTION_MEMBERS)

    int32_t get_width() const { return m_Width; }
    int32_t get_height() const { return m_Height; }
    int32_t get_refreshRate() const { return m_RefreshRate; }
};

class Screen : public System::Object
{
    TAVIX_MANAGED_CLASS(Screen, System::Object)

    // Pixels of the current screen.
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    static bool get_fullScreen();
    // A value equal to the pending request (or, with none, the current state)
    // leaves no request.
    static void set_fullScreen(bool value);
};

namespace ScreenInternalCalls
{
bool get_fullScreen();
int32_t get_height();
int32_t get_width();
float get_dpi();
void set_fullScreen(bool value);
}  // namespace ScreenInternalCalls
}  // namespace TavixEngine
