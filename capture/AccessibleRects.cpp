/*
 * Offers the controls inside windows as selectable rectangles without making the asking thread
 * wait for the accessibility query. A pointer position picks a window from the list given at
 * construction, and a question about it goes into a queue that one detached worker empties. The
 * worker stores each non-empty answer and posts a message; TakeArrived then drains the answers,
 * converts them to screen pixels and merges them into the caller's entries. Both threads meet only
 * in the Shared block, whose mutex guards the queues and the end flag.
 */
#include "capture/AccessibleRects.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/EventLoop.h"

using platform::AccessibleWindow;
using platform::NativeWindow;

namespace {

// Per application: what a window may cost the worker before the next window's turn.
constexpr int kTimeLimitMs = 150;
constexpr int kNodeLimit = 4000;

// A window reported this close to the screen's origin while its client area is elsewhere
// was placed by a toolkit that does not know where it is.
constexpr int kOriginSlack = 2;

// Right and bottom become the last pixel inside: 10..20 turns into 10..19, and a one-pixel
// rectangle has equal sides.
RECT Inclusive(const RECT& r) {
    return RECT{r.left, r.top, r.right - 1, r.bottom - 1};
}

// Rectangles that do not overlap give right below left or bottom below top, so callers have to
// test the result.
RECT Clip(const RECT& r, const RECT& v) {
    return RECT{std::max(r.left, v.left), std::max(r.top, v.top), std::min(r.right, v.right),
                std::min(r.bottom, v.bottom)};
}

// Toward minus infinity, for places left of or above the virtual screen's origin.
int DivideDown(int value, int by) {
    // With by = 2, -3 gives -((3 + 1) / 2) = -2, where plain division would give -1.
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

// A scale of zero or less counts as 1, which keeps the divisions by it defined.
int UnitScale(const NativeWindow& window) { return std::max(window.unitScale, 1); }

// A virtual-screen rectangle in the window's own units.
RECT InUnits(const RECT& r, int unit) {
    return RECT{DivideDown(r.left, unit), DivideDown(r.top, unit), DivideDown(r.right, unit),
                DivideDown(r.bottom, unit)};
}

// The first hit wins, so the list has to run from front to back. The result points into that list
// and lives no longer than it.
const NativeWindow* TopLevelAt(const std::vector<NativeWindow>& desktop, POINT p) {
    for (const NativeWindow& w : desktop)
        if (w.visible && !w.minimised && PtInRect(w.rect, p)) return &w;
    return nullptr;
}

}  // namespace

std::vector<RECT> AccessibleRectsOnScreen(const AccessibleWindow& found,
                                          const NativeWindow& window) {
    const int unit = UnitScale(window);
    const RECT client = InUnits(window.client, unit);
    const bool atOrigin = std::abs(found.frame.left) <= kOriginSlack &&
                          std::abs(found.frame.top) <= kOriginSlack;
    const bool clientAtOrigin =
        std::abs(client.left) <= kOriginSlack && std::abs(client.top) <= kOriginSlack;
    // Worked example at unit 2: a client area at pixel 200 is at 100 units, so with the frame at 0
    // a component at 10 lands on (10 + 100) * 2 = 220. In all other cases the reported places are
    // taken as they are.
    const int dx = atOrigin && !clientAtOrigin ? client.left - found.frame.left : 0;
    const int dy = atOrigin && !clientAtOrigin ? client.top - found.frame.top : 0;
    std::vector<RECT> rects;
    rects.reserve(found.components.size());
    for (const RECT& r : found.components)
        rects.push_back(RECT{(r.left + dx) * unit, (r.top + dy) * unit, (r.right + dx) * unit,
                             (r.bottom + dy) * unit});
    return rects;
}

bool AddAccessibleRects(std::vector<WindowRectEntry>& entries,
                        const std::vector<NativeWindow>& desktop, std::uint64_t hwnd,
                        const std::vector<RECT>& controls, const RECT& rcScreen) {
    auto window = std::find_if(desktop.begin(), desktop.end(),
                               [&](const NativeWindow& w) { return w.handle == hwnd; });
    if (window == desktop.end()) return false;
    const RECT bounds = Clip(Inclusive(window->rect), Inclusive(rcScreen));
    bool added = false;
    for (const RECT& control : controls) {
        RECT r = Inclusive(control);
        if (r.right == r.left && r.bottom == r.top) continue;  // a single pixel
        r = Clip(r, bounds);
        // With inclusive edges this drops lines one pixel thick as well as whatever clipping left
        // empty.
        if (r.left >= r.right || r.top >= r.bottom) continue;
        // Where another window covers the control's centre, the control is not offered.
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // Compares addresses, which works because both pointers refer to elements of the same
        // desktop vector. A hidden or minimised window never matches, so it adds nothing.
        if (TopLevelAt(desktop, centre) != &*window) continue;
        // Entries count from the virtual screen's corner: with its left at -1920, a control at
        // -1900 is stored as 20.
        RECT client{r.left - rcScreen.left, r.top - rcScreen.top, r.right - rcScreen.left,
                    r.bottom - rcScreen.top};
        // Also catches repeats among the controls added earlier in this loop.
        if (std::any_of(entries.begin(), entries.end(),
                        [&](const WindowRectEntry& e) { return e.rc == client; }))
            continue;
        entries.push_back({hwnd, client});
        added = true;
    }
    if (added) OrderContainersFirst(entries);
    return added;
}

// What the overlay and its worker share. The worker holds it too, so that a worker
// returning after the capture ended finds it still allocated, marked ended.
struct CAccessibleRects::Shared {
    struct Question {
        std::uint64_t hwnd;
        platform::AccessibleWindowQuery query;
    };
    struct Answer {
        std::uint64_t hwnd;
        AccessibleWindow found;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Question> questions;
    std::vector<Answer> answers;
    bool ended = false;
    // Written before the worker starts and only read afterwards.
    platform::WindowHandle notify = 0;
    UINT message = 0;
};

namespace {

void Work(std::shared_ptr<CAccessibleRects::Shared> shared) {
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
        // The condition is tested before sleeping, so a question queued before the worker first
        // gets here is not missed.
        shared->wake.wait(lock, [&] { return shared->ended || !shared->questions.empty(); });
        if (shared->ended) return;
        auto question = std::move(shared->questions.front());
        shared->questions.pop_front();
        // The query can be slow; holding the lock through it would block AskAt, TakeArrived and
        // the destructor.
        lock.unlock();
        AccessibleWindow found = platform::ListAccessibleComponents(question.query);
        lock.lock();
        // The capture may have ended while the lock was free.
        if (shared->ended) return;
        if (found.components.empty()) continue;
        shared->answers.push_back({question.hwnd, std::move(found)});
        // Posted with the lock held, so no message follows once the destructor has set the end
        // flag.
        platform::PostMessage(shared->notify, shared->message, 0, 0);
    }
}

}  // namespace

CAccessibleRects::CAccessibleRects(std::vector<NativeWindow> desktop, const RECT& rcScreen,
                                   platform::WindowHandle notify, UINT message)
    : m_desktop(std::move(desktop)), m_rcScreen(rcScreen), m_shared(std::make_shared<Shared>()) {
    m_shared->notify = notify;
    m_shared->message = message;
    // Detached, so that ending a capture does not wait for a running query.
    std::thread(Work, m_shared).detach();
}

CAccessibleRects::~CAccessibleRects() {
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->ended = true;
        m_shared->questions.clear();
    }
    m_shared->wake.notify_one();
}

