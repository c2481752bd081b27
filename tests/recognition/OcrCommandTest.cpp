// The tesselshot-ocr command and the worker on the offline engine, on rendered pictures.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/PostQueue.h"
#include "platform/WideUtf8.h"
#include "recognition/OcrWorker.h"
#include "tests/annotation/GoldenPng.h"
#include "tests/kacommon/TempDir.h"
#include "tests/recognition/OcrTextMatch.h"
#include "tests/recognition/TextPicture.h"

namespace {

// The tab in the third text matters: the command separates box and text with a tab, so the text
// itself must come out without one.
const std::vector<PictureLine> kLines = {
    {L"Recognised without a network.", 16},
    {L"离线识别屏幕上的文字。", 14},
    {L"Tabs\tand all go on one line", 20},
};

// A status of -1 means there is no exit status: the pipe or the spawn failed, or a signal ended
// the command.
struct CommandResult {
    int nStatus = -1;
    std::string strOut;
    std::string strErr;
};

// Runs tesselshot-ocr with args and no service configured (a fresh configuration
// directory and no TESSEL_ variables), collecting its standard output and, through a file
// in that directory, its standard error.
CommandResult RunCommand(const std::vector<std::string>& args, const std::string& strConfigHome) {
    // The strings in argv own the characters that pArgv points to, so argv must not change once
    // the pointers are taken. posix_spawn expects the null pointer at the end; env and pEnv work
    // the same way.
    std::vector<std::string> argv = {TESSEL_OCR_COMMAND};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pArgv;
    for (std::string& arg : argv) pArgv.push_back(arg.data());
    pArgv.push_back(nullptr);
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + strConfigHome, "HOME=" + strConfigHome,
                                    "PATH=/usr/bin:/bin"};
    // The child does not inherit this process's environment, so sanitizer options have to be
    // handed on by name.
    if (const char* pszAsan = std::getenv("ASAN_OPTIONS"))
        env.push_back(std::string("ASAN_OPTIONS=") + pszAsan);
    if (const char* pszLsan = std::getenv("LSAN_OPTIONS"))
        env.push_back(std::string("LSAN_OPTIONS=") + pszLsan);
    std::vector<char*> pEnv;
    for (std::string& entry : env) pEnv.push_back(entry.data());
    pEnv.push_back(nullptr);

