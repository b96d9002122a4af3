// quelldex: registers fonts in the user profile and shows what clients of
// the library will be answered. Exit status: 0 done, 1 nothing found, a
// file refused or the output not written, 2 usage error; every error is one
// line on standard error.
#include "commands.hpp"
#include "output/checked_output.hpp"
#include "output/printable.hpp"
#include "output/usage_errors.hpp"
#include "output/words.hpp"

#include <maintenance.hpp>

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

using namespace quelldex::tool;

namespace {

// The grammar of patterns, for match --help, and what each way of
// answering makes of them; the library's bold weights as
// maintenance::kBoldWeightsAbove says them.
std::string patternHelp() {
    // The raw literal is printed as it stands, line breaks and column spacing included, and a
    // closing parenthesis directly followed by a double quote would end it early. It is cut in two
    // around kBoldWeightsAbove so that the help follows the constant when that changes.
    return R"(Patterns are the interface's text form, as the usual font tools take them:
  FAMILY[,FAMILY]...      a family list, in order of preference; a generic name (sans-serif,
                          serif, monospace, mono, cursive, fantasy, ...) stands for a class
  -SIZE                   a point size
  :NAME                   a named constant: the weights thin, extralight, light, book, regular,
                          medium, semibold, bold, extrabold, black (and their other names); the
                          slants roman, italic, oblique; the widths condensed, expanded, ...;
                          the spacings proportional, dual, mono, charcell
  :PROPERTY=VALUE[,VALUE]...
                          a property of the interface: weight, slant, width, spacing, style,
                          pixelsize, lang (:lang=ja), charset (hex code points, :charset=3042),
                          fontformat, postscriptname, fullname, file, ...
A backslash takes the next character as it is ('Foo\-Bar', 'a\:b').
match and list answer as a program built with the porting library is answered: it reads every
property, and chooses by each font's own facts (its characters, languages, classification,
weight, slant, width, spacing and names), a generic name by the fonts' classification.
With --plain they answer as a program linked with -lquelldex alone: its request holds a family,
a weight, a slant, a spacing and a pixel size; a point size is asked as the pixel size it makes
at 75 dpi (or :dpi=N); of a family list, the first family a registered font has is asked for,
else the first generic name, monospace and mono asking for spacing mono; the library tells only
bold (a weight above )" + std::to_string(quelldex::maintenance::kBoldWeightsAbove) +
           R"() from not bold and slanted from upright, lists by what a family
contains, and notes say what it made of the rest of the text.
Notes go to standard error, each a line "quelldex: note: ...", so that standard output holds
the answer alone.
Examples: 'DejaVu Sans-12:bold'  'Liberation Sans,DejaVu Sans:italic'  'monospace'  ':lang=ja')";
}

// help [COMMAND]: the tool's help, or a command's, as --help prints it.
// An unknown command is a usage error, with the closest name.
ExitStatus helpCommand(const CLI::App& tool, const std::optional<std::string>& name) {
    // Without a name the search below is skipped and the tool itself is described.
    const CLI::App* command = &tool;
    std::string shown = tool.get_name();
    if (name) {
        std::vector<std::string> names;
        // Cleared before the search, so that it is still null afterwards exactly when no
        // subcommand has the name.
        command = nullptr;
        // The filter that accepts everything is needed: called without one, get_subcommands gives
        // only the subcommands parsed on this command line, which here is help alone. The same
        // pass gathers the names that closestName compares with.
        for (const CLI::App* candidate : tool.get_subcommands([](const CLI::App*) { return true; })) {
            names.push_back(candidate->get_name());
            if (candidate->get_name() == *name) command = candidate;
        }
        if (!command) {
            const std::optional<std::string> closest = closestName(*name, names);
            // Thrown while run is being called, long after parsing, yet it ends like a parse
            // error: runCommandLine sees kUsageError and prints a usage line. When closestName
            // finds nothing, the message stops after the quoted name.
            throw ToolError(kUsageError, "unknown command '" + *name + "'" +
                                             (closest ? " (did you mean " + *closest + "?)" : ""));
        }
        shown += " " + *name;
    }
    // The formatter itself: the tool's own help() would show the help of
    // the command given, which is help.
    std::cout << command->get_formatter()->make_help(command, shown, CLI::AppFormatMode::Normal);
    return kDone;
}

}  // namespace

