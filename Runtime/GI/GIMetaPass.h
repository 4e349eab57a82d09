#pragma once
// The albedo and emission a GI system's kit solve reflects and emits, kept in
// the system's buffers. Rendering a system's albedo through its materials'
// meta pass is not here yet; the emission of one material can be written
// directly.

struct ColorRGBA;
struct Hash128;
struct RadiosityData;

// Writes colour (sRGB, made linear) as the emission of every albedo texel of
// the material the key names; the kit's answer (false without the albedo
// size, emission buffer or material data, or for a material not in it).
bool UpdateEmissionInAlbedoData(const Hash128& key, RadiosityData& data, const ColorRGBA& color);
