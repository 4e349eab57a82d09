#pragma once
// The process arguments as the front end received them. A switch is a minus
// sign and a name, matched against a whole argument folding only ASCII letters:
// -BatchMode matches batchmode; --batchmode and -batchmode=1 do not.

#include "Foundation/Utilities/Word.h"

// Keeps argc and argv itself (not a copy) and reads the start-up flags. Called
// once, right after RuntimeInitialize.
void ParseCommandLine(int argc, char** argv);

// Whether any argument, the program path included, is the switch.
bool HasCommandLineSwitch(const char* name);
// The arguments after the first one that is the switch, up to the next that
// begins with a minus sign; empty when the switch is absent.
EngineStringVector GetValuesForCommandLineSwitch(const char* name);
// The first of those values, or "".
EngineString GetFirstValueForCommandLineSwitch(const char* name);

// Neither -batchmode nor -automated was given.
bool IsInteractiveSession();
// -runUnitTests was given.
bool IsUnitTestRun();
