// Scramble keys of the two settings files, chosen when the program is built (CMake cache
// variables TESSEL_PROXY_FILE_KEY and TESSEL_TOOL_FILE_KEY). A file reads back only with
// the key that wrote it.
#pragma once

inline constexpr char g_szProxyFileKey[] = TESSEL_PROXY_FILE_KEY;
inline constexpr char g_szToolFileKey[] = TESSEL_TOOL_FILE_KEY;

static_assert(sizeof(g_szProxyFileKey) == 13 + 1, "the proxy file key has 13 letters");
static_assert(sizeof(g_szToolFileKey) == 12 + 1, "the tool settings file key has 12 letters");
