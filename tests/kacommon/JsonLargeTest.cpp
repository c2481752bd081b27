// Replies far larger or deeper than any real one: each is parsed or turned down, printed
// and freed without recursion (a recursive walk would overflow the stack long before a
// million levels, most of all under AddressSanitizer).
#include <gtest/gtest.h>

#include <string>

#include "kacommon/json/JsonValue.h"

namespace {

constexpr int kMillion = 1000000;

std::string Repeat(const std::string& piece, int count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

TEST(JsonLarge, MillionNestedArrays) {
    const std::string text = "{\"a\":" + Repeat("[", kMillion) + Repeat("]", kMillion) + "}";
    CJsonValue doc;
    ASSERT_TRUE(doc.Parse(text.c_str()));
    EXPECT_EQ(doc.ToString(), text);
    EXPECT_EQ(doc["a"].GetCount(), 1);
}

TEST(JsonLarge, MillionNestedObjectsWithTheDeepestOutlivingTheDocument) {
    const std::string text = Repeat("{\"a\":", kMillion) + "\"leaf\"" + Repeat("}", kMillion);
    CJsonValue deepest;
    {
        CJsonValue doc;
        ASSERT_TRUE(doc.Parse(text.c_str()));
        EXPECT_EQ(doc.ToString(), text);
        deepest = doc;
        for (int i = 0; i < kMillion; ++i) deepest = deepest["a"];
    }
    // The last handle climbs a million fathers to the root and frees the whole tree.
    EXPECT_EQ(deepest.ToString(), "leaf");
}

TEST(JsonLarge, UnclosedMillionLevelsAreTurnedDownAndFreed) {
    const std::string texts[] = {
        "{\"a\":" + Repeat("[", kMillion),
        "{\"a\":" + Repeat("[{\"b\":", kMillion) + "x",
    };
    for (const std::string& text : texts) {
        CJsonValue doc;
        EXPECT_FALSE(doc.Parse(text.c_str()));
        EXPECT_TRUE(doc.IsNull());
    }
}

TEST(JsonLarge, MillionElementsAndMembers) {
    const std::string array = "{\"a\":[" + Repeat("1,", kMillion - 1) + "2]}";
    CJsonValue doc;
    ASSERT_TRUE(doc.Parse(array.c_str()));
    EXPECT_EQ(doc["a"].GetCount(), kMillion);
    EXPECT_EQ(doc["a"][kMillion - 1].ToString(), "2");
    EXPECT_EQ(doc.ToString(), array);

    const std::string object = "{" + Repeat("\"k\":0,", kMillion - 1) + "\"last\":true}";
    CJsonValue members;
    ASSERT_TRUE(members.Parse(object.c_str()));
    EXPECT_EQ(members.GetCount(), kMillion);
    EXPECT_EQ(members["last"].ToString(), "true");
}

TEST(JsonLarge, LongStringIsReadInLinearTime) {
    const std::string value(8 << 20, 'x');
    CJsonValue doc;
    ASSERT_TRUE(doc.Parse(("{\"s\":\"" + value + "\"}").c_str()));
    EXPECT_EQ(doc["s"].ToString(), value);
}

TEST(JsonLarge, ElementsAreWalkedOneLinkEach) {
    const std::string text = "{\"a\":[" + Repeat("1,", kMillion - 1) + "2],\"o\":{\"x\":[1]}}";
    CJsonValue doc;
    ASSERT_TRUE(doc.Parse(text.c_str()));
    const CJsonValue array = doc["a"];
    const std::uint64_t nBefore = CJsonValue::LinksWalked();
    int nElements = 0;
    std::string strLast;
    for (CJsonValue e = array.FirstElement(); !e.IsNull(); e = e.NextElement()) {
        ++nElements;
        strLast = e.ToString();
    }
    EXPECT_EQ(nElements, kMillion);
    EXPECT_EQ(strLast, "2");
    EXPECT_EQ(CJsonValue::LinksWalked() - nBefore, std::uint64_t(kMillion - 1));
    // Only arrays have elements: an object, a member value and no node have none.
    EXPECT_TRUE(doc.FirstElement().IsNull());
    EXPECT_TRUE(doc["o"].NextElement().IsNull());
    EXPECT_TRUE(doc["o"]["x"].NextElement().IsNull());
    EXPECT_EQ(doc["o"]["x"].FirstElement().ToString(), "1");
    EXPECT_TRUE(CJsonValue().FirstElement().IsNull());
}

TEST(JsonLarge, DocumentOfMoreNodesThanTheBoundIsTurnedDown) {
    // Root, label and array, then one node per element.
    const std::string text = "{\"a\":[" + Repeat("1,", 999) + "1]}";
    CJsonValue within;
    EXPECT_TRUE(within.Parse(text.c_str(), 1003));
    EXPECT_EQ(within["a"].GetCount(), 1000);
    CJsonValue over;
    EXPECT_FALSE(over.Parse(text.c_str(), 1002));
    EXPECT_TRUE(over.IsNull());
    JsonNode* pRoot = nullptr;
    EXPECT_EQ(JsonParseDocument(&pRoot, text.c_str(), 1002), JSON_RESULT_MEMORY);
    JsonFreeTree(&pRoot);
}

}  // namespace
