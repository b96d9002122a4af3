#include "check_client/x86_instructions.hpp"

namespace quelldex::tool::x86 {

namespace {

constexpr std::size_t kLongestInstruction = 15;

// What follows each opcode, a letter for each, 16 to a row:
//   n  nothing              m  ModRM            b  an 8-bit immediate
//   z  a 16- or 32-bit immediate (by the operand size)
//   M  ModRM and imm8       I  ModRM and a 16- or 32-bit immediate
//   w  imm16                e  imm16 and imm8 (enter)
//   o  a memory offset of the address size      v  imm z, or imm64 with REX.W
//   f  a far pointer (i386 only)                r  a 32-bit relative displacement (16 with 0x66 in i386)
//   g  F6: ModRM, imm8 for /0 and /1            G  F7: ModRM, imm z for /0 and /1
//   x  no instruction
constexpr char kOneByte[] =
    "mmmmbznnmmmmbznx"  // 00 (0F is the escape, decoded apart)
    "mmmmbznnmmmmbznn"  // 10
    "mmmmbznnmmmmbznn"  // 20
    "mmmmbznnmmmmbznn"  // 30
    "nnnnnnnnnnnnnnnn"  // 40 (REX in 64-bit code, decoded apart)
    "nnnnnnnnnnnnnnnn"  // 50
    "nnmmnnnnzIbMnnnn"  // 60
    "bbbbbbbbbbbbbbbb"  // 70
    "MIMMmmmmmmmmmmmm"  // 80
    "nnnnnnnnnnfnnnnn"  // 90
    "oooonnnnbznnnnnn"  // A0
    "bbbbbbbbvvvvvvvv"  // B0
    "MMwnmmMIenwnnbnn"  // C0 (C4, C5: VEX in 64-bit code, decoded apart)
    "mmmmbbnnmmmmmmmm"  // D0
    "bbbbbbbbrrfbnnnn"  // E0
    "nnnnnngGnnnnnnmm";  // F0
constexpr char kTwoByte[] =
    "mmmmxnnnnnxnxmnM"  // 00 (0F 0F: 3DNow!, ModRM and imm8)
    "mmmmmmmmmmmmmmmm"  // 10
    "mmmmmmmmmmmmmmmm"  // 20
    "nnnnnnnnxxxxxxxx"  // 30 (38 and 3A: escapes, decoded apart)
    "mmmmmmmmmmmmmmmm"  // 40
    "mmmmmmmmmmmmmmmm"  // 50
    "mmmmmmmmmmmmmmmm"  // 60
    "MMMMmmmnmmmmmmmm"  // 70
    "rrrrrrrrrrrrrrrr"  // 80
    "mmmmmmmmmmmmmmmm"  // 90
    "nnnmMmxxnnnmMmmm"  // A0
    "mmmmmmmmmmMmmmmm"  // B0
    "mmMmMMMmnnnnnnnn"  // C0
    "mmmmmmmmmmmmmmmm"  // D0
    "mmmmmmmmmmmmmmmm"  // E0
    "mmmmmmmmmmmmmmmm";  // F0

// A little-endian signed value of `size` bytes.
std::int64_t signedValue(const unsigned char* at, unsigned size) {
    if (size == 0) return 0;
    std::uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    if (size < 8 && (value >> (8 * size - 1)) & 1) value |= ~std::uint64_t(0) << (8 * size);
    return static_cast<std::int64_t>(value);
}

// What follows a VEX or EVEX opcode in `map`.
char vexForm(OpcodeMap map, unsigned char opcode) {
    if (map == OpcodeMap::ThreeByte3A) return 'M';
    if (map == OpcodeMap::TwoByte) {
        if (opcode == 0x77) return 'n';  // vzeroupper, vzeroall
        if ((opcode >= 0x70 && opcode <= 0x73) || opcode == 0xC2 || (opcode >= 0xC4 && opcode <= 0xC6)) return 'M';
    }
    return 'm';
}

}  // namespace

Instruction decode(const unsigned char* bytes, std::size_t available, bool longMode) {
    const std::size_t limit = available < kLongestInstruction ? available : kLongestInstruction;
    Instruction in;
    std::size_t at = 0;
    bool address32In64 = false;
    for (; at < limit; ++at) {
        const unsigned char c = bytes[at];
        if (c == 0x66) in.operand16 = true;
        else if (c == 0x67) (longMode ? address32In64 : in.address16) = true;
        else if (c == 0xF0 || c == 0xF2 || c == 0xF3 || c == 0x2E || c == 0x36 || c == 0x3E || c == 0x26 ||
                 c == 0x64 || c == 0x65)
            continue;
        else break;
    }
    unsigned extendReg = 0, extendIndex = 0, extendBase = 0;
    if (longMode && at < limit && (bytes[at] & 0xF0) == 0x40) {
        const unsigned rex = bytes[at++];
        in.wide = rex & 8;
        extendReg = (rex >> 2) & 1, extendIndex = (rex >> 1) & 1, extendBase = rex & 1;
    }
    if (at >= limit) return {};
    unsigned char opcode = bytes[at++];
    char form;
    if (opcode == 0x0F) {
        if (at >= limit) return {};
        opcode = bytes[at++];
        if (opcode == 0x38 || opcode == 0x3A) {
            if (at >= limit) return {};
            in.map = opcode == 0x38 ? OpcodeMap::ThreeByte38 : OpcodeMap::ThreeByte3A;
            form = opcode == 0x38 ? 'm' : 'M';
            opcode = bytes[at++];
        } else {
            in.map = OpcodeMap::TwoByte;
            form = kTwoByte[opcode];
        }
    } else if ((opcode == 0xC4 || opcode == 0xC5 || opcode == 0x62) && at < limit &&
               (longMode || (bytes[at] & 0xC0) == 0xC0)) {
        // VEX (C5: two bytes, C4: three) or EVEX (62: four); in i386 code
        // the same bytes are les, lds and bound unless ModRM's mod is 3.
        in.vex = true;
        in.evex = opcode == 0x62;
        const unsigned payload = opcode == 0xC5 ? 1 : opcode == 0xC4 ? 2 : 3;
        if (at + payload >= limit) return {};
        const unsigned first = bytes[at];
        extendReg = longMode ? !(first & 0x80) : 0;
        unsigned selector = 1;
        if (opcode != 0xC5) {
            if (longMode) extendIndex = !(first & 0x40), extendBase = !(first & 0x20);
            selector = first & (opcode == 0xC4 ? 0x1F : 0x07);
            in.wide = bytes[at + 1] & 0x80;
        }
        at += payload;
        switch (selector) {
            case 1: in.map = OpcodeMap::TwoByte; break;
            case 2: in.map = OpcodeMap::ThreeByte38; break;
            case 3: in.map = OpcodeMap::ThreeByte3A; break;
            case 5:
            case 6:
                if (opcode != 0x62) return {};
                in.map = OpcodeMap::Other;
                break;
            default: return {};
        }
        opcode = bytes[at++];
        form = vexForm(in.map, opcode);
    } else {
        form = kOneByte[opcode];
    }
    in.opcode = opcode;
    if (form == 'x' || (longMode && form == 'f')) return {};

    const bool modrm = form == 'm' || form == 'M' || form == 'I' || form == 'g' || form == 'G';
    if (modrm) {
        if (at >= limit) return {};
        const unsigned char byte = bytes[at++];
        in.hasModrm = true;
        in.mod = byte >> 6;
        in.reg = ((byte >> 3) & 7) | extendReg << 3;
        const unsigned rm = byte & 7;
        unsigned displacement = 0;
        if (in.mod == 3) {
            in.rm = rm | extendBase << 3;
        } else if (in.address16) {
            in.rm = rm;
            displacement = in.mod == 1 ? 1 : (in.mod == 2 || (in.mod == 0 && rm == 6)) ? 2 : 0;
        } else {
            in.rm = rm | extendBase << 3;
            if (rm == 4) {
                if (at >= limit) return {};
                const unsigned char sib = bytes[at++];
                const unsigned index = ((sib >> 3) & 7) | extendIndex << 3;
                in.index = index == kStackPointer ? kNoRegister : static_cast<int>(index);
                if ((sib & 7) == 5 && in.mod == 0) displacement = 4;  // no base
                else in.base = static_cast<int>((sib & 7) | extendBase << 3);
            } else if (rm == 5 && in.mod == 0) {
                displacement = 4;
                if (longMode) in.base = kRip;
            } else {
                in.base = static_cast<int>(in.rm);
            }
            if (in.mod == 1) displacement = 1;
            else if (in.mod == 2) displacement = 4;
        }
        if (at + displacement > limit) return {};
        in.displacement = signedValue(bytes + at, displacement);
        at += displacement;
        (void)address32In64;  // 32-bit addresses in 64-bit code lay out as 64-bit ones
    } else {
        in.rm = (opcode & 7u) | extendBase << 3;
    }

    const unsigned wordImmediate = in.operand16 ? 2 : 4;
    unsigned immediate = 0;
    switch (form) {
        case 'b':
        case 'M': immediate = 1; break;
        case 'z':
        case 'I': immediate = wordImmediate; break;
        case 'w': immediate = 2; break;
        case 'e': immediate = 3; break;
        case 'o': immediate = longMode ? (address32In64 ? 4 : 8) : (in.address16 ? 2 : 4); break;
        case 'v': immediate = in.wide ? 8 : wordImmediate; break;
        case 'f': immediate = wordImmediate + 2; break;
        case 'r': immediate = longMode ? 4 : wordImmediate; break;
        case 'g': immediate = (in.reg & 7) < 2 ? 1 : 0; break;
        case 'G': immediate = (in.reg & 7) < 2 ? wordImmediate : 0; break;
        default: break;
    }
    if (at + immediate > limit) return {};
    if (immediate) {
        in.hasImmediate = true;
        // Enter's two and a far pointer's are not needed: their first part.
        in.immediate = signedValue(bytes + at, immediate > 8 ? 8 : (form == 'e' ? 2 : form == 'f' ? wordImmediate : immediate));
    }
    at += immediate;
    in.length = static_cast<unsigned>(at);
    return in;
}

}  // namespace quelldex::tool::x86
