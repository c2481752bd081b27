/*
 * Decides whether a press completes a double click, by comparing it with the press before, and
 * reads the time and distance limits from the desktop's settings.
 */
#include "platform/DoubleClick.h"

#include <cstdlib>

namespace platform {

bool DoubleClickTracker::OnPress(std::uint32_t timeMs, POINT pt,
                                 const DoubleClickSettings& settings) {
    // The unsigned difference survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. Both
    // limits are inclusive.
    bool isDouble = m_bHavePress && !m_bLastWasDouble && timeMs - m_nLastTime <= settings.timeMs &&
                    std::abs(pt.x - m_ptLast.x) <= settings.distance &&
                    std::abs(pt.y - m_ptLast.y) <= settings.distance;
    m_bHavePress = true;
    m_bLastWasDouble = isDouble;
    m_nLastTime = timeMs;
    m_ptLast = pt;
    return isDouble;
}

DoubleClickSettings DoubleClickSettingsFrom(const std::map<std::string, int>& settings) {
    DoubleClickSettings result;
    auto time = settings.find("Net/DoubleClickTime");
    if (time != settings.end() && time->second > 0) result.timeMs = std::uint32_t(time->second);
    auto distance = settings.find("Net/DoubleClickDistance");
    // A distance of 0 is accepted, unlike a time of 0.
    if (distance != settings.end() && distance->second >= 0) result.distance = distance->second;
    return result;
}

}  // namespace platform
