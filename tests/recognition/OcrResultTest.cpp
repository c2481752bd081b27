/*
 * Feeds JSON replies to ParseOcrResult and checks the lines, the status text and the success flag
 * it gives back; one test checks the request URL instead. Parse is the common path: it parses the
 * reply, runs the reader and returns the outputs in a Parsed. Replies come in two shapes, pages
 * with boundingBox lists and blocks with boundingPolygon points, and bPages chooses between them.
 * Later tests bound the work and the number of lines for very large replies and cover cancelling.
 */
#include <gtest/gtest.h>

#include "recognition/OcrRequest.h"

namespace {

// The marker in strStatus lets a test tell a status left alone from one that was set.
struct Parsed {
    bool bOk = false;
    RecognisedLines lines;
    std::wstring strStatus = L"unchanged";
};

// Larger than the boxes in the tests that do not look at clipping, so their numbers come back as
// computed.
constexpr SIZE kLargestPicture{4096, 4096};

Parsed Parse(const std::string& strReply, bool bPages = true, SIZE picture = kLargestPicture,
             const std::atomic<bool>* pCancel = nullptr) {
    Parsed parsed;
    CJsonValue document;
    // The reply must be valid JSON even where the test expects an error from the reader. The
    // message is cut to 200 characters because one reply here runs to two million.
    EXPECT_TRUE(document.Parse(strReply.c_str())) << strReply.substr(0, 200);
    parsed.bOk = ParseOcrResult(document, bPages, picture, parsed.lines, parsed.strStatus, pCancel);
    return parsed;
}

std::string Repeat(const std::string& strPiece, int nCount) {
    std::string strOut;
    for (int i = 0; i < nCount; ++i) strOut += strPiece;
    return strOut;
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
    // The service's own message becomes the status, with its escapes decoded, whether code is a
    // string or a number. A message that is missing or empty, or a readResult that is missing or a
    // string, gives the fixed text instead.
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
    // A readResult that is there but holds nothing means a picture without text. A missing one is
    // an error, as the case {} above shows.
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
    // Corners run clockwise from the top left: right 11 minus left 1 gives the width 10, bottom 12
    // minus top 2 the height 10.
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
    // The right edge is max(box[2], box[4]) = max(10, 8) = 10 and the bottom max(box[5], box[7]) =
    // max(5, 3) = 5. Corners are taken by their place in the list, not sorted, so the width comes
    // out as -90 and the height as -45.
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
    // Left out are the line with three points and the one whose first point has no y. Lines of
    // both blocks follow each other in one list.
    ASSERT_EQ(parsed.lines.size(), 2u);
    EXPECT_EQ(parsed.lines[0], (RecognisedLine{L"first", 3, 4, 27, 10}));
    EXPECT_EQ(parsed.lines[1], (RecognisedLine{L"second", 0, 20, 9, 9}));
}

TEST(OcrResultTest, BoxesAreClippedToThePicture) {
    struct Case {
        const char* pszBox;
        RecognisedLine expected;
    };
    // Edges are clipped first and the size follows from them: across the bottom right, 190 to 260
    // becomes 190 to 200, width 10, and 95 to 120 becomes 95 to 100, height 5. A box wholly
    // outside ends on the border with size 0, and its line is kept.
    const Case cases[] = {
        {"[10,20,30,20,30,40,10,40]", {L"t", 10, 20, 20, 20}},          // inside: unchanged
        {"[0,0,30000,0,30000,30000,0,30000]", {L"t", 0, 0, 200, 100}},  // far larger
        {"[-50,-20,150,-20,150,60,-50,60]", {L"t", 0, 0, 150, 60}},     // across the top left
        {"[190,95,260,95,260,120,190,120]", {L"t", 190, 95, 10, 5}},    // across the bottom right
        {"[500,500,600,500,600,600,500,600]", {L"t", 200, 100, 0, 0}},  // beside the picture
        // Corners that would overflow an int in the sums of left and width.
        {"[-2147483648,-2147483648,2147483647,0,2147483647,2147483647,0,2147483647]",
         {L"t", 0, 0, 200, 100}},
        {"[2147483647,5,99999999999,5,5,9,2147483647,9]", {L"t", 200, 5, 0, 4}},
    };
    for (const Case& c : cases) {
        const Parsed parsed =
            Parse(PagesReply(std::string(R"({"content":"t","boundingBox":)") + c.pszBox + "}"),
                  true, SIZE{200, 100});
        ASSERT_TRUE(parsed.bOk) << c.pszBox;
        ASSERT_EQ(parsed.lines.size(), 1u) << c.pszBox;
        EXPECT_EQ(parsed.lines[0], c.expected) << c.pszBox;
        const RecognisedLine& line = parsed.lines[0];
        // The sum is made in long long so that the check itself cannot overflow.
        EXPECT_LE((long long)line.nLeft + line.nWidth, 200) << c.pszBox;
        EXPECT_LE((long long)line.nTop + line.nHeight, 100) << c.pszBox;
    }
    const Parsed polygon =
        Parse(R"({"readResult":{"blocks":[{"lines":[{"text":"p","boundingPolygon":)"
              R"([{"x":-9,"y":-9},{"x":900,"y":-9},{"x":900,"y":900},{"x":-9,"y":900}]}]}]}})",
              false, SIZE{200, 100});
    ASSERT_EQ(polygon.lines.size(), 1u);
    EXPECT_EQ(polygon.lines[0], (RecognisedLine{L"p", 0, 0, 200, 100}));
}

// Reading costs each line once: counted in links followed, the work grows with the number
// of lines, not with its square (an index lookup per line walks from the first line).
TEST(OcrResultTest, ReadingWalksEachLineOnce) {
    const std::string strLine = R"({"content":"x","boundingBox":[1,2,11,2,11,12,1,12]},)";
    for (const int nLines : {1000, 4000}) {
        std::string strLines = Repeat(strLine, nLines);
        // Drops the comma after the last object, which JSON does not allow before a closing
        // bracket.
        strLines.pop_back();
        const std::string strReply = R"({"readResult":{"pages":[{"lines":[)" + strLines +
                                     R"(]},{"lines":[)" + strLines + "]}]}}";
        // LinksWalked is a running total, so the cost is the difference between two readings of
        // it.
        const std::uint64_t nBefore = CJsonValue::LinksWalked();
        const Parsed parsed = Parse(strReply);
        const std::uint64_t nSteps = CJsonValue::LinksWalked() - nBefore;
        ASSERT_EQ(parsed.lines.size(), std::size_t(2 * nLines));
        // Twenty links per line allow 40000 for 2 * 1000 lines and 160000 for 2 * 4000. Looking up
        // each line from the start of its page would take about 1000 * 1000 / 2 links a page,
        // roughly a million for both.
        EXPECT_LE(nSteps, std::uint64_t(20 * 2 * nLines)) << nLines << " lines";
    }
    // A box of a million numbers is spoilt after the ninth: it is not walked to its end.
    const std::string strHugeBox =
        R"({"content":"h","boundingBox":[)" + Repeat("1,", 1000000) + "1]}";
    const std::uint64_t nBefore = CJsonValue::LinksWalked();
    const Parsed parsed = Parse(PagesReply(strHugeBox));
    EXPECT_TRUE(parsed.lines.empty());
    EXPECT_LE(CJsonValue::LinksWalked() - nBefore, 100u);
}

TEST(OcrResultTest, LinesBeyondTheBoundAreLeftOut) {
    const std::string strLine = R"({"content":"x","boundingBox":[1,2,11,2,11,12,1,12]},)";
    // Six lines too many: five more copies of x, then last. The final line kept has to be x, so
    // the surplus is cut from the end and not from the front.
    const Parsed parsed =
        Parse(PagesReply(Repeat(strLine, int(g_nOcrMaxLines) + 5) +
                         R"({"content":"last","boundingBox":[1,2,11,2,11,12,1,12]})"));
    ASSERT_TRUE(parsed.bOk);
    EXPECT_EQ(parsed.lines.size(), g_nOcrMaxLines);
    EXPECT_EQ(parsed.lines.back().strText, L"x");
}

TEST(OcrResultTest, ACancelledReadingGivesNoLines) {
    // The flag is set before reading starts. A cancelled reading returns false like an error reply
    // but leaves the status alone, which tells the two apart.
    const std::atomic<bool> bCancel{true};
    const Parsed parsed =
        Parse(PagesReply(R"({"content":"one","boundingBox":[1,2,11,2,11,12,1,12]})"), true,
              kLargestPicture, &bCancel);
    EXPECT_FALSE(parsed.bOk);
    EXPECT_TRUE(parsed.lines.empty());
    EXPECT_EQ(parsed.strStatus, L"unchanged");
}

}  // namespace
