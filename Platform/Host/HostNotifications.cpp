/*
 * Keeps scheduled notifications, registration requests and observers in one state object, built on
 * first use and shared by the functions here. Scheduling and registering record what was asked,
 * for callers to read back. Posting is synchronous: observers with a matching name run in the
 * order they were added, before the post returns.
 */
#include "Platform/Host/HostNotifications.h"

#include <cstdio>
#include <utility>

namespace
{
struct Observer
{
    int identifier;
    std::string name;
    HostNotificationObserver call;
};

struct NotificationState
{
    HostNotificationSupport support;
    std::vector<HostLocalNotification> scheduled;
    std::vector<std::string> registrations;
    std::vector<Observer> observers;
    int nextObserver = 1;
};

NotificationState& State()
{
    static NotificationState state;
    return state;
}
}  // namespace

HostNotificationSupport& HostGetNotificationSupport()
{
    return State().support;
}

void HostScheduleLocalNotification(const HostLocalNotification& notification)
{
    State().scheduled.push_back(notification);
    const std::string fireDate =
        notification.fireDate ? std::to_string(*notification.fireDate) : std::string("none");
    std::printf("Local notification scheduled: fire date %s, body \"%s\"\n", fireDate.c_str(),
                notification.alertBody ? notification.alertBody->c_str() : "");
    // Flushed so that the line appears at once even when output goes to a pipe or file.
    std::fflush(stdout);
}

void HostCancelAllLocalNotifications()
{
    State().scheduled.clear();
}

const std::vector<HostLocalNotification>& HostScheduledLocalNotifications()
{
    return State().scheduled;
}

void HostRegisterUserNotificationSettings(int32_t types)
{
    State().registrations.push_back("settings " + std::to_string(types));
}

void HostRegisterForRemoteNotifications()
{
    State().registrations.push_back("remote");
}

void HostRegisterForRemoteNotificationTypes(int32_t types)
{
    State().registrations.push_back("remote " + std::to_string(types));
}

const std::vector<std::string>& HostNotificationRegistrations()
{
    return State().registrations;
}

// Observers and the identifier counter stay, so identifiers already given out still work.
void HostResetNotifications()
{
    NotificationState& state = State();
    state.support = HostNotificationSupport{};
    state.scheduled.clear();
    state.registrations.clear();
}

int HostAddNotificationObserver(const char* name, HostNotificationObserver observer)
{
    NotificationState& state = State();
    // Numbers count up from 1 and are not reused after a removal, so an old identifier does not
    // reach a newer observer.
    const int identifier = state.nextObserver++;
    state.observers.push_back(Observer{identifier, name, std::move(observer)});
    return identifier;
}

void HostRemoveNotificationObserver(int identifier)
{
    std::vector<Observer>& observers = State().observers;
    for (auto it = observers.begin(); it != observers.end(); ++it)
        if (it->identifier == identifier)
        {
            // Erasing invalidates the iterator, hence the return at once. An unknown identifier
            // changes nothing.
            observers.erase(it);
            return;
        }
}

void HostPostNotification(const char* name, const void* object, const void* userInfo)
{
    const HostNotification notification{name, object, userInfo};
    // Observers may add or remove observers: deliver to those present now.
    const std::vector<Observer> observers = State().observers;
    // An observer removed during this post is still called; one added waits for the next post.
    for (const Observer& observer : observers)
        if (observer.name == notification.name)
            observer.call(notification);
}
