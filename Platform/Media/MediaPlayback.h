#pragma once
// Stand-ins for media playback: URL assets with their tracks, player items,
// players, asset readers with track outputs, and the factory that makes them.
// The host knows no video format: its assets load every key and are not
// playable, so no item of the host ever plays. Tests install a factory of
// their own (SetMediaFactory) whose objects play, report and read as they are
// told. Observed properties call their observers (with an initial call when
// asked); notifications go through the host's notification centre. Main
// thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Host/HostInterface.h"
#include "Platform/Media/VideoBuffers.h"
#include "Platform/Metal/MetalResources.h"

namespace Media
{
using Error = Metal::Error;

// Notification names (the sender is the item, or none for the route).
constexpr const char* kPlayerItemDidPlayToEndTimeNotification =
    "AVPlayerItemDidPlayToEndTimeNotification";
constexpr const char* kAudioSessionRouteChangeNotification =
    "AVAudioSessionRouteChangeNotification";

enum : int
{
    kKeyValueStatusUnknown = 0,
    kKeyValueStatusLoading = 1,
    kKeyValueStatusLoaded = 2,
    kKeyValueStatusFailed = 3,
};
enum : int
{
    kPlayerItemStatusUnknown = 0,
    kPlayerItemStatusReadyToPlay = 1,
    kPlayerItemStatusFailed = 2,
};
enum : int
{
    kAssetReaderStatusUnknown = 0,
    kAssetReaderStatusReading = 1,
    kAssetReaderStatusCompleted = 2,
    kAssetReaderStatusFailed = 3,
    kAssetReaderStatusCancelled = 4,
};

// Key-value observation of an object's properties.
class Observable : public Object
{
public:
    using Observer = std::function<void(const std::string& keyPath)>;
    // With initial, the observer is called at once.
    void AddObserver(const void* owner, const std::string& keyPath, bool initial,
                     Observer observer);
    void RemoveObserver(const void* owner, const std::string& keyPath);
    int ObserverCount() const { return int(m_Observers.size()); }

protected:
    void Changed(const std::string& keyPath);

private:
    struct Entry
    {
        const void* owner;
        std::string keyPath;
        Observer observer;
    };
    std::vector<Entry> m_Observers;
};

class AssetTrack : public Object
{
public:
    AssetTrack(std::string mediaType, int32_t trackID, double width = 0, double height = 0)
        : mediaType(std::move(mediaType)), trackID(trackID), naturalWidth(width),
          naturalHeight(height)
    {
    }
    std::string mediaType;  // "vide" or "soun"
    int32_t trackID;
    double naturalWidth, naturalHeight;
};
constexpr const char* kMediaTypeVideo = "vide";
constexpr const char* kMediaTypeAudio = "soun";

// An asset of a URL. This base is the host's: every key loads, and nothing
// plays.
class Asset : public Object
{
public:
    explicit Asset(std::string url) : m_URL(std::move(url)) {}
    const std::string& URL() const { return m_URL; }
    bool IsFileURL() const { return m_URL.rfind("file://", 0) == 0; }
    // loadValuesAsynchronouslyForKeys:completionHandler: (the handler runs on
    // the host's queue of main-thread tasks).
    virtual void LoadValuesAsynchronously(const std::vector<std::string>& keys,
                                          std::function<void()> completion);
    virtual int StatusOfValueForKey(const std::string& key, Ref<Error>* error);
    virtual bool Playable() const { return false; }
    virtual Time Duration() const { return Time(); }
    std::vector<Ref<AssetTrack>> TracksWithMediaType(const std::string& type) const;

    std::vector<Ref<AssetTrack>> tracks;

private:
    std::string m_URL;
};

struct AudioMixInput
{
    int32_t trackID;
    float volume;
    Time at;
};

// Observed: "status".
class PlayerItem : public Observable
{
public:
    explicit PlayerItem(Ref<Asset> asset) : m_Asset(std::move(asset)) {}
    Asset* GetAsset() const { return m_Asset.Get(); }
    int Status() const { return m_Status; }
    Error* GetError() const { return m_Error.Get(); }
    Time Duration() const
    {
        return m_Status == kPlayerItemStatusReadyToPlay ? m_Asset->Duration() : Time();
    }
    // The item's audio mix: one input per audio track.
    std::vector<AudioMixInput> audioMix;

