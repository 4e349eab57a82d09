#pragma once
// Plays a movie of a URL into a view (the view's layer shows the player) or
// into textures: in texture mode an asset reader decodes the video track in
// step with the player's clock and each new frame becomes a texture through
// CMVideoSampling, while the player plays the sound. Failures are printed
// with the step's category and leave the player not ready or without a
// reader. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "Classes/FrontEnd/Tavix/CVTextureCache.h"
#include "Platform/Media/MediaPlayback.h"

// A view whose layer shows a player.
class VideoPlayerView
{
public:
    ~VideoPlayerView() { player.Reset(); }
    Media::Ref<Media::Player> player;
};

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void OnPlayerReady() = 0;
    virtual void OnPlayerDidFinishPlayingVideo() = 0;
};

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Only local files decode to textures.
    static bool CanPlayToTexture(const std::string& url);
    // Loads the asset's "tracks" and "playable" keys; the rest happens when they
    // are loaded (on the main thread's task queue). False without an asset.
    bool LoadVideo(const std::string& url);
    void PrepareAsset(Media::Ref<Media::Asset> asset, const std::vector<std::string>& keys);

    bool ReadyToPlay() const { return m_PlayerReady; }
    double VideoWidth() const { return m_VideoWidth; }
    double VideoHeight() const { return m_VideoHeight; }
    Media::Time Duration() const { return m_Duration; }
    float DurationSeconds() const;

    bool PlayToView(VideoPlayerView* view) { return Play(view); }
    bool PlayToTexture() { return Play(nullptr); }
    bool IsPlaying() const;
    void Pause();
    void Resume();
    void Rewind();
    // Whole seconds.
    void SeekTo(float seconds);
    void SeekToTimestamp(const Media::Time& time);
    // The texture of the frame at the player's time (0 when none).
    uintptr_t CurFrameTexture();
    bool SetAudioVolume(float volume);
    void UnloadPlayer();

    VideoPlayerDelegate* delegate = nullptr;
    Media::Player* GetPlayer() const { return m_Player.Get(); }
    Media::PlayerItem* GetPlayerItem() const { return m_PlayerItem.Get(); }
    Media::AssetReader* GetReader() const { return m_Reader.Get(); }

    // "[category]Error: description", then the failure reason on a line of its own.
    static void ReportError(const Media::Error* error, const char* category);
    static void ReportErrorWithString(const char* text, const char* category);

private:
    enum
    {
        kItemStatusContext = 1,
        kCurrentItemContext = 2
    };
    void ObserveValue(int context);
    void BecomeReady();
    bool Play(VideoPlayerView* view);
    bool PrepareReader();
    void CleanupCVTextureCache();
    void CleanupAssetReader();
    void CleanupPlayer();
    void PlayerItemDidReachEnd();

    Media::Ref<Media::PlayerItem> m_PlayerItem;
    Media::Ref<Media::Player> m_Player;
    Media::Ref<Media::AssetReader> m_Reader;
    Media::Ref<Media::AssetReaderTrackOutput> m_VideoOut;
    Media::Ref<Media::SampleBuffer> m_CmSampleBuffer;
    CMVideoSampling m_VideoSampling = {};
    Media::Time m_Duration = Media::ZeroTime();
    Media::Time m_CurTime = Media::ZeroTime();
    Media::Time m_CurFrameTimestamp = Media::ZeroTime();
    Media::Time m_LastFrameTimestamp = Media::ZeroTime();
    double m_VideoWidth = 0.0;
    double m_VideoHeight = 0.0;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    int m_EndObserver = 0;
    int m_RouteObserver = 0;
    // Cleared when the player goes: key loading that finishes later finds it gone.
    std::shared_ptr<VideoPlayer*> m_Self;
};
