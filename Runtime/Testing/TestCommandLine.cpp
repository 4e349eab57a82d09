/*
 * Keeps argument texts in static storage and passes them to the command-line parser in argv form.
 */
#include "Runtime/Testing/TestCommandLine.h"

#include "Foundation/Utilities/CommandLine.h"

void SetTestCommandLine(std::vector<std::string> arguments)
{
    static std::vector<std::string> s_Texts;
    static std::vector<char*> s_Pointers;
    s_Texts = std::move(arguments);
    s_Pointers.clear();
    for (std::string& text : s_Texts)
        s_Pointers.push_back(text.data());
    // The closing null is not counted: two texts give three pointers.
    s_Pointers.push_back(nullptr);
    ParseCommandLine(int(s_Texts.size()), s_Pointers.data());
}
