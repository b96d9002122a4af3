// register and unregister: the font installer's part, writing "PM_Fonts"
// and the library's name cache beside it.
#include "commands.hpp"

#include "facts/record_facts.hpp"

#include "compact_keys.hpp"
#include "font_reading.hpp"
#include "font_walk.hpp"
#include "output/checked_output.hpp"
#include "output/printable.hpp"
#include "profile_access.hpp"

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <system_error>

namespace quelldex::tool {

namespace {

namespace fs = std::filesystem;
using maintenance::Font;

// Keys, paths and names come from font files and other programs: every
// line is shown through printable() whole, so that none can drive the
// terminal or break the line.
void say(const std::string& line) { std::cout << printable(line) << '\n'; }

std::string inQuotes(const std::string& text) { return "'" + text + "'"; }

std::string plural(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// A font read for registration.
struct Candidate {
    std::string given;  // as the user or the walk named it
    std::string path;   // absolute: what is registered
    bool named;         // on the command line, not found by a walk
    Font font;          // as the library reads it, with the record it would cache
    std::string face;   // faceOf(font)
};

std::string faceText(const Font& font) {
    std::string text = font.family;
    if (!font.style.empty()) {
        if (!text.empty()) text += ' ';
        text += font.style;
    }
    return text;
}

// What a register command found and did, for its messages and summary.
class Outcome {
public:
    explicit Outcome(bool verbose) : verbose_(verbose) {}

    // A file that could not be used. Named files are errors; files found
    // by a walk are passed over quietly (fonts.dir, metrics, encodings...),
    // and counted apart when they could not be read at all.
    void refuse(const std::string& given, bool named, const std::string& reason, bool unreadable = false) {
        if (named) {
            printError("cannot register " + inQuotes(given) + ": " + reason);
            failed = true;
        } else if (unreadable) {
            ++unreadableFiles;
            if (verbose_) notes_.push_back("unreadable " + inQuotes(given) + ": " + reason);
        } else {
            ++skipped;
            if (verbose_) notes_.push_back("skipped " + inQuotes(given) + ": " + reason);
        }
    }
    // A folder below a named one that could not be read, whole or in part.
    void unreadableFolder(const std::string& folder, const std::string& reason) {
        ++unreadableFolders;
        if (verbose_) notes_.push_back("unreadable folder " + inQuotes(folder) + ": " + reason);
    }
    // Said of a named file always, of a walked one with --verbose.
    void note(bool named, const std::string& text) {
        if (named || verbose_) notes_.push_back(text);
    }
    void printNotes() const {
        for (const std::string& line : notes_) say(line);
    }

    bool failed = false;  // a named file refused, or an argument unreadable
    std::size_t registered = 0, replaced = 0, already = 0, skipped = 0;
    std::size_t duplicates = 0;  // faces found again in this command's own files
    std::size_t unreadableFiles = 0, unreadableFolders = 0;
    std::set<std::string> written;  // keys this command wrote
    std::vector<std::string> files;   // the files registered now or before, as the library opens them

private:
    bool verbose_;
    std::vector<std::string> notes_;
};

// Reads one file; a font the library could serve becomes a candidate.
void readCandidate(const std::string& given, bool named, Outcome& outcome, std::vector<Candidate>& candidates) {
    const std::string path = absolutePath(given);
    if (path.size() > kLongestServedPath) {
        const std::string reason = "the path has " + std::to_string(path.size()) +
                                   " characters; the library reads at most " + std::to_string(kLongestServedPath);
        // A font in a walk is worth a word even so: it cannot be served.
        if (!named && readFont(path).usable)
            printError("warning: not registering " + inQuotes(given) + ": " + reason);
        outcome.refuse(given, named, reason);
        return;
    }
    // What the library will open: a metrics file stands for its outline file.
    const std::string opened = maintenance::registeredFile(path);
    maintenance::FontRead read = readFont(opened);
    if (!read.usable) {
        if (opened == path) outcome.refuse(given, named, read.reason, read.unreadable);
        else outcome.refuse(given, named, inQuotes(opened) + ": " + read.reason);
        return;
    }
    const std::string face = maintenance::faceOf(read.font);
    candidates.push_back({given, path, named, std::move(read.font), face});
}

// The face of each registration, as the next start-up would read it; none
// when unreadable.
std::map<std::string, const Registration*> registeredFaces(const std::vector<Registration>& registrations) {
    std::map<std::string, const Registration*> faces;
    for (const Registration& registration : registrations)
        if (const std::optional<Font> font = registeredFont(registration))
            faces.emplace(maintenance::faceOf(*font), &registration);  // the first keeps the face
    return faces;
}

// The key a font gets with --name-keys: its family and style joined by a
// space, or the file's name when the face names neither.
std::string nameKey(const Font& font, const std::string& path) {
    const std::string key = faceText(font);
    return key.empty() ? fs::path(path).stem().string() : key;
}

// The decisions, made inside the write transaction: what is registered
// already, which key is free, which face is there.
void registerCandidates(const RegisterOptions& options, const std::vector<Candidate>& candidates, Outcome& outcome) {
    const std::vector<Registration> existing = registrations();
    std::map<std::string, std::string> pathOfKey, keyOfPath;
    std::vector<std::string> keys;
    for (const Registration& registration : existing) {
        pathOfKey.emplace(registration.key, registration.path);
        keyOfPath.emplace(registration.path, registration.key);
        keys.push_back(registration.key);
    }
    const std::map<std::string, const Registration*> faces = registeredFaces(existing);
    std::map<std::string, std::string> facesNow;  // registered by this command: face -> path
    CompactKeys compactKeys(keys);

    for (const Candidate& font : candidates) {
        const std::string named = inQuotes(font.given);
        if (const auto same = keyOfPath.find(font.path); same != keyOfPath.end() && !options.key) {
            ++outcome.already;
            outcome.files.push_back(maintenance::registeredFile(font.path));
            outcome.note(font.named, "already registered " + inQuotes(same->second) + ": " + font.path);
            continue;
        }
        if (const auto earlier = facesNow.find(font.face); earlier != facesNow.end() && !options.key) {
            // Found twice in one command (two formats, a link and its
            // target): the first in the walk's order stays.
            ++outcome.duplicates;
            if (font.named) {
                printError("not registering " + named + ": its face " + faceText(font.font) + " is registered from " +
                     inQuotes(earlier->second) + " in this run");
                outcome.failed = true;
            } else {
                outcome.note(false, "duplicate face " + faceText(font.font) + " skipped: " + font.path +
                                        " (registered from " + earlier->second + " in this run)");
            }
            continue;
        }
        const auto registeredFace = faces.find(font.face);
        const Registration* sameFace = registeredFace == faces.end() ? nullptr : registeredFace->second;

        std::string key;
        if (options.key) {
            // The one file under the key asked for, whatever else is
            // registered with its face: the user's explicit choice.
            key = *options.key;
        } else if (sameFace) {
            key = sameFace->key;
            if (!options.replace) {
                ++outcome.already;
                if (font.named) {
                    printError("not registering " + named + ": the key " + inQuotes(key) + " already names " +
                         inQuotes(sameFace->path) + ", of the same face " + faceText(font.font) +
                         " (give --replace to register this file in its place)");
                    outcome.failed = true;
                } else {
                    outcome.note(false, "already registered " + inQuotes(key) + " with the same face: " + font.path);
                }
                continue;
            }
        } else {
            key = options.nameKeys ? nameKey(font.font, font.path) : compactKeys.next();
        }

        const auto taken = pathOfKey.find(key);
        if (taken != pathOfKey.end() && taken->second == font.path) {
            ++outcome.already;
            outcome.files.push_back(maintenance::registeredFile(font.path));
            outcome.note(font.named, "already registered " + inQuotes(key) + ": " + font.path);
            continue;
        }
        if (taken != pathOfKey.end() && !options.replace) {
            printError("not registering " + inQuotes(font.path) + ": the key " + inQuotes(key) + " already names " +
                 inQuotes(taken->second) + " (give --replace to replace it)");
            outcome.failed = true;
            continue;
        }
        // With the record the library would write, so that the next
        // start-up opens no font file.
        if (!maintenance::writeRegistration(key, font.path, font.font)) throw writeError();
        outcome.written.insert(key);
        outcome.files.push_back(maintenance::registeredFile(font.path));
        facesNow.emplace(font.face, font.path);
        if (taken != pathOfKey.end()) {
            ++outcome.replaced;
            outcome.note(font.named, "replaced " + inQuotes(key) + ": " + taken->second + " -> " + font.path);
            taken->second = font.path;
        } else {
            ++outcome.registered;
            outcome.note(font.named, "registered " + inQuotes(key) + ": " + font.path);
            pathOfKey.emplace(key, font.path);
        }
        keyOfPath[font.path] = key;
    }
}

// Registrations past the library's key list are silently ignored by every
// client; the tool is where a user can learn of it. One line, however many.
void warnAboutUnservedKeys(const std::vector<StoredKey>& keys, const std::vector<bool>& served) {
    std::vector<std::string> unserved;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!served[i] && keys[i].text) unserved.push_back(keys[i].name);
    if (unserved.empty()) return;
    std::string line = "warning: the library's " + std::to_string(kKeyListSize) +
                       "-byte key list is full: it does not serve " +
                       plural(unserved.size(), "registration", "registrations");
    if (unserved.size() <= 3) {
        line += " (";
        for (std::size_t i = 0; i < unserved.size(); ++i) line += (i ? ", " : "") + inQuotes(unserved[i]);
        line += ")";
    }
    line += "; 'quelldex fonts --unserved' lists them";
    if (unserved.size() > 3) line += ", 'quelldex compact' makes room";
    printError(line);
}

void printSummary(const Outcome& outcome, std::size_t newServed) {
    std::string line = "registered " + plural(outcome.registered, "font", "fonts");
    if (outcome.replaced) line += ", " + std::to_string(outcome.replaced) + " replaced";
    if (outcome.already) line += ", " + std::to_string(outcome.already) + " already registered";
    if (outcome.duplicates)
        line += ", " + plural(outcome.duplicates, "duplicate face", "duplicate faces") +
                " skipped (the same family and style as a font registered in this run)";
    if (outcome.skipped) line += ", " + plural(outcome.skipped, "file", "files") + " skipped (not fonts)";
    if (outcome.unreadableFiles || outcome.unreadableFolders) {
        line += ", ";
        if (outcome.unreadableFiles) line += plural(outcome.unreadableFiles, "file", "files");
        if (outcome.unreadableFiles && outcome.unreadableFolders) line += " and ";
        if (outcome.unreadableFolders) line += plural(outcome.unreadableFolders, "folder", "folders");
        line += " unreadable";
    }
    const std::size_t written = outcome.registered + outcome.replaced;
    if (written == 1) line += newServed ? "; the library serves it" : "; the library does not serve it";
    else if (written > 1 && newServed == written) line += "; the library serves all " + std::to_string(written);
    else if (written > 1) line += "; the library serves " + std::to_string(newServed) + " of them";
    say(line);
}

// The facts the porting library answers from (charset, languages, weight,
// ...), read now, so that no program opens these files for them. Only an
// optimisation: a store that cannot be written costs the first program that
// asks the reading, and is said in one line.
void recordFontFacts(const std::vector<std::string>& files) {
    if (files.empty()) return;
    const facts::RecordedFacts recorded = facts::recordFacts(maintenance::profilePath(), files);
    if (!recorded.written)
        printError("warning: the fonts' facts were not recorded in " + inQuotes(recorded.storePath) + ": " +
                   recorded.problem + "; the first program that asks for them reads them from the fonts");
}

}  // namespace

ExitStatus registerCommand(const RegisterOptions& options) {
    if (options.paths.empty() && !options.system)
        throw ToolError(kUsageError, "register needs a PATH (font files or folders) or --system");
    if (options.key) {
        std::error_code error;
        if (options.system || options.paths.size() != 1 || fs::is_directory(options.paths.front(), error))
            throw ToolError(kUsageError, "--key names one font file, not several or a folder");
        if (options.key->empty()) throw ToolError(kUsageError, "--key must not be empty");
    }
    requireWritableProfile();

    // Every file is read before the profile is locked: the lock is held for
    // the decisions and the writes alone.
    Outcome outcome(options.verbose);
    std::vector<Candidate> candidates;
    const auto walk = [&](const std::string& folder) {
        const FolderWalk found = walkFolder(folder);
        // A folder the user named that cannot be read is an error; one
        // found below it is named with --verbose, and counted.
        if (!found.error.empty()) {
            printError("cannot read the folder " + inQuotes(folder) + ": " + found.error);
            outcome.failed = true;
        }
        for (const FolderWalk::Unreadable& below : found.unreadable) outcome.unreadableFolder(below.folder, below.reason);
        for (const std::string& file : found.files) readCandidate(file, false, outcome, candidates);
    };
    for (const std::string& argument : options.paths) {
        std::error_code error;
        if (fs::is_directory(argument, error)) walk(argument);
        else readCandidate(argument, true, outcome, candidates);
    }
    if (options.system)
        for (const std::string& folder : systemFontFolders()) walk(folder);

    std::vector<StoredKey> keys;
    std::vector<bool> served;
    std::size_t newServed = 0;
    if (!candidates.empty()) {
        maintenance::ProfileWriteTransaction transaction;
        if (!transaction.begun())
            throw writeError();
        registerCandidates(options, candidates, outcome);
        keys = storedKeys(kFontsApp);
        served = maintenance::servedKeys(keys);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (served[i] && outcome.written.count(keys[i].name)) ++newServed;
        if (!transaction.commit())
            throw writeError();
        if (!outcome.written.empty()) noteCommitted("the registrations are committed");
    } else if (maintenance::profileState() == maintenance::ProfileState::Ours) {
        keys = storedKeys(kFontsApp);
        served = maintenance::servedKeys(keys);
    }
    outcome.printNotes();
    printSummary(outcome, newServed);
    warnAboutUnservedKeys(keys, served);
    recordFontFacts(outcome.files);
    return outcome.failed ? kNothingFound : kDone;
}

ExitStatus unregisterCommand(const std::vector<std::string>& keys) {
    requireWritableProfile();
    bool unknown = false;
    std::vector<std::string> removed;
    if (maintenance::profileState() == maintenance::ProfileState::Missing) {
        for (const std::string& key : keys) printError("unknown key " + inQuotes(key));
        return kNothingFound;
    }
    maintenance::ProfileWriteTransaction transaction;
    if (!transaction.begun())
        throw writeError();
    for (const std::string& key : keys) {
        // A key is named by its bytes, whether it is stored as text or, by
        // another tool, as data.
        bool found = false;
        for (const StoredKey& stored : {StoredKey{key, true}, StoredKey{key, false}}) {
            if (!readStoredValue(kFontsApp, stored)) continue;
            if (!maintenance::removeRegistration(stored)) throw writeError();
            found = true;
        }
        if (found) {
            removed.push_back(key);
        } else {
            printError("unknown key " + inQuotes(key));
            unknown = true;
        }
    }
    if (!transaction.commit())
        throw writeError();
    if (!removed.empty()) noteCommitted("the keys are unregistered");
    for (const std::string& key : removed) say("unregistered " + inQuotes(key));
    return unknown ? kNothingFound : kDone;
}

}  // namespace quelldex::tool
