// Where the caret stands within an input method's pre-edit: the protocol counts bytes of
// UTF-8, the text box counts characters.
#include "platform/wayland/WlTextInput.h"

#include <gtest/gtest.h>

namespace platform::wayland {
namespace {

TEST(WlTextInputTest, PreeditCaretInCharacters) {
    struct Case {
        const char* what;
        const char* preedit;
        int cursorByte;
        std::size_t caret;
    } const cases[] = {
        {"at the start", "中文", 0, 0},
        {"after the first of two three-byte characters", "中文", 3, 1},
        {"at the end", "zhong文", 8, 6},
        {"inside a character: after it", "中文", 4, 2},
        {"hidden (-1): at the end", "中文", -1, 2},
        {"past the end: at the end", "ab", 9, 2},
        {"an empty pre-edit", "", 0, 0},
        {"a character of four bytes", "a😀b", 5, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(PreeditCaret(c.preedit, c.cursorByte), c.caret) << c.what;
}

}  // namespace
}  // namespace platform::wayland
