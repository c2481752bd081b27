// The accessibility query on a desktop whose session bus offers no accessibility bus (a
// minimal session without at-spi2-core's service): it answers nothing, says nothing and
// the process goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/AccessibleComponents.h"
#include "tests/WaitInFolder.h"

namespace {

namespace fs = std::filesystem;

// A session bus of the test's own whose only service folder is empty.
class BareSessionBus {
public:
    BareSessionBus() {
        char pattern[] = "/tmp/tessel-bare-bus-XXXXXX";
        m_dir = mkdtemp(pattern);
        fs::create_directory(m_dir + "/services");
        m_socket = m_dir + "/bus";
        std::ofstream(m_dir + "/session.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path="
            << m_socket << "</listen><servicedir>" << m_dir
            << "/services</servicedir><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        m_pid = fork();
        if (m_pid == 0) {
            const std::string config = "--config-file=" + m_dir + "/session.conf";
            execlp("dbus-daemon", "dbus-daemon", config.c_str(), "--nofork", "--nopidfile",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~BareSessionBus() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        fs::remove_all(m_dir);
    }
    // Waits until the daemon listens (its socket exists), at most 10 s.
    bool Ready() const { return tests::WaitForFile(m_socket, 10000); }
    std::string Address() const { return "unix:path=" + m_socket; }

private:
    std::string m_dir, m_socket;
    pid_t m_pid = -1;
};

TEST(AccessibleComponents, ASessionWithoutAnAccessibilityBusAnswersNothingQuietly) {
    BareSessionBus bus;
    ASSERT_TRUE(bus.Ready());
    // In a child of its own: the process connects once, and what it prints is read back.
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(err[1], STDERR_FILENO);
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
        platform::AccessibleWindowQuery query;
        query.pid = std::uint32_t(getpid());
        query.client = RECT{0, 0, 100, 100};
        const bool empty = platform::ListAccessibleComponents(query).components.empty() &&
                           platform::ListAccessibleComponents(query).components.empty();
        _exit(empty ? 0 : 1);
    }
    close(err[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) said.append(buffer, std::size_t(n));
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << said;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(said, "");
}

}  // namespace
