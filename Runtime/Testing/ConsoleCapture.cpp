/*
 * Routes console prints into one shared list while a capture exists. Each capture sets aside the
 * lines and result of the one around it and puts them back when destroyed, so captures must end in
 * the reverse order of their creation.
 */
#include "Runtime/Testing/ConsoleCapture.h"

#include <cstdarg>
#include <mutex>

namespace
{
// Lines may be printed from a loading thread while a capture begins or ends.
std::mutex s_Mutex;
int s_Result = 0;
ConsoleCapture* s_Innermost = nullptr;

int Capture(ConsoleKind kind, const char* format, va_list args)
{
    std::string text = FormatStringVa(format, args).c_str();
    std::lock_guard<std::mutex> lock(s_Mutex);
    ConsoleCapture::Lines().push_back({kind, std::move(text)});
    return s_Result;
}
}  // namespace

ConsoleCapture::ConsoleCapture(int result)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    m_Outer = s_Innermost;
    m_OuterResult = s_Result;
    // The swap parks the outer lines in this object. Without an outer capture, the clear below
    // drops what an earlier, finished capture left behind.
    if (m_Outer != nullptr)
        m_OuterLines.swap(Lines());
    Lines().clear();
    s_Result = result;
    s_Innermost = this;
    SetConsolePrintCallback(&Capture);
}

ConsoleCapture::~ConsoleCapture()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Innermost = m_Outer;
    s_Result = m_OuterResult;
    // When the outermost capture ends, its lines stay readable until another begins.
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
