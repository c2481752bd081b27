// Starting other programs: always directly with an argument vector, never through a shell,
// so no argument can change what is run. Every child of the program is started here, so
// that each gets the same clean start: the environment without the program's own
// settings (ChildEnvironment) and no descriptor of ours but its standard streams.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// This process's environment without the variables that configure the program itself
// (every name starting with TESSEL_: service keys, hosts, file keys): a browser, a file
// dialog or a helper has no use for them, and a key must not travel further.
std::vector<std::string> ChildEnvironment();

// The standard streams of a child: a descriptor of ours put in their place, or /dev/null
// for -1. Standard error always goes to /dev/null.
struct ChildStreams {
    int input = -1;
    int output = -1;
};

// Starts program (a path, or a name looked up on PATH when it holds no slash) with argv
// (argv[0] is the name the child sees for itself) and ChildEnvironment() plus the
// NAME=value entries of added; every other descriptor is closed in the child. newSession:
// in a session of its own, so that closing our terminal leaves it running. Returns its
// pid (the caller reaps it), or -1.
pid_t StartProcess(const std::string& program, const std::vector<std::string>& argv,
                   ChildStreams streams, bool newSession = false,
                   const std::vector<std::string>& added = {});

// For a helper of ours that outlives the process that started it (the clipboard helper),
// first thing: keeps no descriptor beyond the standard streams (one its launcher's
// launcher reads would otherwise never see its end), no directory of the user's busy,
// shows the program's name (argv[0]) in the process list rather than that of the file it
// was started through (/proc/self/exe), and is not ended by writing to a launcher that
// has stopped listening.
void DetachFromLauncher();

// Starts argv[0] (looked up on PATH) detached from this process: in its own session, with
// its output discarded, not waited for. It belongs to init from the start, so it never
// stays behind as a zombie of ours. False when it cannot be found or started.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace platform
