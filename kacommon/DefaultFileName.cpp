/*
 * Joins a fixed word, the kind and a local-time stamp; the two-argument form fills in the current
 * time.
 */
#include "kacommon/DefaultFileName.h"

namespace {
constexpr std::size_t kMaxPrefix = 18;
}

void MakeDefaultFileName(std::wstring& out, const wchar_t* kind, const std::tm& localTime) {
    out = L"Orvane";
    if (kind) out += kind;
    // The cut comes before the stamp, so at most 12 characters of kind survive.
    if (out.size() > kMaxPrefix) out.resize(kMaxPrefix);
    char stamp[32];
    const std::size_t n = std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &localTime);
    out.append(stamp, stamp + n);  // digits only, so each byte is one character
}

void MakeDefaultFileName(std::wstring& out, const wchar_t* kind) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    MakeDefaultFileName(out, kind, local);
}
