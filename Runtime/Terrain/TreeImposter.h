#pragma once
// TreeImposter: one picture of every tree prototype of a tree database, seen
// at the viewing camera's angle, side by side in one render texture. Distant
// trees are drawn as camera-facing billboards textured from it. The pictures
// are drawn again only when the camera turns; once it has been still for a
// while they are drawn once more into a mip-mapped copy. Main thread only.

#include <cstdint>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Utilities/DynamicArray.h"

class Camera;
class RenderTexture;
class TreeDatabase;

class TreeImposter
{
public:
    enum
    {
        kTextureHeight = 256,
        kMaximumWidth = 2048,
        // Updates without a turn after which the mip-mapped texture is drawn.
        kStillFramesForMipMaps = 16,
    };

    explicit TreeImposter(const TreeDatabase& database);
    ~TreeImposter();
    TreeImposter(const TreeImposter&) = delete;
    TreeImposter& operator=(const TreeImposter&) = delete;

    // Draws the pictures again when needed; true when the current texture
    // changed (the caller binds it again).
    bool UpdateImposters(const Camera& camera);
    // From the last pitch: 1 - cos(pitch), and the fade term.
    void GetBillboardParams(float& pitchTerm, float& fadeTerm) const;
    static void BillboardParamsForPitch(float pitchRadians, float& pitchTerm, float& fadeTerm);

    // The areas (normalised texture rectangles, one per prototype) and the
    // texture width of prototypes of these aspects.
    static int LayOut(const float* aspects, int count, dynamic_array<Rectf>* areas);

    bool IsAvailable() const { return m_Available; }
    RenderTexture* GetCurrentTexture() const { return m_UseMipMapped ? m_MipMapped : m_Turning; }
    RenderTexture* GetTurningTexture() const { return m_Turning; }
    RenderTexture* GetMipMappedTexture() const { return m_MipMapped; }
    bool UsesMipMappedTexture() const { return m_UseMipMapped; }
    const Rectf& GetArea(int prototype) const { return m_Areas[size_t(prototype)]; }
    int GetWidth() const { return m_Width; }
    Camera* GetCamera() const { return m_Camera; }
    // The imposter camera's world-to-camera matrix at the last drawing.
    const Matrix4x4f& GetViewMatrix() const { return m_ViewMatrix; }
    int GetStillFrames() const { return m_StillFrames; }

private:
    void Render(float pitch, float yaw);
    void RenderPrototype(int index);

    const TreeDatabase& m_Database;
    dynamic_array<Rectf> m_Areas;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Turning = nullptr;    // no mip maps
    RenderTexture* m_MipMapped = nullptr;  // drawn once the camera is still
    bool m_Available = false;
    float m_LastPitch;
    float m_LastYaw;
    bool m_UseMipMapped = true;
    int m_StillFrames = 0;
    int m_Width = 0;
    Matrix4x4f m_ViewMatrix;
};
