#pragma once
// The picker screen, standing in for the views of a picker's interface file: a
// date picker, an option picker, and OK and Cancel buttons. Nothing is drawn:
// a screen laid over the root view is operated by input scripts (pick a date or
// a row, press a button), which call the actions its controller set. Main
// thread only.

#include <functional>
#include <string>
#include <vector>

struct HostLocalTime;

struct HostPickerScreen
{
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
    float alpha = 1.0f;
    float datePickerAlpha = 1.0f;
    float optionPickerAlpha = 1.0f;
    bool okEnabled = true;

    double date = 0.0;  // the date picker's instant: seconds since 1970 UTC
    std::vector<std::string> options;
    int selectedRow = 0;

    // Set by the controller; an unset action does nothing.
    std::function<void()> dateChanged;     // the player changed the date
    std::function<void(int)> rowSelected;  // the player selected a row
    std::function<void()> okPushed;        // only while OK is enabled
    std::function<void()> cancelPushed;
};

// The root view's size: the main screen's bounds (points).
void HostRootViewBounds(float* width, float* height);
// Screens laid over the root view, the last on top. Adding one already there
// brings it to the top.
void HostRootViewAddScreen(HostPickerScreen* screen);
void HostRootViewRemoveScreen(HostPickerScreen* screen);
// The top screen, null when none is laid over the root view.
HostPickerScreen* HostTopPickerScreen();

// A "yyyyMMdd" text as that day (time 00:00:00); false for a text that is no
// such date of the years 1 to 9999.
bool HostParseDayText(const std::string& text, HostLocalTime* day);

// The player's hand on the top screen; each answers false when there is none.
// A picked date is the day's local midnight; a row outside the options
// selects nothing. Pick and pick-option press OK afterwards.
bool HostPickerPickDate(const HostLocalTime& day);
bool HostPickerPickOption(int row);
bool HostPickerPressOK();
bool HostPickerPressCancel();
