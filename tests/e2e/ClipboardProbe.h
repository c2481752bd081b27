// What other programs see of the clipboard and of the processes serving it, for the
// end-to-end tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "TestDesktop.h"

namespace e2e {

std::string ReadFile(const std::string& path);
// Runs a command on the desktop and returns what it printed; status gets its exit code.
std::string Output(const TestDesktop& desktop, const std::vector<std::string>& argv,
                   int* status = nullptr);
// `xclip -selection clipboard -t target -o`.
std::string Paste(const TestDesktop& desktop, const char* target);
// The process serving the clipboard, from its window's _NET_WM_PID; 0 when none.
pid_t ClipboardServer(TestDesktop& desktop);
// The server time with which the clipboard's owner took it (its TIMESTAMP target); 0
// when it gives none.
unsigned long ClipboardOwnershipTime(TestDesktop& desktop);
// The clipboard helpers (of any of the programs under test) that serve this desktop.
std::vector<pid_t> HelpersOn(const TestDesktop& desktop);
// /proc/PID/NAME of a process, whole ("cmdline", "comm", "environ" ...).
std::string ProcessFile(pid_t pid, const char* name);
// Where each open descriptor of the process leads (pipe:[N], /memfd:... (deleted), ...).
std::vector<std::string> OpenDescriptors(pid_t pid);
// Alive and not a zombie waiting for a parent that will never reap it.
bool ProcessRuns(pid_t pid);
// Ends a helper the test made (by its id), so that none outlives the test.
void EndProcess(pid_t pid);

}  // namespace e2e
