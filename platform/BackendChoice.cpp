/*
 * Picks the backend to use from an ordered list of candidates and the environment. If the forcing
 * variable is set, only the candidate it names is tried; otherwise each one whose display variable
 * is set is tried in turn until one connects. The result holds either the index of the connected
 * candidate or an error text. The environment is read through a function passed in, so the choice
 * can run on made-up values.
 */
#include "platform/BackendChoice.h"

namespace platform {
namespace {

std::string_view Variable(const std::function<const char*(const char*)>& getenv,
                          std::string_view name) {
    // The copy supplies the terminating zero that a string_view does not promise. Unset and empty
    // variables both come back as an empty view.
    const char* value = getenv(std::string(name).c_str());
    return value ? std::string_view(value) : std::string_view();
}

std::string Names(std::span<const BackendCandidate> candidates, std::string_view separator,
                  std::string_view BackendCandidate::*field) {
    std::string names;
    for (const BackendCandidate& c : candidates) {
        if (!names.empty()) names += separator;
        names += c.*field;
    }
    return names;
}

// There is no falling back to another candidate here: a forced backend that can't connect ends the
// choice with its own reason.
BackendChoice Forced(std::span<const BackendCandidate> candidates, std::string_view forced,
                     const std::function<const char*(const char*)>& getenv) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const BackendCandidate& c = candidates[i];
        if (c.name != forced) continue;
        if (Variable(getenv, c.displayVariable).empty())
            return {std::nullopt, std::string(kForcedBackendVariable) + "=" + std::string(forced) +
                                      ", but " + std::string(c.displayVariable) + " is not set"};
        std::string whyNot;
        if (c.tryConnect(whyNot)) return {i, {}};
        return {std::nullopt, whyNot};
    }
    return {std::nullopt, std::string(kForcedBackendVariable) + "=\"" + std::string(forced) +
                              "\" names no backend (" +
                              Names(candidates, ", ", &BackendCandidate::name) + ")"};
}

}  // namespace

// The order of candidates is the order of preference, and the search stops at the first that
// connects, so no second connection is opened.
BackendChoice ChooseBackend(std::span<const BackendCandidate> candidates,
                            const std::function<const char*(const char*)>& getenv) {
    if (std::string_view forced = Variable(getenv, kForcedBackendVariable); !forced.empty())
        return Forced(candidates, forced, getenv);
    std::string failures;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const BackendCandidate& c = candidates[i];
        // A skipped candidate adds nothing to failures, so the error reports just the backends
        // that were really tried.
        if (Variable(getenv, c.displayVariable).empty()) continue;
        std::string whyNot;
        if (c.tryConnect(whyNot)) return {i, {}};
        if (!failures.empty()) failures += "; ";
        failures += whyNot;
    }
    if (!failures.empty()) return {std::nullopt, failures};
    // With two candidates whose variables are A and B, this reads "no display to show on: A and B
    // are not set".
    return {std::nullopt, "no display to show on: " +
                              Names(candidates, " and ", &BackendCandidate::displayVariable) +
                              (candidates.size() > 1 ? " are" : " is") + " not set"};
}

}  // namespace platform
