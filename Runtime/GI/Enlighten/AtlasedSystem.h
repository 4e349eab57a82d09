#pragma once
// AtlasedSystem: the GI kit's system whose outputs are written straight into
// the atlas textures of the system's lightmap, shared with the other systems
// of that atlas. Outputs 0 and 1 use the atlas's textures 0 and 1, outputs 2
// to 4 texture 0.

#include <cstdint>

#include "Kits/GIKit/GIKitUpdateManager.h"

struct GIAtlasTextures;

class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    AtlasedSystem() = default;
    // Drops the atlas's users once per allocated output.
    ~AtlasedSystem() override;

    // Pitch and place from the runtime manager: pitch 0 and no place when the
    // system is not in the GI scene mapping or does not fit its atlas.
    void AllocateOutput(int32_t output) override;
    uint8_t* GetOutputData(int32_t output) const override;
    int32_t GetOutputPitch(int32_t output) const override;
    void SetOutputUpdated(int32_t output, bool updated) override;
    // Marks the atlas texture of each updated output for upload.
    void CommitOutputs() override;

    GIAtlasTextures* GetAtlas() const { return m_Atlas; }

private:
    GIAtlasTextures* m_Atlas = nullptr;
    uint8_t* m_OutputData[kOutputCount] = {};
    int32_t m_OutputPitch[kOutputCount] = {};
    bool m_Acquired[kOutputCount] = {};  // counted among the atlas's users
};
