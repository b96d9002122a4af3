#include "check_client/own_use.hpp"

#include "check_client/address_references.hpp"

#include <elf.h>

#include <algorithm>
#include <deque>

namespace quelldex::tool {

namespace {

// Beyond what the largest programs have; a table that says more is left
// unwalked, not refused.
constexpr std::size_t kMostSymbols = 1u << 23;
// The longest name of an entry point or a root the walk needs to know:
// longer names are neither.
constexpr std::size_t kLongestName = 96;

struct Symbol {
    std::uint64_t value = 0, size = 0;
    bool function = false;
    bool root = false;
    std::optional<std::string> entry;  // the call it stands for
};

struct Relocation {
    std::uint64_t offset, addend;
    bool operator<(const Relocation& other) const { return offset < other.offset; }
};

class Walk {
public:
    Walk(const ElfFile& elf, const std::vector<std::uint64_t>& addresses)
        : elf_(elf), addresses_(addresses), code_(AddressOperands::of(elf)), budget_(2 * elf.size()) {}

    // Reads the symbol table; false (with the reason) when there is none to
    // walk by.
    bool readSymbols(const EntryPoint& entry, std::string& whyNot) {
        const ElfSection* table = nullptr;
        for (const ElfSection& section : elf_.sections())
            if (section.type == SHT_SYMTAB) table = &section;
        if (!table || table->size == 0) {
            whyNot = "it has no symbol table";
            return false;
        }
        const unsigned entrySize = elf_.is64() ? 24 : 16;
        if (table->entrySize != entrySize || table->link >= elf_.sections().size())
            elf_.refuse("damaged symbol table");
        if (table->size / entrySize > kMostSymbols) {
            whyNot = "its symbol table is larger than any program's";
            return false;
        }
        ElfStrings names(elf_, elf_.sections()[table->link]);
        std::vector<std::pair<std::uint32_t, std::size_t>> functionNames;  // name offset, symbol
        bool first = true;
        elf_.forEachPiece(*table, entrySize, [&](const unsigned char* bytes, std::size_t count) {
            for (std::size_t at = first ? entrySize : 0; at + entrySize <= count; at += entrySize) {
                const unsigned char* entryBytes = bytes + at;
                const std::uint64_t name = elf_.value(entryBytes, 4);
                unsigned char info, other;
                std::uint64_t index, value, size;
                if (elf_.is64()) {
                    info = entryBytes[4], other = entryBytes[5];
                    index = elf_.value(entryBytes + 6, 2), value = elf_.value(entryBytes + 8, 8);
                    size = elf_.value(entryBytes + 16, 8);
                } else {
                    value = elf_.value(entryBytes + 4, 4), size = elf_.value(entryBytes + 8, 4);
                    info = entryBytes[12], other = entryBytes[13], index = elf_.value(entryBytes + 14, 2);
                }
                const unsigned type = info & 0xF, binding = info >> 4;
                if ((type != STT_FUNC && type != STT_OBJECT) || index == SHN_UNDEF || index >= SHN_LORESERVE ||
                    size == 0)
                    continue;
                Symbol symbol;
                symbol.value = value, symbol.size = size, symbol.function = type == STT_FUNC;
                // Exported: a shared library's entry points for the programs
                // that load it.
                symbol.root = symbol.function && (binding == STB_GLOBAL || binding == STB_WEAK) &&
                              ((other & 3) == STV_DEFAULT || (other & 3) == STV_PROTECTED);
                if (symbol.function && name != 0) {
                    if (name >= names.size()) elf_.refuse("damaged symbol table: a name past its strings");
                    functionNames.emplace_back(static_cast<std::uint32_t>(name), symbols_.size());
                }
                symbols_.push_back(std::move(symbol));
            }
            first = false;
            return true;
        });
        // The names in order of their offsets, so that the table's strings
        // are read about once.
        std::sort(functionNames.begin(), functionNames.end());
        const bool library = elf_.kind() == "shared library";
        for (const auto& [offset, index] : functionNames) {
            Symbol& symbol = symbols_[index];
            const std::optional<std::string_view> name = names.text(offset, kLongestName);
            if (!name) {  // a long C++ name: no entry point, and a root only as exported
                symbol.root = library && symbol.root;
                continue;
            }
            symbol.entry = entry(*name);
            if (symbol.entry) {
                symbol.root = false;
                entryPoints_.emplace(symbol.value, *symbol.entry);
            }
            else if (!library) symbol.root = *name == "main";
            // A library's own entry points never stand for the program.
            else symbol.root = symbol.root && name->find("quelldex") == std::string_view::npos;
        }
        for (std::size_t i = 0; i < symbols_.size(); ++i) (symbols_[i].function ? functions_ : objects_).push_back(i);
        const auto byValue = [&](std::size_t a, std::size_t b) { return symbols_[a].value < symbols_[b].value; };
        std::sort(functions_.begin(), functions_.end(), byValue);
        std::sort(objects_.begin(), objects_.end(), byValue);
        if (std::none_of(symbols_.begin(), symbols_.end(), [](const Symbol& symbol) { return symbol.root; })) {
            whyNot = library ? "it exports no function of its own" : "its symbol table names no main function";
            return false;
        }
        return true;
    }

