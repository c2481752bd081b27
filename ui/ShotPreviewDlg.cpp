#include "ui/ShotPreviewDlg.h"

#include <cstring>
#include <vector>

#include "annotation/ImageColour.h"
#include "kacommon/DefaultFileName.h"
#include "kacommon/DpiScale.h"
#include "platform/Clipboard.h"
#include "platform/WideUtf8.h"
#include "platform/WindowIcon.h"
#include "platform/WindowStyle.h"
#include "ui/KaUI.h"
#include "ui/PngEncode.h"
#include "ui/PngResource.h"
#include "ui/SavePicture.h"
#include "ui/ScaleKeepParity.h"
#include "ui/ShrinkImage.h"
#include "ui/SkinImage.h"

std::wstring g_strPreviewSaveDir;

namespace {

constexpr wchar_t kPreviewTitle[] = L"Lumora - Preview";
constexpr wchar_t kCopied[] = L"Picture copy successful";
constexpr wchar_t kNotCopied[] = L"The picture could not be copied";
constexpr wchar_t kHideShadow[] = L"Hide Shadow";
constexpr wchar_t kShowShadow[] = L"Show Shadow";
constexpr COLORREF kShadowColour = 0xFF9900;
constexpr unsigned kAppIconId = 888;  // the program's logo, 256 x 256
constexpr int kAppIconSizes[] = {64, 32, 16};

struct MenuRow {
    const wchar_t* text;
    unsigned smallId, largeId;  // largeId alone when smallId is 0
    COLORREF colour;
};
constexpr MenuRow kMenuRows[] = {
    {L"Close", 223, 637, 0x371DE6},   // red
    {L"Copy", 240, 640, 0x9BB100},    // teal
    {L"Save", 242, 642, 0xC325AE},    // purple
    {kHideShadow, 0, 643, 0xFF9900},  // sky blue
};

// The text stays valid until the toast has shown it: the toast reads it later.
const wchar_t* SaveFailureText(const std::string& reason) {
    static std::wstring s_text;
    s_text = L"The picture could not be saved: " + platform::Utf8ToWide(reason);
    return s_text.c_str();
}

}  // namespace

CShotPreviewDlg::CShotPreviewDlg() = default;

CShotPreviewDlg::~CShotPreviewDlg() {
    m_pShadow.reset();
    DestroyWindow();
}

void CShotPreviewDlg::SetImage(std::unique_ptr<CImage> picture, int x, int y) {
    if (!picture || picture->IsNull() || picture->GetBPP() != 32) return;
    const int width = picture->GetWidth(), height = picture->GetHeight();
    // One copy in the form the window shows, top-down; the caller's goes at once.
    std::unique_ptr<platform::CDib> pixels = platform::CDib::CreateUninitialised(width, height);
    if (!pixels) return;
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels->Row(row), picture->GetPixelAddress(0, row), std::size_t(width) * 4);
    picture.reset();
    auto view = std::make_unique<CImage>();
    if (!view->Attach(pixels->Bits(), width, height, pixels->Pitch())) return;
    m_pPixels = std::move(pixels);
    m_pImage = std::move(view);
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;
}

bool CShotPreviewDlg::Create() {
    if (IsWindow()) return true;
    if (!m_pImage || m_pImage->IsNull()) return false;
    const RECT rect{m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight};
    if (!CreateWnd(platform::WindowKind::Layered, rect, kPreviewTitle)) return false;
    platform::WindowStyle style;
    style.above = true;  // stays above ordinary windows
    platform::SetWindowStyle(*this, style);
    return OnInitDialog();
}

bool CShotPreviewDlg::OnInitDialog() {
    SetAppIcon();
    InitMenu();
    MoveWindow(RECT{m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight});
    SetWindowText(kPreviewTitle);
    Render();
    ShowShadow();
    return true;
}

void CShotPreviewDlg::SetAppIcon() {
    CImage logo;
    LoadPngResource(logo, kAppIconId, false);
    if (logo.IsNull()) return;
    std::vector<std::unique_ptr<platform::CDib>> icons;
    std::vector<const platform::CDib*> pictures;
    for (int size : kAppIconSizes) {
        CImage icon;
        ShrinkImage(icon, size, size, logo, false);
        if (icon.IsNull() || icon.GetBPP() != 32) continue;
        auto dib = platform::CDib::CreateUninitialised(icon.GetWidth(), icon.GetHeight());
        if (!dib) continue;
        for (int y = 0; y < icon.GetHeight(); ++y)
            std::memcpy(dib->Row(y), icon.GetPixelAddress(0, y), std::size_t(dib->Pitch()));
        pictures.push_back(dib.get());
        icons.push_back(std::move(dib));
    }
    platform::SetWindowIcon(*this, pictures);
}

