// What check-client concludes about one program from what it read of it:
// which imported calls the library lacks and what the porting library does
// in their place, what will go wrong with the answers the library gives on
// purpose, ranked, and one verdict.
#pragma once

#include "check_client/loaded_libraries.hpp"
#include "check_client/object_answers.hpp"
#include "check_client/porting_tables.hpp"
#include "check_client/profile_facts.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quelldex::tool {

// What was read of a program.
struct ProgramFacts {
    std::string file, kind;        // kind: "executable" or "shared library"
    std::set<std::string> imports; // imported interface functions (ElfLinkage::imports)
    std::set<std::string> texts;   // object and family names found in its read-only data
    std::optional<std::string> portingVersion;  // set when it was built with the porting library
    std::vector<LoadedLibrary> libraries;       // the shared libraries it loads
};

struct Finding {
    Rank rank = Rank::Note;
    std::string subject;             // the object name, family name or call it is about
    std::vector<std::string> calls;  // the imported calls it concerns
    std::string text;                // one sentence, without a final full stop
    std::string porting;             // what the porting library answers instead; empty: as libquelldex
    bool aboutFonts = false;         // mended by registering fonts, not by changing the program
    bool inLibrary = false;          // about a library it loads: mended by porting that library
};

// A library the program loads that calls the interface itself.
struct CallingLibrary {
    std::string name, path, neededBy;
    std::vector<std::string> provided, missing;
};

struct MissingCall {
    std::string name;
    const PortingCall* porting = nullptr;  // null: no equivalent in the porting library
};

enum class Verdict { Library, Porting, SourceChanges };

struct ClientReport {
    std::string file, kind;
    std::optional<std::string> portingVersion;
    std::vector<std::string> provided;
    std::vector<MissingCall> missing;
    std::vector<Finding> findings;
    std::vector<CallingLibrary> libraries;
    Verdict verdict = Verdict::Library;
    std::string verdictText;  // "builds with -lquelldex", ...
    std::size_t interfaceCalls() const { return provided.size() + missing.size(); }
};

// Whether `imports` hold an interface function ("Fc" and a capital, a C
// identifier throughout).
bool importsInterface(const std::set<std::string>& imports);

// The object names, in the form the text search takes them; and the
// generic family names, but those that are also a named constant ("mono",
// spacing's), which a program holds for that.
std::vector<std::string> objectNameTexts();
std::vector<std::string> genericFamilyTexts();
// The mark a program built with the porting library carries, its version
// following.
inline constexpr const char* kPortingMark = "quelldex-porting ";

// The findings that the program alone supports: imports, object names,
// start-up, calls accepted and ignored, the libraries it loads that call
// the interface themselves. Without a verdict yet.
ClientReport diagnose(const ProgramFacts& facts);

// What addProfileFindings asks of the profile for this program: the
// generic family names it holds, and whether it asks for a slant.
std::vector<std::string> familiesAsked(const ProgramFacts& facts);
bool asksForSlant(const ProgramFacts& facts);

// The findings the registered fonts support: the family names the program
// holds and what the library answers them with, and the families whose
// slanted faces are named Oblique when it asks for a slant. `profile` null:
// there is no profile, and the findings say what the library would do.
void addProfileFindings(ClientReport& report, const ProgramFacts& facts, const ProfileFacts* profile);

// Puts the findings in rank order (stable) and decides the verdict.
void concludeReport(ClientReport& report);

}  // namespace quelldex::tool
