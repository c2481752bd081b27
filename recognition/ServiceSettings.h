// Where the two web services are and how to reach them: hosts, subscription keys, the
// translator key's region, the web-search host, the DNS servers, the time-out and the
// Image Analysis API version. Nothing of it is built into the program: the values come
// from services.ini in the configuration directory (key=value lines) and from TESSEL_*
// environment variables, which win over the file.
//
// The keys are secrets: they are never logged, printed or put on a command line, and the
// file is read only when no one but its owner can read it.
#pragma once

#include <map>
#include <string>

// Name of the settings file inside the program's configuration directory.
inline constexpr char g_szServicesFileName[] = "services.ini";

// The Image Analysis version whose reply holds readResult.pages[].lines[] with "content"
// and an 8-number "boundingBox".
inline constexpr char g_szOcrPreviewApiVersion[] = "2023-02-01-preview";

struct ServiceSettings {
    // Key in services.ini / environment variable, then meaning.
    std::string m_strOcrHost;  // ocrHost / TESSEL_OCR_HOST: the Computer Vision resource
    std::string m_strOcrKey;   // ocrKey / TESSEL_OCR_KEY; empty: recognition runs offline
    // ocrApiVersion / TESSEL_OCR_API_VERSION. A preview version (its name ends in
    // "-preview") answers in the pages/content/boundingBox shape, the generally available
    // ones (2023-10-01 and later) in the blocks/text/boundingPolygon shape.
    std::string m_strOcrApiVersion = g_szOcrPreviewApiVersion;
    // translatorHost / TESSEL_TRANSLATOR_HOST: the Translator text API endpoint.
    std::string m_strTranslatorHost = "api.cognitive.microsofttranslator.com";
    std::string m_strTranslatorKey;                   // translatorKey / TESSEL_TRANSLATOR_KEY
    std::string m_strTranslatorRegion = "japanwest";  // translatorRegion / ..._REGION
    std::string m_strWebSearchHost = "www.bing.com";  // webSearchHost / TESSEL_WEB_SEARCH_HOST
    // dnsServers / TESSEL_DNS_SERVERS: libcurl's DNS server list ("1.1.1.1,8.8.8.8");
    // empty uses the system's resolver.
    std::string m_strDnsServers;
    int m_nTimeout = 3;  // timeout / TESSEL_TIMEOUT: whole-transfer limit in seconds, >= 1
    // caFile / TESSEL_CA_FILE: a PEM bundle of certificate authorities to trust instead of
    // the system's (a company's TLS-inspecting proxy, a local test server). Peers and host
    // names are verified either way.
    std::string m_strCaFile;

    // True when a recognition key is configured; otherwise recognition runs offline.
    bool HasOcrService() const { return !m_strOcrKey.empty(); }
    // True when the configured API version answers in the pages/content shape.
    bool OcrReplyHasPages() const;
};

// Applies key=value pairs to settings; unknown keys are ignored, a timeout that is not a
// whole number of at least 1 second is ignored, and a value with a control character (CR,
// LF, tab, ...) is refused with a message on stderr: the setting keeps its value.
void ApplyServiceValues(const std::map<std::string, std::string>& values,
                        ServiceSettings& settings);

// Reads services.ini at strPath into values: "key=value" lines, spaces around both trimmed,
// empty lines and lines starting with '#' or ';' skipped. Only a private file is read (see
// OpenPrivateFile); anything else is refused with a message on stderr. False when the file
// is missing or refused.
bool ReadServicesFile(const std::string& strPath, std::map<std::string, std::string>& values);

// Writes settings to strPath as key=value lines. A new file is made with mode 0600; an
// existing one is cut to that mode before anything is written. False on failure.
bool WriteServicesFile(const std::string& strPath, const ServiceSettings& settings);

// Defaults, then the file at strPath (when it is readable and private), then the TESSEL_*
// environment variables that are set (an empty variable clears the value).
ServiceSettings LoadServiceSettings(const std::string& strPath);
// The same for services.ini in the configuration directory.
ServiceSettings LoadServiceSettings();

// The process's settings, loaded by start-up before any window exists and read-only after;
// null before that.
extern const ServiceSettings* g_pServiceSettings;
