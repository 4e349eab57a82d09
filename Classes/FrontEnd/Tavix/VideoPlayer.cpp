/*
 * Loads a movie asynchronously, waits until both the player and its item report ready, then plays
 * it into a view or hands out decoded frames as textures. LoadVideo leads through PrepareAsset to
 * ObserveValue, and BecomeReady sets the m_PlayerReady flag that Play, Pause, Resume and
 * SetAudioVolume depend on. In texture mode Play also builds an asset reader, whose frames are
 * pulled only inside CurFrameTexture. UnloadPlayer returns the object to its empty state.
 */
#include "Classes/FrontEnd/Tavix/VideoPlayer.h"

#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostNotifications.h"

namespace
{
// Raised by any player's route change, never lowered: from then on a frame
// query restarts a stopped player.
bool s_AudioRouteChanged = false;

// The cast to Metal::Object* comes before the type is lost: a void* must be cast back to the very
// type it was made from.
void* Handle(Media::SampleBuffer* sample)
{
    return static_cast<Metal::Object*>(sample);
}
}  // namespace

VideoPlayer::VideoPlayer() : m_Self(std::make_shared<VideoPlayer*>(this))
{
}

// The shared cell is emptied before the teardown, so a key-loading callback that already holds it
// reads null instead of a half-destroyed player.
VideoPlayer::~VideoPlayer()
{
    *m_Self = nullptr;
    UnloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return url.rfind("file://", 0) == 0;
}

// True means only that loading has begun; a later failure is printed, not returned. The callback
// holds the asset itself but only a weak link to the player's cell.
bool VideoPlayer::LoadVideo(const std::string& url)
{
    Media::Ref<Media::Asset> asset = Media::GetMediaFactory().MakeURLAsset(url);
    if (!asset)
        return false;
    const std::vector<std::string> keys = {"tracks", "playable"};
    std::weak_ptr<VideoPlayer*> self = m_Self;
    asset->LoadValuesAsynchronously(keys,
                                    [self, asset, keys]
                                    {
                                        if (auto alive = self.lock(); alive && *alive != nullptr)
                                            (*alive)->PrepareAsset(asset, keys);
                                    });
    return true;
}

void VideoPlayer::PrepareAsset(Media::Ref<Media::Asset> asset, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys)
    {
        Media::Ref<Media::Error> error;
        if (asset->StatusOfValueForKey(key, &error) == Media::kKeyValueStatusFailed)
        {
            ReportError(error.Get(), "prepareAsset");
            return;
        }
    }
    if (!asset->Playable())
    {
        ReportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // A second load replaces the item while the player stays. Both observers capture this object,
    // so they go before the reference to the old item is dropped.
    if (m_PlayerItem)
    {
        m_PlayerItem->RemoveObserver(this, "status");
        HostRemoveNotificationObserver(m_EndObserver);
        m_PlayerItem.Reset();
    }
    Media::MediaFactory& factory = Media::GetMediaFactory();
    m_PlayerItem = factory.MakePlayerItem(asset);
    m_PlayerItem->AddObserver(this, "status", true,
                              [this](const std::string&) { ObserveValue(kItemStatusContext); });
    // The raw pointer serves only for comparison: the end notification can come from another
    // player's item, and only this item's may reach the delegate.
    const Media::PlayerItem* item = m_PlayerItem.Get();
    m_EndObserver = HostAddNotificationObserver(Media::kPlayerItemDidPlayToEndTimeNotification,
                                                [this, item](const HostNotification& notification)
                                                {
                                                    if (notification.object == item)
                                                        PlayerItemDidReachEnd();
                                                });
    if (!m_Player)
    {
        m_Player = factory.MakePlayer(m_PlayerItem);
        m_Player->AddObserver(this, "currentItem", true,
                              [this](const std::string&) { ObserveValue(kCurrentItemContext); });
        m_Player->allowsExternalPlayback = false;
        Media::ActivateAudioSession();
        m_RouteObserver = HostAddNotificationObserver(Media::kAudioSessionRouteChangeNotification,
                                                      [](const HostNotification&)
                                                      { s_AudioRouteChanged = true; });
    }
    if (m_Player->CurrentItem() != m_PlayerItem.Get())
        m_Player->ReplaceCurrentItem(m_PlayerItem);
    else
        m_Player->SeekToTime(Media::ZeroTime());
}

