// The secondary windows on their own, for the end-to-end tests: an owner window at the
// position given as "x y" with a glow shadow window around it, a popup menu, the toast
// and the yes/no question, each opened by a message from the test (kDemo* below, sent as
// program messages to the owner). What the user chose is written to stderr, one line each:
// "command N" for a menu row, "answer yes" / "answer no" for the question. A hidden window
// titled "secondary demo marker" answers the tests' round trips (DemoMarker.h).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "DemoMarker.h"
#include "kacommon/DpiScale.h"
#include "platform/EventLoop.h"
#include "platform/WindowStyle.h"
#include "platform/Wnd.h"
#include "ui/KaShadowDlg.h"
#include "ui/KaUI.h"
#include "ui/LayeredFrame.h"
#include "ui/PngResource.h"
#include "ui/RoMenuDlg.h"
#include "ui/ScaleKeepParity.h"
#include "ui/ShrinkImage.h"
#include "ui/SkinImage.h"
#include "ui/TextAlpha.h"
#include "ui/UiFonts.h"
#include "ui/WarningDlg.h"
#include "ui/YesOrNotDlg.h"

namespace {

constexpr int kWidth = 300, kHeight = 200;
constexpr UINT kDemoNote = WM_USER + 300;     // a toast of kind 1
constexpr UINT kDemoWarning = WM_USER + 301;  // a toast of kind 3
constexpr UINT kDemoMenu = WM_USER + 302;     // the menu at the pointer
constexpr UINT kDemoAsk = WM_USER + 303;      // the question
constexpr UINT kDemoMinimise = WM_USER + 304;

class COwnerDemo : public platform::CWnd {
public:
    bool Create(int x, int y) {
        if (!CreateWnd(platform::WindowKind::Layered, RECT{x, y, x + kWidth, y + kHeight},
                       L"secondary demo"))
            return false;
        Render();
        m_shadow = std::make_unique<CKaShadowDlg>(this, ScaleByDpi(7), 0xFF9900);
        m_shadow->SetSize(kWidth, kHeight);
        m_shadow->Create();
        m_menu.Init(this, &OnMenuCommand, ScaleByDpi(160), 4, ScaleByDpi(36));
        m_menu.m_nTextFormat = 0x24;
        m_menu.m_nTextIndent = ScaleByDpi(40);
        const unsigned icons[][2] = {{240, 640}, {242, 642}, {223, 637}};
        const wchar_t* texts[] = {L"Copy", L"Save", L"Close", L"Hide shadow"};
        const int edge = ScaleKeepParity(16, g_dDpiScale);
        for (int i = 0; i < 4; ++i) {
            CImage icon;
            if (i < 3) {
                LoadSkinIcon(icon, icons[i][0], icons[i][1], 16, edge, false);
            } else {
                LoadPngResource(icon, 643, false);
                ShrinkImage(icon, edge, edge, icon, false);
            }
            m_menu.AddItem(i, icon, texts[i], i == 1);
        }
        m_toast.Create();
        return true;
    }

    void Render() {
        LayeredFrame frame;
        if (!BeginLayeredFrame(*this, frame)) return;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                BYTE* p = frame.image.GetPixelAddress(x, y);
                p[0] = 0xE0, p[1] = 0xE0, p[2] = 0xE0, p[3] = 255;
            }
        DrawTextAlpha(frame.image, L"Owner", 0, 0, kWidth, kHeight, &UiFont3, 0x333333, 0x25);
        UpdateLayeredFrame(frame);
    }

    // "Save" runs before the menu closes and asks a question meanwhile, as saving does.
    static void OnMenuCommand(platform::CWnd* owner, int index) {
        std::fprintf(stderr, "command %d\n", index);
        if (index == 1) static_cast<COwnerDemo*>(owner)->Ask();
    }

    void Ask() {
        std::fprintf(stderr, "answer %s\n",
                     AskYesOrNo(L"该文件已经存在，是否替换？", this) ? "yes" : "no");
    }

    bool AcceptsMessageFromOtherProcesses(UINT message) const override {
        return message >= kDemoNote && message <= kDemoMinimise;
    }

    std::intptr_t OnMessage(UINT message, WPARAM, LPARAM) override {
        switch (message) {
            case kDemoNote:
                KaUI::Warning(L"Picture copy successful", KATRAY_NOTE);
                break;
            case kDemoWarning:
                KaUI::Warning(L"Insufficient picture width", KATRAY_WARNING);
                break;
            case kDemoMenu:
                m_menu.Popup();
                break;
            case kDemoAsk:
                Ask();
                break;
            case kDemoMinimise:
                platform::MinimizeWindow(*this);
                break;
            default:
                break;
        }
        return 0;
    }

    void OnRButtonUp(UINT, POINT) override { m_menu.Popup(); }
    void OnLButtonDown(UINT, POINT pt) override {
        RECT r = GetWindowRect();
        BeginMoveDrag(POINT{r.left + pt.x, r.top + pt.y});
    }
    void OnMove(int, int) override {
        if (m_shadow) m_shadow->Reposition();
    }

private:
    std::unique_ptr<CKaShadowDlg> m_shadow;
    RoMenuDlg m_menu;
    CWarningDlg m_toast;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !platform::InitPlatform()) return 1;
    CreateUiFonts(1, g_dDpiScale);
    {
        COwnerDemo owner;
        if (!owner.Create(std::atoi(argv[1]), std::atoi(argv[2]))) return 1;
        CDemoMarker marker;
        if (!marker.Create(L"secondary demo marker")) return 1;
        owner.ShowWindow(true);
        platform::ModalLoop loop;
        loop.Run();
    }
    DestroyUiFonts();
    platform::ShutdownPlatform();
    return 0;
}
