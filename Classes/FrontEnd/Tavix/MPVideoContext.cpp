/*
 * Runs a movie from start to end around one file-wide reference to the current context.
 * InitAndPlay sets that reference and posts a task, which creates the player, its observers and
 * the holder view. A touch, a notification, FinishCurrentMovie and the destructor all lead to
 * FinishPlayback, which takes everything down and resumes the engine.
 */
#include "Classes/FrontEnd/Tavix/MPVideoContext.h"

#include "Classes/FrontEnd/TavixAppController.h"
#include "Platform/Host/HostNotifications.h"
#include "Platform/Host/HostRunLoop.h"

namespace
{
Media::Ref<MPVideoContext> s_CurrentMovie;

// Without a controller or root view the result is a default rectangle, so callers need no check.
HostRect RootBounds()
{
    TavixAppController* controller = GetAppController();
    HostView* root = controller != nullptr ? controller->RootView() : nullptr;
    return root != nullptr ? root->bounds : HostRect();
}
}  // namespace

// Keeps a plain pointer to the movie's view, which belongs to the player; the player has to
// outlive this holder.
MovieHolderView::MovieHolderView(HostView* movieView, bool cancelOnTouch)
    : HostView(RootBounds()), movieView(movieView), cancelOnTouch(cancelOnTouch)
{
    movieView->SetFrame(frame);
    AddSubview(movieView);
}

void MovieHolderView::TouchesEnded()
{
    if (s_CurrentMovie && cancelOnTouch)
        s_CurrentMovie->Finish();
}

void MovieHolderView::OnTavixUpdateViewLayout()
{
    const HostRect bounds = RootBounds();
    movieView->SetFrame(bounds);
    SetFrame(bounds);
}

Media::Ref<MPVideoContext> MPVideoContext::InitAndPlay(const std::string& url, uint32_t bgColor,
                                                       int64_t controlMode, int64_t scalingMode,
                                                       bool cancelOnTouch)
{
    Media::Ref<MPVideoContext> context(new MPVideoContext());
    SetEnginePaused(true);
    context->m_BgColor = bgColor;
    context->m_ControlMode = controlMode;
    context->m_ScalingMode = scalingMode;
    context->m_CancelOnTouch = cancelOnTouch;
    s_CurrentMovie = context;
    // The task captures a reference, so the context lives until the task has run even if the
    // caller drops the returned one.
    HostPostMainThreadTask([context, url] { context->ActuallyStartTheMovie(url); });
    return context;
}

MPVideoContext::~MPVideoContext()
{
    FinishPlayback();
}

void MPVideoContext::ActuallyStartTheMovie(const std::string& url)
{
    m_MoviePlayer = Media::GetMediaFactory().MakeMoviePlayer(url);
    if (!m_MoviePlayer)
        return;  // the engine stays paused
    m_MoviePlayer->backgroundColor = m_BgColor;
    m_MoviePlayer->PrepareToPlay();
    m_MoviePlayer->controlStyle = m_ControlMode;
    m_MoviePlayer->scalingMode = m_ScalingMode;
    const Media::MoviePlayer* player = m_MoviePlayer.Get();
    // Captures this without a reference, so the observers must be removed before the context goes.
    // Comparing the object ignores notifications from other players.
    auto finished = [this, player](const HostNotification& notification)
    {
        if (notification.object == player)
            Finish();
    };
    m_Observers[0] =
        HostAddNotificationObserver(Media::kMoviePlayerPlaybackDidFinishNotification, finished);
    m_Observers[1] =
        HostAddNotificationObserver(Media::kMoviePlayerDidExitFullscreenNotification, finished);
    // A route change (headphones pulled) pauses the movie: it plays on.
    m_Observers[2] = HostAddNotificationObserver(Media::kAudioSessionRouteChangeNotification,
                                                 [this](const HostNotification&)
                                                 {
                                                     if (m_MoviePlayer)
                                                         m_MoviePlayer->Play();
                                                 });
    m_MovieHolderView = std::make_unique<MovieHolderView>(&m_MoviePlayer->view, m_CancelOnTouch);
    if (TavixAppController* controller = GetAppController())
        if (HostView* root = controller->RootView())
            root->AddSubview(m_MovieHolderView.get());
}

void MPVideoContext::RemoveObservers()
{
    for (int& observer : m_Observers)
    {
        HostRemoveNotificationObserver(observer);
        observer = 0;
    }
}

void MPVideoContext::Finish()
{
    // Kept alive to the end: emptying the slot may drop the last reference.
    Media::Ref<MPVideoContext> self(this);
    FinishPlayback();
}

// Shared with the destructor, which must not take a new reference to itself; that is why only
// Finish holds one.
void MPVideoContext::FinishPlayback()
{
    // The observers go first, so that stopping the player below cannot call back into Finish.
    if (m_MoviePlayer)
        RemoveObservers();
    // Before the player is released, because the holder points to a view inside it.
    m_MovieHolderView.reset();  // leaves its superview
    if (m_MoviePlayer)
    {
        m_MoviePlayer->Pause();
        m_MoviePlayer->Stop();
        m_MoviePlayer.Reset();
    }
    // Leaves the slot alone if it already holds another movie.
    if (s_CurrentMovie.Get() == this)
        s_CurrentMovie.Reset();
    if (IsEnginePaused())
        SetEnginePaused(false);
}

MPVideoContext* CurrentMovie()
{
    return s_CurrentMovie.Get();
}

void FinishCurrentMovie()
{
    if (s_CurrentMovie)
        s_CurrentMovie->Finish();
}