// Readiness needs two events that may arrive in either order: the player has a current item
// (m_ItemReady) and the item's status is ready (m_AssetReady). Each branch sets its own flag and
// tests the other, so the later one calls BecomeReady. The flags stay set until UnloadPlayer, so
// the delegate can hear OnPlayerReady more than once.
void VideoPlayer::ObserveValue(int context)
{
    if (context == kCurrentItemContext)
    {
        if (m_Player->CurrentItem() == nullptr)
            return;
        m_ItemReady = true;
        if (m_AssetReady)
            BecomeReady();
        return;
    }
    const int status = m_PlayerItem->Status();
    if (status == Media::kPlayerItemStatusReadyToPlay)
    {
        const auto videoTracks =
            m_PlayerItem->GetAsset()->TracksWithMediaType(Media::kMediaTypeVideo);
        if (!videoTracks.empty())
        {
            m_VideoWidth = videoTracks[0]->naturalWidth;
            m_VideoHeight = videoTracks[0]->naturalHeight;
        }
        m_Duration = m_PlayerItem->Duration();
        m_AssetReady = true;
        if (m_ItemReady)
            BecomeReady();
    }
    else if (status == Media::kPlayerItemStatusFailed)
    {
        ReportError(m_PlayerItem->GetError(), "prepareAsset");
    }
}

void VideoPlayer::BecomeReady()
{
    m_PlayerReady = true;
    if (delegate != nullptr)
        delegate->OnPlayerReady();
}

void VideoPlayer::PlayerItemDidReachEnd()
{
    if (delegate != nullptr)
        delegate->OnPlayerDidFinishPlayingVideo();
}

float VideoPlayer::DurationSeconds() const
{
    return float(Media::TimeSeconds(m_Duration));
}

// Refused until BecomeReady has run, by which time m_Player and m_PlayerItem exist. Without a view
// the frames come from a reader; if none could be made, the player still starts and
// CurFrameTexture answers 0.
bool VideoPlayer::Play(VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    if (view != nullptr)
        view->player = m_Player;
    else
        PrepareReader();
    m_CurFrameTimestamp = m_LastFrameTimestamp = Media::ZeroTime();
    m_Player->Play();
    return true;
}

bool VideoPlayer::IsPlaying() const
{
    return m_PlayerReady && m_Player->Rate() != 0.0f;
}

void VideoPlayer::Pause()
{
    if (IsPlaying())
        m_Player->Pause();
}

void VideoPlayer::Resume()
{
    if (m_PlayerReady && m_Player->Rate() == 0.0f)
        m_Player->Play();
}

void VideoPlayer::Rewind()
{
    SeekToTimestamp(Media::ZeroTime());
}

void VideoPlayer::SeekTo(float seconds)
{
    SeekToTimestamp(Media::MakeTimeWithSeconds(seconds, 1));
}

// Both stamps move together, so nothing counts as new until the reader delivers a later frame.
// After a jump from 1 s to 10 s, the next CurFrameTexture reads and drops the frames in between
// until one is stamped past 10 s.
void VideoPlayer::SeekToTimestamp(const Media::Time& time)
{
    if (m_Player)
        m_Player->SeekToTime(time);
    m_CurFrameTimestamp = m_LastFrameTimestamp = time;
}

