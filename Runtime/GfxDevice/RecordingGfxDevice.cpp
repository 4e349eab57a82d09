/*
 * Turns device calls into text and then lets NullGfxDevice carry them out. A macro generates one
 * override per listed operation: it starts a line in m_Current, appends the arguments by type,
 * stores the line in m_Calls and forwards the call. Pointers are written as small numbers from
 * m_Pointers, so the text does not depend on addresses. GetCalls picks lines by operation name,
 * and ClearCalls resets both lists.
 */
#include "Runtime/GfxDevice/RecordingGfxDevice.h"

#include <cstring>
#include <tuple>
#include <type_traits>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/ComputeDeviceTypes.h"

namespace
{
// Element types whose pointers are written out as arrays when an integer argument follows.
// Pointers to other types are written as a number.
template <typename T>
constexpr bool kIsArrayElement =
    std::is_same_v<T, DrawBuffersRange> || std::is_same_v<T, VertexStreamSource> ||
    std::is_same_v<T, uint16_t>;
}  // namespace

// %g keeps six significant digits and drops trailing zeros: 1.0 gives 1 and 1234567 gives
// 1.23457e+06, so close values can read the same.
EngineString RecordingGfxDevice::FormatFloat(double value)
{
    return FormatString("%g", value);
}

RecordingGfxDevice::CallList RecordingGfxDevice::GetCalls(const char* name) const
{
    CallList result;
    size_t length = std::strlen(name);
    for (const EngineString& call : m_Calls)
    {
        // The parenthesis must follow the name directly, so "SetTexture" does not pick up
        // "SetTextureParams(". The size test comes before the index that relies on it.
        if (call.compare(0, length, name) == 0 && call.size() > length && call[length] == '(')
            result.push_back(call);
    }
    return result;
}

void RecordingGfxDevice::ClearCalls()
{
    m_Calls.clear();
    // Numbering restarts at #1, so numbers from before and after a clear must not be compared.
    m_Pointers.clear();
}

void RecordingGfxDevice::BeginCall(const char* name)
{
    m_Current.assign(name);
    m_Current += '(';
}

void RecordingGfxDevice::EndCall()
{
    m_Current += ')';
    // With recording off the line is still built and then dropped, so new pointers go on taking
    // numbers.
    if (m_Record)
        m_Calls.push_back(m_Current);
}

template <typename... Args>
void RecordingGfxDevice::AppendArgs(const Args&... args)
{
    AppendArgList(true, args...);
}

// Writes one argument and recurses on the rest, looking one ahead to find arrays. On a cleared
// recorder, a DrawBuffers call with one stream and one range reads "DrawBuffers(#1, [{#2, stride
// 32, offset 0}], 1, [{topology ...}], 1, #3, null)": the count sets the array's length and is
// then written as an argument too.
template <typename A, typename... Rest>
void RecordingGfxDevice::AppendArgList(bool first, const A& a, const Rest&... rest)
{
    if (!first)
        m_Current += ", ";
    if constexpr (sizeof...(Rest) > 0 && std::is_pointer_v<A>)
    {
        using Element = std::remove_cv_t<std::remove_pointer_t<A>>;
        using Next = std::remove_cv_t<std::tuple_element_t<0, std::tuple<Rest...>>>;
        if constexpr (kIsArrayElement<Element> && std::is_integral_v<Next>)
        {
            AppendArray(a, static_cast<uint64_t>(std::get<0>(std::tie(rest...))));
            AppendArgList(false, rest...);
            return;
        }
    }
    AppendArg(a);
    AppendArgList(false, rest...);
}

// Numbers pointers in the order they are first seen, so a known address gets its earlier number.
// Identity is the address alone: a new object placed where a freed one was shares its number until
// ClearCalls.
void RecordingGfxDevice::AppendPointer(const void* pointer)
{
    if (pointer == nullptr)
    {
        m_Current += "null";
        return;
    }
    size_t id = 0;
    while (id < m_Pointers.size() && m_Pointers[id] != pointer)
        ++id;
    if (id == m_Pointers.size())
        m_Pointers.push_back(pointer);
    m_Current += FormatString("#%zu", id + 1);
}

template <typename T>
void RecordingGfxDevice::AppendArray(const T* elements, uint64_t count)
{
    // A null array reads "null", while one with count 0 reads "[]".
    if (elements == nullptr)
    {
        m_Current += "null";
        return;
    }
    m_Current += '[';
    for (uint64_t i = 0; i < count; ++i)
    {
        if (i != 0)
            m_Current += ", ";
        AppendArg(elements[i]);
    }
    m_Current += ']';
}

