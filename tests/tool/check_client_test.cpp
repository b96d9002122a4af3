// quelldex check-client on clients built from our own sources: what each
// imports, which of it the library provides, and the pitfalls found; and
// files it must refuse at once, or read safely while they change.
#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quelldex::testing {
namespace {

using Json = nlohmann::json;

Json checked(const ToolProfile& profile, const std::string& file, int expectedStatus) {
    const ToolRun run = profile.run({"check-client", "--json", file});
    EXPECT_EQ(run.status, expectedStatus) << run.err;
    EXPECT_EQ(run.err, "");
    const Json report = Json::parse(run.out);
    EXPECT_EQ(report.size(), 1u);
    return report.at(0);
}

std::vector<std::string> pitfallFunctions(const Json& report) {
    std::vector<std::string> functions;
    for (const Json& pitfall : report.at("pitfalls")) functions.push_back(pitfall.at("function"));
    return functions;
}

TEST(CheckClient, ClientUsingOnlyProvidedFunctionsPasses) {
    ToolProfile profile;
    const Json report = checked(profile, QUELLDEX_CLIENT_USES_THE_INTERFACE, 0);
    EXPECT_EQ(report.at("kind"), "executable");
    EXPECT_EQ(report.at("provided"),
              Json({"FcDefaultSubstitute", "FcFini", "FcFontMatch", "FcInit", "FcPatternAddString",
                    "FcPatternCreate", "FcPatternDestroy", "FcPatternGetString"}));
    EXPECT_EQ(report.at("not_provided"), Json::array());
    EXPECT_EQ(report.at("pitfalls"), Json::array());
}

TEST(CheckClient, MissingFunctionIsNamedAndMissingInitIsAPitfall) {
    ToolProfile profile;
    const Json report = checked(profile, QUELLDEX_CLIENT_PARSES_NAMES, 1);
    EXPECT_EQ(report.at("kind"), "shared library");
    EXPECT_EQ(report.at("not_provided"), Json({"FcNameParse"}));
    EXPECT_EQ(report.at("provided"),
              Json({"FcConfigSubstitute", "FcDefaultSubstitute", "FcFontMatch", "FcPatternDestroy"}));
    EXPECT_EQ(pitfallFunctions(report), (std::vector<std::string>{"FcInit", "FcConfigSubstitute"}));

    const ToolRun text = profile.run({"check-client", QUELLDEX_CLIENT_PARSES_NAMES});
    EXPECT_EQ(text.status, 1);
    const std::vector<std::string> lines = linesOf(text.out);
    ASSERT_EQ(lines.size(), 5u) << text.out;
    EXPECT_EQ(lines[0], std::string(QUELLDEX_CLIENT_PARSES_NAMES) +
                            " (shared library): imports 5 interface functions, 1 not provided by Quelldex");
    EXPECT_EQ(lines[1], "  not provided: FcNameParse");
    EXPECT_EQ(lines[3].rfind("  pitfall: never calls FcInit", 0), 0u) << lines[3];
}

// The pitfall is real: the same match read through FcPatternGet finds no
// file, through FcPatternGetString it does.
TEST(CheckClient, ReadingTheFileThroughPatternGetIsAPitfall) {
    ToolProfile profile;
    const Json report = checked(profile, QUELLDEX_CLIENT_READS_FILE_THROUGH_GET, 0);
    EXPECT_EQ(pitfallFunctions(report), std::vector<std::string>{"FcPatternGet"});
    EXPECT_NE(report.at("pitfalls").at(0).at("text").get<std::string>().find("FcPatternGetString"),
              std::string::npos);

    const std::string font = profile.font("a.ttf", {"Alpha", "Regular"});
    profile.ok({"register", font});
    const auto runClient = [&](const char* program) {
        ToolRun run;
        const std::string out = profile.pathOf("client.out");
        run.status = std::system((std::string(program) + " Alpha >" + out).c_str());
        std::ifstream in(out);
        run.out.assign(std::istreambuf_iterator<char>(in), {});
        return run;
    };
    EXPECT_EQ(runClient(QUELLDEX_CLIENT_USES_THE_INTERFACE).out, font + "\n");
    const ToolRun throughGet = runClient(QUELLDEX_CLIENT_READS_FILE_THROUGH_GET);
    EXPECT_NE(throughGet.status, 0);
    EXPECT_EQ(throughGet.out, "");
}

// Porters often start from a 32-bit build; its imports read the same.
TEST(CheckClient, ThirtyTwoBitClientReadsTheSame) {
    if (std::string(QUELLDEX_I686_CC).empty())
        GTEST_SKIP() << "i686-linux-gnu-gcc not found (Debian: gcc-i686-linux-gnu): no 32-bit client to check";
    ToolProfile profile;
    const std::string library = profile.pathOf("libclient32.so");
    const std::string compile = std::string(QUELLDEX_I686_CC) + " -shared -fPIC -I" + QUELLDEX_HEADER_DIR + " " +
                                QUELLDEX_CLIENT_SOURCE_DIR + "/reads_file_through_get.c -o " + library;
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
    Json report = checked(profile, library, 0);
    Json native = checked(profile, QUELLDEX_CLIENT_READS_FILE_THROUGH_GET, 0);
    EXPECT_EQ(report.at("kind"), "shared library");
    for (Json* each : {&report, &native}) {
        each->erase("file");
        each->erase("kind");
    }
    EXPECT_EQ(report, native);
}

TEST(CheckClient, FilesThatAreNotProgramsAreOneLineErrorsAndTheOthersAreStillChecked) {
    ToolProfile profile;
    const std::string text = profile.pathOf("notes.txt");
    std::ofstream(text) << "not a program\n";
    struct Case {
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {text, "not an ELF file (an executable or shared library)"},
        {profile.pathOf("absent"), "No such file or directory"},
        {profile.folder(), "not a regular file"},
        {"/dev/null", "not a regular file"},
    };
    for (const Case& c : cases) {
        const ToolRun run = profile.run({"check-client", c.file, QUELLDEX_CLIENT_USES_THE_INTERFACE});
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(run.err, "quelldex: cannot check '" + c.file + "': " + c.reason + "\n");
        EXPECT_EQ(run.out.rfind(QUELLDEX_CLIENT_USES_THE_INTERFACE, 0), 0u) << run.out;  // still checked
    }
    const Json both = Json::parse(profile.ok({"check-client", "--json", QUELLDEX_CLIENT_USES_THE_INTERFACE,
                                              QUELLDEX_CLIENT_READS_FILE_THROUGH_GET}));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].at("file"), QUELLDEX_CLIENT_READS_FILE_THROUGH_GET);
    const ToolRun withError = profile.run({"check-client", "--json", text});
    EXPECT_EQ(Json::parse(withError.out),
              Json::array({{{"file", text},
                            {"error", "cannot check '" + text + "': not an ELF file (an executable or shared library)"}}}));
}

