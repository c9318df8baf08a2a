#include <gtest/gtest.h>

#include <string>

#include "model/base64.h"

namespace vo {
namespace {

TEST(Base64, TheStandardsVectorsGoBothWays) {
    const struct {
        const char* bytes;
        const char* text;
    } rows[] = {{"", ""},
                {"f", "Zg=="},
                {"fo", "Zm8="},
                {"foo", "Zm9v"},
                {"foob", "Zm9vYg=="},
                {"fooba", "Zm9vYmE="},
                {"foobar", "Zm9vYmFy"},
                {"\xFB\xFF\xBF", "+/+/"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(base64_encode(row.bytes), row.text);
        EXPECT_EQ(base64_decode(row.text), std::string(row.bytes));
    }
}

TEST(Base64, EveryByteComesBack) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    for (std::size_t n = 0; n <= all.size(); n += 85)
        EXPECT_EQ(base64_decode(base64_encode(all.substr(0, n))), all.substr(0, n));
}

// Each text has one reading: what the encoder would not write is refused.
TEST(Base64, TextTheEncoderWouldNotWriteIsRefused) {
    const char* rows[] = {"Zg=",      "Zg",   "Z===",    "====",        "Zh==",   "Zm9=",
                          "Zg==Zg==", "=Zg=", "Zm=v",    "Zm9 ",        "Zm9v\n", " Zm9v",
                          "Zm9-",     "Zm9_", "Zm9\xC3", "Zm9v\r\nYmFy"};
    for (const char* row : rows) EXPECT_EQ(base64_decode(row), std::nullopt) << row;
}

}  // namespace
}  // namespace vo
