#pragma once
// Shadron::ShaderErrors: the problems found while reading and building one
// shader, owned by the caller. A sorted set without duplicates: errors before
// warnings, then by file, line, platform and message.

#include <set>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"

namespace Shadron
{
struct ShaderError
{
    EngineString message;
    EngineString messageDetails;  // takes no part in the order
    EngineString file;
    int platform = -1;  // -1: all
    int line = 0;
    bool warning = false;

    bool operator<(const ShaderError& other) const;
};

class ShaderErrors
{
public:
    using ErrorSet =
        std::set<ShaderError, std::less<ShaderError>, stl_allocator<ShaderError, kMemShader>>;

    // An entry equal to one already listed is dropped.
    void AddError(const char* message, int line, bool warning);
    bool HasErrors() const;
    void Clear() { m_Errors.clear(); }
    const ErrorSet& GetErrors() const { return m_Errors; }

private:
    ErrorSet m_Errors;
};
}  // namespace Shadron
