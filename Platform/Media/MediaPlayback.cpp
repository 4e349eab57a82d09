/*
 * Drives playback objects by direct calls, with no clock or decoder behind them. SetStatus and
 * ReplaceCurrentItem store the new state and then tell the key-path observers through
 * Observable::Changed, while the end of an item or movie goes out as a host notification. Load
 * completions and a prepared movie's finish are posted as main-thread tasks instead of running
 * inside the call. The objects come from the factory GetMediaFactory returns, which
 * SetMediaFactory can replace.
 */
#include "Platform/Media/MediaPlayback.h"

#include <algorithm>

#include "Platform/Host/HostNotifications.h"
#include "Platform/Host/HostRunLoop.h"

namespace Media
{
void Observable::AddObserver(const void* owner, const std::string& keyPath, bool initial,
                             Observer observer)
{
    // Duplicates are kept: the same owner and key path added twice is called twice, and one
    // RemoveObserver takes out both.
    m_Observers.push_back({owner, keyPath, std::move(observer)});
    if (initial)
        m_Observers.back().observer(keyPath);
}

void Observable::RemoveObserver(const void* owner, const std::string& keyPath)
{
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [&](const Entry& entry)
                                     { return entry.owner == owner && entry.keyPath == keyPath; }),
                      m_Observers.end());
}

void Observable::Changed(const std::string& keyPath)
{
    // A copy: an observer may remove itself or others.
    const std::vector<Entry> observers = m_Observers;
    // Because the loop runs over the copy, an observer removed during this round is still called
    // in it, and one added waits for the next change.
    for (const Entry& entry : observers)
        if (entry.keyPath == keyPath)
            entry.observer(keyPath);
}

// Assets.

void Asset::LoadValuesAsynchronously(const std::vector<std::string>&,
                                     std::function<void()> completion)
{
    HostPostMainThreadTask(std::move(completion));
}

int Asset::StatusOfValueForKey(const std::string&, Ref<Error>*)
{
    return kKeyValueStatusLoaded;
}

std::vector<Ref<AssetTrack>> Asset::TracksWithMediaType(const std::string& type) const
{
    std::vector<Ref<AssetTrack>> found;
    for (const Ref<AssetTrack>& track : tracks)
        if (track->mediaType == type)
            found.push_back(track);
    return found;
}

// Items and players.

void PlayerItem::SetStatus(int status, Ref<Error> error)
{
    // Status and error are both stored before Changed, so an observer reads the new pair; leaving
    // out the error clears an earlier one.
    m_Status = status;
    m_Error = std::move(error);
    Changed("status");
}

void PlayerItem::PlayToEnd()
{
    HostPostNotification(kPlayerItemDidPlayToEndTimeNotification, this, nullptr);
}

Player::Player(Ref<PlayerItem> item) : m_Item(std::move(item))
{
}

void Player::ReplaceCurrentItem(Ref<PlayerItem> item)
{
    m_Item = std::move(item);
    // The time goes back to zero before observers hear of the new item; the rate is left alone, so
    // a playing player keeps its rate.
    m_Time = ZeroTime();
    Changed("currentItem");
}

void Player::SeekToTime(const Time& time)
{
    seeks.push_back(time);
    m_Time = time;
}

// Readers.

bool AssetReader::CanAddOutput(const AssetReaderTrackOutput& output) const
{
    return m_Status == kAssetReaderStatusUnknown && output.track;
}

bool AssetReader::StartReading()
{
    // A reader starts once: nothing here returns the status to unknown, so a reader cancelled
    // before its start cannot be started either.
    if (m_Status != kAssetReaderStatusUnknown)
        return false;
    m_Status = kAssetReaderStatusReading;
    return true;
}

void AssetReader::CancelReading()
{
    if (m_Status == kAssetReaderStatusReading || m_Status == kAssetReaderStatusUnknown)
        m_Status = kAssetReaderStatusCancelled;
}

// The host's factory.

Ref<Asset> MediaFactory::MakeURLAsset(const std::string& url)
{
    return url.empty() ? nullptr : MakeRef<Asset>(url);
}

Ref<PlayerItem> MediaFactory::MakePlayerItem(Ref<Asset> asset)
{
    return MakeRef<PlayerItem>(std::move(asset));
}

Ref<Player> MediaFactory::MakePlayer(Ref<PlayerItem> item)
{
    return MakeRef<Player>(std::move(item));
}

Ref<AssetReader> MediaFactory::MakeAssetReader(Ref<Asset> asset, Ref<Error>*)
{
    return MakeRef<AssetReader>(std::move(asset));
}

Ref<AssetReaderTrackOutput> MediaFactory::MakeTrackOutput(Ref<AssetTrack> track,
                                                          uint32_t pixelFormat)
{
    return MakeRef<AssetReaderTrackOutput>(std::move(track), pixelFormat);
}

Ref<MoviePlayer> MediaFactory::MakeMoviePlayer(const std::string& url)
{
    return url.empty() ? nullptr : MakeRef<MoviePlayer>(url);
}

void MoviePlayer::PrepareToPlay()
{
    // The task holds its own reference, so the player lives until Finish has run even if the
    // caller lets go of it.
    Ref<MoviePlayer> self(this);
    HostPostMainThreadTask([self] { self->Finish(); });
}

void MoviePlayer::Finish()
{
    playing = false;
    HostPostNotification(kMoviePlayerPlaybackDidFinishNotification, this, nullptr);
}

namespace
{
MediaFactory* s_MediaFactory = nullptr;
int s_AudioSessionActivations = 0;
}  // namespace

MediaFactory& GetMediaFactory()
{
    static MediaFactory host;
    return s_MediaFactory != nullptr ? *s_MediaFactory : host;
}

void SetMediaFactory(MediaFactory* factory)
{
    s_MediaFactory = factory;
}

void ActivateAudioSession()
{
    ++s_AudioSessionActivations;
}

int AudioSessionActivations()
{
    return s_AudioSessionActivations;
}
}  // namespace Media
