/*
 * Looks a layout up in the map and, on a miss, has the derived class create the declaration, which
 * the cache keeps until Clear destroys it.
 */
#include "Runtime/GfxDevice/VertexDeclaration.h"

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    auto it = m_Map.find(layout);
    if (it != m_Map.end())
        return it->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(layout);
    m_Map.emplace(layout, declaration);
    return declaration;
}

void VertexDeclarationCache::Clear()
{
    for (auto& entry : m_Map)
        DestroyVertexDeclaration(entry.second);
    m_Map.clear();
}
