/*
 * Checks the JSON value class from parsing through lookup to text output. A test parses a literal
 * into a handle, follows names and indexes to further handles, and compares their text or counts.
 * Failed lookups are expected to give empty handles rather than errors, so chains of lookups can
 * be written without checks between them. The later tests cover lifetime: handles must keep a tree
 * alive between them, and the last one to let go must free it.
 */
#include <gtest/gtest.h>

#include "kacommon/json/JsonValue.h"

namespace {

// Holds each kind of JSON value with no whitespace, so the output can be compared with the input
// byte for byte.
constexpr char kDocument[] = "{\"n\":[7,\"s\",true,null,{\"k\":false}]}";

TEST(JsonValue, ToStringGivesTheCompactTextBack) {
    CJsonValue doc;
    ASSERT_TRUE(doc.Parse(kDocument));
    EXPECT_EQ(doc.ToString(), kDocument);
    CJsonValue n = doc["n"];
    EXPECT_EQ(n.GetCount(), 5);
    EXPECT_EQ(n[0].ToString(), "7");
    // A string asked for directly comes without its quotes; inside its array, as in the last
    // check, it keeps them.
    EXPECT_EQ(n[1].ToString(), "s");
    EXPECT_EQ(n[2].ToString(), "true");
    EXPECT_EQ(n[3].ToString(), "null");
    EXPECT_EQ(n[4].ToString(), "{\"k\":false}");
    EXPECT_EQ(n[4]["k"].ToString(), "false");
    // Index 5 is one past the last element and gives an empty handle, whose text is "" and not
    // "null".
    EXPECT_EQ(n[5].ToString(), "");
    EXPECT_EQ(n.ToString(), "[7,\"s\",true,null,{\"k\":false}]");
}

TEST(JsonValue, WhitespaceIsDroppedAndTrailingArrayCommaForgotten) {
    CJsonValue doc;
    ASSERT_TRUE(doc.Parse(" {\n \"a\" : [ 1 , 2 , ] ,\t\"b\" : { } , \"c\":[]\r\n}\n"));
    EXPECT_EQ(doc.ToString(), "{\"a\":[1,2],\"b\":{},\"c\":[]}");
    EXPECT_EQ(doc["a"].GetCount(), 2);
}

TEST(JsonValue, StringsKeepTheirEscapesAndBytes) {
    CJsonValue doc;
    ASSERT_TRUE(doc.Parse("{\"v\":\"x\\u00e9y\",\"q\":\"a\\\"b\",\"u\":\"\xE4\xB8\xAD\"}"));
    EXPECT_EQ(doc["v"].ToString(), "x\\u00e9y");
    EXPECT_EQ(doc["q"].ToString(), "a\\\"b");
    EXPECT_EQ(doc["u"].ToString(), "\xE4\xB8\xAD");
    EXPECT_EQ(doc["v"].DecodedString(), "x\xC3\xA9y");
    EXPECT_EQ(doc["q"].DecodedString(), "a\"b");
    EXPECT_EQ(doc.DecodedString(), doc.ToString());  // only string values are decoded
}

TEST(JsonValue, LookupsThatFindNothingGiveEmptyHandles) {
    CJsonValue doc;
    ASSERT_TRUE(doc.Parse("{\"a\":1,\"a\":2,\"o\":{\"x\":[1]},\"s\":\"t\"}"));
    EXPECT_EQ(doc["a"].ToString(), "1");  // the first of two members with one name
    // Covers absent names, a name asked of a string, indexes into an object and a number, an index
    // past the end, a negative one, a null name and a lookup on an empty handle.
    const CJsonValue missing[] = {
        doc["b"],         doc["o"]["y"],     doc["s"]["t"], doc[0],
        doc["o"]["x"][1], doc["o"]["x"][-1], doc["a"][0],   doc[static_cast<const char*>(nullptr)],
        CJsonValue()["a"]};
    for (const CJsonValue& v : missing) {
        EXPECT_TRUE(v.IsNull());
        EXPECT_EQ(v.ToString(), "");
        EXPECT_EQ(v.GetCount(), 0);
    }
    // Both members named "a" count, although lookup reaches just the first: a, a, o and s make 4.
    EXPECT_EQ(doc.GetCount(), 4);
    EXPECT_EQ(doc["s"].GetCount(), 0);
}

TEST(JsonValue, LookupResultsKeepTheTreeAlive) {
    CJsonValue inner;
    {
        CJsonValue doc;
        ASSERT_TRUE(doc.Parse("{\"a\":{\"b\":[\"kept\"]}}"));
        inner = doc["a"]["b"];
    }
    EXPECT_EQ(inner[0].ToString(), "kept");  // AddressSanitizer would see a freed tree
    CJsonValue copy = inner;
    inner = CJsonValue();
    EXPECT_EQ(copy.ToString(), "[\"kept\"]");
}

TEST(JsonValue, ReparsingOrReassigningAHandleFreesItsOldTree) {
    // Run under LeakSanitizer: each replaced tree must be gone.
    CJsonValue doc;
    ASSERT_TRUE(doc.Parse("{\"a\":1}"));
    ASSERT_TRUE(doc.Parse("{\"b\":2}"));
    EXPECT_EQ(doc.ToString(), "{\"b\":2}");
    CJsonValue other;
    ASSERT_TRUE(other.Parse("{\"c\":3}"));
    doc = other;
    // The assigned value lies inside the tree that doc itself holds, so releasing the old tree too
    // early would destroy the source.
    doc = doc["c"];
    other = CJsonValue();
    EXPECT_EQ(doc.ToString(), "3");
    // A failed parse also drops the value held before, so doc no longer reads as 3.
    EXPECT_FALSE(doc.Parse("{"));
    EXPECT_TRUE(doc.IsNull());
    EXPECT_FALSE(doc.Parse(nullptr));
}

}  // namespace
