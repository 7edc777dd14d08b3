// Scene data from text: hostile input (numbers out of range, deep nesting, bad UTF-8) gives an error
// with its reason, never an abort or a stack overflow.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/DataValue.h"

using rw::DataValue;

// Feeds the JSON parser and writer awkward text and checks both the verdict and the wording of the
// error. Refused input must return false with a message containing the expected part, while input
// just inside the nesting limit must parse. The last test goes the other way: a value holding
// invalid UTF-8 is written out and must read back.
TEST(DataValueJson, HostileTextIsAnErrorWithItsReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"number out of range", R"({"idleRpm": 1e400})", "number overflow"},
        {"negative out of range", "[-1e400]", "number overflow"},
        {"lists nested 50000 deep", std::string(50000, '[') + std::string(50000, ']'),
         "nested more than 256 deep"},
        {"objects nested 300 deep",
         [] {
             std::string s;
             // Each level adds five characters, so 256 levels fill 1280 columns and the brace that
             // goes too deep stands at column 1281.
             for (int i = 0; i < 300; ++i) s += "{\"a\":";
             s += "1";
             for (int i = 0; i < 300; ++i) s += "}";
             return s;
         }(),
         "line 1, column 1281: lists and objects nested more than 256 deep"},
        {"truncated", R"({"a": [1, 2)", "line 1, column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataValue out;
        std::string error;
        EXPECT_FALSE(DataValue::parseJson(c.text, out, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(DataValueJson, NestingUpToTheLimitAndBracketsInsideStringsAreFine) {
    DataValue out;
    std::string error;
    // Exactly at the limit of 256; one level more is refused.
    std::string deep = std::string(256, '[') + std::string(256, ']');
    EXPECT_TRUE(DataValue::parseJson(deep, out, error)) << error;
    std::string quoted = R"({"text": ")" + std::string(1000, '[') + R"(\"{{{"})";
    ASSERT_TRUE(DataValue::parseJson(quoted, out, error)) << error;
    // The escaped quote decodes to one character: 1000 brackets + 1 quote + 3 braces = 1004.
    EXPECT_EQ(out.find("text")->asString().size(), 1004u);
}

TEST(DataValueJson, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    DataValue v = DataValue::object();
    // The literal is split because the `e` of "end" would otherwise be read as another hex digit
    // of \xfe.
    v.set("name", std::string("ok\xff\xfe"
                              "end"));
    std::string json = v.toJson(0);
    EXPECT_NE(json.find("ok\xEF\xBF\xBD"), std::string::npos) << json;
    DataValue back;
    std::string error;
    ASSERT_TRUE(DataValue::parseJson(json, back, error)) << error;
    EXPECT_EQ(back.find("name")->asString().substr(0, 2), "ok");
}