template <typename T>
void RecordingGfxDevice::AppendArg(const T& value)
{
    // The order of the branches matters. bool is also an integral type and would print as 1 or 0
    // further down, and strings must be caught before the general pointer case. Function pointers
    // need their own branch because they do not convert implicitly to const void*.
    if constexpr (std::is_same_v<T, bool>)
        m_Current += value ? "true" : "false";
    else if constexpr (std::is_enum_v<T>)
        m_Current += FormatString("%lld", static_cast<long long>(value));
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        m_Current += FormatString("%lld", static_cast<long long>(value));
    else if constexpr (std::is_integral_v<T>)
        m_Current += FormatString("%llu", static_cast<unsigned long long>(value));
    else if constexpr (std::is_floating_point_v<T>)
        m_Current += FormatFloat(value);
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        m_Current += value != nullptr ? FormatString("\"%s\"", value) : EngineString("null");
    else if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>)
        AppendPointer(reinterpret_cast<const void*>(value));
    else if constexpr (std::is_pointer_v<T>)
        AppendPointer(value);
    else if constexpr (std::is_same_v<T, RectInt>)
        m_Current += FormatString("{%d, %d, %d, %d}", value.x, value.y, value.width, value.height);
    else if constexpr (std::is_same_v<T, ColorRGBA> || std::is_same_v<T, Vector4f>)
    {
        const float* f = value.GetPtr();
        m_Current += FormatString("{%g, %g, %g, %g}", f[0], f[1], f[2], f[3]);
    }
    else if constexpr (std::is_same_v<T, Matrix4x4f>)
        AppendArray(value.GetPtr(), 16);
    else if constexpr (std::is_same_v<T, DrawBuffersRange>)
        m_Current +=
            FormatString("{topology %d, firstIndexByte %u, indexCount %u, baseVertex %u, "
                         "firstVertex %u, vertexCount %u, instanceCount %u}",
                         value.topology, value.firstIndexByte, value.indexCount, value.baseVertex,
                         value.firstVertex, value.vertexCount, value.instanceCount);
    else if constexpr (std::is_same_v<T, VertexStreamSource>)
    {
        m_Current += '{';
        AppendPointer(value.buffer);
        m_Current += FormatString(", stride %u, offset %u}", value.stride, value.offset);
    }
    else if constexpr (std::is_same_v<T, GPUSkinningInfo>)
    {
        m_Current += "{source ";
        AppendArg(value.source);
        m_Current += ", skin ";
        AppendPointer(value.skinBuffer);
        m_Current += ", pose ";
        AppendPointer(value.poseBuffer);
        m_Current += ", destination ";
        AppendPointer(value.destination);
        m_Current +=
            FormatString(", vertices %d, bones %d, mask %u, flush %s}", value.vertexCount,
                         value.bonesPerVertex, value.channelMask, value.flush ? "true" : "false");
    }
    else if constexpr (std::is_same_v<T, RenderTargetSetup>)
    {
        m_Current += "{color ";
        // A negative count is taken as 0, since the conversion to uint64_t would turn it into a
        // huge length.
        AppendArray(value.color, uint64_t(value.colorCount < 0 ? 0 : value.colorCount));
        m_Current += ", depth ";
        AppendPointer(value.depth);
        m_Current += FormatString(", mip %d, face %d}", value.mipLevel, value.cubemapFace);
    }
    else if constexpr (std::is_same_v<T, ComputeResourceBindings>)
    {
        m_Current += "{textures [";
        for (int32_t i = 0; i < value.textureCount; ++i)
        {
            const ComputeResourceBindings::Texture& t = value.textures[i];
            m_Current += FormatString(
                "%s{%llu, unit %d, dimension %d, sampler %d}", i != 0 ? ", " : "",
                static_cast<unsigned long long>(t.texture), t.unit, t.dimension, t.samplerKind);
        }
        m_Current += "], buffers [";
        for (int32_t i = 0; i < value.bufferCount; ++i)
        {
            const ComputeResourceBindings::Buffer& b = value.buffers[i];
            m_Current += FormatString("%s{%u, binding %d, counter %d}", i != 0 ? ", " : "",
                                      b.buffer, b.binding, b.counterBinding);
        }
        m_Current += "], outputs [";
        for (int32_t i = 0; i < value.outputCount; ++i)
        {
            const ComputeResourceBindings::Output& o = value.outputs[i];
            m_Current += FormatString("%s{%llu, value %#x, counter %d}", i != 0 ? ", " : "",
                                      static_cast<unsigned long long>(o.resource), o.value,
                                      o.counterBinding);
        }
        m_Current += "]}";
    }
    else if constexpr (std::is_same_v<T, GfxFogParams>)
        m_Current += FormatString("{mode %d, color {%g, %g, %g, %g}, start %g, end %g, density %g}",
                                  value.mode, value.color[0], value.color[1], value.color[2],
                                  value.color[3], value.start, value.end, value.density);
    else if constexpr (std::is_same_v<T, GfxBlendState> || std::is_same_v<T, GfxDepthState> ||
                       std::is_same_v<T, GfxStencilState> || std::is_same_v<T, GfxRasterState> ||
                       std::is_same_v<T, VertexChannelsLayout> || std::is_same_v<T, GfxVertexLight>)
    {
        // Plain records by their bytes.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        // Two hex digits per byte in memory order, so a 32-bit 1 on a little-endian machine reads
        // 01000000.
        m_Current += '{';
        for (size_t i = 0; i < sizeof(T); ++i)
            m_Current += FormatString("%02x", bytes[i]);
        m_Current += '}';
    }
    else
        m_Current += "{}";  // a record of another subsystem
}

// The params and args come with their own parentheses, so "AppendArgs args" expands to a call. The
// line is finished before forwarding, which leaves m_Current free if the base method calls another
// recorded operation; that one then follows as its own line. The qualified NullGfxDevice::name
// bypasses virtual dispatch, without which the override would call itself forever.
#define GFX_RECORDING_DEFINE(body, result, name, params, args)                                     \
    result RecordingGfxDevice::name params                                                         \
    {                                                                                              \
        BeginCall(#name);                                                                          \
        AppendArgs args;                                                                           \
        EndCall();                                                                                 \
        return NullGfxDevice::name args;                                                           \
    }
// Both operation lists are expanded here, after the templates above, so an operation added to
// either list gets its recording override from the macro.
GFX_DEVICE_OPERATIONS(GFX_RECORDING_DEFINE)
GFX_THREADABLE_DEVICE_OPERATIONS(GFX_RECORDING_DEFINE)
#undef GFX_RECORDING_DEFINE
