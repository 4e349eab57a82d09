/*
 * Files every problem through operator<, which alone decides both the order of the list and which
 * entries count as the same.
 */
#include "Runtime/Shaders/ShaderErrors.h"

#include <algorithm>

namespace Shadron
{
bool ShaderError::operator<(const ShaderError& other) const
{
    if (warning != other.warning)
        return !warning;
    if (file != other.file)
        return file < other.file;
    if (line != other.line)
        return line < other.line;
    if (platform != other.platform)
        return platform < other.platform;
    return message < other.message;
}

void ShaderErrors::AddError(const char* message, int line, bool warning)
{
    ShaderError error;
    error.message = message;
    error.line = line;
    error.warning = warning;
    // File and platform keep their defaults here, so two calls with the same text, line and kind
    // leave one entry.
    m_Errors.insert(std::move(error));
}

bool ShaderErrors::HasErrors() const
{
    return std::any_of(m_Errors.begin(), m_Errors.end(),
                       [](const ShaderError& error) { return !error.warning; });
}
}  // namespace Shadron
