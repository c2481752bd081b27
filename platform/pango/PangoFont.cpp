#include "platform/pango/PangoFont.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/WideUtf8.h"
#include "platform/pango/PangoContext.h"

namespace platform::pango {
namespace {

constexpr char kCjkSans[] = "WenQuanYi Micro Hei,Noto Sans CJK SC";

struct FaceMapping {
    const wchar_t* face;
    const char* families;
};

constexpr FaceMapping kFaceMappings[] = {
    {L"微软雅黑", kCjkSans},
    {L"microsoft yahei", kCjkSans},
    {L"宋体", kCjkSans},
    {L"simsun", kCjkSans},
    {L"ms shell dlg", "DejaVu Sans,WenQuanYi Micro Hei,Noto Sans CJK SC"},
    {L"ms shell dlg 2", "DejaVu Sans,WenQuanYi Micro Hei,Noto Sans CJK SC"},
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

}  // namespace

std::string FamiliesForFace(const std::wstring& face) {
    const std::wstring lower = AsciiLower(face);
    for (const FaceMapping& mapping : kFaceMappings)
        if (lower == mapping.face) return mapping.families;
    // A comma would split the name into two families.
    std::string name = WideToUtf8(face);
    std::replace(name.begin(), name.end(), ',', ' ');
    return name.empty() ? std::string(kCjkSans) : name + "," + kCjkSans;
}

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
