#include "platform/pango/PangoFont.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/WideUtf8.h"
#include "platform/pango/PangoContext.h"

namespace platform::pango {
namespace {

// Every face falls back on these for the Chinese text it meets.
constexpr char kCjkSans[] = "WenQuanYi Micro Hei,Noto Sans CJK SC";

// Windows faces and the installed family put in front of the CJK faces; "" for none.
struct FaceMapping {
    const wchar_t* face;  // ASCII letters in lower case
    const char* family;
};

constexpr FaceMapping kFaceMappings[] = {
    {L"微软雅黑", ""},
    {L"microsoft yahei", ""},
    {L"宋体", ""},  // no Song (Ming) face is installed
    {L"simsun", ""},
    {L"ms shell dlg", "DejaVu Sans"},
    {L"ms shell dlg 2", "DejaVu Sans"},
};

// Face names compare without regard to ASCII case, as GDI compares them.
std::wstring AsciiLower(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    return text;
}

int ClampedWeight(int weight) {
    return weight <= 0 ? FW_NORMAL : std::clamp(weight, 100, 1000);
}

// Cell height (ascent + descent) per em of the primary font of families, from its metrics
// at a large size. Unhinted metrics scale linearly, so one value serves every size.
double CellPerEm(const std::string& families, int weight) {
    static std::map<std::pair<std::string, int>, double> s_cache;
    const auto key = std::make_pair(families, weight);
    if (auto it = s_cache.find(key); it != s_cache.end()) return it->second;

    constexpr int kProbeEm = 1000;  // pixels
    double cellPerEm = 1.0;
    FontDescriptionPtr probe(pango_font_description_new());
    pango_font_description_set_family(probe.get(), families.c_str());
    pango_font_description_set_weight(probe.get(), static_cast<PangoWeight>(weight));
    pango_font_description_set_absolute_size(probe.get(), kProbeEm * PANGO_SCALE);
    PangoContext* context = SharedContext();
    if (GObjectPtr<PangoFont> font{pango_context_load_font(context, probe.get())}) {
        PangoFontMetrics* metrics =
            pango_font_get_metrics(font.get(), pango_context_get_language(context));
        const int cell =
            pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
        pango_font_metrics_unref(metrics);
        if (cell > 0) cellPerEm = double(cell) / (kProbeEm * PANGO_SCALE);
    }
    s_cache.emplace(key, cellPerEm);
    return cellPerEm;
}

// The families, in order of preference, that stand for face.
std::string FamiliesForFace(const std::wstring& face) {
    const std::wstring lower = AsciiLower(face);
    std::string family;
    if (auto mapped = std::find_if(std::begin(kFaceMappings), std::end(kFaceMappings),
                                   [&lower](const FaceMapping& m) { return lower == m.face; });
        mapped != std::end(kFaceMappings)) {
        family = mapped->family;
    } else {
        family = WideToUtf8(face);
        // A comma would split the name into two families.
        std::replace(family.begin(), family.end(), ',', ' ');
    }
    return family.empty() ? std::string(kCjkSans) : family + "," + kCjkSans;
}

}  // namespace

FontDescriptionPtr CreateFontDescription(const LogFont& font) {
    const std::string families = FamiliesForFace(font.face);
    const int weight = ClampedWeight(font.weight);
    double emPixels;
    if (font.height < 0)
        emPixels = -double(font.height);
    else if (font.height > 0)
        emPixels = font.height / CellPerEm(families, weight);
    else
        emPixels = -double(DefaultGuiFont().height);

    FontDescriptionPtr description(pango_font_description_new());
    pango_font_description_set_family(description.get(), families.c_str());
    pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(weight));
    pango_font_description_set_absolute_size(description.get(), emPixels * PANGO_SCALE);
    return description;
}

}  // namespace platform::pango
