// The thread-safe queue behind PostMessage: any thread appends, the UI thread drains.
// Appending writes to an eventfd so that a UI thread blocked in poll() wakes up.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "platform/TimerQueue.h"
#include "platform/WinTypes.h"

namespace platform {

struct PostedMessage {
    WindowHandle window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class PostQueue {
public:
    PostQueue();
    ~PostQueue();
    PostQueue(const PostQueue&) = delete;
    PostQueue& operator=(const PostQueue&) = delete;

    void Post(const PostedMessage& message);
    // Everything posted so far, in posting order; messages posted while the caller
    // handles these wait for the next call, so a handler that posts to itself cannot
    // starve the rest of the loop.
    std::vector<PostedMessage> TakeAll();
    // Wakes the UI thread without a message (ending a nested loop, for one).
    void Wake();
    // Readable when something was posted or Wake was called; TakeAll clears it.
    int WakeFd() const { return m_wakeFd; }

private:
    std::mutex m_mutex;
    std::deque<PostedMessage> m_messages;
    int m_wakeFd = -1;
};

}  // namespace platform
