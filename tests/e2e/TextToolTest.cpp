// The text tool as a user types with it: a box opens at the click, Latin and Chinese text
// typed through the keyboard shows in it, Enter starts a line instead of ending the
// capture, a click elsewhere files the text, drawn in the swatch's gradient where it was
// typed; undo takes it away again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "ClipboardProbe.h"
#include "TestDesktop.h"
#include "annotation/CImage.h"
#include "annotation/TextAlpha.h"
#include "ui/PngDecode.h"

namespace e2e {
namespace {

constexpr char kOverlayTitle[] = "截图-Tessel";
constexpr unsigned long kBackground = 0x305070;  // 0xRRGGBB

// The selection dragged out, and where the toolbar below it puts its buttons at scale 1
// (the strip right-aligned with the selection, 13 buttons of 25 pixels 6 apart).
constexpr ::RECT kSel{100, 100, 600, 500};
constexpr int kToolbarLeft = 600 - 409, kToolbarTop = 503;
constexpr POINT ButtonCentre(int index) {
    return POINT{kToolbarLeft + 6 + index * 31 + 12, kToolbarTop + 5 + 12};
}
constexpr int kTextButton = 5, kUndoButton = 6, kCompletionButton = 12;
// Swatch 1 of the text panel (under the toolbar, below the text button):
// 0x00FF7C00 to 0x00FFAD00.
constexpr POINT kSwatch1{346 + 6 + 2 * 27 + 22 + 21 + 22 + 8, 540 + 3 + 6};
constexpr COLORREF kFirst = 0x00FF7C00, kSecond = 0x00FFAD00;

// The background with the text drawn in its box {200, 200, 594, 500}, in a picture whose
// top-left pixel is the screen point origin.
void DrawExpected(CImage& picture, int width, int height, const std::wstring& text, POINT origin) {
    picture.Create(width, -height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = picture.GetPixelAddress(x, y);
            p[0] = BYTE(kBackground & 0xFF);
            p[1] = BYTE((kBackground >> 8) & 0xFF);
            p[2] = BYTE(kBackground >> 16);
            p[3] = 255;
        }
    if (!text.empty()) {
        CFont font;
        CreateUiFont(font, 20, L"微软雅黑");
        DrawTextGradient(picture, text.c_str(), 200 - origin.x, 200 - origin.y, 594 - origin.x,
                         500 - origin.y, &font, kFirst, kSecond);
    }
}

// What the selection must show on the screen.
std::vector<std::uint32_t> Expected(int width, int height, const std::wstring& text) {
    CImage picture;
    DrawExpected(picture, width, height, text, POINT{0, 0});
    std::vector<std::uint32_t> out(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE* p = picture.GetPixelAddress(x, y);
            out[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
        }
    return out;
}

// Pixels of the selection inside its grips that differ between the two screens.
int DifferencesInSelection(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                           int width, std::string* first) {
    int count = 0;
    for (int y = kSel.top + 3; y < kSel.bottom - 2; ++y)
        for (int x = kSel.left + 3; x < kSel.right - 2; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            if (a[i] == b[i]) continue;
            if (count++ == 0 && first) {
                char text[120];
                std::snprintf(text, sizeof text, "first at (%d, %d): %06x instead of %06x", x, y,
                              a[i], b[i]);
                *first = text;
            }
        }
    return count;
}

struct TextSession {
    TextSession() {
        desktop.CreateColourWindow(0, 0, desktop.Width(), desktop.Height(), kBackground);
        run = desktop.Start({{"userID=local"}, {}, ""});
        overlay = desktop.WaitForViewable(kOverlayTitle);
    }
    std::uint32_t PixelAt(int x, int y) {
        return desktop.GrabScreen()[std::size_t(y) * std::size_t(desktop.Width()) + std::size_t(x)];
    }
    bool WaitForPixel(int x, int y, std::uint32_t rgb) {
        return desktop.WaitFor([&] { return PixelAt(x, y) == rgb; }, 5000);
    }
    void SelectAndChooseText() {
        ASSERT_TRUE(desktop.WaitForInputGrab());
        desktop.Press(kSel.left, kSel.top, 1);
        desktop.MovePointer(300, 300);
        desktop.MovePointer(kSel.right, kSel.bottom);
        desktop.Release(1);
        // The toolbar's white strip once the selection is fixed.
        ASSERT_TRUE(WaitForPixel(kToolbarLeft + 2, kToolbarTop + 2, 0xFFFFFF));
        const POINT text = ButtonCentre(kTextButton);
        desktop.Click(text.x, text.y, 1);
        desktop.Click(kSwatch1.x, kSwatch1.y, 1);
    }
    // A click in the selection opens the text box there: its top border shows.
    void OpenTextBoxAt200() {
        desktop.Click(200, 200, 1);
        ASSERT_TRUE(WaitForPixel(300, 200, 0x646464)) << "the text box's top border";
    }
    // The screen shows the selection with text filed in the swatch's gradient.
    bool WaitForFiled(const std::wstring& text, std::string* where) {
        const int w = desktop.Width(), h = desktop.Height();
        const std::vector<std::uint32_t> expected = Expected(w, h, text);
        std::vector<std::uint32_t> filed;
        if (desktop.WaitFor(
                [&] {
                    filed = desktop.GrabScreen();
                    return DifferencesInSelection(filed, expected, w, nullptr) == 0;
                },
                5000))
            return true;
        const int wrong = DifferencesInSelection(filed, expected, w, where);
        *where = std::to_string(wrong) + " pixels differ, " + *where;
        return false;
    }
    TestDesktop desktop;
    Process run;
    Window overlay = None;
};

TEST(TextTool, TypedTextIsFiledInTheGradientWhereItWasTypedAndUndoRemovesIt) {
    TextSession s;
    ASSERT_NE(s.overlay, None);
    s.SelectAndChooseText();
    const int w = s.desktop.Width(), h = s.desktop.Height();
    const std::vector<std::uint32_t> plain = Expected(w, h, L"");
    std::string where;
    // The chosen swatch's orange ring at its top-left corner.
    ASSERT_TRUE(s.WaitForPixel(kSwatch1.x - 8, kSwatch1.y - 6, 0xFF9436)) << "swatch chosen";
    ASSERT_EQ(DifferencesInSelection(s.desktop.GrabScreen(), plain, w, &where), 0) << where;

    s.OpenTextBoxAt200();
    s.desktop.TypeText(U"hello 中文");
    s.desktop.PressKey("Return");
    s.desktop.TypeText(U"截图 ok");
    // The box shows the text as it is typed.
    EXPECT_TRUE(s.desktop.WaitFor(
        [&] { return DifferencesInSelection(s.desktop.GrabScreen(), plain, w, nullptr) > 500; }));
    EXPECT_TRUE(s.run.Running()) << "Enter while typing starts a line";

    s.desktop.Click(150, 450, 1);  // elsewhere in the selection: the text is filed
    EXPECT_TRUE(s.WaitForFiled(L"hello 中文\n截图 ok", &where)) << where;

    const POINT undo = ButtonCentre(kUndoButton);
    s.desktop.Click(undo.x, undo.y, 1);
    EXPECT_TRUE(s.desktop.WaitFor(
        [&] { return DifferencesInSelection(s.desktop.GrabScreen(), plain, w, nullptr) == 0; },
        3000))
        << "undo removes the text";

    s.desktop.PressKey("Escape");
    EXPECT_TRUE(s.run.WaitExit(3000)) << "Escape still ends the capture";
}

TEST(TextTool, ControlVPastesAnotherProgramsTextWithItsLineBreaks) {
    TextSession s;
    ASSERT_NE(s.overlay, None);
    // Text of a Windows-style file, copied in another program.
    const std::string copied = "粘贴\r\nok\rmore";
    ASSERT_EQ(s.desktop.RunCommand({"xclip", "-selection", "clipboard", "-i"}, copied), 0);
    // xclip returns from its parent; its child takes the clipboard a moment later.
    ASSERT_TRUE(s.desktop.WaitFor([&] { return Paste(s.desktop, "UTF8_STRING") == copied; }));
    s.SelectAndChooseText();
    s.OpenTextBoxAt200();
    const int w = s.desktop.Width();
    const std::vector<std::uint32_t> empty = s.desktop.GrabScreen();
    s.desktop.PressKeyWith("Control_L", "v");
    // The paste arrives from the other program: its glyphs show in the box.
    EXPECT_TRUE(s.desktop.WaitFor(
        [&] { return DifferencesInSelection(s.desktop.GrabScreen(), empty, w, nullptr) > 100; }));
    s.desktop.TypeText(U"!");
    // While typing, Control+A and Control+C are the edit box's: the typed text is copied,
    // with LF line ends, and the capture goes on; Control+S and Control+Z save or undo
    // nothing of the overlay either (the text is filed whole below).
    s.desktop.PressKeyWith("Control_L", "a");
    s.desktop.PressKeyWith("Control_L", "c");
    EXPECT_TRUE(s.desktop.WaitFor(
        [&] { return Paste(s.desktop, "UTF8_STRING") == "粘贴\nok\nmore!"; }, 3000))
        << Paste(s.desktop, "UTF8_STRING");
    s.desktop.PressKeyWith("Control_L", "s");
    s.desktop.PressKeyWith("Control_L", "z");
    EXPECT_TRUE(s.run.Running());
    s.desktop.Click(150, 450, 1);
    std::string where;
    EXPECT_TRUE(s.WaitForFiled(L"粘贴\nok\nmore!", &where)) << where;
    s.desktop.PressKey("Escape");
    EXPECT_TRUE(s.run.WaitExit(3000));
    EndProcess(ClipboardServer(s.desktop));
}

TEST(TextTool, TheCopiedPictureHasTheTextWhereItWasTypedAndNothingElseChanged) {
    TextSession s;
    ASSERT_NE(s.overlay, None);
    s.SelectAndChooseText();
    s.OpenTextBoxAt200();
    s.desktop.TypeText(U"copy 复制");
    s.desktop.PressKey("Return");
    s.desktop.TypeText(U"line two");
    s.desktop.Click(150, 450, 1);  // files the text
    std::string where;
    ASSERT_TRUE(s.WaitForFiled(L"copy 复制\nline two", &where)) << where;
    const POINT completion = ButtonCentre(kCompletionButton);
    s.desktop.Click(completion.x, completion.y, 1);
    int code = -1;
    ASSERT_TRUE(s.run.WaitExit(10000, &code));
    EXPECT_EQ(code, 0);

    CImage pasted;
    const std::string png = Paste(s.desktop, "image/png");
    ASSERT_TRUE(DecodePng({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}, pasted));
    const int w = kSel.right - kSel.left + 1, h = kSel.bottom - kSel.top + 1;
    ASSERT_EQ(pasted.GetWidth(), w);
    ASSERT_EQ(pasted.GetHeight(), h);
    CImage expected;
    DrawExpected(expected, w, h, L"copy 复制\nline two", POINT{kSel.left, kSel.top});
    int wrong = 0, text = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const BYTE* got = pasted.GetPixelAddress(x, y);
            const BYTE* want = expected.GetPixelAddress(x, y);
            wrong += std::memcmp(got, want, 3) != 0;
            text += want[0] != BYTE(kBackground & 0xFF);
        }
    EXPECT_EQ(wrong, 0) << "the picture is the selection with the text, nothing else";
    EXPECT_GT(text, 200) << "the text is in the picture";
    EndProcess(ClipboardServer(s.desktop));
}

}  // namespace
}  // namespace e2e
