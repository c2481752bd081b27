/*
 * Prepares certificates with the openssl command, runs a Python server as a child process and
 * learns its state from files in a temporary folder. The constructor works strictly in order and
 * returns at the first failure, leaving both ports 0, which is what IsRunning looks at. The log
 * readers open their file anew on each call, so they return what has been written by then.
 */
#include "tests/recognition/FakeServices.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/WaitInFolder.h"

extern char** environ;

namespace {

// The pointers refer into argv's strings, so argv must outlive the result and stay unchanged. The
// closing null marks the end of the list for posix_spawnp.
std::vector<char*> ArgvOf(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const std::string& arg : argv) out.push_back(const_cast<char*>(arg.c_str()));
    out.push_back(nullptr);
    return out;
}

pid_t SpawnQuietly(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These apply in the child only; the test program keeps its own output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    std::vector<char*> args = ArgvOf(argv);
    // The p variant searches PATH, so a bare "openssl" or "python3" will do. Failure comes back as
    // a nonzero result, and pid is then set to -1 for the callers.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

int RunQuietly(const std::vector<std::string>& argv) {
    const pid_t pid = SpawnQuietly(argv);
    if (pid < 0) return -1;
    int status = 0;
    // A child ended by a signal has no exit status and counts as -1, like one that never started.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

CFakeServices::CFakeServices() {
    const std::string strCaKey = m_dir.File("ca.key");
    m_strCaFile = m_dir.File("ca.pem");
    const std::string strKey = m_dir.File("server.key");
    const std::string strRequest = m_dir.File("server.csr");
    const std::string strCert = m_dir.File("server.pem");
    const std::string strExtensions = m_dir.File("server.ext");
    // Two names of one server: a redirect from one to the other leads to another host.
    std::ofstream(strExtensions)
        << "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n";
    // Shared by both key-making commands; -nodes leaves the keys unencrypted, so nothing asks for
    // a passphrase.
    const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt",
                                         "ec_paramgen_curve:prime256v1", "-nodes"};
    std::vector<std::string> makeCa = {"openssl", "req", "-x509"};
    makeCa.insert(makeCa.end(), ec.begin(), ec.end());
    makeCa.insert(makeCa.end(), {"-keyout", strCaKey, "-out", m_strCaFile, "-days", "2", "-subj",
                                 "/CN=TesselShot Test CA"});
    std::vector<std::string> makeRequest = {"openssl", "req"};
    makeRequest.insert(makeRequest.end(), ec.begin(), ec.end());
    makeRequest.insert(makeRequest.end(),
                       {"-keyout", strKey, "-out", strRequest, "-subj", "/CN=127.0.0.1"});
    // The server's names come from the extension file, and -CAcreateserial makes the serial number
    // file that a new CA doesn't have yet.
    const std::vector<std::string> sign = {
        "openssl",    "x509",      "-req",   "-in",    strRequest,
        "-CA",        m_strCaFile, "-CAkey", strCaKey, "-CAcreateserial",
        "-out",       strCert,     "-days",  "2",      "-extfile",
        strExtensions};
    // Signing needs the files of both earlier commands, and || stops at the first that fails.
    if (RunQuietly(makeCa) != 0 || RunQuietly(makeRequest) != 0 || RunQuietly(sign) != 0) return;

    // Not waited for: the server runs until the destructor ends it.
    m_pid = SpawnQuietly({"python3", TESSEL_FAKE_SERVICES_SCRIPT, m_dir.File(""), strCert, strKey,
                          std::string(g_szProxyUser) + ":" + g_szProxyPassword});
    if (m_pid < 0) return;
    // Written whole, then renamed into place.
    if (!tests::WaitForFile(m_dir.File("ports"), 10000)) return;
    std::ifstream ports(m_dir.File("ports"));
    int nHttps = 0, nProxy = 0;
    // Both numbers must parse before either is stored, so the ports are set together or not at
    // all.
    if (ports >> nHttps >> nProxy) {
        m_nHttpsPort = nHttps;
        m_nProxyPort = nProxy;
    }
}

CFakeServices::~CFakeServices() {
    // Without this check a pid of -1 would make kill signal every process the user may signal. A
    // server that started but never reported its ports is ended here too.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        // Reaps the child, so it is gone before m_dir is destroyed after this body.
        waitpid(m_pid, nullptr, 0);
    }
}

namespace {

// A file that doesn't exist yet gives an empty list.
std::vector<std::string> LinesOf(const std::string& strPath) {
    std::vector<std::string> lines;
    std::ifstream log(strPath);
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

}  // namespace

std::vector<std::string> CFakeServices::HungRequests() const {
    std::vector<std::string> lines;
    std::ifstream log(m_dir.File("hung.log"));
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

bool CFakeServices::WaitForHungRequests(std::size_t nSeen, int nTimeoutMs) const {
    // Counts the whole log again at each check: with nSeen 2 it takes a third line to succeed.
    return tests::WaitInFolder(
        m_dir.File(""), [&] { return HungRequests().size() > nSeen; }, nTimeoutMs);
}

std::vector<std::string> CFakeServices::ProxyLog() const {
    return LinesOf(m_dir.File("proxy.log"));
}

std::vector<std::string> CFakeServices::RequestLog() const {
    return LinesOf(m_dir.File("requests.log"));
}

ServiceSettings CFakeServices::Settings(const std::string& strOcrCase,
                                        const std::string& strTranslateCase, int nTimeout) const {
    ServiceSettings settings;
    // Both services share this one host and port; the port is 0 if the server didn't start.
    const std::string strHost = "127.0.0.1:" + std::to_string(m_nHttpsPort);
    settings.m_strOcrHost = strHost;
    settings.m_strOcrKey = strOcrCase;
    settings.m_strTranslatorHost = strHost;
    settings.m_strTranslatorKey = strTranslateCase;
    settings.m_strTranslatorRegion = "testregion";
    settings.m_strCaFile = m_strCaFile;
    settings.m_nTimeout = nTimeout;
    return settings;
}
