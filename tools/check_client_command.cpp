// check-client: for a program or library written against another
// implementation of the interface, which of the interface functions it
// imports Quelldex provides and what the porting library does for the
// others, what will go wrong with the answers the library gives on
// purpose, and whether it builds with -lquelldex, with the porting library,
// or needs changes to its source.
#include "commands.hpp"

#include "check_client/client_findings.hpp"
#include "check_client/program_facts.hpp"
#include "client_profile.hpp"
#include "output/json_output.hpp"
#include "output/printable.hpp"
#include "output/words.hpp"
#include "output/wrapped_lines.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace quelldex::tool {

namespace {

// Everything printed quotes file names and texts from the program: each
// line is shown through printable(), so that none can drive the terminal
// or break the line; and wrapped to the terminal's width, each line after
// its first indented by `indent`, deeper than any line that begins an item
// (the rank of a finding starts its first line).
void printLine(const std::string& line, std::size_t indent = 4) {
    static const std::size_t width = outputWidth();
    for (const std::string& part : wrappedLines(line, width, indent)) std::cout << part << '\n';
}

// "  label: A B C", the names of every line aligned under the first.
void printNames(const std::string& label, const std::vector<std::string>& names) {
    std::string line = "  " + label + ":";
    for (const std::string& name : names) line += " " + name;
    printLine(line, label.size() + 4);
}

// How the program is built against the interface, on a line of its own;
// empty for a program linked against libquelldex or another
// implementation.
std::string linkLine(const ClientReport& report) {
    switch (report.porting) {
        case PortingLink::Shared:
            return "  built with the porting library: " +
                   (report.portingLibrary.empty() ? "it imports its routed calls" : report.portingLibrary) + " (" +
                   (report.portingPath.empty() ? "in none of the library folders searched" : report.portingPath) +
                   "), whose answers apply";
        case PortingLink::Static:
            return "  built with the porting library's static archive (" + std::string(kPortingMark) +
                   report.portingVersion.value_or("") + "), whose answers apply" +
                   (report.ownUseUnread ? "; what the program's own code asks of it was not read: " +
                                              *report.ownUseUnread + ", so its calls are its imports alone"
                                        : "; its calls and names are those of its own code");
        case PortingLink::None: break;
    }
    if (report.loader)
        return "  loads " + joined(report.loader->libraries, report.loader->libraries.size()) +
               " with dlopen, and its calls by name with dlsym";
    return "";
}

void printText(const ClientReport& report) {
    const std::size_t count = report.interfaceCalls();
    const std::string head = report.file + " (" + report.kind + "): ";
    const std::string verb = report.loader ? "takes " : report.porting == PortingLink::Static ? "calls " : "imports ";
    if (count == 0 && !report.loader && !report.ownUseUnread) {
        printLine(head + "imports no interface function" +
                  (report.findings.empty() && !report.ported ? "" : " itself"));
        if (report.findings.empty() && !report.ported) return;
    } else if (report.ownUseUnread) {
        // Its own calls of the archive are not seen; its imports are.
        printLine(head + (count == 0 ? "imports no interface function" : "imports " + std::to_string(count) +
                  " interface function" + (count == 1 ? "" : "s")) + " beside the porting library's" +
                  (count == 0 ? "" : ", " + std::to_string(report.missing.size()) +
                                         " not provided by libquelldex or the porting library"));
    } else {
        printLine(head + verb + std::to_string(count) + " interface function" + (count == 1 ? "" : "s") + ", " +
                  std::to_string(report.missing.size()) + " not provided by libquelldex" +
                  (report.ported ? " or the porting library" : ""));
    }
    if (const std::string line = linkLine(report); !line.empty()) printLine(line);
    for (const MissingCall& call : report.missing)
        printLine("  not provided: " + call.name +
                  (call.porting ? " (porting library, " + call.porting->how + ": " + call.porting->text + ")"
                                : " (no equivalent in the porting library)"));
    if (!report.provided.empty()) printNames("provided", report.provided);
    for (const Finding& finding : report.findings)
        printLine("  " + std::string(rankText(finding.rank)) + ": " + finding.text +
                  (finding.porting.empty() ? "" : " (with the porting library, " + finding.porting + ")"));
    printLine("  verdict: " + report.verdictText);
}

nlohmann::ordered_json orNull(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json portingJson(const ClientReport& report) {
    switch (report.porting) {
        case PortingLink::Shared:
            return {{"link", "shared"},
                    {"library", report.portingLibrary.empty() ? nlohmann::ordered_json(nullptr)
                                                              : nlohmann::ordered_json(report.portingLibrary)},
                    {"path", report.portingPath.empty() ? nlohmann::ordered_json(nullptr)
                                                        : nlohmann::ordered_json(report.portingPath)},
                    {"version", nullptr},
                    {"own_use_unread", nullptr}};
        case PortingLink::Static:
            return {{"link", "static"},
                    {"library", nullptr},
                    {"path", nullptr},
                    {"version", orNull(report.portingVersion)},
                    {"own_use_unread", orNull(report.ownUseUnread)}};
        case PortingLink::None: break;
    }
    return nullptr;
}

nlohmann::ordered_json toJson(const ClientReport& report, const ProfileFacts* profile) {
    nlohmann::ordered_json missing = nlohmann::ordered_json::array(), findings = nlohmann::ordered_json::array();
    for (const MissingCall& call : report.missing)
        missing.push_back({{"function", call.name},
                           {"porting", call.porting ? nlohmann::ordered_json{{"how", call.porting->how},
                                                                             {"text", call.porting->text}}
                                                    : nlohmann::ordered_json(nullptr)}});
    for (const Finding& finding : report.findings)
        findings.push_back({{"rank", rankText(finding.rank)},
                            {"subject", finding.subject},
                            {"calls", finding.calls},
                            {"text", finding.text},
                            {"porting", finding.porting.empty() ? nlohmann::ordered_json(nullptr)
                                                                : nlohmann::ordered_json(finding.porting)},
                            {"about_fonts", finding.aboutFonts},
                            {"in_library", finding.inLibrary}});
    nlohmann::ordered_json libraries = nlohmann::ordered_json::array();
    for (const CallingLibrary& library : report.libraries)
        libraries.push_back({{"name", library.name},
                             {"path", library.path},
                             {"needed_by", library.neededBy},
                             {"provided", library.provided},
                             {"not_provided", library.missing}});
    static constexpr const char* kVerdicts[] = {"libquelldex", "porting library", "source changes", "loader"};
    nlohmann::ordered_json loader = nullptr;
    if (report.loader)
        loader = {{"libraries", report.loader->libraries},
                  {"calls", report.loader->calls},
                  {"routed_names", report.loader->routedNames}};
    return {{"file", report.file},
            {"kind", report.kind},
            {"porting_library", portingJson(report)},
            {"loader", loader},
            {"provided", report.provided},
            {"not_provided", missing},
            {"findings", findings},
            {"libraries", libraries},
            {"profile", profile ? nlohmann::ordered_json(profile->path) : nlohmann::ordered_json(nullptr)},
            {"verdict", kVerdicts[static_cast<int>(report.verdict)]},
            {"verdict_text", report.verdictText}};
}

// Whether the program builds and runs as it is built: against libquelldex,
// or against the porting library it was built with, and no library it
// loads calls another implementation.
bool readyAsBuilt(const ClientReport& report) {
    const bool librariesReady = std::none_of(report.findings.begin(), report.findings.end(), [](const Finding& f) {
        return f.inLibrary && f.rank == Rank::FindsNoFont;
    });
    return librariesReady &&
           (report.verdict == Verdict::Library || (report.verdict == Verdict::Porting && report.ported));
}

}  // namespace

ExitStatus checkClientCommand(const CheckClientOptions& options) {
    ExitStatus status = kDone;
    struct Read {
        std::string file;
        std::optional<ProgramFacts> facts;
        std::string error;
    };
    std::vector<Read> programs;
    std::vector<std::string> families;  // asked of the profile, once for every program
    bool profileNeeded = false;
    // One run reads each file once, whichever programs load it.
    LibraryFiles files;
    LibrarySearch search;
    if (const char* environmentPath = std::getenv("LD_LIBRARY_PATH")) search.environmentPath = environmentPath;
    for (const std::string& file : options.files) {
        try {
            ProgramFacts facts = readProgram(file, search, files);
            for (const std::string& name : familiesAsked(facts))
                if (std::find(families.begin(), families.end(), name) == families.end()) families.push_back(name);
            profileNeeded = profileNeeded || !families.empty() || asksForSlant(facts);
            programs.push_back({file, std::move(facts), ""});
        } catch (const ToolError& error) {
            programs.push_back({file, std::nullopt, error.what()});
        }
    }

    std::optional<ProfileFacts> profile;
    if (profileNeeded) {
        try {
            profile = readProfileFacts(families);
        } catch (const ToolError& error) {
            // The program's own findings stand without it.
            printError(std::string(error.what()) + "; the checks against the fonts are left out");
        }
    }

    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Read& program : programs) {
        if (!program.facts) {
            // The other files are still checked; the error is this file's line.
            printError(program.error);
            if (options.json) list.push_back({{"file", program.file}, {"error", program.error}});
            status = kNothingFound;
            continue;
        }
        ClientReport report = diagnose(*program.facts);
        addProfileFindings(report, *program.facts, profile ? &*profile : nullptr);
        concludeReport(report);
        if (!readyAsBuilt(report)) status = kNothingFound;
        if (options.json) list.push_back(toJson(report, profile ? &*profile : nullptr));
        else printText(report);
    }
    if (options.json) printJson(std::cout, list);
    return status;
}

}  // namespace quelldex::tool
