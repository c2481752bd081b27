// Save dialogs of zenity and kdialog: started directly with an argument vector (never a
// shell, so a file or folder name is only ever an argument), the chosen path read from
// their output.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileDialogRunner.h"
#include "platform/Process.h"
#include "platform/WideUtf8.h"

namespace platform {
namespace {

class CProcessRunner : public CFileDialog::Runner {
public:
    explicit CProcessRunner(bool kdialog) : m_bKdialog(kdialog) {}
    ~CProcessRunner() override { Cancel(); }

    bool Start(const SaveDialogOptions& options) override {
        const std::string title = WideToUtf8(options.title);
        std::string start = WideToUtf8(options.defaultName);
        if (!options.initialDirectory.empty()) {
            std::string dir = WideToUtf8(options.initialDirectory);
            if (dir.back() != '/') dir += '/';
            // "/home/u" and "shot.png" give "/home/u/shot.png"; without a directory the name is
            // passed alone.
            start = dir + start;
        }
        const std::string name = WideToUtf8(options.filterName);
        const std::string pattern = WideToUtf8(options.filterPattern);
        // Both ask before a file of the chosen name is replaced: kdialog of itself, zenity
        // when told to.
        std::vector<std::string> argv;
        if (m_bKdialog) {
            argv = {"kdialog",           "--title", title,
                    "--getsavefilename", start,     name + " (" + pattern + ")"};
        } else {
            // Each option and its value form one argument, so a title beginning with a dash is not
            // read as an option. The filter reads "PNG | *.png" here and "PNG (*.png)" for
            // kdialog.
            argv = {"zenity",
                    "--file-selection",
                    "--save",
                    "--confirm-overwrite",
                    "--title=" + title,
                    "--filename=" + start,
                    "--file-filter=" + name + " | " + pattern};
        }
        return Spawn(argv);
    }

    State Poll(std::string& path) override {
        // Emptying the pipe on every poll keeps a talkative program from blocking on a full pipe
        // and never exiting.
        ReadAvailable();
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == 0) return State::Running;
        // The process is reaped now and its number may be reused, so Cancel must not signal it.
        m_pid = -1;
        // Picks up what the program wrote between the first read and its exit.
        ReadAvailable();
        close(m_fd);
        m_fd = -1;
        if (r < 0 || !WIFEXITED(status)) return State::Cancelled;
        // 127: the program is not installed after all.
        if (WEXITSTATUS(status) == 127) return State::Unavailable;
        if (WEXITSTATUS(status) != 0) return State::Cancelled;
        while (!m_strOutput.empty() && (m_strOutput.back() == '\n' || m_strOutput.back() == '\r'))
            m_strOutput.pop_back();
        // Only an absolute path counts as an answer; empty output or other text is taken as
        // Cancelled.
        if (m_strOutput.empty() || m_strOutput[0] != '/') return State::Cancelled;
        path = m_strOutput;
        return State::Chosen;
    }

    void Cancel() override {
        // The test matters: kill with -1 would signal every process it may. The wait afterwards
        // blocks until the program has ended and leaves no zombie.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    bool Spawn(const std::vector<std::string>& argv) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        m_pid = StartProcess(argv[0], argv, {-1, fds[1]});
        // With a write end still open in this process, the pipe would never report its end.
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            return false;
        }
        m_fd = fds[0];
        // Lets ReadAvailable return at once when there is no output yet, so Poll does not wait.
        fcntl(m_fd, F_SETFL, O_NONBLOCK);
        return true;
    }

    void ReadAvailable() {
        char buffer[4096];
        for (ssize_t n; m_fd >= 0 && (n = read(m_fd, buffer, sizeof buffer)) > 0;)
            m_strOutput.append(buffer, std::size_t(n));
    }

    bool m_bKdialog;
    pid_t m_pid = -1;
    int m_fd = -1;
    // Grows over several polls, since the path may arrive in pieces.
    std::string m_strOutput;
};

}  // namespace

std::unique_ptr<CFileDialog::Runner> MakeProcessRunner(bool kdialog) {
    return std::make_unique<CProcessRunner>(kdialog);
}

}  // namespace platform
