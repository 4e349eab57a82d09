/*
 * Keeps two bit masks and a byte per vertex input in step: Bind and Unbind change an input's mask
 * bit together with its byte, and unbound inputs hold kNone, so equal bindings compare equal
 * bytewise.
 */
#include "Runtime/GfxDevice/ChannelAssigns.h"

#include <cctype>
#include <cstring>

#include "Foundation/Utilities/Assert.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

void ChannelAssigns::Reset()
{
    m_TargetMap = 0;
    m_SourceMap = 0;
    std::memset(m_Channels, kNone, sizeof(m_Channels));
}

void ChannelAssigns::Bind(int source, int target)
{
    TAVIX_ASSERT(source >= 0 && source < kShaderChannelCount);
    TAVIX_ASSERT(target >= -1 && target < kVertexInputCount);
    m_SourceMap |= 1u << source;
    // The source bit is already set here, so a target of -1 marks the channel as read without
    // feeding an input.
    if (target == -1)
        return;
    m_TargetMap |= 1u << target;
    m_Channels[target] = uint8_t(source);
}

void ChannelAssigns::Unbind(int target)
{
    TAVIX_ASSERT(target >= 0 && target < kVertexInputCount);
    // The source bit stays, as another input may share that channel.
    m_TargetMap &= ~(1u << target);
    m_Channels[target] = kNone;
}

bool ChannelAssigns::operator==(const ChannelAssigns& other) const
{
    return m_TargetMap == other.m_TargetMap && m_SourceMap == other.m_SourceMap &&
           std::memcmp(m_Channels, other.m_Channels, sizeof(m_Channels)) == 0;
}

int ShaderChannelFromName(const char* name)
{
    // The position is the channel number: "TexCoord1" becomes "TEXCOORD1" and answers 4.
    static const char* const kNames[kShaderChannelCount] = {
        "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};
    if (name == nullptr)
        return -1;
    char upper[16];
    size_t length = 0;
    for (; name[length] != '\0'; ++length)
    {
        if (length + 1 >= sizeof(upper))
            return -1;  // longer than any channel name
        // toupper is undefined for negative values, hence the unsigned cast.
        upper[length] = char(std::toupper(static_cast<unsigned char>(name[length])));
    }
    upper[length] = '\0';
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (std::strcmp(upper, kNames[channel]) == 0)
            return channel;
    return -1;
}
