#include "check_client/call_arguments.hpp"

#include "check_client/client_findings.hpp"
#include "check_client/x86_instructions.hpp"

#include <elf.h>

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quelldex::tool {

namespace {

using x86::Instruction;
using x86::OpcodeMap;

// Bounds of the walk: the places of one text followed, the instructions
// followed from one place (its callees included) and in the whole file,
// the depth of the program's own functions entered, and the stack places
// the value may be in at once.
constexpr std::size_t kMostInstructionsEach = 1u << 12;
constexpr std::size_t kMostInstructions = 1u << 20;
constexpr unsigned kMostDepth = 3;
constexpr std::size_t kMostSlots = 8;
constexpr std::size_t kWindow = 1u << 16;
constexpr std::size_t kMostWindows = 64;
constexpr unsigned kFramePointer = 5;

// The program's executable sections, read a window at a time as the walk
// needs them, at most twice the file's size in all.
class CodeBytes {
public:
    explicit CodeBytes(const ElfFile& elf) : elf_(elf), budget_(2 * elf.size() + kWindow) {
        for (const ElfSection& section : elf.sections())
            if (section.type == SHT_PROGBITS && (section.flags & SHF_ALLOC) && (section.flags & SHF_EXECINSTR) &&
                section.size > 0)
                executable_.push_back(&section);
        std::sort(executable_.begin(), executable_.end(),
                  [](const ElfSection* a, const ElfSection* b) { return a->address < b->address; });
    }

    // Copies up to `count` bytes from `address` into `out`, as far as its
    // executable section holds them; the number copied (0: none there, or
    // the reading budget spent).
    std::size_t copy(std::uint64_t address, unsigned char* out, std::size_t count) {
        const ElfSection* section = sectionOf(address);
        if (!section) return 0;
        std::size_t copied = 0;
        while (copied < count) {
            const std::uint64_t into = address + copied - section->address;
            if (into >= section->size) break;
            const std::vector<unsigned char>* window = windowAt(*section, into / kWindow);
            if (!window) break;
            const std::size_t from = static_cast<std::size_t>(into % kWindow);
            if (from >= window->size()) break;
            const std::size_t take = std::min(count - copied, window->size() - from);
            std::copy_n(window->data() + from, take, out + copied);
            copied += take;
        }
        return copied;
    }

    bool executable(std::uint64_t address) const { return sectionOf(address) != nullptr; }

private:
    // The executable section that starts last at or before `address`, if
    // it holds it: one search however many sections a file claims
    // (sections that overlap, in a damaged file, may hide one another).
    const ElfSection* sectionOf(std::uint64_t address) const {
        auto after = std::upper_bound(executable_.begin(), executable_.end(), address,
                                      [](std::uint64_t value, const ElfSection* section) { return value < section->address; });
        if (after == executable_.begin()) return nullptr;
        const ElfSection* section = *--after;
        return address - section->address < section->size ? section : nullptr;
    }

    const std::vector<unsigned char>* windowAt(const ElfSection& section, std::uint64_t index) {
        const std::uint64_t key = section.offset + index * kWindow;
        if (const auto found = windows_.find(key); found != windows_.end()) return &found->second;
        const std::uint64_t size = std::min<std::uint64_t>(kWindow, section.size - index * kWindow);
        if (size > budget_) return nullptr;
        budget_ -= size;
        if (windows_.size() >= kMostWindows) windows_.clear();
        return &(windows_[key] = elf_.read(key, size));
    }

    const ElfFile& elf_;
    std::vector<const ElfSection*> executable_;  // by address
    std::uint64_t budget_;
    std::unordered_map<std::uint64_t, std::vector<unsigned char>> windows_;
};

// The functions the program's GOT slots are bound to, by the dynamic
// relocations that fill them (JUMP_SLOT for the PLT, GLOB_DAT for calls
// through the GOT), named by the dynamic symbol table.
class ImportSlots {
public:
    struct Symbol {
        std::string name;  // empty: a name longer than any the walk needs
        bool defined = false;
        std::uint64_t value = 0;
    };

    explicit ImportSlots(const ElfFile& elf) : elf_(elf) {}

    // The function bound to the slot at `address`, or null; with
    // `globalDataOnly`, only a GLOB_DAT slot's (one a PLT entry does not
    // read).
    const Symbol* slot(std::uint64_t address, bool globalDataOnly = false) {
        if (!read_) readRelocations();
        const auto found = slots_.find(address);
        if (found == slots_.end() || (globalDataOnly && found->second.jumpSlot)) return nullptr;
        return symbol(found->second.index);
    }

private:
    static constexpr std::size_t kLongestName = 128;

    void readRelocations() {
        read_ = true;
        for (std::size_t i = 0; i < elf_.sections().size(); ++i)
            if (elf_.sections()[i].type == SHT_DYNSYM) symbols_ = i;
        if (!symbols_) return;
        const ElfSection& table = elf_.sections()[*symbols_];
        if (table.entrySize != (elf_.is64() ? 24u : 16u) || table.link >= elf_.sections().size()) return;
        names_.emplace(elf_, elf_.sections()[table.link]);
        for (const ElfSection& section : elf_.sections()) {
            if ((section.type != SHT_RELA && section.type != SHT_REL) || section.link != *symbols_) continue;
            const bool addends = section.type == SHT_RELA;
            const unsigned word = elf_.is64() ? 8 : 4, entry = (addends ? 3 : 2) * word;
            if (section.entrySize != entry) continue;
            elf_.forEachPiece(section, entry, [&](const unsigned char* bytes, std::size_t count) {
                for (std::size_t at = 0; at + entry <= count; at += entry) {
                    const std::uint64_t info = elf_.word(bytes + at + word);
                    const std::uint64_t type = elf_.is64() ? info & 0xFFFFFFFFu : info & 0xFF;
                    const std::uint64_t index = elf_.is64() ? info >> 32 : info >> 8;
                    // GLOB_DAT and JUMP_SLOT have the same numbers on both.
                    if ((type == R_X86_64_GLOB_DAT || type == R_X86_64_JUMP_SLOT) && index != 0)
                        slots_.emplace(elf_.word(bytes + at), Slot{index, type == R_X86_64_JUMP_SLOT});
                }
                return true;
            });
        }
    }

    const Symbol* symbol(std::uint64_t index) {
        if (const auto found = symbolsRead_.find(index); found != symbolsRead_.end()) return &found->second;
        const ElfSection& table = elf_.sections()[*symbols_];
        if (index >= table.size / table.entrySize) return nullptr;
        const std::vector<unsigned char> entry = elf_.read(table.offset + index * table.entrySize, table.entrySize);
        Symbol symbol;
        const std::uint64_t name = elf_.value(entry.data(), 4);
        const std::uint64_t section = elf_.value(entry.data() + (elf_.is64() ? 6 : 14), 2);
        symbol.value = elf_.is64() ? elf_.value(entry.data() + 8, 8) : elf_.value(entry.data() + 4, 4);
        symbol.defined = section != SHN_UNDEF;
        if (name < names_->size())
            if (const std::optional<std::string_view> text = names_->text(name, kLongestName)) symbol.name = *text;
        return &(symbolsRead_[index] = std::move(symbol));
    }

    const ElfFile& elf_;
    bool read_ = false;
    std::optional<std::size_t> symbols_;
    std::optional<ElfStrings> names_;
    struct Slot {
        std::uint64_t index = 0;  // the symbol's
        bool jumpSlot = false;
    };
    std::unordered_map<std::uint64_t, Slot> slots_;  // by the slot's address
    std::unordered_map<std::uint64_t, Symbol> symbolsRead_;
};

// A place on the stack the text's address is in, by its offset from the
// stack pointer; pushed: since the last call, so an argument of the next
// one. A value stored on the stack otherwise is one of the function's
// locals, or (in i386 code) an argument stored in the place it is passed in.
struct Slot {
    std::int64_t offset = 0;
    bool pushed = false;
    auto operator<=>(const Slot&) const = default;
};

// Where the text's address is held: registers, and places on the stack;
// with where the frame pointer (rbp, ebp) is from the stack pointer, while
// that is known, so that the places it addresses are known too.
struct Value {
    std::uint32_t registers = 0;
    std::vector<Slot> slots;  // by offset
    std::optional<std::int64_t> frame;
    bool live() const { return registers != 0 || !slots.empty(); }
    auto operator<=>(const Value&) const = default;
};

struct Outcome {
    std::set<CallArgument> calls;
    bool untold = false;
    void merge(const Outcome& other) {
        calls.insert(other.calls.begin(), other.calls.end());
        untold = untold || other.untold;
    }
};

// A call's callee, as far as it is known.
struct Callee {
    enum class Kind { Unknown, Address, Import } kind = Kind::Unknown;
    std::uint64_t address = 0;
    const ImportSlots::Symbol* symbol = nullptr;
};

// Whether an instruction's ModRM reg and rm (when mod is 3) name general
// registers (rather than an opcode extension, x87 or vector registers).
struct GeneralOperands {
    bool reg = true, rm = true;
};

GeneralOperands generalOperands(const Instruction& in) {
    const unsigned char op = in.opcode;
    const auto among = [op](std::initializer_list<unsigned char> list) {
        return std::find(list.begin(), list.end(), op) != list.end();
    };
    switch (in.map) {
        case OpcodeMap::OneByte:
            if (op >= 0xD8 && op <= 0xDF) return {false, false};  // x87
            if (among({0x80, 0x81, 0x82, 0x83, 0x8C, 0x8E, 0x8F, 0xC0, 0xC1, 0xC6, 0xC7, 0xD0, 0xD1, 0xD2, 0xD3, 0xF6,
                       0xF7, 0xFE, 0xFF}))
                return {false, true};
            return {};
        case OpcodeMap::TwoByte:
            if (among({0x2A, 0x6E, 0x7E, 0xC4})) return {false, true};  // into a vector register from a general one
            if (among({0x2C, 0x2D, 0x50, 0xC5, 0xD7})) return {true, false};  // the other way
            if (in.vex && among({0x90, 0x91, 0x92, 0x93, 0x98, 0x99})) return {};  // mask registers
            if (among({0x00, 0x01, 0x0D, 0x71, 0x72, 0x73, 0xAE, 0xBA, 0xC7}) || (op >= 0x18 && op <= 0x1F) ||
                (op >= 0x90 && op <= 0x9F))
                return {false, true};
            if ((op >= 0x10 && op <= 0x17) || (op >= 0x28 && op <= 0x2F) || (op >= 0x51 && op <= 0x7F) ||
                op == 0xC2 || op == 0xC6 || op >= 0xD0)
                return {false, false};
            return {};
        case OpcodeMap::ThreeByte38:
            if (op >= 0xF0 && op <= 0xF7) return {};  // movbe, crc32, the bit-manipulation instructions
            return {false, false};
        case OpcodeMap::ThreeByte3A:
            if (among({0x14, 0x15, 0x16, 0x17, 0x20, 0x22})) return {false, true};
            if (op == 0xF0) return {};  // rorx
            return {false, false};
        case OpcodeMap::Other:
            if (among({0x2A, 0x2C, 0x2D, 0x6E, 0x7E})) return {};
            return {false, false};
    }
    return {};
}

// Instructions that only read their operands: comparisons and tests.
bool readsOnly(const Instruction& in) {
    if (in.map == OpcodeMap::OneByte)
        return (in.opcode >= 0x38 && in.opcode <= 0x3D) || in.opcode == 0x84 || in.opcode == 0x85 ||
               in.opcode == 0xA8 || in.opcode == 0xA9 ||
               ((in.opcode >= 0x80 && in.opcode <= 0x83) && (in.reg & 7) == 7) ||
               ((in.opcode == 0xF6 || in.opcode == 0xF7) && (in.reg & 7) < 2);
    if (in.map == OpcodeMap::TwoByte && !in.vex)
        return in.opcode == 0xA3 || (in.opcode == 0xBA && (in.reg & 7) == 4) || (in.opcode >= 0x18 && in.opcode <= 0x1F);
    return false;
}

class Walk {
public:
    Walk(const ElfFile& elf, const std::map<std::uint64_t, std::string>& entryPoints)
        : entryPoints_(entryPoints), code_(elf), slots_(elf),
          longMode_(elf.machine() == EM_X86_64), word_(longMode_ ? 8 : 4),
          globalOffsetTable_(AddressOperands::of(elf).globalOffsetTable) {}

    // What follows from the instruction whose operand at `operand` loads
    // the address `text`.
    Outcome fromSite(std::uint64_t operand, std::uint64_t text) {
        Outcome outcome;
        siteBudget_ = kMostInstructionsEach;
        std::optional<Value> value = loaded(operand, text);
        if (!value) {
            outcome.untold = true;
            return outcome;
        }
        follow(operand + 4, *value, 0, outcome);
        return outcome;
    }

private:
    // What the instruction ending with the operand at `operand` puts where:
    // lea (relative to the instruction, or in i386 to the GOT), mov of an
    // immediate into a register, push of one, or a store of one on the
    // stack. None for bytes that are none of them.
    std::optional<Value> loaded(std::uint64_t operand, std::uint64_t text) {
        if (operand < 4) return std::nullopt;
        unsigned char bytes[8] = {};
        if (code_.copy(operand - 4, bytes, 8) != 8) return std::nullopt;
        const unsigned char* at = bytes + 4;
        const auto decodedFrom = [&](std::size_t before) {
            const Instruction in = x86::decode(at - before, before + 4, longMode_);
            return in.length == before + 4 ? std::optional<Instruction>(in) : std::nullopt;
        };
        Value value;
        if (longMode_) {
            if (at[-2] == 0x8D && (at[-1] & 0xC7) == 0x05) {
                const std::optional<Instruction> in = decodedFrom((at[-3] & 0xF0) == 0x40 ? 3 : 2);
                if (!in || in->base != x86::kRip || operand + 4 + static_cast<std::uint64_t>(in->displacement) != text)
                    return std::nullopt;
                value.registers = 1u << in->reg;
                return value;
            }
            if (at[-1] >= 0xB8 && at[-1] <= 0xBF) {
                value.registers = 1u << ((at[-1] & 7) | (at[-2] == 0x41 ? 8 : 0));
                return value;
            }
            if (at[-2] == 0xC7 && (at[-1] & 0xF8) == 0xC0 && (at[-3] == 0x48 || at[-3] == 0x49)) {
                value.registers = 1u << ((at[-1] & 7) | (at[-3] & 1) << 3);
                return value;
            }
            return std::nullopt;
        }
        if (at[-2] == 0x8D && (at[-1] & 0xC0) == 0x80 && (at[-1] & 7) != 4) {
            value.registers = 1u << ((at[-1] >> 3) & 7);
            return value;
        }
        if (at[-1] == 0x68) {
            value.slots = {{0, true}};
        } else if (at[-1] >= 0xB8 && at[-1] <= 0xBF) {
            value.registers = 1u << (at[-1] & 7);
        } else if (at[-3] == 0xC7 && at[-2] == 0x04 && at[-1] == 0x24) {
            value.slots = {{0, false}};
        } else if (at[-4] == 0xC7 && at[-3] == 0x44 && at[-2] == 0x24) {
            value.slots = {{static_cast<std::int8_t>(at[-1]), false}};
        } else {
            return std::nullopt;
        }
        return value;
    }

    bool held(const Value& value, unsigned reg) const { return reg < 16 && ((value.registers >> reg) & 1); }
    static void set(Value& value, unsigned reg, bool holds) {
        if (reg >= 16) return;
        if (holds) value.registers |= 1u << reg;
        else value.registers &= ~(1u << reg);
        if (reg == kFramePointer) value.frame.reset();
        if (reg == x86::kStackPointer && !holds) {  // the stack pointer moved unseen
            value.slots.clear();
            value.frame.reset();
        }
    }
    static bool hasSlot(const Value& value, std::int64_t offset) {
        return std::any_of(value.slots.begin(), value.slots.end(), [&](const Slot& slot) { return slot.offset == offset; });
    }
    void forget(Value& value, std::int64_t offset, std::int64_t size) const {
        std::erase_if(value.slots,
                      [&](const Slot& slot) { return slot.offset < offset + size && slot.offset + word_ > offset; });
    }
    void addSlot(Value& value, std::int64_t offset, bool pushed, Outcome& outcome) const {
        forget(value, offset, word_);
        if (value.slots.size() == kMostSlots) {
            outcome.untold = true;
            return;
        }
        const Slot slot{offset, pushed};
        value.slots.insert(std::upper_bound(value.slots.begin(), value.slots.end(), slot), slot);
    }
    // The stack pointer lowered by `by` bytes (a push: by the word).
    static void lower(Value& value, std::int64_t by) {
        for (Slot& slot : value.slots) slot.offset += by;
        std::erase_if(value.slots, [](const Slot& slot) { return slot.offset < 0; });
        if (value.frame) *value.frame += by;
    }
    // The stack pointer set to the frame pointer and `displacement`.
    static void toFrame(Value& value, std::int64_t displacement) {
        if (!value.frame) {
            set(value, x86::kStackPointer, false);
            return;
        }
        lower(value, -(*value.frame + displacement));
    }
    // After a call: the arguments pushed for it are pushed for no other;
    // the callee may change the registers it need not keep.
    void called(Value& value) const {
        value.registers &= ~callerSaved();
        for (Slot& slot : value.slots) slot.pushed = false;
    }
    // The stack place a memory operand names, relative to the stack
    // pointer or to a frame pointer whose place is known.
    static std::optional<std::int64_t> stackOffset(const Instruction& in, const Value& value) {
        if (!in.hasModrm || in.mod == 3 || in.address16 || in.index != x86::kNoRegister) return std::nullopt;
        if (in.base == x86::kStackPointer) return in.displacement;
        if (in.base == kFramePointer && value.frame) return in.displacement + *value.frame;
        return std::nullopt;
    }
    std::int64_t operandBytes(const Instruction& in) const {
        if (in.wide) return 8;
        return in.operand16 ? 2 : 4;
    }
    std::uint32_t callerSaved() const { return longMode_ ? 0x0FC7u : 0x0007u; }

    // mov between the frame and stack pointers (of the full width):
    // the frame's place follows.
    bool frameMove(const Instruction& in, unsigned to, unsigned from, Value& value) const {
        if (longMode_ && !in.wide) return false;
        if (to == kFramePointer && from == x86::kStackPointer) {
            set(value, kFramePointer, false);
            value.frame = 0;
            return true;
        }
        if (to == x86::kStackPointer && from == kFramePointer) {
            toFrame(value, 0);
            return true;
        }
        return false;
    }

    // The slot a call or jump through memory reads its target from, when
    // that memory is a GOT slot: relative to the next instruction, at an
    // address, or, in i386 code, relative to the GOT's address, which
    // position-independent code keeps in a register. Which register holds
    // it is not followed: a PLT entry's is ebx, as the calling convention
    // has it (`stub`); elsewhere any but the stack and frame pointers,
    // which address the stack (a call through a pointer kept there is
    // not through the GOT), and the caller takes only a GLOB_DAT slot
    // (gotRelative), since a pointer to a structure of functions could
    // reach the PLT's slots by the same displacements.
    std::optional<std::uint64_t> slotOf(const Instruction& in, std::uint64_t next, bool stub) const {
        if (!in.hasModrm || in.mod == 3 || in.address16 || in.index != x86::kNoRegister) return std::nullopt;
        if (in.base == x86::kRip) return next + static_cast<std::uint64_t>(in.displacement);
        if (longMode_) return std::nullopt;
        const auto displacement = static_cast<std::uint64_t>(in.displacement);
        if (in.base == x86::kNoRegister) return displacement & 0xFFFFFFFFu;
        if (!stub && (in.base == x86::kStackPointer || in.base == static_cast<int>(kFramePointer))) return std::nullopt;
        return (globalOffsetTable_ + displacement) & 0xFFFFFFFFu;
    }
    bool gotRelative(const Instruction& in) const {
        return !longMode_ && in.base != x86::kNoRegister && in.base != x86::kRip;
    }

    // A PLT entry's import: its first instruction (after endbr64 or
    // endbr32) jumps through a GOT slot bound to a function.
    const ImportSlots::Symbol* stubAt(std::uint64_t address) {
        if (const auto known = stubs_.find(address); known != stubs_.end()) return known->second;
        const ImportSlots::Symbol* found = nullptr;
        unsigned char bytes[32];
        const std::size_t count = code_.copy(address, bytes, sizeof bytes);
        std::size_t at = 0;
        for (int i = 0; i < 2 && at < count; ++i) {
            const Instruction in = x86::decode(bytes + at, count - at, longMode_);
            if (!in.length) break;
            at += in.length;
            if (in.map == OpcodeMap::TwoByte && in.opcode == 0x1E && !in.vex) continue;  // endbr
            if (in.map == OpcodeMap::OneByte && in.opcode == 0xFF && (in.reg & 7) == 4)
                if (const std::optional<std::uint64_t> slot = slotOf(in, address + at, true)) found = slots_.slot(*slot);
            break;
        }
        return stubs_[address] = found;
    }

    // What a call (or a jump to another function) to `callee` does with the
    // value: the arguments it is in, and the callee's use of them.
    void call(const Callee& callee, const Value& value, bool jumped, unsigned depth, Outcome& outcome) {
        std::vector<unsigned> positions;
        if (longMode_) {
            static constexpr unsigned kArguments[] = {7, 6, 2, 1, 8, 9};  // rdi, rsi, rdx, rcx, r8, r9
            for (unsigned i = 0; i < std::size(kArguments); ++i)
                if (held(value, kArguments[i])) positions.push_back(i + 1);
        }
        // A jump leaves the return address where a call puts it. The stack
        // arguments are those pushed for the call; in i386 code, where every
        // argument is on the stack, the first five also those stored in
        // their places (a call that takes one of them stores each).
        const std::int64_t returnAddress = jumped ? word_ : 0;
        std::vector<Slot> arguments;
        for (const Slot& slot : value.slots) {
            if (slot.offset < returnAddress || (slot.offset - returnAddress) % word_ != 0) continue;
            const auto index = static_cast<unsigned>((slot.offset - returnAddress) / word_);
            if (!slot.pushed && (longMode_ || index >= 5)) continue;
            positions.push_back((longMode_ ? 7 : 1) + index);
            arguments.push_back(slot);
        }
        if (positions.empty()) return;

        std::optional<std::uint64_t> enter;
        const ImportSlots::Symbol* symbol = callee.symbol;
        if (callee.kind == Callee::Kind::Address) {
            if (const auto entry = entryPoints_.find(callee.address); entry != entryPoints_.end()) {
                for (const unsigned position : positions) outcome.calls.insert({entry->second, position});
                return;
            }
            symbol = stubAt(callee.address);
            if (!symbol) enter = callee.address;
        } else if (callee.kind == Callee::Kind::Unknown) {
            outcome.untold = true;
            return;
        }
        if (symbol) {
            if (const std::optional<std::string> name = callOfName(symbol->name)) {
                for (const unsigned position : positions) outcome.calls.insert({*name, position});
                return;
            }
            // An exported function of the program's own, called through its
            // PLT; an import of another library is not the interface's.
            if (!symbol->defined || symbol->value == 0) return;
            enter = symbol->value;
        }
        if (!code_.executable(*enter) || depth + 1 > kMostDepth) {
            outcome.untold = true;
            return;
        }
        // The callee sees the value in its argument registers, and its
        // stack arguments above its return address.
        Value entered;
        if (longMode_) entered.registers = value.registers & 0x03C6u;  // rdi, rsi, rdx, rcx, r8, r9
        for (const Slot& slot : arguments) entered.slots.push_back({slot.offset - returnAddress + word_, false});
        const auto key = std::make_pair(*enter, entered);
        if (const auto known = entered_.find(key); known != entered_.end()) {
            outcome.merge(known->second);
            return;
        }
        Outcome inside;
        follow(*enter, entered, depth + 1, inside);
        entered_[key] = inside;
        outcome.merge(inside);
    }

    // Follows the value from `address` along every path the code may take
    // while the value lives.
    void follow(std::uint64_t start, Value startValue, unsigned depth, Outcome& outcome) {
        std::vector<std::pair<std::uint64_t, Value>> paths = {{start, std::move(startValue)}};
        std::set<std::pair<std::uint64_t, Value>> seen;
        while (!paths.empty()) {
            auto [address, value] = std::move(paths.back());
            paths.pop_back();
            while (value.live()) {
                if (siteBudget_ == 0 || budget_ == 0) {
                    outcome.untold = true;
                    break;
                }
                --siteBudget_, --budget_;
                if (!seen.emplace(address, value).second) break;
                unsigned char bytes[15];
                const std::size_t count = code_.copy(address, bytes, sizeof bytes);
                const Instruction in = x86::decode(bytes, count, longMode_);
                if (!in.length) {
                    outcome.untold = true;
                    break;
                }
                const std::uint64_t next = address + in.length;
                const std::optional<std::uint64_t> target = step(in, next, value, depth, outcome);
                if (!target) break;
                if (*target != next && branches(in)) {
                    paths.emplace_back(*target, value);
                    address = next;
                } else {
                    address = *target;
                }
            }
        }
    }

    static bool branches(const Instruction& in) {
        return (in.map == OpcodeMap::OneByte && ((in.opcode >= 0x70 && in.opcode <= 0x7F) ||
                                                 (in.opcode >= 0xE0 && in.opcode <= 0xE3))) ||
               (in.map == OpcodeMap::TwoByte && !in.vex && in.opcode >= 0x80 && in.opcode <= 0x8F);
    }

    // One instruction's effect on where the value is; the address it goes
    // on at (a conditional branch's target, its fall-through followed
    // too), or none where the path ends.
    std::optional<std::uint64_t> step(const Instruction& in, std::uint64_t next, Value& value, unsigned depth,
                                      Outcome& outcome) {
        const std::uint64_t relative = next + static_cast<std::uint64_t>(in.immediate);
        const std::optional<std::int64_t> stack = stackOffset(in, value);
        const unsigned char op = in.opcode;
        if (branches(in)) {
            if (in.map == OpcodeMap::OneByte && op >= 0xE0 && op <= 0xE2) set(value, 1, false);  // loop: rcx
            return relative;
        }
        if (in.map == OpcodeMap::OneByte && !in.vex) {
            switch (op) {
                case 0x8D:  // lea
                    if (in.index == x86::kNoRegister && in.reg == x86::kStackPointer &&
                        (in.base == x86::kStackPointer || in.base == kFramePointer)) {
                        if (in.base == x86::kStackPointer) lower(value, -in.displacement);
                        else toFrame(value, in.displacement);
                        return next;
                    }
                    if (in.index == x86::kNoRegister && in.reg == kFramePointer && in.base == x86::kStackPointer) {
                        set(value, kFramePointer, false);
                        value.frame = in.displacement;
                        return next;
                    }
                    set(value, in.reg, in.mod != 3 && in.index == x86::kNoRegister && in.displacement == 0 &&
                                           in.base >= 0 && in.base < 16 && held(value, static_cast<unsigned>(in.base)));
                    return next;
                case 0x89:  // mov rm, reg
                case 0x88:
                    if (op == 0x89 && in.mod == 3 && frameMove(in, in.rm, in.reg, value)) return next;
                    if (in.mod == 3) {
                        set(value, in.rm, op == 0x89 && held(value, in.reg));
                    } else if (stack) {
                        const std::int64_t size = op == 0x88 ? 1 : operandBytes(in);
                        if (op == 0x89 && held(value, in.reg) && size == word_) addSlot(value, *stack, false, outcome);
                        else forget(value, *stack, size);
                    } else if (op == 0x89 && held(value, in.reg)) {
                        outcome.untold = true;  // kept in memory the walk does not follow
                    }
                    return next;
                case 0x8B:  // mov reg, rm
                    if (in.mod == 3 && frameMove(in, in.reg, in.rm, value)) return next;
                    if (in.mod == 3) set(value, in.reg, held(value, in.rm));
                    else set(value, in.reg, stack && operandBytes(in) == word_ && hasSlot(value, *stack));
                    return next;
                case 0x8A:
                    set(value, in.reg, false);
                    return next;
                case 0xC6:
                case 0xC7:  // mov rm, imm
                    if (in.mod == 3) set(value, in.rm, false);
                    else if (stack) forget(value, *stack, op == 0xC6 ? 1 : operandBytes(in));
                    return next;
                case 0x68:
                case 0x6A:
                case 0x9C:  // push imm, pushf
                    lower(value, word_);
                    return next;
                case 0x9D:
                    lower(value, -word_);
                    return next;
                case 0x8F: {  // pop rm
                    const bool popped = hasSlot(value, 0);
                    lower(value, -word_);
                    if (in.mod == 3) set(value, in.rm, popped);
                    else if (stack) forget(value, *stack, word_);
                    else if (popped) outcome.untold = true;
                    return next;
                }
                case 0xC9:  // leave: the stack pointer to the frame pointer, which is popped
                    toFrame(value, 0);
                    lower(value, -word_);
                    set(value, kFramePointer, false);
                    return next;
                case 0xC8:  // enter
                    set(value, x86::kStackPointer, false);
                    set(value, kFramePointer, false);
                    return next;
                case 0xE8:  // call
                    if (relative == next) {  // the address of the next instruction, pushed for i386 code to read
                        lower(value, word_);
                        return next;
                    }
                    call({Callee::Kind::Address, relative, nullptr}, value, false, depth, outcome);
                    called(value);
                    return next;
                case 0xE9:
                case 0xEB:  // jmp: another function (through its PLT entry) or on in this one
                    if (const ImportSlots::Symbol* symbol = stubAt(relative)) {
                        call({Callee::Kind::Import, 0, symbol}, value, true, depth, outcome);
                        return std::nullopt;
                    }
                    return relative;
                case 0xC2:
                case 0xC3:
                case 0xCA:
                case 0xCB:  // ret: the value returned goes where the walk does not
                    if (held(value, 0)) outcome.untold = true;
                    return std::nullopt;
                case 0xCC:
                case 0xF4:
                case 0xCF:
                case 0xCE:
                    return std::nullopt;
                case 0x9A:
                case 0xEA:  // far calls and jumps
                    outcome.untold = true;
                    return std::nullopt;
                case 0xFF: {
                    const unsigned what = in.reg & 7;
                    if (what == 2 || what == 3 || what == 4 || what == 5) {
                        Callee callee;
                        if (what == 2 || what == 4)
                            if (const std::optional<std::uint64_t> slot = slotOf(in, next, false))
                                if (const ImportSlots::Symbol* symbol = slots_.slot(*slot, gotRelative(in)))
                                    callee = {Callee::Kind::Import, 0, symbol};
                        call(callee, value, what >= 4, depth, outcome);
                        if (what >= 4) {
                            if (callee.kind == Callee::Kind::Unknown) outcome.untold = true;  // a jump table
                            return std::nullopt;
                        }
                        called(value);
                        return next;
                    }
                    if (what == 6) {  // push rm
                        const bool pushed = in.mod == 3 ? held(value, in.rm) : stack && hasSlot(value, *stack);
                        lower(value, word_);
                        if (pushed) addSlot(value, 0, true, outcome);
                        return next;
                    }
                    break;  // inc, dec
                }
                case 0x81:
                case 0x83:
                    if (in.mod == 3 && in.rm == x86::kStackPointer) {
                        if ((in.reg & 7) == 0) lower(value, -in.immediate);       // add rsp
                        else if ((in.reg & 7) == 5) lower(value, in.immediate);   // sub rsp
                        else if ((in.reg & 7) != 7) set(value, x86::kStackPointer, false);  // and rsp, -16
                        return next;
                    }
                    break;
                case 0x86:
                case 0x87:  // xchg
                    if (in.mod == 3) {
                        const bool a = held(value, in.reg), b = held(value, in.rm);
                        set(value, in.reg, op == 0x87 && b);
                        set(value, in.rm, op == 0x87 && a);
                    } else {
                        if (held(value, in.reg)) outcome.untold = true;
                        set(value, in.reg, false);
                        if (stack) forget(value, *stack, word_);
                    }
                    return next;
                default: break;
            }
            if (!in.hasModrm) {
                implicitRegisters(in, value, outcome);
                return next;
            }
        }
        if (in.map == OpcodeMap::TwoByte && !in.vex) {
            if (op == 0x0B || op == 0xB9 || op == 0xFF || op == 0x07 || op == 0x35 || op == 0xAA) return std::nullopt;
            if (op == 0xA0 || op == 0xA8) {  // push fs, gs
                lower(value, word_);
                return next;
            }
            if (op == 0xA1 || op == 0xA9) {
                lower(value, -word_);
                return next;
            }
            if (!in.hasModrm) {
                implicitRegisters(in, value, outcome);
                return next;
            }
            if (op == 0x01 && in.mod == 3) {  // rdtscp, xgetbv and the like
                value.registers &= ~0x7u;
                return next;
            }
        }
        // Any other instruction: its general register operands may be read
        // or written, so a value in one is either copied where the walk
        // does not look or lost; a stack place it names may be written.
        if (readsOnly(in)) return next;
        const GeneralOperands general = generalOperands(in);
        std::vector<unsigned> operands;
        if (in.hasModrm && general.reg) operands.push_back(in.reg);
        if (in.hasModrm && in.mod == 3 && general.rm) operands.push_back(in.rm);
        if (in.map == OpcodeMap::OneByte && (op == 0xF6 || op == 0xF7) && (in.reg & 7) >= 4)
            operands.insert(operands.end(), {0u, 2u});  // mul, div: rax and rdx
        if (in.map == OpcodeMap::OneByte && op == 0xDF && in.mod == 3 && (in.reg & 7) == 4) operands.push_back(0);
        for (const unsigned reg : operands) {
            if (held(value, reg)) outcome.untold = true;
            set(value, reg, false);
        }
        // An EVEX store's 8-bit displacement is scaled by a size the decoder
        // does not know: any place on the stack may be written.
        if (in.evex && in.mod == 1 && (in.base == x86::kStackPointer || in.base == kFramePointer))
            value.slots.clear();
        else if (stack)
            forget(value, *stack, in.vex ? 64 : 16);
        return next;
    }

    // Instructions without ModRM that read or write registers of their own.
    void implicitRegisters(const Instruction& in, Value& value, Outcome& outcome) {
        const unsigned char op = in.opcode;
        const auto clear = [&](std::initializer_list<unsigned> registers, bool copies) {
            for (const unsigned reg : registers) {
                if (copies && held(value, reg)) outcome.untold = true;
                set(value, reg, false);
            }
        };
        if (in.map == OpcodeMap::TwoByte) {
            if (op >= 0xC8 && op <= 0xCF) clear({in.rm}, false);  // bswap
            else if (op == 0xA2) clear({0, 1, 2, 3}, false);      // cpuid
            else if (op == 0x31 || op == 0x32 || op == 0x33) clear({0, 1, 2}, false);
            else if (op == 0x05 || op == 0x34) clear({0, 1, 2, 11}, false);
            return;
        }
        if (op >= 0x50 && op <= 0x57) {  // push r
            const bool pushed = held(value, in.rm);
            lower(value, word_);
            if (pushed) addSlot(value, 0, true, outcome);
        } else if (op >= 0x58 && op <= 0x5F) {  // pop r
            const bool popped = hasSlot(value, 0);
            lower(value, -word_);
            set(value, in.rm, popped);
        } else if (!longMode_ && (op == 0x06 || op == 0x0E || op == 0x16 || op == 0x1E)) {
            lower(value, word_);
        } else if (!longMode_ && (op == 0x07 || op == 0x17 || op == 0x1F)) {
            lower(value, -word_);
        } else if (!longMode_ && op == 0x60) {  // pusha: every register on the stack
            if (value.registers) outcome.untold = true;
            lower(value, 8 * word_);
        } else if (!longMode_ && op == 0x61) {
            if (!value.slots.empty()) outcome.untold = true;
            value = {};
        } else if (op >= 0x90 && op <= 0x97) {  // xchg rax, r (0x90 without REX.B: nop)
            const bool a = held(value, 0), b = held(value, in.rm);
            set(value, 0, b);
            set(value, in.rm, a);
        } else if (op >= 0xB0 && op <= 0xBF) {  // mov r, imm
            set(value, in.rm, false);
        } else if (!longMode_ && op >= 0x40 && op <= 0x4F) {  // inc, dec
            set(value, in.rm, false);
        } else if (op == 0x98 || op == 0x9E || op == 0x9F || op == 0xD7 || op == 0xD4 || op == 0xD5 || op == 0xD6 ||
                   op == 0x27 || op == 0x2F || op == 0x37 || op == 0x3F || op == 0xA0 || op == 0xA1 ||
                   (op >= 0xE4 && op <= 0xE7) || (op >= 0xEC && op <= 0xEF)) {
            clear({0}, false);
        } else if (op == 0x99) {
            clear({2}, false);
        } else if (op == 0xA2 || op == 0xA3) {  // mov moffs, rax: kept in memory
            clear({0}, true);
        } else if ((op >= 0xA4 && op <= 0xA7) || (op >= 0xAA && op <= 0xAF) || (op >= 0x6C && op <= 0x6F)) {
            // String instructions read through rsi and rdi; stores may write
            // the stack.
            clear({0, 1, 6, 7}, false);
            if (op == 0xA4 || op == 0xA5 || op == 0xAA || op == 0xAB || op == 0x6C || op == 0x6D) value.slots.clear();
        } else if (op == 0xCD) {
            clear({0, 1, 2, 11}, false);
        }
    }

    const std::map<std::uint64_t, std::string>& entryPoints_;
    CodeBytes code_;
    ImportSlots slots_;
    const bool longMode_;
    const std::int64_t word_;
    const std::uint64_t globalOffsetTable_;
    std::size_t siteBudget_ = 0, budget_ = kMostInstructions;
    std::unordered_map<std::uint64_t, const ImportSlots::Symbol*> stubs_;
    std::map<std::pair<std::uint64_t, Value>, Outcome> entered_;
};

}  // namespace

std::map<std::uint64_t, TextUse> argumentUses(const ElfFile& elf, const AddressReferences& references,
                                              const std::map<std::uint64_t, std::string>& entryPoints) {
    std::map<std::uint64_t, TextUse> uses;
    for (const std::uint64_t address : references.data) uses[address].untold = true;
    for (const std::uint64_t address : references.crowded) uses[address].untold = true;
    const bool x86 = elf.machine() == EM_X86_64 || elf.machine() == EM_386;
    std::optional<Walk> walk;
    if (x86) walk.emplace(elf, entryPoints);
    for (const auto& [address, sites] : references.code) {
        TextUse& use = uses[address];
        if (!walk) {
            use.untold = true;
            continue;
        }
        std::vector<std::uint64_t> operands = sites;
        std::sort(operands.begin(), operands.end());
        operands.erase(std::unique(operands.begin(), operands.end()), operands.end());
        for (const std::uint64_t operand : operands) {
            const Outcome outcome = walk->fromSite(operand, address);
            use.calls.insert(outcome.calls.begin(), outcome.calls.end());
            use.untold = use.untold || outcome.untold;
        }
    }
    return uses;
}

}  // namespace quelldex::tool