    // The stand-in's own: the status changes (observers are called).
    void SetStatus(int status, Ref<Error> error = nullptr);
    // Posts the played-to-the-end notification.
    void PlayToEnd();

private:
    Ref<Asset> m_Asset;
    int m_Status = kPlayerItemStatusUnknown;
    Ref<Error> m_Error;
};

// Observed: "currentItem". The time moves only when set (tests) or sought.
class Player : public Observable
{
public:
    explicit Player(Ref<PlayerItem> item);
    PlayerItem* CurrentItem() const { return m_Item.Get(); }
    void ReplaceCurrentItem(Ref<PlayerItem> item);
    float Rate() const { return m_Rate; }
    void SetRate(float rate) { m_Rate = rate; }
    void Play() { m_Rate = 1.0f; }
    void Pause() { m_Rate = 0.0f; }
    Time CurrentTime() const { return m_Time; }
    void SeekToTime(const Time& time);
    bool allowsExternalPlayback = true;

    // The stand-in's own: the clock, and the seeks asked for.
    void SetCurrentTime(const Time& time) { m_Time = time; }
    std::vector<Time> seeks;

private:
    Ref<PlayerItem> m_Item;
    float m_Rate = 0.0f;
    Time m_Time = ZeroTime();
};

class AssetReaderTrackOutput : public Object
{
public:
    AssetReaderTrackOutput(Ref<AssetTrack> track, uint32_t pixelFormat)
        : track(std::move(track)), pixelFormat(pixelFormat)
    {
    }
    // copyNextSampleBuffer: none once the track is read. This base has no frames.
    virtual Ref<SampleBuffer> CopyNextSampleBuffer() { return nullptr; }
    Ref<AssetTrack> track;
    uint32_t pixelFormat;
    bool alwaysCopiesSampleData = true;
};

class AssetReader : public Object
{
public:
    explicit AssetReader(Ref<Asset> asset) : m_Asset(std::move(asset)) {}
    Asset* GetAsset() const { return m_Asset.Get(); }
    virtual bool CanAddOutput(const AssetReaderTrackOutput& output) const;
    void AddOutput(Ref<AssetReaderTrackOutput> output) { m_Outputs.push_back(std::move(output)); }
    // Reading starts; false (status failed, with an error) when it cannot.
    virtual bool StartReading();
    void CancelReading();
    int Status() const { return m_Status; }
    Error* GetError() const { return m_Error.Get(); }
    Time rangeStart, rangeDuration;

protected:
    int m_Status = kAssetReaderStatusUnknown;
    Ref<Error> m_Error;
    std::vector<Ref<AssetReaderTrackOutput>> m_Outputs;

private:
    Ref<Asset> m_Asset;
};

// The system's full-screen movie player. The host's opens no URL: asked to
// prepare, it ends on the next turn of the main thread's tasks through the
// playback-finished notification.
constexpr const char* kMoviePlayerPlaybackDidFinishNotification =
    "MPMoviePlayerPlaybackDidFinishNotification";
constexpr const char* kMoviePlayerDidExitFullscreenNotification =
    "MPMoviePlayerDidExitFullscreenNotification";
class MoviePlayer : public Object
{
public:
    explicit MoviePlayer(std::string url) : m_URL(std::move(url)) {}
    const std::string& URL() const { return m_URL; }
    virtual void PrepareToPlay();
    void Play() { playing = true; }
    void Pause() { playing = false; }
    void Stop()
    {
        playing = false;
        stopped = true;
    }
    // The stand-in's own: posts the playback-finished notification.
    void Finish();
    uint32_t backgroundColor = 0;  // RGBA
    int64_t controlStyle = 0;
    int64_t scalingMode = 0;
    bool playing = false;
    bool stopped = false;
    // What the movie is shown in.
    HostView view;

private:
    std::string m_URL;
};

// What makes the objects above; the host's by default.
class MediaFactory
{
public:
    virtual ~MediaFactory() = default;
    // URLAssetWithURL:options:, null when no asset can be made (an empty URL).
    virtual Ref<Asset> MakeURLAsset(const std::string& url);
    virtual Ref<PlayerItem> MakePlayerItem(Ref<Asset> asset);
    virtual Ref<Player> MakePlayer(Ref<PlayerItem> item);
    virtual Ref<AssetReader> MakeAssetReader(Ref<Asset> asset, Ref<Error>* error);
    virtual Ref<AssetReaderTrackOutput> MakeTrackOutput(Ref<AssetTrack> track,
                                                        uint32_t pixelFormat);
    // initWithContentURL:, null for an empty URL.
    virtual Ref<MoviePlayer> MakeMoviePlayer(const std::string& url);
};
MediaFactory& GetMediaFactory();
// Null: the host's again.
void SetMediaFactory(MediaFactory* factory);

// The shared audio session: activations so far.
void ActivateAudioSession();
int AudioSessionActivations();
}  // namespace Media
