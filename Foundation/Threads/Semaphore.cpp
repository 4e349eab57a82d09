#include "Foundation/Threads/Semaphore.h"

#include <cerrno>

Semaphore::Semaphore()
{
    sem_init(&m_Semaphore, 0, 0);
}

Semaphore::~Semaphore()
{
    sem_destroy(&m_Semaphore);
}

void Semaphore::WaitForSignal()
{
    // A signal handler may interrupt the wait; only a real signal ends it.
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

void Semaphore::Signal()
{
    sem_post(&m_Semaphore);
}

void Semaphore::Reset()
{
    sem_destroy(&m_Semaphore);
    sem_init(&m_Semaphore, 0, 0);
}
