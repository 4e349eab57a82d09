#pragma once
// The console redirect of the front end: every console line also goes to the
// system log.

#include <cstdarg>

#include "Foundation/Utilities/Logging.h"

// Writes the formatted line to the system log and answers 1, so that the line
// reaches the standard output too.
int ConsolePrintRedirect(ConsoleKind kind, const char* format, va_list args);
