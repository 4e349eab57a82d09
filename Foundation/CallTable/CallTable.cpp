/*
 * Keeps installed call tables in a linked list through their own next fields, newest first, and
 * aborts the process on fatal errors.
 */
#include "Foundation/CallTable/CallTable.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
// Initialised at compile time, so tables can be added during static initialisation.
constinit const CallTableInfo* s_Installed = nullptr;
}

const CallTableInfo* CallTableList()
{
    return s_Installed;
}

namespace call_table_detail
{
void AddInstalled(CallTableInfo& info)
{
    info.next = s_Installed;
    s_Installed = &info;
}

void Fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}
}  // namespace call_table_detail
