// What check-client concludes about one program from what it read of it:
// which of its calls the library lacks and what the porting library does
// in their place, what will go wrong with the answers the library gives on
// purpose, ranked, and one verdict. A program built with the porting
// library is judged by what it still needs of it; one that loads the
// interface with dlopen, by the library it names.
#pragma once

#include "check_client/call_arguments.hpp"
#include "check_client/loaded_libraries.hpp"
#include "check_client/object_answers.hpp"
#include "check_client/porting_tables.hpp"
#include "check_client/profile_facts.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quelldex::tool {

// How a program is built against the interface.
enum class PortingLink {
    None,    // against libquelldex or another implementation
    Shared,  // with libquelldex-porting.so: it needs it, and imports the routed calls' definitions
    Static,  // with the porting library's archive: its code, texts and imports are in the program
};

// A program that loads the interface with dlopen and takes its calls with
// dlsym, by the names among its texts.
struct LoaderFacts {
    std::vector<std::string> libraries;  // the interface's libraries it names ("libfontconfig.so.1")
    std::set<std::string> calls;         // the calls it names, by the call's own name
    std::set<std::string> routedNames;   // of those, the ones it names as the porting library's routed definitions
};

// What was read of a program.
struct ProgramFacts {
    std::string file, kind;        // kind: "executable" or "shared library"
    std::set<std::string> imports; // its imports that can be interface functions (ElfLinkage::imports)
    // The interface's calls the program itself makes, by the calls' own
    // names: its imports; built with the porting library, those its own
    // code makes (a routed call's definition for the call); taken with
    // dlsym, those it names.
    std::set<std::string> calls;
    // Built with the shared porting library: the routed calls it imports by
    // their own names, which reach libquelldex's, past the porting library.
    std::set<std::string> plainRouted;
    std::set<std::string> texts;   // object and family names found in its own read-only data
    // Of each of those texts, the interface calls its code passes it to,
    // as far as the walk from the instructions that load it tells (none
    // for a text the walk did not reach: its use is untold).
    std::map<std::string, TextUse> uses;
    PortingLink porting = PortingLink::None;
    std::optional<std::string> portingVersion;  // the version the static archive's mark gives
    // The shared porting library it needs, as it names it, and where it was
    // found (empty: in none of the folders searched).
    std::string portingLibrary, portingPath;
    // Built with the static archive, and its own use of the interface could
    // not be told from the archive's: why (then its calls are its imports
    // alone, and its texts none).
    std::optional<std::string> ownUseUnread;
    std::optional<LoaderFacts> loader;
    std::vector<LoadedLibrary> libraries;  // the shared libraries it loads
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

enum class Verdict { Library, Porting, SourceChanges, Loader };

struct ClientReport {
    std::string file, kind;
    PortingLink porting = PortingLink::None;
    std::optional<std::string> portingVersion, ownUseUnread;
    std::string portingLibrary, portingPath;
    std::optional<LoaderFacts> loader;
    // Ported: with the porting library (linked, or loaded with dlopen), so
    // that its answers apply, and what is missing is missing from both.
    bool ported = false;
    // The porting library is in its process: it, or a library it loads, is
    // built with it.
    bool portingLoaded = false;
    std::vector<std::string> provided;
    std::vector<MissingCall> missing;
    std::vector<Finding> findings;
    std::vector<CallingLibrary> libraries;
    Verdict verdict = Verdict::Library;
    std::string verdictText;  // "builds with -lquelldex", ...
    std::size_t interfaceCalls() const { return provided.size() + missing.size(); }
};

// Whether `name` is an interface function's ("Fc" and a capital, a C
// identifier throughout), and whether libquelldex provides it.
bool isInterfaceName(std::string_view name);
bool libraryProvides(std::string_view name);

// The call a name of `imports` stands for: an interface function's name
// for itself, the porting library's definition of a routed call
// (kRoutedPrefix and the call) for that call; none for another name.
std::optional<std::string> callOfName(std::string_view name);

// Whether `imports` hold an interface function or a routed call's
// definition.
bool importsInterface(const std::set<std::string>& imports);

// The object names, in the form the text search takes them; and the
// generic family names, but those that are also a named constant ("mono",
// spacing's), which a program holds for that.
std::vector<std::string> objectNameTexts();
std::vector<std::string> genericFamilyTexts();
// The mark a program built with the porting library's static archive
// carries, its version following.
inline constexpr const char* kPortingMark = "quelldex-porting ";
// The names of the interface's libraries a program may open with dlopen:
// each followed by nothing or a version (".1", ".1.12.0").
inline constexpr const char* kInterfaceLibraries[] = {"libfontconfig.so", "libquelldex.so", "libquelldex-porting.so"};

// The findings that the program alone supports: imports, object names,
// start-up, calls accepted and ignored, the libraries it loads that call
// the interface themselves. Without a verdict yet.
ClientReport diagnose(const ProgramFacts& facts);

// What the walk of the program's code tells of a text it holds: its use,
// null for a text it did not reach; whether some use of it is untold (or
// it was not reached); whether `call` takes it as argument `position`
// (from 1; 0: any).
const TextUse* useOf(const ProgramFacts& facts, const std::string& text);
bool untoldUse(const ProgramFacts& facts, const std::string& text);
bool takes(const ProgramFacts& facts, const std::string& text, std::string_view call, unsigned position);

// What addProfileFindings asks of the profile for this program: the
// generic family names it asks for (or holds where the walk cannot tell
// what takes them), and whether it asks for a slant.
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
