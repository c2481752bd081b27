#include "kacommon/CodePage936.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace kacommon {
namespace {

constexpr char kCodePage936[] = "CP936";
constexpr char kWide[] = "WCHAR_T";  // glibc: wchar_t in host order, one code point each

// One conversion descriptor per call: an iconv_t must not be shared between threads, and
// the recognition worker and the UI thread convert at the same time.
class CIconv {
public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CIconv() {
        if (IsOpen()) iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in, calling onBad(out) and skipping badUnit input bytes wherever
    // the input cannot be converted.
    template <typename OnBad>
    std::string Convert(const char* in, std::size_t inLeft, std::size_t badUnit, OnBad onBad) {
        std::string out;
        char chunk[1024];
        while (inLeft > 0) {
            char* pIn = const_cast<char*>(in);
            char* pOut = chunk;
            std::size_t outLeft = sizeof(chunk);
            const std::size_t rc = iconv(m_cd, &pIn, &inLeft, &pOut, &outLeft);
            const int err = errno;
            out.append(chunk, pOut - chunk);
            in = pIn;
            if (rc != static_cast<std::size_t>(-1)) break;
            if (err == E2BIG) continue;
            // EILSEQ (not representable / not valid) or EINVAL (cut short at the end).
            onBad(out);
            const std::size_t skip = inLeft < badUnit ? inLeft : badUnit;
            in += skip;
            inLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        }
        return out;
    }

private:
    iconv_t m_cd;
};

}  // namespace

std::string WideToCodePage936(const std::wstring& text) {
    CIconv cd(kCodePage936, kWide);
    if (!cd.IsOpen()) return std::string(text.size(), '?');
    return cd.Convert(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t),
                      sizeof(wchar_t), [](std::string& out) { out += '?'; });
}

std::wstring CodePage936ToWide(const std::string& bytes) {
    CIconv cd(kWide, kCodePage936);
    if (!cd.IsOpen()) return std::wstring(bytes.size(), L'\xFFFD');
    const wchar_t replacement = 0xFFFD;
    const std::string wide = cd.Convert(bytes.data(), bytes.size(), 1, [&](std::string& out) {
        out.append(reinterpret_cast<const char*>(&replacement), sizeof(replacement));
    });
    std::wstring out(wide.size() / sizeof(wchar_t), L'\0');
    std::memcpy(out.data(), wide.data(), out.size() * sizeof(wchar_t));
    return out;
}

}  // namespace kacommon
