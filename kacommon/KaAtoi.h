// Decimal text to int the way the Windows runtime's atoi reads it: leading white space,
// an optional sign, then digits up to the first other character; no digits gives 0.
// Out-of-range values saturate at INT_MIN / INT_MAX instead of being undefined.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

inline int KaAtoi(const std::string& strText) {
    const long nValue = std::strtol(strText.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(nValue, INT_MIN, INT_MAX));
}
