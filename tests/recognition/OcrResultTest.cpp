#include <gtest/gtest.h>

#include "recognition/OcrRequest.h"

namespace {

struct Parsed {
    bool bOk = false;
    RecognisedLines lines;
    std::wstring strStatus = L"unchanged";
};

Parsed Parse(const std::string& strReply, bool bPages = true) {
    Parsed parsed;
    CJsonValue document;
    EXPECT_TRUE(document.Parse(strReply.c_str())) << strReply;
    parsed.bOk = ParseOcrResult(document, bPages, parsed.lines, parsed.strStatus);
    return parsed;
}

std::string PagesReply(const std::string& strLines) {
    return R"({"readResult":{"pages":[{"lines":[)" + strLines + "]}]}}";
}

TEST(OcrRequestTest, UrlHasTheFixedQueryInKeyOrder) {
    ServiceSettings settings;
    settings.m_strOcrHost = "res.cognitiveservices.azure.com";
    EXPECT_EQ(
        OcrRequestUrl(settings),
        "https://res.cognitiveservices.azure.com/computervision/imageanalysis:analyze"
        "?api-version=2023-02-01-preview&features=Read&gender-neutral-caption=False&language=en");
    settings.m_strOcrApiVersion = "2023-10-01";
    EXPECT_NE(OcrRequestUrl(settings).find("?api-version=2023-10-01&"), std::string::npos);
}

TEST(OcrResultTest, ErrorReplies) {
    const std::pair<const char*, const wchar_t*> cases[] = {
        {R"({"error":{"code":"InvalidRequest","message":"Image format is not valid."}})",
         L"Image format is not valid."},
        {R"({"error":{"code":401,"message":"Access denied"}})", L"Access denied"},
        {R"({"error":{"code":"x","message":"tab\there \u00e9"}})", L"tab\there é"},
        {R"({"error":{"code":"InternalServerError"}})", L"Image recognition falied"},
        {R"({"error":{"code":"x","message":""}})", L"Image recognition falied"},
        {R"({"readResult":""})", L"Image recognition falied"},
        {R"({})", L"Image recognition falied"},
    };
    for (const auto& [pszReply, pszStatus] : cases) {
        const Parsed parsed = Parse(pszReply);
        EXPECT_FALSE(parsed.bOk) << pszReply;
        EXPECT_EQ(parsed.strStatus, pszStatus) << pszReply;
        EXPECT_TRUE(parsed.lines.empty());
    }
}

TEST(OcrResultTest, NullOrEmptyResultIsASuccessWithoutLines) {
    for (const char* pszReply :
         {R"({"readResult":null})", R"({"readResult":{}})", R"({"readResult":{"pages":[]}})"}) {
        const Parsed parsed = Parse(pszReply);
        EXPECT_TRUE(parsed.bOk) << pszReply;
        EXPECT_TRUE(parsed.lines.empty());
        EXPECT_EQ(parsed.strStatus, L"unchanged");
    }
}

TEST(OcrResultTest, LinesWithoutEightNumbersAreLeftOutInOrder) {
    const Parsed parsed =
        Parse(PagesReply(R"({"content":"one","boundingBox":[1,2,11,2,11,12,1,12]},)"
                         R"({"content":"nine","boundingBox":[1,2,3,4,5,6,7,8,9]},)"
                         R"({"content":"four","boundingBox":[1,2,3,4]},)"
                         R"({"content":"none"},)"
                         R"({"content":"two","boundingBox":[5,20,50,20,50,30,5,30]})"));
    ASSERT_TRUE(parsed.bOk);
    ASSERT_EQ(parsed.lines.size(), 2u);
    EXPECT_EQ(parsed.lines[0], (RecognisedLine{L"one", 1, 2, 10, 10}));
    EXPECT_EQ(parsed.lines[1], (RecognisedLine{L"two", 5, 20, 45, 10}));
}

TEST(OcrResultTest, RotatedCornersGiveTheEnclosingRule) {
    // Corners listed from the bottom right: min of the two left x values, max of the right.
    const Parsed parsed =
        Parse(PagesReply(R"({"content":"r","boundingBox":[100,50,10,52,8,5,102,3]})"));
    ASSERT_EQ(parsed.lines.size(), 1u);
    const RecognisedLine& line = parsed.lines[0];
    EXPECT_EQ(line.nLeft, 100);  // min(box[0], box[6]) = min(100, 102)
    EXPECT_EQ(line.nTop, 50);    // min(box[1], box[3]) = min(50, 52)
    EXPECT_EQ(line.nWidth, 10 - 100);
    EXPECT_EQ(line.nHeight, 5 - 50);
}

TEST(OcrResultTest, TextIsDecodedAndKeepsEveryCharacter) {
    const Parsed parsed = Parse(PagesReply(
        R"({"content":"a\"b\\c\/d \u4e2d\ud83d\ude00 €","boundingBox":[0,0,9,0,9,9,0,9]})"));
    ASSERT_EQ(parsed.lines.size(), 1u);
    // Neither the escapes nor the characters code page 936 lacks (the emoji, é) are lost.
    EXPECT_EQ(parsed.lines[0].strText, L"a\"b\\c/d 中\U0001F600 €");
}

TEST(OcrResultTest, CurrentShapeReadsBlocksAndPolygons) {
    const Parsed parsed = Parse(
        R"({"readResult":{"blocks":[{"lines":[)"
        R"({"text":"first","boundingPolygon":[{"x":3,"y":4},{"x":30,"y":4},{"x":30,"y":14},{"x":3,"y":14}]},)"
        R"({"text":"short","boundingPolygon":[{"x":3,"y":4},{"x":30,"y":4},{"x":30,"y":14}]},)"
        R"({"text":"no y","boundingPolygon":[{"x":3},{"x":30,"y":4},{"x":30,"y":14},{"x":3,"y":14}]}]},)"
        R"({"lines":[{"text":"second","boundingPolygon":[{"x":0,"y":20},{"x":9,"y":20},{"x":9,"y":29},{"x":0,"y":29}]}]}]}})",
        false);
    ASSERT_TRUE(parsed.bOk);
    ASSERT_EQ(parsed.lines.size(), 2u);
    EXPECT_EQ(parsed.lines[0], (RecognisedLine{L"first", 3, 4, 27, 10}));
    EXPECT_EQ(parsed.lines[1], (RecognisedLine{L"second", 0, 20, 9, 9}));
}

TEST(OcrResultTest, HugeCoordinatesDoNotOverflow) {
    const Parsed parsed = Parse(PagesReply(
        R"({"content":"x","boundingBox":[-2147483648,-2147483648,2147483647,0,2147483647,2147483647,0,2147483647]},)"
        R"({"content":"y","boundingBox":[0,0,99999999999,0,5,5,0,5]})"));
    ASSERT_TRUE(parsed.bOk);
    ASSERT_EQ(parsed.lines.size(), 1u);  // the first one's size does not fit in an int
    EXPECT_EQ(parsed.lines[0].strText, L"y");
    EXPECT_EQ(parsed.lines[0].nWidth, 2147483647);
}

}  // namespace
