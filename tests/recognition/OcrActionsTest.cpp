/*
 * Checks what can be done with recognised lines: copying, searching, and saving to a text file.
 * The line tests take three sample lines, change their selection or text and compare the resulting
 * string or file bytes. Opening a URL and asking a question go through hooks in KaUI, which are
 * replaced here by functions that record the call in globals. A test that installs a hook clears
 * it at its end, since the hook would otherwise stay set for later tests.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "recognition/OcrActions.h"
#include "tests/kacommon/TempDir.h"
#include "tests/recognition/OcrTestLines.h"
#include "ui/KaUI.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OcrActions, CopyJoinsTheSelectedLinesWithCrLf) {
    std::vector<OcrLine> lines = ThreeOcrLines();
    EXPECT_EQ(SelectedOcrText(lines), L"");
    lines[0].m_bSelected = true;
    lines[2].m_bSelected = true;
    EXPECT_EQ(SelectedOcrText(lines), L"A\r\nC");
    lines[1].m_strText.clear();
    lines[1].m_bSelected = true;  // empty texts are skipped
    EXPECT_EQ(SelectedOcrText(lines), L"A\r\nC");
}

TEST(OcrActions, CopyAllSkipsEmptyLinesAndSelectsTheOthers) {
    std::vector<OcrLine> lines = ThreeOcrLines();
    lines[1].m_strText.clear();
    RECT bounds{};
    EXPECT_EQ(SelectAllOcrText(lines, &bounds), L"A\r\nC");
    EXPECT_TRUE(lines[0].m_bSelected);
    EXPECT_FALSE(lines[1].m_bSelected);
    EXPECT_TRUE(lines[2].m_bSelected);
    EXPECT_TRUE(lines[0].m_bDirty);
    EXPECT_EQ(bounds, (RECT{10, 10, 110, 90}));
}

TEST(OcrActions, SearchJoinsWithASpace) {
    std::vector<OcrLine> lines = ThreeOcrLines();
    lines[0].m_bSelected = lines[1].m_bSelected = true;
    EXPECT_EQ(SearchOcrText(lines), L"A B");
}

TEST(OcrActions, SearchUrls) {
    const std::string host = "search.example";
    // The leading 打开 is dropped and the search is for 记事本 alone.
    EXPECT_EQ(CUtil::SearchUrl("打开记事本", host),
              "https://search.example/search?q=%E8%AE%B0%E4%BA%8B%E6%9C%AC&enc=utf-8");
    // With nothing after the prefix, the word itself is searched.
    EXPECT_EQ(CUtil::SearchUrl("打开", host),
              "https://search.example/search?q=%E6%89%93%E5%BC%80&enc=utf-8");
    // A space becomes %20, not +, and the dot is escaped too.
    EXPECT_EQ(CUtil::SearchUrl("a b.c", host),
              "https://search.example/search?q=a%20b%2Ec&enc=utf-8");
    // Characters outside code page 936 survive.
    EXPECT_EQ(CUtil::SearchUrl("é€😀", host),
              "https://search.example/search?q=%C3%A9%E2%82%AC%F0%9F%98%80&enc=utf-8");
}

// The hook is a plain function pointer without a context argument, so the target is kept in a
// global.
std::string g_strOpened;
void RecordOpened(const char* target) {
    g_strOpened = target;
}

TEST(OcrActions, SearchGoesThroughTheHostsHook) {
    KaUI::InitCallback_ShellExecute(RecordOpened);
    g_strOpened.clear();
    // Empty text returns false and the hook is not called.
    EXPECT_FALSE(CUtil::SearchInBaidu_unicode(""));
    EXPECT_EQ(g_strOpened, "");
    EXPECT_TRUE(CUtil::SearchInBaidu_unicode("a b.c"));
    EXPECT_EQ(g_strOpened, "https://www.bing.com/search?q=a%20b%2Ec&enc=utf-8");
    KaUI::InitCallback_ShellExecute(nullptr);
}

TEST(OcrActions, TxtRule) {
    EXPECT_EQ(WithTxtExtension(L"notes.TXT"), L"notes.TXT");
    EXPECT_EQ(WithTxtExtension(L"notes.txt"), L"notes.txt");
    // The spellings .txt and .TXT count as the extension; this mixed one gets a second.
    EXPECT_EQ(WithTxtExtension(L"notes.Txt"), L"notes.Txt.txt");
    EXPECT_EQ(WithTxtExtension(L"notes"), L"notes.txt");
    EXPECT_EQ(WithTxtExtension(L"/tmp/笔记"), L"/tmp/笔记.txt");
}

TEST(OcrActions, SavedFileHasEveryLineInUtf8EndedByCrLf) {
    CTempDir dir;
    std::vector<OcrLine> lines = ThreeOcrLines();
    lines[1].m_strText = L"中文 é";
    lines[2].m_bSelected = true;  // all lines are saved, selected or not
    std::string error;
    const std::string path = dir.File("out.txt");
    ASSERT_TRUE(WriteOcrTextFile(path, lines, error)) << error;
    // The last line ends in CR LF too, unlike copied text, where it stands between lines.
    EXPECT_EQ(ReadAll(path), "A\r\n中文 é\r\nC\r\n");
}

TEST(OcrActions, UnwritableFolderGivesTheReason) {
    std::string error;
    EXPECT_FALSE(WriteOcrTextFile("/nonexistent-folder/out.txt", ThreeOcrLines(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(std::wstring(SaveFailedWarning(error)).find(L"could not be saved"),
              std::wstring::npos);
}

int g_nQuestions = 0;
bool g_bAnswer = false;
bool Answer(const wchar_t* text, platform::CWnd*) {
    ++g_nQuestions;
    EXPECT_STREQ(text, g_szReplaceFile);
    return g_bAnswer;
}

TEST(OcrActions, OverwriteAsksOnlyForAnExistingFile) {
    CTempDir dir;
    KaUI::InitCallback_YesNot(Answer);
    g_nQuestions = 0;
    const std::string path = dir.File("exists.txt");
    EXPECT_TRUE(CheckOverwrite(nullptr, path));
    EXPECT_EQ(g_nQuestions, 0);
    // The temporary stream closes at the end of this statement, so the file is there for the next
    // check.
    std::ofstream(path) << "x";
    g_bAnswer = false;
    EXPECT_FALSE(CheckOverwrite(nullptr, path));
    g_bAnswer = true;
    EXPECT_TRUE(CheckOverwrite(nullptr, path));
    // One question for each of the two calls made while the file existed; the answer became the
    // return value.
    EXPECT_EQ(g_nQuestions, 2);
    KaUI::InitCallback_YesNot(nullptr);
}

}  // namespace
