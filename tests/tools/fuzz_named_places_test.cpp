// The check of the fuzz targets that a refusal names only places its input has: the numbers after
// "line" and "record", ranges of lines, and the words of an echoed item passed over.
#include "fuzz/named_places.hpp"

#include <gtest/gtest.h>

#include <string>

namespace talven::testing {
namespace {

TEST(FuzzNamedPlaces, EachNumberAfterTheWordLiesWithinTheInputUnlessTheInputHoldsItsWords) {
    struct Case {
        const char* refusal;
        const char* input;
        long long count;
        bool exist;
    };
    const Case cases[] = {
        {"ERROR: line 3 of \"x\": bad", "a\nb\nc\n", 3, true},
        {"ERROR: line 4 of \"x\": bad", "a\nb\nc\n", 3, false},
        {"ERROR: line 0 of \"x\": bad", "a\n", 1, false},
        {"the record of step 2 in lines 2 to 3", "a\nb\nc", 3, true},
        {"the record of step 2 in lines 2 to 4", "a\nb\nc", 3, false},
        {"the key on line 2 is not taken", "a\nb\n", 2, true},
        {"the input goes on beyond line 9, more lines than", "x\n", 1, false},
        // An echoed item that holds the words: passed over, whatever its number.
        {"ERROR: \"see line 99\" stands in line 1", "see line 99\n", 1, true},
        {"ERROR: \"see line 99\" stands in line 2", "see line 99\n", 1, false},
        // Words that only look alike: no number after the word, or a longer word.
        {"the line limit; 10000 lines; outline 7", "x", 1, true},
    };
    for (const Case& c : cases) EXPECT_EQ(fuzz::named_places_exist(c.refusal, c.input, "line", c.count), c.exist) << c.refusal;
    EXPECT_TRUE(fuzz::named_places_exist("inside record 3, after 4 bytes", "", "record", 3));
    EXPECT_FALSE(fuzz::named_places_exist("inside record 4, after 4 bytes", "", "record", 3));
}

}  // namespace
}  // namespace talven::testing
