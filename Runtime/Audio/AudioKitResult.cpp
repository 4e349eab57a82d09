/*
 * Logs a failed kit call with its source, line and call text, then passes the result through so
 * callers can branch on it.
 */
#include "Runtime/Audio/AudioKitResult.h"

#include "Foundation/Utilities/Logging.h"

sound::Result ReportKitResult(sound::Result result, const char* source, int line,
                              const char* callText)
{
    if (result != sound::kOK)
        ErrorString(FormatString("%s(%d) : Error executing %s (%s)", source, line, callText,
                                 sound::ErrorText(result))
                        .c_str());
    return result;
}
