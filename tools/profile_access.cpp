/*
 * Stands between the tool's commands and the maintenance interface, turning its states, faults and
 * false returns into one-line messages or a thrown ToolError. A command first passes
 * requireUsableProfile or requireWritableProfile, which share one check and differ only in what
 * they refuse, and then uses the read wrappers. No state is kept here: the path and the last fault
 * are asked of the maintenance layer each time, so an error has to be built straight after the
 * call that failed.
 */
#include "profile_access.hpp"

#include "output/printable.hpp"

#include <iostream>

namespace quelldex::tool {

using maintenance::ProfileFault;
using maintenance::ProfileState;

std::string describeFault(ProfileFault fault) {
    switch (fault) {
        case ProfileFault::Locked: return "locked by another process";
        case ProfileFault::NoPermission:
            return "no permission (to the file, its folder, or the journal or log a writer left beside it)";
        case ProfileFault::Damaged: return "the database is damaged";
        case ProfileFault::NoSpace: return "no space left on the device";
        case ProfileFault::DanglingLink: return "it is a symbolic link to a file that does not exist";
        case ProfileFault::NoSuchFolder: return "its folder does not exist";
        case ProfileFault::NotAFolder: return "a part of its path is a file, not a folder";
        case ProfileFault::NamesAFolder: return "the path ends in '/', which names a folder, not a file";
        case ProfileFault::NameTooLong: return "the path, or a part of it, is too long";
        case ProfileFault::NotAProfile: return "not a Quelldex profile";
        case ProfileFault::ForeignForm: return "its table is another tool's, of another form than Quelldex's";
        case ProfileFault::InputOutput: return "an input/output error";
        case ProfileFault::NoMemory: return "out of memory";
        // None and Other share the fallback text after the switch. With no default label, a
        // compiler that checks enum switches can point out a fault added later without words of
        // its own.
        case ProfileFault::None:
        case ProfileFault::Other: break;
    }
    return "SQLite gave no reason";
}

namespace {

// "its table is another tool's ... (the column 'key' compares with
// collation NOCASE): it is read, never written"
std::string foreignTable() {
    return describeFault(ProfileFault::ForeignForm) + " (" + maintenance::profileFormDifference() +
           "): it is read, never written";
}

ToolError profileError(const char* doing) {
    // Taken once, before the other maintenance calls, so that the whole message is about the same
    // fault.
    const ProfileFault fault = maintenance::profileLastFault();
    return ToolError(kNothingFound, std::string(doing) + " the profile '" + maintenance::profilePath() + "': " +
                                        (fault == ProfileFault::ForeignForm ? foreignTable() : describeFault(fault)));
}

// With a foreign table, writing=false prints a warning and returns the path, while writing=true
// throws. A foreign file or an unusable profile ends both kinds of command.
std::string requireProfile(bool writing) {
    const std::string path = maintenance::profilePath();
    if (path.empty())
        throw ToolError(kNothingFound, "no profile location: set QUELLDEX_PROFILE or HOME, or give --profile");
    switch (maintenance::profileState()) {
        case ProfileState::Foreign:
            throw ToolError(kNothingFound, "'" + path + "' is not a Quelldex profile; it is left unchanged");
        // The message takes its cause from the last fault, so no other profile call may come
        // between the state check and this throw.
        case ProfileState::Unusable: throw writing ? writeError() : readError();
        case ProfileState::ForeignTable:
            if (writing) throw ToolError(kNothingFound, "cannot write the profile '" + path + "': " + foreignTable());
            printError("warning: the profile '" + path + "': " + foreignTable());
            break;
        // A missing profile passes even for a writer; callers that need one to exist must check
        // the state themselves, as unregister does.
        case ProfileState::Missing:
        case ProfileState::Ours: break;
    }
    // Only writers are stopped by damage. Readers go on and call warnIfDamaged once they have
    // read.
    if (writing && maintenance::profileDamaged())
        throw ToolError(kNothingFound, "cannot write the profile '" + path + "': " +
                                           describeFault(ProfileFault::Damaged) +
                                           "; it is left unchanged (what can still be read of it is shown by "
                                           "'quelldex fonts')");
    return path;
}

}  // namespace

ToolError readError() { return profileError("cannot read"); }
ToolError writeError() { return profileError("cannot write"); }

std::string requireUsableProfile() { return requireProfile(false); }

void warnIfDamaged() {
    if (!maintenance::profileDamaged()) return;
    printError("warning: the profile '" + maintenance::profilePath() +
               "' is damaged: shown is what can still be read of it, as clients are served; commands that write "
               "refuse it");
}
std::string requireWritableProfile() { return requireProfile(true); }

std::string noFontsRegistered() {
    return "no fonts are registered in '" + maintenance::profilePath() + "'; see quelldex register";
}

std::optional<std::string> readValue(const char* app, const std::string& key) {
    std::optional<std::string> value;
    // False means the read failed and ends the command; an absent key is no error and comes back
    // as an empty optional, so callers can tell the two apart.
    if (!maintenance::readValue(app, key, value)) throw readError();
    return value;
}

std::vector<std::string> listKeys(const char* app) {
    std::vector<std::string> keys;
    if (!maintenance::profileListKeys(maintenance::HINI_USERPROFILE, app, keys)) throw readError();
    return keys;
}

std::vector<StoredKey> storedKeys(const char* app) {
    std::vector<StoredKey> keys;
    if (!maintenance::profileListStoredKeys(maintenance::HINI_USERPROFILE, app, keys)) throw readError();
    return keys;
}

// The key's form counts as well as its bytes: unregister asks twice for one name, as text and as
// data, and may find both.
std::optional<std::string> readStoredValue(const char* app, const StoredKey& key) {
    std::optional<std::string> value;
    if (!maintenance::profileReadStoredValue(maintenance::HINI_USERPROFILE, app, key, value)) throw readError();
    return value;
}

std::vector<Registration> registrations() {
    std::vector<Registration> result;
    if (!maintenance::readRegistrations(result)) throw readError();
    return result;
}

}  // namespace quelldex::tool
