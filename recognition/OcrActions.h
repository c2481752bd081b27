// What the recognition result window does with its lines: the texts its menu copies,
// searches and saves, the web-search URL, and writing the text file. The window's own
// actions (COcrViewDlg::CopySelected ...) are built from these.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/Wnd.h"
#include "recognition/OcrLine.h"

// The texts of the selected lines, in order, empty ones skipped, joined with CR LF.
std::wstring SelectedOcrText(const std::vector<OcrLine>& lines);

// The texts of every line that has one, joined with CR LF; those lines become selected
// (dirty when that changes). pBounds gets the union of the first line's box and theirs.
std::wstring SelectAllOcrText(std::vector<OcrLine>& lines, RECT* pBounds);

// The texts of the selected lines, in order, empty ones skipped, joined with one space.
std::wstring SearchOcrText(const std::vector<OcrLine>& lines);

namespace CUtil {

// The search URL for a UTF-8 text: "https://" + host + "/search?q=" + the text
// percent-encoded + "&enc=utf-8". A text that begins with "打开" ("open") and goes on is
// searched without it.
std::string SearchUrl(const std::string& strUtf8, const std::string& strHost);

// Opens the web search for a UTF-8 text through the host's URL hook, with the web-search
// host of the settings. False for an empty text.
bool SearchInBaidu_unicode(std::string text);

}  // namespace CUtil

// The path with ".txt" appended unless its last four characters are ".txt" or ".TXT"
// (exactly these two spellings: "notes.Txt" becomes "notes.Txt.txt").
std::wstring WithTxtExtension(const std::wstring& path);

// The bytes of the saved text file: every line's text in UTF-8, each ended by CR LF, no
// byte-order mark.
std::string OcrTextFileBytes(const std::vector<OcrLine>& lines);

inline constexpr wchar_t g_szFileNotWritable[] = L"该文件无法写入，请重新选择";
inline constexpr wchar_t g_szReplaceFile[] = L"该文件已经存在，是否替换？";
inline constexpr wchar_t g_szSaveTextTitle[] = L"Please set the file name that needs to be saved";

// True when path (UTF-8, the platform's own form) may be written: it does not exist; or
// it exists, may be written and the user agreed to replace it (AskYesOrNo through the
// host's hook). An existing file that cannot be written shows a warning and is refused.
bool CheckOverwrite(platform::CWnd* parent, std::string path);

// Writes the lines as a text file at path (UTF-8) through a temporary file and a rename.
// On failure, false with the system's reason in error.
bool WriteOcrTextFile(const std::string& path, const std::vector<OcrLine>& lines,
                      std::string& error);

// The warning shown when the text file cannot be written: the fixed text and the reason.
// The result stays valid until the next call (the toast reads it later).
const wchar_t* SaveFailedWarning(const std::string& reason);
