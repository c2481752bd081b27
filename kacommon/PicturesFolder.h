// The folder where a save dialog starts while the user has not saved anywhere yet: the
// user's pictures folder as the desktop names it (XDG_PICTURES_DIR in the environment,
// else in $XDG_CONFIG_HOME/user-dirs.dirs, as xdg-user-dirs writes it), else the home
// folder. Only a folder that exists counts.
#pragma once

#include <string>

// Without a trailing slash; empty when not even the home folder is known.
std::string UserPicturesFolder();
