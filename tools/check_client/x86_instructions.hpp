// One x86-64 or i386 instruction, decoded from its bytes as far as
// check-client needs it to follow a value from one instruction to the
// next: its length, its opcode, its register and memory operands and its
// immediate. Every encoding a compiler emits is decoded (legacy prefixes,
// REX, the one-, two- and three-byte opcode maps, x87, VEX and EVEX); what
// the instruction does is the reader's to know.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quelldex::tool::x86 {

// Registers by their encoding: 0 rax (eax), 1 rcx, 2 rdx, 3 rbx, 4 rsp, 5 rbp,
// 6 rsi, 7 rdi, 8 to 15 r8 to r15.
inline constexpr int kNoRegister = -1;
inline constexpr int kRip = 16;  // the base of a memory operand relative to the next instruction
inline constexpr int kStackPointer = 4;

enum class OpcodeMap : unsigned char { OneByte, TwoByte /* 0F */, ThreeByte38 /* 0F 38 */, ThreeByte3A /* 0F 3A */, Other };

struct Instruction {
    unsigned length = 0;  // 0: bytes that are no instruction, or that end before it does
    OpcodeMap map = OpcodeMap::OneByte;
    unsigned char opcode = 0;
    bool vex = false;          // VEX or EVEX encoded (its register operands are mostly vector registers)
    bool evex = false;         // EVEX: an 8-bit displacement is to be scaled by the operand's size, not known here
    bool hasModrm = false;
    unsigned mod = 0;          // ModRM's: 3 when rm names a register
    // With REX's (VEX's, EVEX's) extension: 0 to 15. Without ModRM, rm is
    // the register the opcode's low bits name ("push r", "mov r, imm").
    unsigned reg = 0, rm = 0;
    int base = kNoRegister, index = kNoRegister;  // a memory operand's: kRip relative to the next instruction
    std::int64_t displacement = 0;
    bool hasImmediate = false;
    std::int64_t immediate = 0;  // sign-extended; a relative jump's or call's displacement
    bool wide = false;           // REX.W (or VEX.W): 64-bit operands
    bool operand16 = false;      // the 0x66 prefix
    bool address16 = false;      // 16-bit addressing (0x67 in 32-bit code): base and index unknown
};

// Decodes the instruction at `bytes`, of which `available` are readable
// (at most 15 are read); `longMode`: 64-bit code, else 32-bit. Returns an
// instruction of length 0 for bytes that decode to none, or that run past
// `available`.
Instruction decode(const unsigned char* bytes, std::size_t available, bool longMode);

}  // namespace quelldex::tool::x86