// Damaged programs: each field the reader trusts, set to what no linker
// writes, then bytes of the headers changed at random. Each is refused in
// one line or read as it is; none crashes the tool or reads out of bounds
// (the sanitizer build runs this too).
TEST(CheckClient, DamagedProgramsAreRefusedInOneLine) {
    ToolProfile profile;
    const Bytes original = readFile(QUELLDEX_CLIENT_USES_THE_INTERFACE);
    ASSERT_GT(original.size(), 64u);
    // Where the fields are, in a 64-bit file and in a 32-bit one (the
    // clients of an i386 build).
    const bool wide = original[4] == 2;
    const unsigned word = wide ? 8 : 4, entry = wide ? 64 : 40;
    const std::size_t tableAt = wide ? 40 : 32, countAt = wide ? 60 : 48;
    const std::size_t sizeAt = wide ? 32 : 20, linkAt = wide ? 40 : 24, entrySizeAt = wide ? 56 : 36;
    const auto field = [](const Bytes& bytes, std::size_t at, unsigned size) {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
        return value;
    };
    const auto put = [](Bytes& bytes, std::size_t at, unsigned size, std::uint64_t value) {
        for (unsigned i = 0; i < size; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    const std::size_t sections = field(original, tableAt, word), count = field(original, countAt, 2);
    std::size_t symbols = 0;  // the dynamic symbol table's entry
    for (std::size_t i = 0; i < count; ++i)
        if (field(original, sections + i * entry + 4, 4) == 11) symbols = sections + i * entry;
    ASSERT_NE(symbols, 0u);

    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* reason;  // the error's end
    };
    const Case cases[] = {
        {"cut after its header", [](Bytes& b) { b.resize(64); }, "a table lies past the end of the file"},
        {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); }, "a table lies past the end of the file"},
        {"section table past the end", [&](Bytes& b) { put(b, tableAt, word, b.size() - 10); },
         "a table lies past the end of the file"},
        {"no section table", [&](Bytes& b) { put(b, tableAt, word, 0); }, "so its imports cannot be read"},
        {"too many sections", [&](Bytes& b) { put(b, countAt, 2, 0xfeff); }, "too many sections"},
        {"sections too large", [&](Bytes& b) {
             for (std::size_t i = 1; i < count; ++i) put(b, sections + i * entry + sizeAt, word, ~0ull >> 2);
         }, "a section lies past the end of the file"},
        {"symbol names nowhere", [&](Bytes& b) { put(b, symbols + linkAt, 4, 0xffff); },
         "damaged dynamic symbol table"},
        {"symbols of no size", [&](Bytes& b) { put(b, symbols + entrySizeAt, word, 0); },
         "damaged dynamic symbol table"},
        {"an unknown class", [](Bytes& b) { b[4] = 7; }, "unknown class or byte order"},
    };
    const std::string file = profile.pathOf("damaged");
    const auto write = [&](const Bytes& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = original;
        c.damage(bytes);
        write(bytes);
        const ToolRun run = profile.run({"check-client", file});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("quelldex: cannot check '" + file + "': ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }

    std::mt19937 random(19);
    for (int round = 0; round < 60; ++round) {
        Bytes bytes = original;
        for (int flips = 0; flips < 4; ++flips) {
            // Into the file header, or the section table.
            const std::size_t at = random() % 2 ? random() % 64 : sections + random() % (count * entry);
            bytes[at] = static_cast<unsigned char>(random());
        }
        write(bytes);
        const ToolRun run = profile.run({"check-client", file});
        EXPECT_TRUE(run.status == 0 || run.status == 1) << "round " << round << ": the tool died";
        EXPECT_LE(linesOf(run.err).size(), 1u) << "round " << round << ": " << run.err;
    }
}

// A FIFO would block a plain open until some writer came.
TEST(CheckClient, AFifoIsRefusedWithoutWaitingForAWriter) {
    ToolProfile profile;
    const std::string fifo = profile.pathOf("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Started apart first, so that a tool that waits fails the test instead
    // of hanging it: it is given ten seconds.
    const pid_t child = startTool({"check-client", fifo});
    ASSERT_GT(child, 0);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) usleep(10000);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "check-client waited on the FIFO";
    const ToolRun run = profile.run({"check-client", fifo});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quelldex: cannot check '" + fifo + "': not a regular file\n");
}

// Names and texts from outside are shown escaped, one line each.
TEST(CheckClient, FileNamesAreShownEscaped) {
    ToolProfile profile;
    const std::string hostile = profile.pathOf("evil\x1b]0;pwned\x07\nclient");
    std::filesystem::copy_file(QUELLDEX_CLIENT_READS_FILE_THROUGH_GET, hostile);
    const std::string shown = profile.pathOf("evil\\x1b]0;pwned\\x07\\nclient");
    const ToolRun run = profile.run({"check-client", hostile});
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind(shown + " (executable): ", 0), 0u) << lines[0];
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);

    const ToolRun missing = profile.run({"check-client", hostile + ".absent"});
    EXPECT_EQ(missing.err, "quelldex: cannot check '" + shown + ".absent': No such file or directory\n");
    // JSON keeps the bytes.
    EXPECT_EQ(Json::parse(profile.run({"check-client", "--json", hostile}).out).at(0).at("file"), hostile);
}

