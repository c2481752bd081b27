// Files of every name the program proposes for a save in the next few seconds (Orvane, the
// kind, the local time to the second), for tests of what a dialog does with a file that is
// there: a typed name is no way to meet one, since the GTK file chooser loses an Enter that
// comes while it completes a name it knows.
#pragma once

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace tests {

// Makes them in folder, with the extension given, each holding content; their paths.
inline std::vector<std::string> FilesOfProposedNames(const std::string& folder,
                                                     const std::string& extension,
                                                     const std::string& content,
                                                     const std::string& kind = "Shot") {
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> files;
    for (std::time_t t = now - 1; t <= now + 10; ++t) {
        char stamp[32];
        std::tm local{};
        localtime_r(&t, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
        files.push_back(folder + "/Orvane" + kind + stamp + extension);
        std::ofstream(files.back()) << content;
    }
    return files;
}

}  // namespace tests
