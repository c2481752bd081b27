// CFileDialog: the desktop's own dialog for choosing where to save a file. It is shown by
// another program (the xdg-desktop-portal's FileChooser over D-Bus, else zenity, else
// kdialog), and DoModal runs a nested loop meanwhile, so every window of this program
// keeps receiving its events and timers and the dialog can be ended from outside.
#pragma once

#include <memory>
#include <string>

namespace platform {

class CWnd;
class ModalLoop;

// DoModal's results, with the values of Win32's.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

struct SaveDialogOptions {
    std::wstring title;
    std::wstring defaultName;       // the file name proposed, without a folder
    std::wstring initialDirectory;  // empty: the dialog's own choice
    std::wstring filterName;        // "png(*.png)"
    std::wstring filterPattern;     // "*.png"
    // The window the dialog belongs to, as the portal names it ("x11:1e00004",
    // DialogParentHandle); empty: none.
    std::string parentWindow;
};

// The window as the parent of another program's dialog, in the form the desktop portal
// takes ("x11:" and the window's id in hexadecimal); empty without a native window.
std::string DialogParentHandle(const CWnd& window);

class CFileDialog {
public:
    explicit CFileDialog(SaveDialogOptions options);
    ~CFileDialog();
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // Shows the dialog and returns IDOK once a path was chosen, IDCANCEL when the user
    // cancelled, the dialog was ended, or no dialog program could be started.
    int DoModal();
    // The chosen path, absolute; empty unless DoModal returned IDOK.
    std::wstring GetPathName() const { return m_strPath; }
    // Ends a running dialog as cancelled: its window closes and DoModal returns.
    void EndDialog();
    // The last DoModal was ended by EndDialog rather than by the user.
    bool WasEnded() const { return m_bEnded; }

    struct Runner;  // one way of showing the dialog; private to FileDialog*.cpp

private:
    SaveDialogOptions m_options;
    std::wstring m_strPath;
    std::unique_ptr<Runner> m_runner;
    bool m_bEnded = false;
    ModalLoop* m_pLoop = nullptr;  // while DoModal runs
};

}  // namespace platform
