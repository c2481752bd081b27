/*
 * Builds the settings in layers: the struct's defaults, then the file, then the environment. File
 * and environment values first meet in one map under the file's key names, where the later one
 * replaces the earlier, and only the merged result is checked and copied into the struct. One
 * table ties key, variable and field together for reading, overriding and writing alike; the
 * time-out, being a number, takes its own path beside it.
 */
#include "recognition/ServiceSettings.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "kacommon/ConfigDirectory.h"
#include "kacommon/PrivateFile.h"
#include "kacommon/SafeFileWrite.h"

const ServiceSettings* g_pServiceSettings = nullptr;

namespace {

// One setting: its key in services.ini, its environment variable and its field.
struct TextSetting {
    const char* pszKey;
    const char* pszVariable;
    std::string ServiceSettings::*pField;
};

// Loading, the environment and writing all walk this table, so a new text setting needs only its
// field and a row here; the written file keeps this order.
constexpr TextSetting kTextSettings[] = {
    {"ocrHost", "TESSEL_OCR_HOST", &ServiceSettings::m_strOcrHost},
    {"ocrKey", "TESSEL_OCR_KEY", &ServiceSettings::m_strOcrKey},
    {"ocrApiVersion", "TESSEL_OCR_API_VERSION", &ServiceSettings::m_strOcrApiVersion},
    {"translatorHost", "TESSEL_TRANSLATOR_HOST", &ServiceSettings::m_strTranslatorHost},
    {"translatorKey", "TESSEL_TRANSLATOR_KEY", &ServiceSettings::m_strTranslatorKey},
    {"translatorRegion", "TESSEL_TRANSLATOR_REGION", &ServiceSettings::m_strTranslatorRegion},
    {"webSearchHost", "TESSEL_WEB_SEARCH_HOST", &ServiceSettings::m_strWebSearchHost},
    {"dnsServers", "TESSEL_DNS_SERVERS", &ServiceSettings::m_strDnsServers},
    {"caFile", "TESSEL_CA_FILE", &ServiceSettings::m_strCaFile},
};
constexpr char kTimeoutKey[] = "timeout";
constexpr char kTimeoutVariable[] = "TESSEL_TIMEOUT";
constexpr int kMaxTimeout = 3600;

std::string_view Trimmed(std::string_view text) {
    // The carriage return is in the set so that a file with CRLF line ends leaves none in its
    // values.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A whole number of seconds in 1..kMaxTimeout, or 0.
int ParseTimeout(const std::string& strText) {
    // Four digits are enough for 3600 and keep the sum at 9999 or less, so it cannot overflow;
    // "00005" is refused for its length alone.
    if (strText.empty() || strText.size() > 4) return 0;
    int nValue = 0;
    for (char c : strText) {
        if (c < '0' || c > '9') return 0;
        nValue = nValue * 10 + (c - '0');
    }
    return nValue >= 1 && nValue <= kMaxTimeout ? nValue : 0;
}

// Hosts and keys go into URLs and header lines: a line break would end the line and let
// the rest of the value stand as a header of its own, and no setting needs any control
// character.
bool HasControlCharacter(std::string_view text) {
    // Without the cast, bytes of UTF-8 text above 0x7F would be negative where char is signed and
    // count as control characters.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

void ParseLines(std::string_view text, std::map<std::string, std::string>& values) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        // Only the first '=' splits, so a value may hold more of them: "ocrKey=ab==" gives "ab==".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        if (key.empty()) continue;
        // A repeated key takes its last value. The views point into the caller's text, so the map
        // gets copies.
        values[std::string(key)] = std::string(Trimmed(line.substr(equals + 1)));
    }
}

}  // namespace

bool ServiceSettings::OcrReplyHasPages() const {
    constexpr std::string_view kPreview = "-preview";
    const std::string_view version = m_strOcrApiVersion;
    // The length is tested first because the subtraction is unsigned and would wrap for a shorter
    // name. "2023-02-01-preview" has 18 characters, so its last 8 are compared, from index 10.
    return version.size() >= kPreview.size() &&
           version.substr(version.size() - kPreview.size()) == kPreview;
}

void ApplyServiceValues(const std::map<std::string, std::string>& values,
                        ServiceSettings& settings) {
    for (const TextSetting& setting : kTextSettings) {
        const auto it = values.find(setting.pszKey);
        if (it == values.end()) continue;
        if (HasControlCharacter(it->second)) {
            // The value itself is not shown: it may be a key.
            std::fprintf(stderr,
                         "tesselshot: the %s setting (%s or %s) holds a control character; it "
                         "is not used\n",
                         setting.pszKey, setting.pszVariable, g_szServicesFileName);
            continue;
        }
        settings.*setting.pField = it->second;
    }
    if (auto it = values.find(kTimeoutKey); it != values.end()) {
        if (int nTimeout = ParseTimeout(it->second)) settings.m_nTimeout = nTimeout;
    }
}

bool ReadServicesFile(const std::string& strPath, std::map<std::string, std::string>& values) {
    const int fd = OpenPrivateFile(strPath);
    if (fd < 0) return false;
    constexpr off_t kMaxFileBytes = 1 << 20;  // far more than any settings file holds
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before any byte arrives; it is then repeated rather than
        // taken for the end.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, std::size_t(n));
        if (off_t(text.size()) > kMaxFileBytes) break;
    }
    close(fd);
    ParseLines(text, values);
    return true;
}

bool WriteServicesFile(const std::string& strPath, const ServiceSettings& settings) {
    std::string text;
    // Empty fields are written too: "translatorRegion=" read back clears the default, where a
    // missing line would bring it back.
    for (const TextSetting& setting : kTextSettings)
        text += std::string(setting.pszKey) + "=" + settings.*setting.pField + "\n";
    text += std::string(kTimeoutKey) + "=" + std::to_string(settings.m_nTimeout) + "\n";
    // The file holds keys: it is its owner's alone, also when it existed before.
    std::string strError;
    return WriteFileSafely(
        strPath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        strError, FileAccess::OwnerOnly);
}

ServiceSettings LoadServiceSettings(const std::string& strPath) {
    ServiceSettings settings;
    std::map<std::string, std::string> values;
    if (!strPath.empty()) ReadServicesFile(strPath, values);
    for (const TextSetting& setting : kTextSettings) {
        if (const char* pszValue = std::getenv(setting.pszVariable))
            values[setting.pszKey] = std::string(Trimmed(pszValue));
    }
    // An unusable value here still replaces the file's in the map: with timeout=10 in the file and
    // TESSEL_TIMEOUT=0, the result is the default 3.
    if (const char* pszValue = std::getenv(kTimeoutVariable)) values[kTimeoutKey] = pszValue;
    ApplyServiceValues(values, settings);
    return settings;
}

ServiceSettings LoadServiceSettings() {
    return LoadServiceSettings(ConfigFilePath(g_szServicesFileName));
}