// A program rewritten in place while check-client reads it: the reader
// meets a shorter file, or bytes that no longer hold together, and says
// so in one line; it never dies of a signal, as a reader that maps the
// file would when the file is cut under the mapping.
TEST(CheckClient, AProgramRewrittenWhileItIsReadGivesNoSignal) {
    if (std::string(QUELLDEX_OBJCOPY).empty()) GTEST_SKIP() << "no objcopy to make a large program with";
    ToolProfile profile;
    // A large program: a client with 32 MiB more of read-only text.
    const std::string blob = profile.pathOf("blob"), program = profile.pathOf("large-client");
    {
        std::ofstream out(blob, std::ios::binary);
        const std::string line = std::string("a line of read-only text, for family style size") + '\0';
        for (std::size_t written = 0; written < (32u << 20); written += line.size()) out << line;
    }
    const std::string make = std::string(QUELLDEX_OBJCOPY) + " --add-section .rodata.large=" + blob +
                             " --set-section-flags .rodata.large=alloc,readonly,data " +
                             QUELLDEX_CLIENT_USES_THE_INTERFACE + " " + program + " 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    const Bytes content = readFile(program);
    ASSERT_GT(content.size(), 32u << 20);
    EXPECT_EQ(profile.run({"check-client", program}).status, 0);  // whole, it is read as the small one

    std::atomic<bool> reading{true};
    std::thread rewriter([&] {
        // Cut to nothing and written back in pieces, the same inode
        // throughout, then left whole for a while: a reader that starts on
        // the whole file meets the cut part of the way through.
        while (reading) {
            const int fd = open(program.c_str(), O_WRONLY | O_TRUNC);
            if (fd < 0) break;
            for (std::size_t at = 0; at < content.size(); at += 1u << 20) {
                const std::size_t count = std::min<std::size_t>(1u << 20, content.size() - at);
                if (write(fd, content.data() + at, count) != static_cast<ssize_t>(count)) break;
            }
            close(fd);
            usleep(20000);
        }
    });
    for (int round = 0; round < 20; ++round) {
        const ToolRun run = profile.run({"check-client", program});
        EXPECT_TRUE(run.status == 0 || run.status == 1) << "round " << round << ": the tool died";
        EXPECT_LE(linesOf(run.err).size(), 1u) << run.err;
        if (!run.err.empty()) {
            EXPECT_EQ(run.err.rfind("quelldex: cannot check '" + program + "': ", 0), 0u) << run.err;
        }
    }
    reading = false;
    rewriter.join();
}

}  // namespace
}  // namespace quelldex::testing
