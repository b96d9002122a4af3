// Upper-casing a name field eight bytes at a time gives the text what the
// byte-at-a-time upper-casing gives it, and leaves the bytes after its end.
#include "support/text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace quelldex::testing {
namespace {

TEST(UpperCaseField, AgreesWithTheByteAtATimeUpperCasing) {
    std::mt19937 random(8);
    // Letters and their neighbours ('`', '{', '@', '['), bytes with the high
    // bit, and the bytes just above 'A'-1 and 'a'-1 under the high bit.
    const unsigned char interesting[] = {'a', 'z', 'm', 'A', 'Z', '`', '{', '@', '[', ' ', '0',
                                         0x80, 0xE1, 0xFA, 0xC3, 0xFF, 0x7F, 0x01};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(interesting) - 1);
    for (std::size_t end = 0; end < 128; ++end)
        for (int round = 0; round < 20; ++round) {
            std::array<char, 128> field;
            for (char& c : field) c = static_cast<char>(interesting[pick(random)]);
            field[end] = '\0';   // the text ends here; the bytes after it are left
            std::array<char, 128> expected = field;
            upperCaseInPlace(expected.data());
            upperCaseField(field.data(), field.size());
            ASSERT_EQ(field, expected) << "text of " << end << " bytes";
        }
}

}  // namespace
}  // namespace quelldex::testing
