#include "Foundation/Utilities/CommandLine.h"

namespace
{
int s_Argc = 0;
char** s_Argv = nullptr;
bool s_BatchMode = false;
bool s_Automated = false;
bool s_RunUnitTests = false;

bool IsSwitch(const char* argument, const char* name)
{
    return argument[0] == '-' && StrICmp(argument + 1, name) == 0;
}

// The index of the first argument that is the switch, or argc.
int FindSwitch(const char* name)
{
    for (int i = 0; i < s_Argc; ++i)
        if (IsSwitch(s_Argv[i], name))
            return i;
    return s_Argc;
}
}  // namespace

void ParseCommandLine(int argc, char** argv)
{
    s_Argc = argc;
    s_Argv = argv;
    s_BatchMode = HasCommandLineSwitch("batchmode");
    s_Automated = HasCommandLineSwitch("automated");
    s_RunUnitTests = HasCommandLineSwitch("runUnitTests");
}

bool HasCommandLineSwitch(const char* name)
{
    return FindSwitch(name) < s_Argc;
}

EngineStringVector GetValuesForCommandLineSwitch(const char* name)
{
    EngineStringVector values;
    values.reserve(size_t(s_Argc));
    for (int i = FindSwitch(name) + 1; i < s_Argc && s_Argv[i][0] != '-'; ++i)
        values.emplace_back(s_Argv[i]);
    return values;
}

EngineString GetFirstValueForCommandLineSwitch(const char* name)
{
    EngineStringVector values = GetValuesForCommandLineSwitch(name);
    return values.empty() ? EngineString() : values.front();
}

bool IsInteractiveSession()
{
    return !s_BatchMode && !s_Automated;
}

bool IsUnitTestRun()
{
    return s_RunUnitTests;
}
