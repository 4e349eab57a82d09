/*
 * Keeps a stack of picker screens and plays the player's input on the last one added. Picking a
 * date or row stores it in the screen, runs the matching action and then presses OK. The stack
 * holds plain pointers, so a screen must be removed before it is destroyed.
 */
#include "Platform/Host/HostPickerScreen.h"

#include <algorithm>

#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostTime.h"

namespace
{
std::vector<HostPickerScreen*>& Screens()
{
    static std::vector<HostPickerScreen*> screens;
    return screens;
}

// An action may take the screen away: it runs from a copy.
template <typename Action, typename... Arguments>
void Run(const Action& action, Arguments... arguments)
{
    if (!action)
        return;
    const Action copy = action;
    copy(arguments...);
}
}  // namespace

// Writes to day only on success: "20240229" passes, while "20230229" gives false.
bool HostParseDayText(const std::string& text, HostLocalTime* day)
{
    // Checking for eight digits first means std::stoi gets no sign, space or letter.
    if (text.size() != 8 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(4, 2));
    const int dayOfMonth = std::stoi(text.substr(6, 2));
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // By this rule 2000 is a leap year and 1900 is not.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    // The month's range is tested before it is used as an index.
    if (year < 1 || month < 1 || month > 12 || dayOfMonth < 1 ||
        dayOfMonth > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    *day = HostLocalTime{year, month, dayOfMonth, 0, 0, 0};
    return true;
}

void HostRootViewBounds(float* width, float* height)
{
    const HostScreen* screen = HostGetMainScreen();
    *width = screen != nullptr ? screen->boundsWidth : 0.0f;
    *height = screen != nullptr ? screen->boundsHeight : 0.0f;
}

void HostRootViewAddScreen(HostPickerScreen* screen)
{
    // Adding a screen already there moves it to the top instead of listing it twice.
    HostRootViewRemoveScreen(screen);
    Screens().push_back(screen);
}

void HostRootViewRemoveScreen(HostPickerScreen* screen)
{
    std::vector<HostPickerScreen*>& screens = Screens();
    screens.erase(std::remove(screens.begin(), screens.end(), screen), screens.end());
}

HostPickerScreen* HostTopPickerScreen()
{
    return Screens().empty() ? nullptr : Screens().back();
}

bool HostPickerPickDate(const HostLocalTime& day)
{
    HostPickerScreen* screen = HostTopPickerScreen();
    if (screen == nullptr)
        return false;
    HostLocalTime midnight = day;
    midnight.hour = midnight.minute = midnight.second = 0;
    screen->date = double(HostLocalTimeToUTC(midnight));
    Run(screen->dateChanged);
    // The top screen is looked up again, since dateChanged may have removed this one; with none
    // left the answer is false.
    return HostPickerPressOK();
}

bool HostPickerPickOption(int row)
{
    HostPickerScreen* screen = HostTopPickerScreen();
    if (screen == nullptr)
        return false;
    // A row out of range leaves the selection alone, but OK is still pressed.
    if (row >= 0 && row < int(screen->options.size()))
    {
        screen->selectedRow = row;
        Run(screen->rowSelected, row);
    }
    return HostPickerPressOK();
}

bool HostPickerPressOK()
{
    HostPickerScreen* screen = HostTopPickerScreen();
    if (screen == nullptr)
        return false;
    // A disabled OK runs nothing and still answers true: a screen was there.
    if (screen->okEnabled)
        Run(screen->okPushed);
    return true;
}

bool HostPickerPressCancel()
{
    HostPickerScreen* screen = HostTopPickerScreen();
    if (screen == nullptr)
        return false;
    Run(screen->cancelPushed);
    return true;
}
