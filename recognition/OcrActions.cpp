/*
 * Builds the texts that the recognition result is copied, searched and saved as, and carries out
 * the search and the save. The copy and search texts share JoinSelected and differ only in the
 * separator, while the saved file takes all lines, selected or not. For a save, CheckOverwrite
 * only asks and WriteOcrTextFile only writes, so the caller has to ask first.
 */
#include "recognition/OcrActions.h"

#include <unistd.h>

#include "kacommon/KaChar.h"
#include "kacommon/SafeFileWrite.h"
#include "platform/WideUtf8.h"
#include "recognition/ServiceSettings.h"
#include "ui/KaUI.h"

namespace {

// The separator goes in only once joined has text. Callers skip empty texts, so no separator comes
// first or twice in a row.
void Append(std::wstring& joined, const std::wstring& text, const wchar_t* separator) {
    if (!joined.empty()) joined += separator;
    joined += text;
}

std::wstring JoinSelected(const std::vector<OcrLine>& lines, const wchar_t* separator) {
    std::wstring joined;
    for (const OcrLine& line : lines)
        if (line.m_bSelected && !line.m_strText.empty()) Append(joined, line.m_strText, separator);
    return joined;
}

}  // namespace

std::wstring SelectedOcrText(const std::vector<OcrLine>& lines) {
    return JoinSelected(lines, L"\r\n");
}

std::wstring SearchOcrText(const std::vector<OcrLine>& lines) {
    return JoinSelected(lines, L" ");
}

std::wstring SelectAllOcrText(std::vector<OcrLine>& lines, RECT* pBounds) {
    std::wstring joined;
    // Starts from the first box even when that line has no text and is skipped below; without
    // lines the bounds are all zero.
    RECT bounds = lines.empty() ? RECT{} : lines.front().m_rcBox;
    for (OcrLine& line : lines) {
        if (line.m_strText.empty()) continue;
        Append(joined, line.m_strText, L"\r\n");
        // A line that was already selected keeps its dirty flag as it is.
        if (!line.m_bSelected) {
            line.m_bSelected = true;
            line.m_bDirty = true;
        }
        bounds = UnionRect(bounds, line.m_rcBox);
    }
    if (pBounds) *pBounds = bounds;
    return joined;
}

namespace CUtil {

std::string SearchUrl(const std::string& strUtf8, const std::string& strHost) {
    static const std::string kOpen = "打开";
    std::string text = strUtf8;
    // The prefix is 6 bytes in UTF-8, so "打开abc" (9 bytes) becomes "abc". The size must be
    // greater, not equal: the bare word is searched as it stands instead of leaving an empty
    // query.
    if (text.size() > kOpen.size() && text.compare(0, kOpen.size(), kOpen) == 0)
        text.erase(0, kOpen.size());
    return "https://" + strHost + "/search?q=" + KaChar::Utf8_2_Urlcode(text) + "&enc=utf-8";
}

bool SearchInBaidu_unicode(std::string text) {
    if (text.empty()) return false;
    // Without global settings, the host comes from a default-constructed ServiceSettings.
    const std::string host = g_pServiceSettings ? g_pServiceSettings->m_strWebSearchHost
                                                : ServiceSettings().m_strWebSearchHost;
    KaUI::KaShellExecuteA(SearchUrl(text, host).c_str());
    return true;
}

}  // namespace CUtil

std::wstring WithTxtExtension(const std::wstring& path) {
    // The size test keeps the subtraction from wrapping round; a shorter path such as "a" is
    // compared whole, matches neither spelling and becomes "a.txt".
    const std::wstring last = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    return last == L".txt" || last == L".TXT" ? path : path + L".txt";
}

std::string OcrTextFileBytes(const std::vector<OcrLine>& lines) {
    std::string bytes;
    for (const OcrLine& line : lines) {
        bytes += platform::WideToUtf8(line.m_strText);
        bytes += "\r\n";
    }
    return bytes;
}

bool CheckOverwrite(platform::CWnd* parent, std::string path) {
    // Existence is asked first because the W_OK test also fails for a missing file, which would
    // then be reported as not writable.
    if (access(path.c_str(), F_OK) != 0) return true;
    if (access(path.c_str(), W_OK) != 0) {
        KaUI::Warning(g_szFileNotWritable, KATRAY_WARNING);
        return false;
    }
    return KaUI::YesOrNot(g_szReplaceFile, parent);
}

bool WriteOcrTextFile(const std::string& path, const std::vector<OcrLine>& lines,
                      std::string& error) {
    // The span below only points into bytes, so the string has to live until WriteFileSafely
    // returns.
    const std::string bytes = OcrTextFileBytes(lines);
    return WriteFileSafely(path,
                           std::span<const std::uint8_t>(
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                           error);
}

const wchar_t* SaveFailedWarning(const std::string& reason) {
    // Static so that the returned pointer outlives the call; no lock guards it, so calls must not
    // overlap.
    static std::wstring s_strWarning;
    s_strWarning = L"The text file could not be saved: " + platform::Utf8ToWide(reason);
    return s_strWarning.c_str();
}
