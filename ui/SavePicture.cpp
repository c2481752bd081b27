#include "ui/SavePicture.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "kacommon/PicturesFolder.h"
#include "kacommon/SafeFileWrite.h"
#include "platform/FileDialog.h"
#include "platform/WideUtf8.h"
#include "ui/KaUI.h"
#include "ui/PngEncode.h"
#include "ui/WindowRegistry.h"

bool AskPngSavePath(const std::wstring& defaultName, const std::wstring& initialDirectory,
                    std::wstring& path, bool* ended, platform::CWnd* parent) {
    // Until a save has succeeded there is no folder of the user's own choice: the dialog
    // starts in the pictures folder rather than wherever the program runs.
    const std::wstring folder =
        initialDirectory.empty() ? platform::Utf8ToWide(UserPicturesFolder()) : initialDirectory;
    platform::CFileDialog dialog({kSavePngTitle, defaultName, folder, kPngFilterName,
                                  kPngFilterPattern,
                                  parent ? platform::DialogParentHandle(*parent) : ""});
    g_openFileDialogs.push_back(&dialog);
    const int result = dialog.DoModal();
    std::erase(g_openFileDialogs, &dialog);
    if (ended) *ended = dialog.WasEnded();
    if (result != platform::IDOK) return false;
    path = dialog.GetPathName();
    if (path.empty()) return false;
    // The dialog asked about the name chosen, but the file may get ".png" appended: a file
    // of that other name is asked about here, and "no" counts as cancelling.
    const std::wstring file = WithPngExtension(path);
    std::error_code error;
    if (file != path && std::filesystem::exists(platform::WideToUtf8(file), error) &&
        !KaUI::YesOrNot(kReplaceFileQuestion, parent))
        return false;
    path = file;
    return true;
}

std::wstring WithPngExtension(const std::wstring& path) {
    const std::wstring last = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    return last == L".png" || last == L".PNG" ? path : path + L".png";
}

std::wstring DirectoryOfPath(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos) return {};
    return slash == 0 ? L"/" : path.substr(0, slash);
}

bool SavePicturePng(const CImage& picture, const std::wstring& path, std::string& error) {
    std::vector<std::uint8_t> png;
    if (!EncodePng(picture, png)) {
        error = "the picture could not be encoded";
        return false;
    }
    return WriteFileSafely(platform::WideToUtf8(path), png, error);
}
