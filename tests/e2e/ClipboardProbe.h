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
// Alive and not a zombie waiting for a parent that will never reap it.
bool ProcessRuns(pid_t pid);
// Ends a helper the test made (by its id), so that none outlives the test.
void EndProcess(pid_t pid);

}  // namespace e2e
