// Every command of the tool when its standard output cannot be written: to
// /dev/full (ENOSPC) and to a pipe whose reader has gone (EPIPE, SIGPIPE
// ignored). Scripts read that output; a failed write must never end with
// the status of a command that seemed to succeed.
#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace quelldex::testing {
namespace {

// The commands `quelldex --help` lists: the words that begin the lines
// below its heading of commands.
std::vector<std::string> listedCommands(const ToolProfile& profile) {
    std::vector<std::string> commands;
    bool inCommands = false;
    for (const std::string& line : linesOf(profile.ok({"--help"}))) {
        if (line.empty()) inCommands = false;
        else if (line.back() == ':') inCommands = line.find("ommands:") != std::string::npos;
        else if (const std::size_t start = line.find_first_not_of(' '); inCommands && start > 0 && start != line.npos)
            commands.push_back(line.substr(start, line.find(' ', start) - start));
    }
    return commands;
}

bool hasJson(const ToolProfile& profile, const std::string& command) {
    return profile.ok({command, "--help"}).find("--json") != std::string::npos;
}

TEST(OutputFailure, EveryCommandSaysSoInOneLineAndFails) {
    ToolProfile profile;
    profile.ok({"register", profile.font("a.ttf", {"Alpha", "Regular"})});
    int fonts = 0;
    // Each command's arguments, made afresh for every run: register gets a
    // font it has not seen, unregister a key that is there. `committed`
    // says whether the command changes the profile, and then the change
    // must stand.
    struct Command {
        std::function<std::vector<std::string>()> arguments;
        bool committed = false;
        std::function<void()> stands = [] {};
    };
    const std::map<std::string, Command> commands = {
        {"register",
         {[&] {
              const std::string name = "F" + std::to_string(++fonts);
              return std::vector<std::string>{"register", profile.font(name + ".ttf", {name, "Regular"})};
          },
          true, [&] { EXPECT_NE(profile.ok({"list", "F" + std::to_string(fonts)}), "") << "the registration stands"; }}},
        {"unregister",
         {[&] {
              const std::string name = "G" + std::to_string(++fonts);
              profile.ok({"register", "--key", "gone", profile.font(name + ".ttf", {name, "Regular"})});
              return std::vector<std::string>{"unregister", "gone"};
          },
          true, [&] { EXPECT_FALSE(profile.value(kFontsApp, "gone")) << "the key stays removed"; }}},
        // A registration under a readable key each time, so that compact
        // has something to change (with nothing, it writes nothing).
        {"compact",
         {[&] {
              const std::string name = "H" + std::to_string(++fonts);
              profile.ok({"register", "--name-keys", profile.font(name + ".ttf", {name, "Regular"})});
              return std::vector<std::string>{"compact"};
          },
          true}},
        {"fonts", {[] { return std::vector<std::string>{"fonts"}; }}},
        {"match", {[] { return std::vector<std::string>{"match", "Alpha"}; }}},
        {"list", {[] { return std::vector<std::string>{"list"}; }}},
        {"cache", {[] { return std::vector<std::string>{"cache"}; }}},
        {"check-client", {[] { return std::vector<std::string>{"check-client", QUELLDEX_CLIENT_USES_THE_INTERFACE}; }}},
        {"help", {[] { return std::vector<std::string>{"help", "match"}; }}},
    };
    const std::vector<std::string> listed = listedCommands(profile);
    ASSERT_GE(listed.size(), commands.size()) << profile.ok({"--help"});
    const std::pair<ToolOutput, const char*> outputs[] = {
        {ToolOutput::DeviceFull, "No space left on device"},
        {ToolOutput::ClosedPipe, "Broken pipe"},
    };
    for (const std::string& name : listed) {
        const auto command = commands.find(name);
        ASSERT_NE(command, commands.end()) << "the command '" << name << "' is new: add it to this table";
        for (const bool json : {false, true}) {
            if (json && !hasJson(profile, name)) continue;
            for (const auto& [output, cause] : outputs) {
                std::vector<std::string> args = command->second.arguments();
                if (json) args.insert(args.begin() + 1, "--json");
                const std::string shown = ::testing::PrintToString(args) + " writing into " + cause;
                const ToolRun run = runTool(profile.folder(), args, output);
                EXPECT_EQ(run.status, 1) << shown << "\n" << run.err;
                ASSERT_EQ(linesOf(run.err).size(), 1u) << shown << "\n" << run.err;
                EXPECT_EQ(run.err.rfind("quelldex: cannot write the output: ", 0), 0u) << shown << "\n" << run.err;
                EXPECT_NE(run.err.find(cause), std::string::npos) << shown << "\n" << run.err;
                // "...: No space left on device; the registrations are
                // committed all the same"
                EXPECT_EQ(run.err.find(" all the same") != std::string::npos, command->second.committed)
                    << shown << "\n" << run.err;
                command->second.stands();
            }
        }
    }
}

}  // namespace
}  // namespace quelldex::testing
