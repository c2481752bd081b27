/*
 * Passes messages between threads under a mutex, with an eventfd as the signal. Post stores before
 * signalling and TakeAll clears the signal before emptying the queue, so no message is left
 * waiting without a wake-up.
 */
#include "platform/PostQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

PostQueue::PostQueue() : m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PostQueue::~PostQueue() {
    if (m_wakeFd >= 0) close(m_wakeFd);
}

void PostQueue::Post(const PostedMessage& message) {
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(message);
    }
    Wake();
}

void PostQueue::Wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(m_wakeFd, &one, sizeof one);
}

std::vector<PostedMessage> PostQueue::TakeAll() {
    std::uint64_t count;
    // One read resets the counter, however many posts raised it.
    [[maybe_unused]] ssize_t n = read(m_wakeFd, &count, sizeof count);
    std::lock_guard lock(m_mutex);
    std::vector<PostedMessage> taken(m_messages.begin(), m_messages.end());
    m_messages.clear();
    return taken;
}

}  // namespace platform