bool VideoPlayer::PrepareReader()
{
    if (!m_PlayerReady)
        return false;
    CleanupAssetReader();
    Media::Ref<Media::Asset> asset = m_PlayerItem->GetAsset();
    if (!asset->IsFileURL())
    {
        ReportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    Media::MediaFactory& factory = Media::GetMediaFactory();
    Media::Ref<Media::Error> error;
    m_Reader = factory.MakeAssetReader(asset, &error);
    if (error)
        ReportError(error.Get(), "prepareReader");
    if (!m_Reader)
        return false;
    m_Reader->rangeStart = Media::ZeroTime();
    m_Reader->rangeDuration = m_Duration;
    const auto videoTracks = asset->TracksWithMediaType(Media::kMediaTypeVideo);
    m_VideoOut = factory.MakeTrackOutput(videoTracks.empty() ? nullptr : videoTracks[0],
                                         Media::kPixelFormat32BGRA);
    m_VideoOut->alwaysCopiesSampleData = false;
    if (m_Reader->CanAddOutput(*m_VideoOut))
    {
        m_Reader->AddOutput(m_VideoOut);
        if (m_Reader->StartReading())
        {
            CleanupCVTextureCache();
            InitVideoSampling(&m_VideoSampling);
        }
        else
        {
            ReportError(m_Reader->GetError(), "prepareReader");
        }
    }
    else
    {
        ReportErrorWithString("canAddOutput returned false", "prepareReader");
    }
    return false;
}

// Pulls frames until one is stamped later than the player's clock, then makes a texture of that
// one. With frames at 0, 40 and 80 ms and the clock at 50 ms, the loop reads all three and samples
// the one at 80. At 70 ms it stops at once, since 80 is still ahead, and the last texture is
// returned; at 90 ms it reads on.
uintptr_t VideoPlayer::CurFrameTexture()
{
    if (!m_Reader)
        return 0;
    uintptr_t texture = GetLastSampledTexture(&m_VideoSampling);
    const Media::Time now = m_Player ? m_Player->CurrentTime() : Media::ZeroTime();
    if (s_AudioRouteChanged && m_Player && m_Player->Rate() == 0.0f)
        m_Player->SetRate(1.0f);
    if (Media::CompareTime(now, m_CurTime) == 0 ||
        m_Reader->Status() != Media::kAssetReaderStatusReading)
        return texture;
    m_CurTime = now;
    while (m_Reader->Status() == Media::kAssetReaderStatusReading)
    {
        if (Media::CompareTime(m_CurFrameTimestamp, m_CurTime) > 0)
            break;
        m_CmSampleBuffer = m_VideoOut->CopyNextSampleBuffer();
        // No sample means the track has run out or reading failed: the textures are released and 0
        // reports that there is no frame.
        if (!m_CmSampleBuffer)
        {
            CleanupCVTextureCache();
            return 0;
        }
        m_CurFrameTimestamp = m_CmSampleBuffer->PresentationTime();
    }
    if (Media::CompareTime(m_LastFrameTimestamp, m_CurFrameTimestamp) < 0)
    {
        m_LastFrameTimestamp = m_CurFrameTimestamp;
        int width = 0;
        int height = 0;
        texture =
            SampleVideoBuffer(&m_VideoSampling, Handle(m_CmSampleBuffer.Get()), &width, &height);
        m_VideoWidth = width;
        m_VideoHeight = height;
    }
    return texture;
}

// Replaces the item's whole mix with one entry per audio track, valid from time zero. A movie
// without audio tracks gets an empty mix and still answers true.
bool VideoPlayer::SetAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    std::vector<Media::AudioMixInput> mix;
    for (const auto& track : m_PlayerItem->GetAsset()->TracksWithMediaType(Media::kMediaTypeAudio))
        mix.push_back({track->trackID, volume, Media::ZeroTime()});
    m_PlayerItem->audioMix = mix;
    return true;
}

void VideoPlayer::CleanupCVTextureCache()
{
    m_CmSampleBuffer.Reset();
    ReleaseVideoSampling(&m_VideoSampling);
}

void VideoPlayer::CleanupAssetReader()
{
    if (m_Reader)
        m_Reader->CancelReading();
    m_Reader.Reset();
    m_VideoOut.Reset();
}

// The callbacks capture this object as a plain pointer, so they are removed before the references
// go. The route observer is made along with the player, hence its removal in that branch.
void VideoPlayer::CleanupPlayer()
{
    if (m_Player)
    {
        HostRemoveNotificationObserver(m_RouteObserver);
        if (Media::PlayerItem* current = m_Player->CurrentItem())
            current->RemoveObserver(this, "status");
        m_Player->RemoveObserver(this, "currentItem");
        m_Player->Pause();
        m_Player.Reset();
    }
    if (m_PlayerItem)
    {
        HostRemoveNotificationObserver(m_EndObserver);
        m_PlayerItem->RemoveObserver(this, "status");
        m_PlayerItem.Reset();
    }
}

// Works from the textures back to the player; the reader and player steps test for null, so
// nothing need have been loaded. m_PlayerReady is cleared because other methods take it as proof
// that m_Player exists.
void VideoPlayer::UnloadPlayer()
{
    CleanupCVTextureCache();
    CleanupAssetReader();
    CleanupPlayer();
    m_VideoWidth = m_VideoHeight = 0.0;
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = Media::ZeroTime();
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
}

// A null error prints an empty description. A string returned by value lives until the end of the
// full expression, so c_str() stays valid during the print.
void VideoPlayer::ReportError(const Media::Error* error, const char* category)
{
    PrintfConsole("[%s]Error: %s\n", category,
                  error != nullptr ? error->LocalizedDescription().c_str() : "");
    if (error != nullptr && !error->LocalizedFailureReason().empty())
        PrintfConsole("%s\n", error->LocalizedFailureReason().c_str());
}

void VideoPlayer::ReportErrorWithString(const char* text, const char* category)
{
    PrintfConsole("[%s]Error: %s\n", category, text);
}