    void readRelocations() {
        const unsigned entrySize = elf_.is64() ? 24 : 12, word = elf_.is64() ? 8 : 4;
        for (const ElfSection& section : elf_.sections()) {
            if (section.type != SHT_RELA || !(section.flags & SHF_ALLOC) || section.entrySize != entrySize) continue;
            elf_.forEachPiece(section, entrySize, [&](const unsigned char* bytes, std::size_t count) {
                for (std::size_t at = 0; at + entrySize <= count; at += entrySize)
                    relocations_.push_back({elf_.word(bytes + at), elf_.word(bytes + at + 2 * word)});
                return true;
            });
        }
        std::sort(relocations_.begin(), relocations_.end());
    }

    OwnUse walk() {
        OwnUse use;
        use.read = true;
        use.entryPoints = entryPoints_;
        for (std::size_t i = 0; i < symbols_.size(); ++i)
            if (symbols_[i].root) reach(i);
        while (!queue_.empty() && budget_ > 0) {
            const std::size_t next = queue_.front();
            queue_.pop_front();
            if (symbols_[next].function) scanCode(symbols_[next], use);
            else scanData(symbols_[next], use);
        }
        return use;
    }

private:
    void reach(std::size_t symbol) {
        if (reached_.insert(symbol).second) queue_.push_back(symbol);
    }

    // Where an address stands that the program's own code or data holds.
    enum class Held { Jump, Operand, Data };

    // What an address the program's own code or data holds stands for:
    // `operand`, for an address an instruction's operand loads, is where
    // that operand is.
    void consider(std::uint64_t target, OwnUse& use, Held held = Held::Jump, std::uint64_t operand = 0) {
        if (held != Held::Jump && std::binary_search(addresses_.begin(), addresses_.end(), target)) {
            use.referenced.insert(target);
            if (held == Held::Data) {
                use.references.data.insert(target);
            } else {
                std::vector<std::uint64_t>& sites = use.references.code[target];
                if (sites.size() < kMostSitesEach) sites.push_back(operand);
                else use.references.crowded.insert(target);
            }
        }
        const auto byValue = [&](std::size_t index, std::uint64_t value) { return symbols_[index].value < value; };
        for (auto at = std::lower_bound(functions_.begin(), functions_.end(), target, byValue);
             at != functions_.end() && symbols_[*at].value == target; ++at) {
            if (symbols_[*at].entry) use.calls.insert(*symbols_[*at].entry);
            else reach(*at);
        }
        auto object = std::lower_bound(objects_.begin(), objects_.end(), target + 1, byValue);
        if (object != objects_.begin()) {
            --object;
            const Symbol& symbol = symbols_[*object];
            if (target - symbol.value < symbol.size) reach(*object);
        }
    }

