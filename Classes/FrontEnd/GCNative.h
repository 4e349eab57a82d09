#pragma once
// The game's achievement reporter: its scripts report an achievement straight
// to the game service, beside the engine's game center layer. It sends nothing
// back to scripts; it only logs.

#include <string>

class GCNative
{
public:
    // Needs a signed-in player; the service shows its completion banner.
    void ReportAchievement(const std::string& identifier, float percentage);
};

// The scripts' entry point: a UTF-8 identifier (null reads as empty).
extern "C" void GCNativeReportAchievement(const char* identifier, float percent);
