// The finishing actions that end a capture with its picture:
//   ExtractSelection  the finished picture: the selection's frozen pixels and every filed
//                     annotation (also what pinning and recognition start from)
//   CopyAndFinish     "Completion": the picture goes to the clipboard, the program ends
//   SaveSelection     "Save" and a double click inside the selection: the save dialog and
//                     the PNG file
//   StartRecognition  "Print recognition" and "Translation": RoScreenshotRecognition.cpp
// (PinPreview, "Screenshot preview", is RoScreenshotPin.cpp.)
#include "annotation/FinishedPicture.h"
#include "annotation/PixelAccess.h"
#include "capture/FrozenScreen.h"
#include "capture/RoScreenshotDlg.h"
#include "kacommon/DefaultFileName.h"
#include "platform/Clipboard.h"
#include "platform/OverlayStep.h"
#include "platform/WideUtf8.h"
#include "ui/KaUI.h"
#include "ui/PngEncode.h"
#include "ui/SavePicture.h"

namespace {

constexpr wchar_t kCopiedText[] = L"Picture copy successful";
constexpr wchar_t kSaveFailedText[] = L"The picture could not be saved: ";
constexpr wchar_t kCopyFailedText[] = L"The picture could not be copied: ";

// The folder of the last picture saved from an overlay, for the next save dialog.
std::wstring s_strLastSaveDir;
// The toast reads its text after this handler has returned, so the text lives here.
std::wstring s_strFailure;

}  // namespace

void CRoScreenshotDlg::ExtractSelection(CImage& out) {
    out.Destroy();
    if (m_imgScreen.GetBPP() != 24) {
        ComposeFinishedPicture(m_imgScreen, m_rcSel, m_toolList, out);
        return;
    }
    // The frozen screen is kept at 24 bits: its rows become opaque 32-bit pixels first.
    const RECT& s = m_rcSel;
    if (!out.Create(s.right - s.left + 1, s.bottom - s.top + 1, 32)) return;
    RECT shown;  // a part of the selection outside the screen stays black
    if (IntersectRect(&shown, RECT{s.left, s.top, s.right + 1, s.bottom + 1},
                      RECT{0, 0, m_imgScreen.GetWidth(), m_imgScreen.GetHeight()}))
        for (int y = shown.top; y < shown.bottom; ++y)
            CopyFrozenRow(m_imgScreen, shown.left, y, shown.right - shown.left,
                          out.GetPixelAddress(shown.left - s.left, y - s.top));
    for (const auto& tool : m_toolList.m_tools) tool->DrawInClip(&out);
    ForEachPixel(out, [](BYTE* p, int, int) { p[3] = 255; });
}

void CRoScreenshotDlg::CopyAndFinish() {
    CImage picture;
    ExtractSelection(picture);
    // The clipboard takes the picture as a PNG file: what other programs paste on this
    // desktop.
    std::vector<std::uint8_t> png;
    const char* failure = picture.IsNull()           ? "the picture could not be made"
                          : !EncodePng(picture, png) ? "the picture could not be encoded"
                          : !platform::SetClipboardImagePng(std::move(png))
                              ? "the clipboard could not be taken"
                              : nullptr;
    if (failure) {
        // Nothing was copied: the capture stays, with the reason above it until read.
        s_strFailure = kCopyFailedText + platform::Utf8ToWide(failure);
        KaUI::Warning(s_strFailure.c_str(), KATRAY_NOTICE);
        return;
    }
    EndCapture(true);
    KaUI::Warning(kCopiedText, KATRAY_NOTE);
}

void CRoScreenshotDlg::SaveSelection() {
    std::wstring name;
    MakeDefaultFileName(name, L"Shot");
    // The dialog belongs to another program: the overlay lets go of keyboard and pointer
    // and steps behind it, and neither comes back to the front nor ends meanwhile.
    m_bSuspended = true;
    platform::StepBackOverlay(*this);
    std::wstring path;
    bool ended = false;
    const bool chosen = AskPngSavePath(name, s_strLastSaveDir, path, &ended, this);
    // The program is ending or a new capture replaces this one: the overlay stays behind,
    // suspended, until the host destroys it.
    if (ended) return;
    if (chosen) {
        path = WithPngExtension(path);
        CImage picture;
        ExtractSelection(picture);
        std::string error;
        if (SavePicturePng(picture, path, error)) {
            const std::wstring directory = DirectoryOfPath(path);
            if (directory != s_strLastSaveDir) s_strLastSaveDir = directory;
            m_bSuspended = false;
            EndCapture(true);
            return;
        }
        // Nothing was written (an old file of that name is untouched): the user keeps the
        // capture and can save it elsewhere. The reason shows above the overlay until the
        // user's next key or click, as a notice: a warning would take the activation, and
        // the overlay would end on losing it.
        s_strFailure = kSaveFailedText + platform::Utf8ToWide(error);
        KaUI::Warning(s_strFailure.c_str(), KATRAY_NOTICE);
    }
    platform::BringBackOverlay(*this);
    m_bSuspended = false;
    m_bRedrawAll = true;
}