void CAccessibleRects::AskAt(POINT p) {
    const POINT onScreen{p.x + m_rcScreen.left, p.y + m_rcScreen.top};
    const NativeWindow* window = TopLevelAt(m_desktop, onScreen);
    // Without the window's place its controls could not be placed either.
    if (!window || window->pid == 0 || IsRectEmpty(window->client)) return;
    // Each window is asked about once in this object's lifetime, even if its query finds nothing.
    if (std::find(m_asked.begin(), m_asked.end(), window->handle) != m_asked.end()) return;
    m_asked.push_back(window->handle);
    platform::AccessibleWindowQuery query;
    const int unit = UnitScale(*window);
    query.pid = window->pid;
    query.client = InUnits(window->client, unit);
    query.pointer = POINT{DivideDown(onScreen.x, unit), DivideDown(onScreen.y, unit)};
    query.title = window->title;
    query.timeLimitMs = kTimeLimitMs;
    query.nodeLimit = kNodeLimit;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->questions.push_back({window->handle, query});
    }
    m_shared->wake.notify_one();
}

bool CAccessibleRects::TakeArrived(std::vector<WindowRectEntry>& entries) {
    std::vector<Shared::Answer> answers;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        // Swapping keeps the lock short. One call may take several answers, so a later message can
        // find none and yield false.
        answers.swap(m_shared->answers);
    }
    bool added = false;
    for (const Shared::Answer& answer : answers) {
        auto window = std::find_if(m_desktop.begin(), m_desktop.end(),
                                   [&](const NativeWindow& w) { return w.handle == answer.hwnd; });
        if (window == m_desktop.end()) continue;
        added |= AddAccessibleRects(entries, m_desktop, answer.hwnd,
                                    AccessibleRectsOnScreen(answer.found, *window), m_rcScreen);
    }
    return added;
}
