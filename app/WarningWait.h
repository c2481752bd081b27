// Waiting until a warning has been seen: a request refused with a toast ends the program
// only once the toast has gone (a note after its 1.3 s, a warning when the user clicks
// elsewhere), not while it is still coming up.
#pragma once

#include <cstdint>

class CWarningWait {
public:
    // The toast must appear within this time; otherwise there is none to wait for.
    static constexpr std::int64_t kShowWithinMs = 1000;

    void Start(std::int64_t nowMs) {
        m_nStartMs = nowMs;
        m_bShown = false;
    }
    // True once the toast was shown and is hidden again, or never came up in time.
    bool Poll(bool bToastVisible, std::int64_t nowMs) {
        if (bToastVisible) {
            m_bShown = true;
            return false;
        }
        return m_bShown || nowMs - m_nStartMs >= kShowWithinMs;
    }

private:
    std::int64_t m_nStartMs = 0;
    bool m_bShown = false;
};
