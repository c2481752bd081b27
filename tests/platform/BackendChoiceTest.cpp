/*
 * Runs ChooseBackend over a table of environments and checks which backend it picks, what error it
 * gives and which backends it asked. Each case becomes two candidates, Wayland first, whose
 * connect functions only note their name and give the case's answer, and a lookup that reads the
 * case's own map, so neither a display nor the real environment plays a part. The result is an
 * index into the candidates, or nothing together with an error text.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/BackendChoice.h"

namespace {

using platform::BackendCandidate;
using platform::ChooseBackend;

// Stand-ins for the Wayland and X11 backends: each connects or not as the case says, and
// the order in which they were asked is recorded.
struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    bool waylandServes;
    bool x11Serves;
    const char* chosen;          // null: none
    const char* errorContains;   // checked when nothing is chosen
    // Names in the order of the connect calls; an empty list means the choice failed before a
    // connection was tried, as for an unknown forced name.
    std::vector<std::string> asked;
};

TEST(BackendChoice, FollowsTheSessionsVariablesInOrderAndTheForcedName) {
    const Case cases[] = {
        {"Wayland session", {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}}, true, true,
         "wayland", "", {"wayland"}},
        {"compositor lacks what Wayland needs: X11 through XWayland",
         {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}}, false, true, "x11", "",
         {"wayland", "x11"}},
        {"X11 session", {{"DISPLAY", ":0"}}, true, true, "x11", "", {"x11"}},
        {"Wayland without XWayland", {{"WAYLAND_DISPLAY", "wayland-1"}}, true, true, "wayland",
         "", {"wayland"}},
        {"Wayland refuses, no DISPLAY", {{"WAYLAND_DISPLAY", "wayland-1"}}, false, true,
         nullptr, "no wayland here", {"wayland"}},
        {"both refuse: both reasons", {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":9"}}, false,
         false, nullptr, "no wayland here; no x11 here", {"wayland", "x11"}},
        {"nothing set", {}, true, true, nullptr,
         "no display to show on: WAYLAND_DISPLAY and DISPLAY are not set", {}},
        {"empty counts as unset", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}}, true, true,
         "x11", "", {"x11"}},
        {"forced x11 in a Wayland session",
         {{"TESSEL_BACKEND", "x11"}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}}, true, true,
         "x11", "", {"x11"}},
        {"forced wayland", {{"TESSEL_BACKEND", "wayland"}, {"WAYLAND_DISPLAY", "w"}}, true,
         true, "wayland", "", {"wayland"}},
        {"forced backend refuses: no fall-back",
         {{"TESSEL_BACKEND", "wayland"}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}}, false,
         true, nullptr, "no wayland here", {"wayland"}},
        {"forced backend without its session",
         {{"TESSEL_BACKEND", "x11"}, {"WAYLAND_DISPLAY", "w"}}, true, true, nullptr,
         "TESSEL_BACKEND=x11, but DISPLAY is not set", {}},
        {"forced unknown name", {{"TESSEL_BACKEND", "win32"}, {"DISPLAY", ":0"}}, true, true,
         nullptr, "TESSEL_BACKEND=\"win32\" names no backend (wayland, x11)", {}},
        {"names are exact", {{"TESSEL_BACKEND", "X11"}, {"DISPLAY", ":0"}}, true, true, nullptr,
         "names no backend", {}},
        {"forced but empty: the usual choice",
         {{"TESSEL_BACKEND", ""}, {"DISPLAY", ":0"}}, true, true, "x11", "", {"x11"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        // The outer call fixes the name and the answer, and the inner lambda is the connect
        // function. It keeps asked by reference, so asked is declared first and outlives the
        // candidates. whyNot is written only on a refusal; when both refuse, the case expects the
        // two texts joined by "; ".
        auto standIn = [&asked](const char* name, bool serves) {
            return [&asked, name, serves](std::string& whyNot) {
                asked.push_back(name);
                if (!serves) whyNot = std::string("no ") + name + " here";
                return serves;
            };
        };
        // The order is the preference: with both variables set, x11 is asked only after wayland
        // has refused.
        const BackendCandidate candidates[] = {
            {"wayland", "WAYLAND_DISPLAY", standIn("wayland", c.waylandServes)},
            {"x11", "DISPLAY", standIn("x11", c.x11Serves)},
        };
        // A missing name gives null and an empty value gives a pointer to "", so "nothing set" and
        // "empty counts as unset" test different inputs. The pointer leads into the case's map,
        // which outlives the call.
        auto getenv = [&c](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        const platform::BackendChoice choice = ChooseBackend(candidates, getenv);
        if (c.chosen) {
            // Has to be an ASSERT, because the next line dereferences the optional index.
            ASSERT_TRUE(choice.chosen) << c.name << ": " << choice.error;
            EXPECT_EQ(candidates[*choice.chosen].name, c.chosen) << c.name;
        } else {
            EXPECT_FALSE(choice.chosen) << c.name;
            // Looks for a part of the message, so a case can give just the words that matter to
            // it.
            EXPECT_NE(choice.error.find(c.errorContains), std::string::npos)
                << c.name << ": " << choice.error;
        }
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

TEST(BackendChoice, WithOneBackendTheMessageNamesItsVariable) {
    const BackendCandidate x11Only[] = {{"x11", "DISPLAY", [](std::string&) { return true; }}};
    // With no variable set, the text is built from the candidates' own variables, so a single one
    // appears without WAYLAND_DISPLAY and in the singular.
    const auto choice = ChooseBackend(x11Only, [](const char*) -> const char* { return nullptr; });
    EXPECT_FALSE(choice.chosen);
    EXPECT_EQ(choice.error, "no display to show on: DISPLAY is not set");
}

}  // namespace