    int pipeFds[2];
    CommandResult result;
    if (pipe(pipeFds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they are added, before the command starts.
    // Standard error goes to a file, not to a second pipe: with two pipes, the command could block
    // on a full one while this side waits for the other to end.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string strErrPath = strConfigHome + "/stderr.txt";
    posix_spawn_file_actions_addopen(&actions, 2, strErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    const int nSpawn = posix_spawn(&pid, pArgv[0], &actions, nullptr, pArgv.data(), pEnv.data());
    posix_spawn_file_actions_destroy(&actions);
    // This copy of the write end must be closed before reading. While it is open the pipe has a
    // writer, and read() would wait for more instead of returning 0 after the command ends.
    close(pipeFds[1]);
    if (nSpawn == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            result.strOut.append(buffer, std::size_t(n));
        int status = 0;
        // Waiting comes after the pipe is drained, as a command with more output than the pipe
        // holds could not end before. The file with standard error is read after the wait, when it
        // is complete.
        waitpid(pid, &status, 0);
        result.nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.strErr = ReadBytes(strErrPath);
    }
    close(pipeFds[0]);
    return result;
}

TEST(OcrCommandTest, PrintsBoxAndTextOfEveryLine) {
    CTempDir dir;
    std::vector<DrawnLine> drawn;
    const CImage picture =
        DrawTextPicture(520, 160, RGB(255, 255, 255), RGB(0, 0, 0), kLines, drawn);
    ASSERT_EQ(drawn.size(), kLines.size());
    const std::string strPicture = dir.File("lines.png");
    ASSERT_TRUE(WriteGoldenPng(strPicture, picture));

    const CommandResult result = RunCommand({strPicture}, dir.File(""));
    ASSERT_EQ(result.nStatus, 0) << result.strOut;
    std::istringstream out(result.strOut);
    std::vector<std::string> records;
    for (std::string line; std::getline(out, line);) records.push_back(line);
    ASSERT_EQ(records.size(), drawn.size()) << result.strOut;
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::istringstream fields(records[i]);
        int l, t, r, b;
        char tab;
        // A record is left, top, right and bottom, then one tab, then the text. get() takes the
        // tab, which >> would skip as white space.
        ASSERT_TRUE(fields >> l >> t >> r >> b) << records[i];
        fields.get(tab);
        EXPECT_EQ(tab, '\t');
        std::string strText;
        std::getline(fields, strText);
        EXPECT_EQ(strText.find('\t'), std::string::npos);
        const RECT& cell = drawn[i].rcInk;
        // Box edges may miss the drawn ink by 2 or 3 pixels. Top and bottom are bounded on the
        // outer side alone, so a box less high than the ink passes.
        EXPECT_NEAR(l, cell.left, 3) << records[i];
        EXPECT_GE(t, cell.top - 2);
        EXPECT_LE(b, cell.bottom + 2);
        EXPECT_LE(r, cell.right + 3);
        EXPECT_GT(r, l);
        std::wstring strDrawn = drawn[i].strText;
        std::replace(strDrawn.begin(), strDrawn.end(), L'\t', L' ');
        const int nLength = int(WithoutSpaces(strDrawn).size());
        // Two characters may be misread. The third line has 21 characters without its spaces, so
        // 19 have to be right.
        EXPECT_GE(CharactersRight(strDrawn, platform::Utf8ToWide(strText)), nLength - 2)
            << records[i];
    }
}

TEST(OcrCommandTest, UnreadablePictureFails) {
    CTempDir dir;
    WriteBytes(dir.File("not.png"), "not a picture");
    // Status 1 is for a picture that cannot be used, 2 for a wrong command line: no path, or the
    // option -x.
    EXPECT_EQ(RunCommand({dir.File("not.png")}, dir.File("")).nStatus, 1);
    EXPECT_EQ(RunCommand({dir.File("missing.png")}, dir.File("")).nStatus, 1);
    EXPECT_EQ(RunCommand({}, dir.File("")).nStatus, 2);
    EXPECT_EQ(RunCommand({"-x", dir.File("not.png")}, dir.File("")).nStatus, 2);
}

// A PNG signature and IHDR chunk naming nWidth x nHeight, then no picture at all.
std::string PngHeaderOnly(std::uint32_t nWidth, std::uint32_t nHeight) {
    // The length is given because the literal holds zero bytes, at which a plain char pointer
    // would end: 8 signature bytes, 4 for the chunk length and 4 for its name make 16.
    std::string strBytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG numbers are big-endian: 20000 is 0x4E20 and is written as 00 00 4E 20.
    for (const std::uint32_t n : {nWidth, nHeight})
        for (int shift = 24; shift >= 0; shift -= 8) strBytes += char((n >> shift) & 0xFF);
    return strBytes + std::string("\x08\x06\0\0\0\0\0\0\0", 9) + std::string(1000, 'x');
}

// Writes a whole PNG, opaque white, so that a refusal comes from its size and not from broken
// data. Filling row by row through GetPixelAddress makes no assumption about padding or row order.
std::string WritePicture(const CTempDir& dir, const char* pszName, int nWidth, int nHeight) {
    CImage picture;
    picture.Create(nWidth, nHeight, 32, CImage::createAlphaChannel);
    for (int y = 0; y < nHeight; ++y)
        std::memset(picture.GetPixelAddress(0, y), 0xFF, std::size_t(nWidth) * 4);
    const std::string strPath = dir.File(pszName);
    EXPECT_TRUE(WriteGoldenPng(strPath, picture));
    return strPath;
}

// Whatever path the command is handed ends at once with a reason on stderr and status 1:
// nothing that is not a regular file is read, no file past the size bound, and no picture
// whose header names a size recognition does not take (it is never decoded).
TEST(OcrCommandTest, TurnsDownWhatIsNotAPictureItMayReadWithAReason) {
    CTempDir dir;
    WriteBytes(dir.File("not.png"), "not a picture");
    WriteBytes(dir.File("huge.png"), PngHeaderOnly(20000, 20000));
    WriteBytes(dir.File("wide.png"), PngHeaderOnly(4097, 100));
    WriteBytes(dir.File("empty.png"), "");
    // Nobody writes to this FIFO, so a command that opened it for plain reading would hang, and
    // the test with it.
    ASSERT_EQ(mkfifo(dir.File("fifo.png").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder.png"));
    // Sparse: one byte past the bound costs no disk.
    {
        std::ofstream(dir.File("big.png"), std::ios::binary) << "";
        std::filesystem::resize_file(dir.File("big.png"), std::uintmax_t(128 << 20) + 1);
    }
    struct Case {
        std::string strPath;
        const char* pszReason;
    };
    // Widths and heights of 4097 are one over the limit of 4096. When both sides are too large, as
    // with 20000 x 20000, the width is the one named.
    const Case cases[] = {
        {dir.File("not.png"), "not a PNG picture that can be read"},
        {dir.File("empty.png"), "not a PNG picture that can be read"},
        {dir.File("missing.png"), "No such file or directory"},
        {dir.File("folder.png"), "not a regular file"},
        {dir.File("fifo.png"), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir.File("big.png"), "larger than 128 MiB"},
        {dir.File("huge.png"), "The image width is over 4096 (20000 x 20000)"},
        {dir.File("wide.png"), "The image width is over 4096 (4097 x 100)"},
        {WritePicture(dir, "tall.png", 100, 4097), "The image height is over 4096 (100 x 4097)"},
        {WritePicture(dir, "low.png", 100, 19), "Insufficient picture height (100 x 19)"},
        {WritePicture(dir, "narrow.png", 19, 100), "Insufficient picture width (19 x 100)"},
    };
    for (const Case& c : cases) {
        const CommandResult result = RunCommand({c.strPath}, dir.File(""));
        EXPECT_EQ(result.nStatus, 1) << c.strPath;
        EXPECT_EQ(result.strOut, "") << c.strPath;
        EXPECT_EQ(result.strErr, "tesselshot-ocr: " + c.strPath + ": " + c.pszReason + "\n");
    }
}

TEST(OfflineWorkerTest, WorkerWithoutAServiceRecognisesOffline) {
    std::vector<DrawnLine> drawn;
    OcrJob job;
    job.image = DrawTextPicture(520, 160, RGB(40, 40, 40), RGB(240, 240, 240), kLines, drawn);
    // No recognition key: the offline engine. Nothing reaches the network: the host is a
    // name that cannot resolve.
    job.settings.m_strOcrHost = "recognition.invalid";

    // Results reach the receiver inside Dispatch, which this thread calls, so the fields need no
    // lock.
    struct Receiver : IOcrReceiver {
        std::vector<std::wstring> statuses;
        std::vector<OcrLine> lines;
        bool bFinished = false;
        void OnOcrStatus(const std::wstring& s) override { statuses.push_back(s); }
        void OnOcrLines(std::vector<OcrLine> l) override { lines = std::move(l); }
        void OnOcrFinished() override { bFinished = true; }
    } receiver;
    platform::PostQueue queue;
    COcrWorker worker;
    // The callback refers to queue, which is declared before worker and so is destroyed after it,
    // even when an ASSERT leaves the test early.
    ASSERT_TRUE(worker.Start(std::move(job), [&queue] { queue.Post({0, WM_OCR_WORKER, 0, 0}); }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!receiver.bFinished && std::chrono::steady_clock::now() < deadline) {
        // The wait ends after 50 ms even without a message, so the 30-second deadline is noticed
        // when the worker posts nothing.
        pollfd ready{queue.WakeFd(), POLLIN, 0};
        poll(&ready, 1, 50);
        if (!queue.TakeAll().empty()) worker.Dispatch(receiver);
    }
    ASSERT_TRUE(receiver.bFinished);
    EXPECT_TRUE(receiver.statuses.empty());
    ASSERT_EQ(receiver.lines.size(), drawn.size());
    EXPECT_NEAR(receiver.lines[1].m_rcBox.top, drawn[1].rcInk.top, 3);
    // The second text has 11 characters, so at least 9 must be right.
    EXPECT_GE(CharactersRight(drawn[1].strText, receiver.lines[1].m_strText),
              int(drawn[1].strText.size()) - 2);
}

}  // namespace
