#include <gtest/gtest.h>

#include <string>

#include "platform/Capabilities.h"
#include "platform/Dib.h"
#include "platform/Screen.h"
#include "platform/WindowList.h"
#include "platform/Wnd.h"

namespace {

// Before InitPlatform the program runs as one without a display: tools and tests draw
// pictures, and nothing that needs a display claims to work.
TEST(NoBackend, AnswersAsAProcessWithoutADisplay) {
    EXPECT_STREQ(platform::GetBackendName(), "none");
    const platform::BackendCapabilities can = platform::GetBackendCapabilities();
    EXPECT_FALSE(can.windowList || can.serverSideDimming || can.placeWindowAtPoint ||
                 can.clipboardOutlivesProgram);
    EXPECT_TRUE(platform::ListDesktopWindows().empty());

    auto dib = platform::CDib::Create(3, 2, platform::DibMemory::Shared);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->Bits()[3 * 2 * 4 - 1], 0) << "a new picture is transparent";
    int waited = 0;
    EXPECT_FALSE(platform::GrabScreen(RECT{0, 0, 3, 2}, *dib, [&] { ++waited; }));
    EXPECT_EQ(waited, 1) << "the caller's work runs once whatever happens";

    platform::CWnd window;
    EXPECT_FALSE(window.CreateWnd(platform::WindowKind::Layered, RECT{0, 0, 4, 4}, L"w"));
    EXPECT_FALSE(window.IsWindow());
}

}  // namespace
