// Where the program keeps its settings files: $XDG_CONFIG_HOME/tesselshot, or
// ~/.config/tesselshot when that variable is unset or not an absolute path.
#pragma once

#include <string>

// The directory, without a trailing slash; empty when neither variable gives one.
std::string ConfigDirectory();
// Full path of a settings file in it.
std::string ConfigFilePath(const std::string& fileName);
// Creates the directory (and its parents), a new one with mode 0700; failures are ignored, since
// the settings files are then simply not found.
void CreateConfigDirectory();
