#pragma once
// The cube-map toolkit of realtime reflection probes: a blur chain that
// builds progressively blurrier mips, the gather and roughness resample that
// lets shading pick a mip by roughness, and a blend of two cube textures into
// a third. Each draws one full-face quad per face and mip with the hidden
// shaders "Hidden/CubeBlur", "Hidden/CubeCopy" and "Hidden/CubeBlend".

class GfxDevice;
class Material;
class RenderTexture;
class Texture;
struct ProbeRenderResources;
struct Vector3f;

// The depth of blend draws and of a filter's first face (1 - 2^-16); each
// further face of one filter operation is 2^-16 nearer.
constexpr float kCubeFilterFirstDepth = 0.99998474f;
constexpr float kCubeFilterDepthStep = 1.0f / 65536.0f;

// The four corner directions of cube face f (+X -X +Y -Y +Z -Z).
const Vector3f* GetCubeFaceCorners(int face);

// The level of the trilinear chain that mip k of a width-wide probe is
// resampled from: x = r^1.5 · 2 · width with r = k / log2(width); the last
// mip reads level 7.
float GetRoughnessMipLevel(int width, int mip);

// Draws one face of a mip of the destination with the material's first pass.
void DrawCubeFace(GfxDevice& device, Material& material, RenderTexture* destination, int mip,
                  int face, float depth);

// Every mip and face of the destination: A and B mixed by the factor. False
// without "Hidden/CubeBlend".
bool CubeBlend(Texture* a, Texture* b, RenderTexture* destination, float factor);

// Builds mips firstMip.. lastMip (-1: all) of a's blur chain, alternating
// through b; final gathers, then resamples them by roughness into a. True when
// the mips were finished with face 5 in the mask.
bool FilterCubeMips(RenderTexture* a, RenderTexture* b, int faceMask, int firstMip, int lastMip,
                    bool final);
// The filter on a probe's working textures, when they have mips.
bool FilterProbeMips(ProbeRenderResources& resources, int faceMask, int firstMip, int lastMip,
                     bool final);

// Forgets the hidden materials (they are made again on the next use).
void ReleaseCubeFilterMaterials();