    // The bytes of [address - before, address + size) that the file holds,
    // within the one section that holds `address`; `before` is lessened to
    // what lies in the section. None for bytes the file does not hold.
    std::vector<unsigned char> bytesAt(std::uint64_t address, std::uint64_t size, std::uint64_t& before) {
        for (const ElfSection& section : elf_.sections()) {
            if (section.type != SHT_PROGBITS || !(section.flags & SHF_ALLOC) || address < section.address ||
                address - section.address >= section.size)
                continue;
            const std::uint64_t into = address - section.address;
            before = std::min(before, into);
            const std::uint64_t count = std::min({size, section.size - into, budget_}) + before;
            budget_ -= std::min(budget_, count);
            return elf_.read(section.offset + into - before, count);
        }
        return {};
    }

    void scanCode(const Symbol& function, OwnUse& use) {
        std::uint64_t before = 4;  // an operand's opcode and mode bytes lie before it
        const std::vector<unsigned char> bytes = bytesAt(function.value, function.size, before);
        const std::uint64_t base = function.value - before;
        for (std::size_t at = static_cast<std::size_t>(before); at < bytes.size(); ++at) {
            // call, jmp and the conditional jumps with a 32-bit
            // displacement (a function's cold part is reached so), relative
            // to the next instruction.
            std::size_t operand = 0;
            if (bytes[at] == 0xE8 || bytes[at] == 0xE9) operand = at + 1;
            else if (bytes[at] == 0x0F && at + 1 < bytes.size() && (bytes[at + 1] & 0xF0) == 0x80) operand = at + 2;
            if (operand && operand + 4 <= bytes.size()) {
                const auto displacement = static_cast<std::int64_t>(AddressOperands::signed32(&bytes[operand]));
                std::uint64_t target = base + operand + 4 + static_cast<std::uint64_t>(displacement);
                if (!elf_.is64()) target &= 0xFFFFFFFFu;
                consider(target, use);
            }
            if (at >= 4 && at + 4 <= bytes.size())
                code_.check(&bytes[at], base + at, [&](std::uint64_t target) { consider(target, use, Held::Operand, base + at); });
        }
    }

    void scanData(const Symbol& object, OwnUse& use) {
        std::uint64_t before = 0;
        const std::vector<unsigned char> bytes = bytesAt(object.value, object.size, before);
        const unsigned word = elf_.is64() ? 8 : 4;
        for (std::size_t at = 0; at + word <= bytes.size(); at += word)
            consider(elf_.word(&bytes[at]), use, Held::Data);
        for (auto relocation = std::lower_bound(relocations_.begin(), relocations_.end(), Relocation{object.value, 0});
             relocation != relocations_.end() && relocation->offset - object.value < object.size; ++relocation)
            consider(relocation->addend, use, Held::Data);
    }

    const ElfFile& elf_;
    const std::vector<std::uint64_t>& addresses_;
    const AddressOperands code_;
    std::uint64_t budget_;
    std::vector<Symbol> symbols_;
    std::vector<std::size_t> functions_, objects_;  // indices into symbols_, by value
    std::vector<Relocation> relocations_;
    std::map<std::uint64_t, std::string> entryPoints_;
    std::set<std::size_t> reached_;
    std::deque<std::size_t> queue_;
};

}  // namespace

OwnUse readOwnUse(const ElfFile& elf, const std::vector<std::uint64_t>& addresses, const EntryPoint& entry) {
    OwnUse use;
    if (elf.machine() != EM_X86_64 && elf.machine() != EM_386) {
        use.whyNot = "its code is not of x86-64 or i386, whose code check-client reads";
        return use;
    }
    Walk walk(elf, addresses);
    if (!walk.readSymbols(entry, use.whyNot)) return use;
    walk.readRelocations();
    return walk.walk();
}

}  // namespace quelldex::tool
