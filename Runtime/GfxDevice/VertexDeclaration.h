#pragma once
// Vertex declarations: a device's description of how its vertex streams feed
// the shader inputs, made once per channel layout and cached for the device's
// life.

#include <cstring>
#include <map>

#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class VertexDeclaration
{
public:
    explicit VertexDeclaration(const VertexChannelsLayout& layout) : m_Layout(layout) {}
    virtual ~VertexDeclaration() = default;

    const VertexChannelsLayout& GetLayout() const { return m_Layout; }

private:
    VertexChannelsLayout m_Layout;
};

struct VertexChannelsLayoutLess
{
    bool operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const
    {
        return std::memcmp(&a, &b, sizeof(VertexChannelsLayout)) < 0;
    }
};

class VertexDeclarationCache
{
public:
    VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;
    // Devices call Clear from their destructor, while the overrides still exist.
    virtual ~VertexDeclarationCache() = default;

    // The declaration of the layout; equal layouts give the same one.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout);
    // Destroys every declaration.
    void Clear();

    size_t size() const { return m_Map.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    using Map = std::map<
        VertexChannelsLayout, VertexDeclaration*, VertexChannelsLayoutLess,
        stl_allocator<std::pair<const VertexChannelsLayout, VertexDeclaration*>, kMemGfxDevice>>;
    Map m_Map;
};
