// COcrViewDlg's menu actions: copy the selected lines, copy all, search the web, save as
// a text file.
#include "kacommon/DefaultFileName.h"
#include "kacommon/KaChar.h"
#include "platform/FileDialog.h"
#include "platform/WideUtf8.h"
#include "recognition/OcrActions.h"
#include "recognition/OcrViewDlg.h"
#include "ui/KaUI.h"
#include "ui/WindowRegistry.h"

void COcrViewDlg::OnMenuCommand(platform::CWnd* pWindow, int nIndex) {
    auto* pDlg = dynamic_cast<COcrViewDlg*>(pWindow);
    if (!pDlg) return;
    switch (nIndex) {
        case 0:
            pDlg->CopySelected();
            break;
        case 1:
            pDlg->CopyAll();
            break;
        case 2:
            pDlg->SearchSelected();
            break;
        case 3:
            pDlg->SaveAll();
            break;
        default:
            break;
    }
}

void COcrViewDlg::CopySelected() {
    if (m_lines.empty()) return;
    const std::wstring strText = SelectedOcrText(m_lines);
    if (!strText.empty()) KaChar::KaCopyToClipboard(GetSafeHwnd(), strText);
}

void COcrViewDlg::CopyAll() {
    if (m_lines.empty()) return;
    RECT bounds{};
    const std::wstring strText = SelectAllOcrText(m_lines, &bounds);
    if (strText.empty()) return;
    KaChar::KaCopyToClipboard(GetSafeHwnd(), strText);
    KaUI::Warning(g_szCopyAllDone, KATRAY_NOTE);
    SetSelectionRect(bounds.left, bounds.top, bounds.right, bounds.bottom);
}

void COcrViewDlg::SearchSelected() {
    // The text goes out as UTF-8 as it is, so no character is lost on the way.
    const std::wstring strText = SearchOcrText(m_lines);
    if (!strText.empty()) CUtil::SearchInBaidu_unicode(platform::WideToUtf8(strText));
}

void COcrViewDlg::SaveAll() {
    if (m_lines.empty()) return;
    std::wstring strName;
    MakeDefaultFileName(strName, L"Ocr");
    platform::CFileDialog dialog({g_szSaveTextTitle, strName, L"", L"File(*.txt)", L"*.txt",
                                  platform::DialogParentHandle(*this)});
    g_openFileDialogs.push_back(&dialog);
    const int nResult = dialog.DoModal();
    std::erase(g_openFileDialogs, &dialog);
    if (nResult != platform::IDOK || m_bClosed) return;
    const std::wstring strPath = dialog.GetPathName();
    if (strPath.empty()) return;
    // Paths stay in the platform's own form (UTF-8), whatever characters they hold.
    const std::string path = platform::WideToUtf8(WithTxtExtension(strPath));
    if (!CheckOverwrite(this, path) || m_bClosed) return;
    std::string error;
    if (!WriteOcrTextFile(path, m_lines, error))
        KaUI::Warning(SaveFailedWarning(error), KATRAY_WARNING);
}