void CShotPreviewDlg::InitMenu() {
    const int itemHeight = ScaleKeepParity(30, g_dDpiScale);
    const int iconEdge = ScaleKeepParity(16, g_dDpiScale);
    m_menu.Init(this, &CShotPreviewDlg::OnMenuCommand, ScaleByDpi(128), 4, itemHeight);
    m_menu.m_nTextFormat = 0x24;  // DT_VCENTER | DT_SINGLELINE: left-aligned texts
    m_menu.m_nTextIndent = ScaleByDpi(40);
    for (int i = 0; i < 4; ++i) {
        const MenuRow& row = kMenuRows[i];
        CImage icon;
        if (row.smallId) {
            LoadSkinIcon(icon, row.smallId, row.largeId, 16, iconEdge, false);
        } else {
            LoadPngResource(icon, row.largeId, false);
            ShrinkImage(icon, iconEdge, iconEdge, icon, false);
        }
        if (!icon.IsNull()) Colorize(icon, row.colour, false);
        // "Save" opens a dialog while the menu stays open.
        m_menu.AddItem(i, icon, row.text, i == MENU_SAVE);
    }
}

void CShotPreviewDlg::Render() {
    if (!m_pPixels) return;
    // The picture is opaque: the window shows its pixels as they are, from the one copy.
    SetFrame(m_pPixels.get());
    PushFrame();
}

void CShotPreviewDlg::ShowShadow() {
    if (m_pShadow || !IsWindow()) return;
    auto shadow = std::make_unique<CKaShadowDlg>(this, ScaleByDpi(7), kShadowColour);
    shadow->SetSize(m_nWidth, m_nHeight);
    if (!shadow->Create()) return;
    shadow->Reposition();
    m_pShadow = std::move(shadow);
}

void CShotPreviewDlg::OnLButtonDown(UINT, POINT pt) {
    m_bPressed = true;
    m_ptPress = pt;
}

void CShotPreviewDlg::OnLButtonUp(UINT, POINT) {
    m_bPressed = false;
}

// The window manager's move starts once the pointer moves with the button held: begun on
// the press itself, a click released before the window manager takes the pointer would
// leave it moving the window until the next click.
void CShotPreviewDlg::OnMouseMove(UINT flags, POINT pt) {
    if (!m_bPressed || !(flags & MK_LBUTTON)) {
        m_bPressed = false;
        return;
    }
    if (pt.x == m_ptPress.x && pt.y == m_ptPress.y) return;
    m_bPressed = false;
    // From the press: the window keeps its place under the pointer as it was grabbed.
    const RECT rect = GetWindowRect();
    BeginMoveDrag(POINT{rect.left + m_ptPress.x, rect.top + m_ptPress.y});
}

void CShotPreviewDlg::OnRButtonUp(UINT, POINT) {
    m_menu.Popup();
}

void CShotPreviewDlg::OnMove(int, int) {
    if (m_pShadow) m_pShadow->Reposition();
}

void CShotPreviewDlg::OnMenuCommand(platform::CWnd* owner, int index) {
    auto* preview = dynamic_cast<CShotPreviewDlg*>(owner);
    if (!preview) return;
    switch (index) {
        case MENU_CLOSE:
            preview->ClosePreview();
            break;
        case MENU_COPY:
            preview->CopyPicture();
            break;
        case MENU_SAVE:
            preview->SavePicture();
            break;
        case MENU_SHADOW:
            preview->ToggleShadow();
            break;
        default:
            break;
    }
}

void CShotPreviewDlg::ReleasePicture() {
    SetFrame(nullptr);
    m_pImage.reset();
    m_pPixels.reset();
}

std::intptr_t CShotPreviewDlg::OnMessage(UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE && m_pImage) ClosePreview();
    return 0;
}

void CShotPreviewDlg::ClosePreview() {
    HideWindow();
    ReleasePicture();
    m_pShadow.reset();
    // The host ends the program, other previews included, once this handler has returned.
    KaUI::MainMenu(MAINMENU_EXIT);
}

void CShotPreviewDlg::CopyPicture() {
    if (!m_pImage) return;
    std::vector<std::uint8_t> png;
    // The clipboard holds the picture as PNG; the program hands it on when it ends.
    if (!EncodePng(*m_pImage, png) || !platform::SetClipboardImagePng(std::move(png))) {
        KaUI::Warning(kNotCopied, KATRAY_WARNING);
        return;
    }
    KaUI::Warning(kCopied, KATRAY_NOTE);
}

void CShotPreviewDlg::SavePicture() {
    if (!m_pImage) return;
    std::wstring name;
    MakeDefaultFileName(name, L"Shot");
    std::wstring path;
    bool ended = false;
    // Ended by the program (its exit, a new capture): nothing more to do.
    if (!AskPngSavePath(name, g_strPreviewSaveDir, path, &ended, this) || ended || !m_pImage) return;
    const std::wstring directory = DirectoryOfPath(path);
    path = WithPngExtension(path);
    std::string error;
    if (!SavePicturePng(*m_pImage, path, error)) {
        KaUI::Warning(SaveFailureText(error), KATRAY_WARNING);
        return;
    }
    if (directory != g_strPreviewSaveDir) g_strPreviewSaveDir = directory;
}

void CShotPreviewDlg::ToggleShadow() {
    if (m_pShadow) {
        m_pShadow.reset();
        m_menu.SetItemText(MENU_SHADOW, kShowShadow);
    } else {
        ShowShadow();
        m_menu.SetItemText(MENU_SHADOW, kHideShadow);
    }
}
