#include "Foundation/CallTable/CallTable.h"

#include <cstdio>
#include <cstdlib>

namespace
{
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

void Fail(const char* format, const char* a, const char* b, const char* c)
{
    std::fprintf(stderr, format, a, b, c);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

void FailEmptyEntry(const char* table, const char* installer, unsigned entry)
{
    char number[16];
    std::snprintf(number, sizeof number, "%u", entry);
    Fail("%s is installed by %s with entry %s (counting from 0) empty", table, installer, number);
}
}  // namespace call_table_detail
