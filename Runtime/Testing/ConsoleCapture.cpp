#include "Runtime/Testing/ConsoleCapture.h"

#include <cstdarg>

namespace
{
int s_Result = 0;
ConsoleCapture* s_Innermost = nullptr;

int Capture(ConsoleKind kind, const char* format, va_list args)
{
    ConsoleCapture::Lines().push_back({kind, FormatStringVa(format, args).c_str()});
    return s_Result;
}
}  // namespace

ConsoleCapture::ConsoleCapture(int result) : m_Outer(s_Innermost), m_OuterResult(s_Result)
{
    if (m_Outer != nullptr)
        m_OuterLines.swap(Lines());
    Lines().clear();
    s_Result = result;
    s_Innermost = this;
    SetConsolePrintCallback(&Capture);
}

ConsoleCapture::~ConsoleCapture()
{
    s_Innermost = m_Outer;
    s_Result = m_OuterResult;
    if (m_Outer != nullptr)
        Lines().swap(m_OuterLines);
    else
        SetConsolePrintCallback(nullptr);
}

std::vector<ConsoleCapture::Line>& ConsoleCapture::Lines()
{
    static std::vector<Line> lines;
    return lines;
}

std::vector<std::string> ConsoleCapture::Texts()
{
    std::vector<std::string> texts;
    for (const Line& line : Lines())
        texts.push_back(line.text);
    return texts;
}

std::string ConsoleCapture::Text()
{
    std::string text;
    for (const Line& line : Lines())
        text += line.text;
    return text;
}
