// check-client's x86 decoder on encodings whose length or operands a
// compiler's code depends on: a wrong length derails every instruction
// after it, a wrong register or base loses the value the walk follows.
#include "check_client/x86_instructions.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quelldex::testing {
namespace {

namespace x86 = tool::x86;

TEST(X86Instructions, LengthsAndOperandsOfCompiledCode) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool longMode;
        unsigned length;
        unsigned reg;
        int base;
        std::int64_t displacement, immediate;
    };
    constexpr int kNone = x86::kNoRegister, kRip = x86::kRip;
    const Case cases[] = {
        // lea rdi, [rip-0x10]: REX.W, the base relative to the next instruction
        {"lea rdi, [rip]", {0x48, 0x8D, 0x3D, 0xF0, 0xFF, 0xFF, 0xFF}, true, 7, 7, kRip, -0x10, 0},
        // lea r8, [rip+0x20]: REX.R extends the register
        {"lea r8, [rip]", {0x4C, 0x8D, 0x05, 0x20, 0, 0, 0}, true, 7, 8, kRip, 0x20, 0},
        // mov [rsp+8], rsi: a SIB byte with no index, an 8-bit displacement
        {"mov [rsp+8], rsi", {0x48, 0x89, 0x74, 0x24, 0x08}, true, 5, 6, 4, 8, 0},
        // mov r13, [r12]: REX.B on the base, rm 4 needs a SIB
        {"mov r13, [r12]", {0x4D, 0x8B, 0x2C, 0x24}, true, 4, 13, 12, 0, 0},
        // movabs rax, imm64
        {"mov rax, imm64", {0x48, 0xB8, 1, 2, 3, 4, 5, 6, 7, 8}, true, 10, 0, kNone, 0, 0x0807060504030201},
        // call rel32: the immediate is the displacement
        {"call", {0xE8, 0xFB, 0xFF, 0xFF, 0xFF}, true, 5, 0, kNone, 0, -5},
        // endbr64 opens most functions and PLT entries
        {"endbr64", {0xF3, 0x0F, 0x1E, 0xFA}, true, 4, 7, kNone, 0, 0},
        // vmovdqu xmm0, [rip+0x100]: two-byte VEX
        {"vmovdqu (VEX)", {0xC5, 0xFA, 0x6F, 0x05, 0x00, 0x01, 0, 0}, true, 8, 0, kRip, 0x100, 0},
        // vpshufd ymm1, ymm2, 0x1B: three-byte VEX with an immediate
        {"vpshufd (VEX)", {0xC4, 0xE1, 0x7D, 0x70, 0xCA, 0x1B}, true, 6, 1, kNone, 0, 0x1B},
        // vmovdqu64 zmm0, [rsp+0x40]: EVEX, a SIB, the 8-bit displacement as encoded (1, scaled by 64)
        {"vmovdqu64 (EVEX)", {0x62, 0xF1, 0xFE, 0x48, 0x6F, 0x44, 0x24, 0x01}, true, 8, 0, 4, 1, 0},
        // test byte [rax], 1 (F6 /0 has an immediate), not [rax] (F6 /2 none)
        {"test rm8, imm8", {0xF6, 0x00, 0x01}, true, 3, 0, 0, 0, 1},
        {"not rm8", {0xF6, 0x10}, true, 2, 2, 0, 0, 0},
        // i386: lea eax, [ebx+disp32] loads a text relative to the GOT
        {"i386 lea eax, [ebx+disp32]", {0x8D, 0x83, 0x10, 0xE0, 0xFF, 0xFF}, false, 6, 0, 3, -0x1FF0, 0},
        // i386: C4 with a memory operand is les, not VEX
        {"i386 les", {0xC4, 0x06}, false, 2, 0, 6, 0, 0},
        // i386: 0x66 makes the immediate 16 bits
        {"i386 mov ax, imm16", {0x66, 0xB8, 0x34, 0x12}, false, 4, 0, kNone, 0, 0x1234},
        // i386: 40 is inc eax, not REX
        {"i386 inc eax", {0x40}, false, 1, 0, kNone, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const x86::Instruction in = x86::decode(c.bytes.data(), c.bytes.size(), c.longMode);
        EXPECT_EQ(in.length, c.length);
        if (in.hasModrm) {
            EXPECT_EQ(in.reg, c.reg);
        }
        EXPECT_EQ(in.base, c.base);
        EXPECT_EQ(in.displacement, c.displacement);
        EXPECT_EQ(in.immediate, c.immediate);
        // Cut short by one byte, the same bytes are no instruction.
        EXPECT_EQ(x86::decode(c.bytes.data(), c.bytes.size() - 1, c.longMode).length, 0u);
    }
    // Never more than 15 bytes: a run of prefixes is no instruction.
    const std::vector<unsigned char> prefixes(32, 0x66);
    EXPECT_EQ(x86::decode(prefixes.data(), prefixes.size(), true).length, 0u);
}

}  // namespace
}  // namespace quelldex::testing
