#pragma once
// Collects what the engine prints to the console while it exists. Captures
// nest: an inner one keeps its lines from the outer one.

#include <string>
#include <vector>

#include "Foundation/Utilities/Logging.h"

class ConsoleCapture
{
public:
    struct Line
    {
        ConsoleKind kind;
        std::string text;
    };

    // result is the redirect's answer: non-zero also writes to standard output.
    explicit ConsoleCapture(int result = 0);
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Every print so far, one per call, in order.
    static std::vector<Line>& Lines();
    // Their texts, in order.
    static std::vector<std::string> Texts();
    // All of them joined.
    static std::string Text();

private:
    ConsoleCapture* m_Outer;
    std::vector<Line> m_OuterLines;
    int m_OuterResult;
};