// Works in two phases. Parsing fills the option variables below, and the callback of the
// subcommand given stores its work in run; then the environment and the lock waits are set, and
// run is called. The status is returned rather than passed to exit(), so that main can still check
// what was printed.
static int runCommandLine(int argc, char** argv) {
    CLI::App app("Registers fonts for Quelldex and shows what its clients are answered.", "quelldex");
    app.set_version_flag("--version", std::string("quelldex ") + QUELLDEX_VERSION);
    // Exactly one subcommand has to be given. This is what guarantees that run holds a function
    // once parsing has succeeded, provided that each subcommand sets it in its callback, as those
    // below do.
    app.require_subcommand(1);
    std::string profile;
    app.add_option("--profile", profile, "The profile file (else $QUELLDEX_PROFILE, else the default location)")
        ->type_name("FILE");

    // Callbacks fire inside app.parse, so they only store the command here. Running it there would
    // be too early, before QUELLDEX_PROFILE and the lock waits are set, and its errors would pass
    // through the handlers meant for parsing.
    std::function<ExitStatus()> run;

    // The parser writes into this object through references to its members, and the stored
    // function reads it later. It therefore has to live in this function's scope until run has
    // returned; the same holds for the option variables of the other commands.
    RegisterOptions registerOptions;
    CLI::App* registerApp = app.add_subcommand(
        "register", "Register font files, or every font below folders, in the profile: the fonts that the library "
                    "serves to every program that uses it");
    // Not marked as required, unlike the KEY of unregister: a command line with --system and no
    // path parses, and registerCommand then receives an empty list of paths.
    registerApp->add_option("PATH", registerOptions.paths, "Font files or folders");
    registerApp->add_flag("--system", registerOptions.system,
                          "Also the usual font folders: /usr/share/fonts, /usr/local/share/fonts, "
                          "~/.local/share/fonts, ~/.fonts");
    registerApp->add_option("--key", registerOptions.key,
                            "Register the one file given under this key (the name that fonts shows and "
                            "unregister takes), in place of a short one")
        ->type_name("KEY");
    // The size is built into the text from the constant, so the help keeps up with a change of
    // kKeyListSize.
    registerApp->add_flag("--name-keys", registerOptions.nameKeys,
                          "Keys of each font's family and style (\"DejaVu Sans Bold\"), in place of short ones "
                          "(A, B, ..., AA): the library then serves fewer fonts, since it reads " +
                              std::to_string(quelldex::maintenance::kKeyListSize) + " bytes of keys");
    registerApp->add_flag("--replace", registerOptions.replace,
                          "Register a file in place of the one registered with the same family and style, or key");
    registerApp->add_flag("--verbose,-v", registerOptions.verbose,
                          "Name each file a folder walk skips, and why; for a duplicate face, the file registered "
                          "in its place");
    // The outer function is called by the parser once register has been read, the inner one after
    // all parsing. Both capture by reference, so registerCommand sees the final values of the
    // options. A new command needs the same pair, or run stays empty.
    registerApp->callback([&] { run = [&] { return registerCommand(registerOptions); }; });

    std::vector<std::string> unregisterKeys;
    CLI::App* unregisterApp = app.add_subcommand("unregister", "Remove registrations and their cache records");
    unregisterApp->add_option("KEY", unregisterKeys, "Registration keys")->required();
    unregisterApp->callback([&] { run = [&] { return unregisterCommand(unregisterKeys); }; });

    CLI::App* compactApp = app.add_subcommand(
        "compact", "Give every registration a compact key, in one go, keeping their order and cache records");
    compactApp->callback([&] { run = [&] { return compactCommand(); }; });

    // --format, as list's and match's: fields of each font from a template.
    constexpr const char* kFormatHelp =
        "Print each font as TEXT says: %{key}, %{file}, %{family}, %{style}; \\n a line end, \\t a tab";
    bool fontsJson = false, fontsUnserved = false;
    std::optional<std::string> fontsFormat;
    CLI::App* fontsApp = app.add_subcommand("fonts", "The registrations, in the order the library reads them");
    CLI::Option* fontsJsonOption = fontsApp->add_flag("--json", fontsJson, "Print JSON");
    fontsApp->add_flag("--unserved", fontsUnserved, "Only those the library does not serve (past its key list, a key stored as data, a path too long)");
    // The two forms of output cannot be combined: giving both makes the parser raise an error,
    // which ends with kUsageError before any command runs.
    fontsApp->add_option("--format", fontsFormat, kFormatHelp)->type_name("TEXT")->excludes(fontsJsonOption);
    fontsApp->callback([&] { run = [&] { return fontsCommand(fontsJson, fontsUnserved, fontsFormat); }; });

    MatchOptions matchOptions;
    CLI::App* matchApp = app.add_subcommand(
        "match", "The font a program gets for a pattern: one built with the porting library (--plain: linked with "
                 "-lquelldex alone)");
    matchApp->add_option("PATTERN", matchOptions.pattern,
                         "FAMILY[,FAMILY]...[-SIZE][:NAME|:PROPERTY=VALUE]..., as below")
        ->required();
    constexpr const char* kPlainHelp =
        "Answer as a program linked with -lquelldex alone is answered (the library's own calls), with notes on "
        "what the library makes of the pattern; without it, as a program built with the porting library";
    matchApp->add_flag("--plain", matchOptions.plain, kPlainHelp);
    // Kept in a variable because --format excludes it below. --json and --verbose do not exclude
    // each other; without --plain, printAnswer tests json first, so giving both prints JSON.
    CLI::Option* verboseOption =
        matchApp->add_flag("--verbose,-v", matchOptions.verbose,
                           "Every property a program reads from the answer, and where its value comes from: the "
                           "font, the request, FcDefaultSubstitute, or fixed by the library (with --plain, the "
                           "library's ten properties, the family read back upper-cased)");
    CLI::Option* matchJsonOption = matchApp->add_flag("--json", matchOptions.json, "Print JSON (every property)");
    // printAnswer prints a single form and looks at json and verbose before the template. Without
    // these exclusions a template given along with either would be silently ignored.
    matchApp->add_option("--format", matchOptions.format, kFormatHelp)
        ->type_name("TEXT")
        ->excludes(matchJsonOption)
        ->excludes(verboseOption);
    // The description of patterns is attached to match alone; the help of list refers the reader
    // to it.
    matchApp->footer(patternHelp());
    matchApp->callback([&] { run = [&] { return matchCommand(matchOptions); }; });

    ListOptions listOptions;
    CLI::App* listApp = app.add_subcommand(
        "list", "The fonts a program's list gets for a pattern: key, family and style as the font names them, file");
    listApp->add_option("PATTERN", listOptions.pattern,
                        "Only the fonts that answer every property the pattern names, families compared whole "
                        "(letter case and blanks aside); with --plain, those whose family contains the pattern's "
                        "family, in any case, or one of its families (patterns: see quelldex match --help)");
    listApp->add_flag("--plain", listOptions.plain,
                      "List as a program linked with -lquelldex alone lists (by family alone); without it, as a "
                      "program built with the porting library");
    CLI::Option* listJsonOption = listApp->add_flag("--json", listOptions.json, "Print JSON");
    listApp->add_option("--format", listOptions.format, kFormatHelp)->type_name("TEXT")->excludes(listJsonOption);
    listApp->callback([&] { run = [&] { return listCommand(listOptions); }; });

    bool cacheClear = false, cachePrune = false, cacheJson = false;
    CLI::App* cacheApp = app.add_subcommand("cache", "The library's name cache, and whether each record is fresh");
    // Clearing and pruning are alternatives, so the parser refuses them together. --json may go
    // with either or stand alone.
    CLI::Option* clearOption = cacheApp->add_flag("--clear", cacheClear, "Remove every cache record");
    cacheApp->add_flag("--prune", cachePrune, "Remove the records whose key no registration names")
        ->excludes(clearOption);
    cacheApp->add_flag("--json", cacheJson, "Print JSON");
    cacheApp->callback([&] { run = [&] { return cacheCommand(cacheClear, cachePrune, cacheJson); }; });

    CheckClientOptions checkClientOptions;
    CLI::App* checkClientApp = app.add_subcommand(
        "check-client",
        "What will go wrong when a program runs on Quelldex: missing calls, ranked findings, a verdict");
    checkClientApp->add_option("FILE", checkClientOptions.files, "ELF executables or shared libraries")->required();
    checkClientApp->add_flag("--json", checkClientOptions.json, "Print JSON");
    checkClientApp->callback([&] { run = [&] { return checkClientCommand(checkClientOptions); }; });

    // Stays unset for a plain "quelldex help", which helpCommand answers with the tool's own help.
    std::optional<std::string> helpTopic;
    CLI::App* helpApp = app.add_subcommand("help", "This help, or a command's (quelldex help COMMAND)");
    helpApp->add_option("COMMAND", helpTopic, "The command to describe");
    // helpCommand gets the whole app because it looks the topic up among its subcommands. help is
    // one of them, so "quelldex help help" works too.
    helpApp->callback([&] { run = [&] { return helpCommand(app, helpTopic); }; });

    // Fallthrough lets a subcommand pass an option it does not know up to the tool; without it
    // "quelldex fonts --profile FILE" would be a parse error. The empty filter selects every
    // subcommand, parsed or not. The loop has to stay below the last add_subcommand, since a
    // command added later would miss the setting.
    for (CLI::App* command : app.get_subcommands({})) command->fallthrough();  // --profile after the command

    // The order of the handlers matters. The requests for help and for the version are themselves
    // derived from ParseError, so the general handler has to come last; placed first, it would
    // report --help as a usage error with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Prints the help and gives status 0. With a subcommand on the line, as in "quelldex match
        // --help", it is that command's help that appears.
        return app.exit(CLI::CallForHelp());
    } catch (const CLI::CallForAllHelp&) {
        return app.exit(CLI::CallForAllHelp());
    } catch (const CLI::CallForVersion& version) {
        std::cout << version.what() << '\n';
        return kDone;
    } catch (const CLI::ParseError& error) {
        std::cerr << usageErrorLine(app, error) << '\n';
        return kUsageError;
    }

    // Before anything reads the profile, the library's FcInit included.
    if (!profile.empty()) setenv("QUELLDEX_PROFILE", profile.c_str(), 1);
    // What the user asks the tool to write is worth waiting for: its
    // sessions wait for another process's lock as long as its single calls
    // do, where a start-up gives up sooner. match and list start the
    // library as any client does.
    if (!matchApp->parsed() && !listApp->parsed())
        quelldex::maintenance::profileSetLockWaits(quelldex::maintenance::kSingleCallLockWaits);
    // Errors found while a command runs end here. A ToolError carries its own status, while
    // another standard exception, such as a failed allocation, becomes kNothingFound.
    try {
        return run();
    } catch (const ToolError& error) {
        // A usage error that only the command could detect is worded like one from the parser,
        // with the command that was given as its context. Other errors are printed as a plain
        // message.
        if (error.status() == kUsageError) std::cerr << usageErrorLine(commandOf(app), error.what()) << '\n';
        else printError(error.what());
        return error.status();
    } catch (const std::exception& error) {
        printError(error.what());
        return kNothingFound;
    }
}

// Whatever the command, its output is checked once it has run: a write that
// failed ends the tool with an error, not with the command's status.
int main(int argc, char** argv) {
    // Has to exist before the command line is run, so that the help and version texts pass through
    // the checked buffer too. The argument of finish is evaluated first, so the command is over
    // when the output is flushed: a command that returned 0 onto a full disk still ends with 1.
    CheckedOutput output;
    return output.finish(runCommandLine(argc, argv));
}
