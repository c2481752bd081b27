// CWaylandRelay: a socket of the tests' own between a Wayland client and the compositor.
// Each client that connects to it is connected on to the compositor, and every byte and
// every file descriptor (SCM_RIGHTS) is passed on both ways, in order. Cut ends the
// connections passed on so far, as a compositor drops a client whose connection broke, while
// the compositor and its other clients go on; clients that connect later are passed on
// as before.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tests::wayland {

class CWaylandRelay {
public:
    // Listens at path (a new socket) and passes clients on to the compositor's socket at
    // compositorPath.
    CWaylandRelay(std::string path, std::string compositorPath);
    ~CWaylandRelay();
    CWaylandRelay(const CWaylandRelay&) = delete;
    CWaylandRelay& operator=(const CWaylandRelay&) = delete;

    bool Listening() const { return m_nListenFd >= 0; }
    const std::string& Path() const { return m_path; }
    // Ends both sides of every connection passed on so far; returns once they are closed.
    void Cut();

private:
    void Run();
    // What Run is asked for through the wake pipe.
    enum Request : char { kCut = 'c', kStop = 's' };
    void Ask(Request request);

    std::string m_path;
    std::string m_compositorPath;
    int m_nListenFd = -1;
    int m_wakeFds[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    int m_nAnswers = 0;
};

}  // namespace tests::wayland
