#pragma once
// The preferences file of a later launch of the game sample, for tests that
// play it.

#include <string>

// The player has done levels 1 to levelsDone (the first group's six, then the
// second's), each with 3000 points and two stars, and has five lives and ten
// coins.
inline std::string GamePreferencesWithLevelsDone(int levelsDone)
{
    std::string levels;
    for (int level = 1; level <= levelsDone; ++level)
        levels += std::string(level > 1 ? "," : "") + R"({"id":")" + std::to_string(level) +
                  R"(","group":")" + (level <= 6 ? "1" : "2") +
                  R"(","value":"0","score":"3000","stars":"2","attempts":"1"})";
    return "s\tBirthDate\t01/01/2006 00:00:00\ni\tFirstLaunch\t1\ni\tRecordFlagA\t1\n"
           "s\tSaveRecord\t"
           R"({"name":"Avatar0","shownName":"Player","counter":"5","counterMax":"5",)"
           R"("counterInterval":"1800","coins":"10","settings":{"sound":"True",)"
           R"("music":"True","notifications":"True"},"levels":[)" +
           levels + "]}\n";
}
