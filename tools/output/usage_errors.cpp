/*
 * Rewords command line errors as one line that names the command and points to its help. The
 * overload for a CLI11 error finds the command with commandOf(), has describe() choose the wording
 * from the error's type and message, and hands both to the other overload, which adds the
 * command's name and escapes the message. Commands that find an error themselves can call that
 * second overload directly.
 */
#include "output/usage_errors.hpp"

#include "output/printable.hpp"
#include "output/words.hpp"

namespace quelldex::tool {

namespace {

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The option names `command` takes, with those of the tool it falls
// through to ("--profile").
std::vector<std::string> optionNames(const CLI::App& command) {
    std::vector<std::string> names;
    // Starts at the command itself and climbs to the root, so the command's own options come first
    // and win a tie in closestName().
    for (const CLI::App* app = &command; app; app = app->get_parent())
        for (const CLI::Option* option : app->get_options()) {
            for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
            for (const std::string& name : option->get_snames()) names.push_back("-" + name);
        }
    return names;
}

std::vector<std::string> commandNames(const CLI::App& tool) {
    std::vector<std::string> names;
    // Given a filter, CLI11 goes through all defined commands; without one it returns those found
    // on the command line, which is what commandOf() needs.
    for (const CLI::App* command : tool.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(command->get_name());
    return names;
}

std::string didYouMean(const std::string& typed, const std::vector<std::string>& candidates) {
    const std::optional<std::string> closest = closestName(typed, candidates);
    return closest ? " (did you mean " + *closest + "?)" : "";
}

// What the argument library's message says, in the tool's words.
std::string describe(const CLI::App& tool, const CLI::App* command, const CLI::ParseError& error) {
    const std::string message = firstLine(error.what());
    const std::vector<std::string> extras = tool.remaining(true);
    const std::string extra = extras.empty() ? "" : extras.front();
    // Without a known command the argument library only says that one is
    // required; the word typed instead is the useful part.
    const bool unknownCommand = !command && !extra.empty() && dynamic_cast<const CLI::RequiredError*>(&error);
    // This comes before the RequiredError branch because an unknown command arrives as a
    // RequiredError too, and would otherwise be reported as no command given.
    if (dynamic_cast<const CLI::ExtrasError*>(&error) || unknownCommand) {
        if (!extra.empty() && extra.front() == '-') {
            std::vector<std::string> candidates = optionNames(command ? *command : tool);
            // With no command yet, a command typed with dashes is possible: "--match" can suggest
            // "match", since closestName() ignores leading dashes.
            if (!command) {
                const std::vector<std::string> commands = commandNames(tool);
                candidates.insert(candidates.end(), commands.begin(), commands.end());
            }
            return "unknown option '" + extra + "'" + didYouMean(extra, candidates);
        }
        if (!command) return "unknown command '" + extra + "'" + didYouMean(extra, commandNames(tool));
        const std::string name = command->get_name();
        const bool takesPattern = name == "match" || name == "list";
        return "unexpected argument '" + extra + "'" +
               (takesPattern ? " (a pattern with spaces in it is one argument: quote it)" : "");
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error)) {
        if (!command) return "no command given (" + joined(commandNames(tool), 20) + ")";
        // 12 is the length of " is required": "--file is required" becomes "missing --file".
        if (message.ends_with(" is required")) return "missing " + message.substr(0, message.size() - 12);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) && message.ends_with(" missing")) {
        // The option's name stands before the first colon; without a colon the message is passed
        // on unchanged.
        const std::size_t colon = message.find(':');
        if (colon != std::string::npos) return "option '" + message.substr(0, colon) + "' needs a value";
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
        const std::size_t at = message.find(" excludes ");
        // 10 is the length of " excludes ": "--json excludes --format" becomes "--json and
        // --format cannot be given together".
        if (at != std::string::npos)
            return message.substr(0, at) + " and " + message.substr(at + 10) + " cannot be given together";
    }
    // Any other message of the argument library, as it says it.
    return message;
}

}  // namespace

const CLI::App* commandOf(const CLI::App& tool) {
    const std::vector<CLI::App*> commands = tool.get_subcommands();
    return commands.empty() ? nullptr : commands.back();
}

std::string usageErrorLine(const CLI::App& tool, const CLI::ParseError& error) {
    const CLI::App* command = commandOf(tool);
    return usageErrorLine(command, describe(tool, command, error));
}

std::string usageErrorLine(const CLI::App* command, const std::string& message) {
    const std::string name = command ? "quelldex " + command->get_name() : std::string("quelldex");
    // The message may quote what the user typed, so it is escaped here, once, for both overloads.
    return name + ": " + printable(message) + "; see " + name + " --help";
}

}  // namespace quelldex::tool
