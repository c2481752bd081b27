// The ways CFileDialog can show a save dialog. Private to platform/FileDialog*.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/FileDialog.h"

namespace platform {

struct CFileDialog::Runner {
    enum class State { Running, Chosen, Cancelled, Unavailable };
    virtual ~Runner() = default;
    // False when this way cannot be used at all here (no program, no session bus).
    virtual bool Start(const SaveDialogOptions& options) = 0;
    // Checks for an answer without waiting. Unavailable: it turned out that this way does
    // not work after all, and the next one should be tried.
    virtual State Poll(std::string& path) = 0;
    // Closes the dialog; Poll is not called afterwards.
    virtual void Cancel() = 0;
};

// xdg-desktop-portal's FileChooser.SaveFile over the session bus.
std::unique_ptr<CFileDialog::Runner> MakePortalRunner();
// A dialog program started with an argument vector: zenity or kdialog.
std::unique_ptr<CFileDialog::Runner> MakeProcessRunner(bool kdialog);

}  // namespace platform
