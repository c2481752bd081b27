// The tests' input method on a headless compositor, as fcitx5 or ibus would be one: a
// zwp_input_method_v2 of the seat that composes what the test tells it, without taking
// the keyboard (keys still go to the focused client).
//
// Commands on stdin, one a line; each is answered once the compositor has handled it:
//   active            waits until a client's text input is enabled (the compositor
//                     activated the input method): "active", or "timeout" after 20 s
//   inactive          waits until none is: "inactive", or "timeout"
//   preedit C TEXT    shows TEXT (UTF-8, to the end of the line) as the text being
//                     composed, the caret at byte C of it: "ok"
//   commit TEXT       types TEXT, ending the composition: "ok"
// "ready" is printed first, once the input method exists; "unavailable" (and exit status
// 1) when the seat has another one.
#include <poll.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "wayland/protocols/input-method-unstable-v2-client-protocol.h"

namespace {

struct InputMethod {
    wl_display* display = nullptr;
    wl_seat* seat = nullptr;
    zwp_input_method_manager_v2* manager = nullptr;
    zwp_input_method_v2* method = nullptr;
    bool pendingActive = false;
    bool active = false;
    bool unavailable = false;
    std::uint32_t dones = 0;  // the serial of the next commit
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto& im = *static_cast<InputMethod*>(data);
    if (!std::strcmp(interface, wl_seat_interface.name) && !im.seat)
        im.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (!std::strcmp(interface, zwp_input_method_manager_v2_interface.name))
        im.manager = static_cast<zwp_input_method_manager_v2*>(
            wl_registry_bind(registry, name, &zwp_input_method_manager_v2_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

InputMethod& Of(void* data) {
    return *static_cast<InputMethod*>(data);
}
void OnActivate(void* data, zwp_input_method_v2*) {
    Of(data).pendingActive = true;
}
void OnDeactivate(void* data, zwp_input_method_v2*) {
    Of(data).pendingActive = false;
}
void OnSurroundingText(void*, zwp_input_method_v2*, const char*, uint32_t, uint32_t) {}
void OnTextChangeCause(void*, zwp_input_method_v2*, uint32_t) {}
void OnContentType(void*, zwp_input_method_v2*, uint32_t, uint32_t) {}
void OnDone(void* data, zwp_input_method_v2*) {
    InputMethod& im = Of(data);
    im.active = im.pendingActive;
    ++im.dones;
}
void OnUnavailable(void* data, zwp_input_method_v2*) {
    Of(data).unavailable = true;
}
const zwp_input_method_v2_listener kMethod = {OnActivate,        OnDeactivate,  OnSurroundingText,
                                              OnTextChangeCause, OnContentType, OnDone,
                                              OnUnavailable};

// Handles events until the input method is (or is not) active; false after 20 s.
bool WaitActive(InputMethod& im, bool active) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (im.active != active) {
        if (wl_display_dispatch_pending(im.display) < 0) return false;
        if (im.active == active) break;
        wl_display_flush(im.display);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{wl_display_get_fd(im.display), POLLIN, 0};
        if (poll(&fd, 1, int(left.count())) > 0 && wl_display_dispatch(im.display) < 0)
            return false;
    }
    return true;
}

}  // namespace

int main() {
    InputMethod im;
    im.display = wl_display_connect(nullptr);
    if (!im.display) {
        std::fprintf(stderr, "no compositor\n");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(im.display), &kRegistry, &im);
    wl_display_roundtrip(im.display);
    if (!im.seat || !im.manager) {
        std::fprintf(stderr, "missing globals\n");
        return 1;
    }
    im.method = zwp_input_method_manager_v2_get_input_method(im.manager, im.seat);
    zwp_input_method_v2_add_listener(im.method, &kMethod, &im);
    wl_display_roundtrip(im.display);
    if (im.unavailable) {
        std::cout << "unavailable" << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (command == "active" || command == "inactive") {
            const bool active = command == "active";
            std::cout << (WaitActive(im, active) ? command : "timeout") << std::endl;
            continue;
        }
        if (command == "preedit") {
            const std::size_t text = rest.find(' ');
            const int cursor = std::stoi(rest.substr(0, text));
            const std::string preedit = text == std::string::npos ? "" : rest.substr(text + 1);
            zwp_input_method_v2_set_preedit_string(im.method, preedit.c_str(), cursor, cursor);
        } else if (command == "commit") {
            zwp_input_method_v2_commit_string(im.method, rest.c_str());
        } else {
            std::cout << "unknown" << std::endl;
            continue;
        }
        zwp_input_method_v2_commit(im.method, im.dones);
        if (wl_display_roundtrip(im.display) < 0) return 1;
        std::cout << "ok" << std::endl;
    }
    return 0;
}
