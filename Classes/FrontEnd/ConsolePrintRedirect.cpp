#include "Classes/FrontEnd/ConsolePrintRedirect.h"

#include "Platform/Host/HostConsole.h"

int ConsolePrintRedirect(ConsoleKind, const char* format, va_list args)
{
    HostWriteSystemLogVa(format, args);
    return 1;
}
