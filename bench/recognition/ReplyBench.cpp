// Reading a recognition reply of many lines: parsing (CJsonValue) and mapping the lines
// (ParseOcrResult) against json-c parsing the same text and walking the same members, at
// 2500, 5000 and 10000 lines (the most a reply may give). Both read each line once, so the
// time per line stays flat as the reply grows. Prints ours / json-c per size at the end.
#include <benchmark/benchmark.h>
#include <json-c/json.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "kacommon/KaChar.h"
#include "recognition/OcrRequest.h"

namespace {

std::string Reply(int nLines) {
    std::string strReply = R"({"readResult":{"pages":[{"lines":[)";
    for (int i = 0; i < nLines; ++i) {
        if (i > 0) strReply += ',';
        const std::string y = std::to_string(i % 4000), y2 = std::to_string(i % 4000 + 12);
        // The corners go clockwise from the top left, as x, y pairs: (10, y), (400, y), (400, y2),
        // (10, y2).
        strReply += R"({"content":"line )" + std::to_string(i) +
                    R"( of the reply","boundingBox":[10,)" + y + ",400," + y + ",400," + y2 +
                    ",10," + y2 + "]}";
    }
    return strReply + "]}]}}";
}

// Each size is built once, outside the timed loops. The reference stays valid when other sizes are
// added, since a std::map does not move its elements.
const std::string& CachedReply(int nLines) {
    static std::map<int, std::string> replies;
    auto it = replies.find(nLines);
    if (it == replies.end()) it = replies.emplace(nLines, Reply(nLines)).first;
    return it->second;
}

void BM_Reply_ours(benchmark::State& state) {
    const std::string& strReply = CachedReply(int(state.range(0)));
    for (auto _ : state) {
        CJsonValue document;
        // The node limit applies to the whole document, so it has to leave room for the largest
        // reply measured here.
        document.Parse(strReply.c_str(), g_nOcrMaxReplyNodes);
        RecognisedLines lines;
        std::wstring strStatus;
        ParseOcrResult(document, true, SIZE{4096, 4096}, lines, strStatus);
        // Guards the comparison: a run that dropped lines would look faster than it is, so it is
        // reported as an error.
        if (lines.size() != std::size_t(state.range(0))) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_Reply_ours)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same work through json-c: the texts converted as ours are, the corners read.
void BM_Reply_jsonc(benchmark::State& state) {
    const std::string& strReply = CachedReply(int(state.range(0)));
    for (auto _ : state) {
        // The pointers taken from this tree below are borrowed, and only the root is released, at
        // the end of the iteration.
        json_object* pRoot = json_tokener_parse(strReply.c_str());
        RecognisedLines lines;
        json_object *pResult, *pPages;
        if (json_object_object_get_ex(pRoot, "readResult", &pResult) &&
            json_object_object_get_ex(pResult, "pages", &pPages)) {
            for (std::size_t p = 0; p < json_object_array_length(pPages); ++p) {
                json_object* pLines;
                if (!json_object_object_get_ex(json_object_array_get_idx(pPages, p), "lines",
                                               &pLines))
                    continue;
                for (std::size_t l = 0; l < json_object_array_length(pLines); ++l) {
                    json_object* pLine = json_object_array_get_idx(pLines, l);
                    json_object *pContent, *pBox;
                    // A line without text, without a box or with other than eight coordinates is
                    // skipped, and the count check after the loop then reports it.
                    if (!json_object_object_get_ex(pLine, "content", &pContent) ||
                        !json_object_object_get_ex(pLine, "boundingBox", &pBox) ||
                        json_object_array_length(pBox) != 8)
                        continue;
                    int b[8];
                    for (int i = 0; i < 8; ++i)
                        b[i] = json_object_get_int(json_object_array_get_idx(pBox, std::size_t(i)));
                    RecognisedLine line;
                    line.nLeft = std::min(b[0], b[6]);
                    line.nTop = std::min(b[1], b[3]);
                    line.nWidth = std::max(b[2], b[4]) - line.nLeft;
                    line.nHeight = std::max(b[5], b[7]) - line.nTop;
                    // The string belongs to the json-c tree, so it must be converted before
                    // json_object_put below.
                    line.strText = KaChar::KaUtf8_2_CString(json_object_get_string(pContent));
                    lines.push_back(std::move(line));
                }
            }
        }
        // Drops the only reference and so frees the whole tree. This lies inside the loop, as does
        // the destruction of our document, so both sides pay for their clean-up.
        json_object_put(pRoot);
        if (lines.size() != std::size_t(state.range(0))) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_Reply_jsonc)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Under repetitions only the median of the aggregates is kept, and it overwrites the
            // times of the single runs.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // The argument text is the line count, such as "2500", and becomes the inner key that
            // pairs the two benchmarks.
            m_times[run.run_name.function_name][std::atoi(run.run_name.args.c_str())] =
                run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Goes through our sizes in rising order. The lookup of the json-c times may add an entry
        // to the outer map, which does not disturb this loop, as std::map keeps its elements in
        // place.
        for (const auto& [nLines, ours] : m_times["BM_Reply_ours"]) {
            const double peer = m_times["BM_Reply_jsonc"][nLines];
            // The times are in milliseconds, the unit both benchmarks ask for: 5 ms for 2500 lines
            // is 5 * 1000 / 2500 = 2 us per line.
            std::printf(
                "%5d lines: ours %.2f ms (%.2f us/line), json-c %.2f ms, ours/json-c %.3f\n",
                nLines, ours, ours * 1000 / nLines, peer, peer > 0 ? ours / peer : NAN);
        }
    }

private:
    // Benchmark name, then line count, to milliseconds.
    std::map<std::string, std::map<int, double>> m_times;
};

}  // namespace

// Its own main, because the ratios are printed by the reporter handed over here.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
