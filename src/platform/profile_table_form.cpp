#include "platform/profile_table_form.hpp"
#include "platform/sqlite_calls.hpp"

#include <cctype>
#include <cstring>
#include <iterator>

namespace quelldex::platform {

namespace {

// A statement that finalizes itself; rc() is SQLITE_OK when it compiled.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) noexcept { rc_ = sqlite().prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite().finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int rc() const noexcept { return rc_; }
    // SQLITE_ROW for each row, then SQLITE_DONE or the error.
    int step() noexcept { return rc_ = sqlite().step(statement_); }
    std::string text(int column) const {
        const unsigned char* text = sqlite().column_text(statement_, column);
        return text ? reinterpret_cast<const char*>(text) : "";
    }
    int integer(int column) const noexcept { return sqlite().column_int(statement_, column); }
    // Whether the column holds exactly this text.
    bool is(int column, const char* text) const noexcept {
        const unsigned char* value = sqlite().column_text(statement_, column);
        return value && std::strcmp(reinterpret_cast<const char*>(value), text) == 0;
    }
    bool isNull(int column) const noexcept { return sqlite().column_type(statement_, column) == SQLITE_NULL; }

private:
    sqlite3_stmt* statement_ = nullptr;
    int rc_;
};

bool sameWord(const std::string& text, const char* word) noexcept { return sqlite().stricmp(text.c_str(), word) == 0; }

// Our table's columns, as SQLite describes them.
struct Column {
    const char* name;
    const char* type;
    int keyPosition;  // in the primary key, from 1; 0: not in it
};
constexpr Column kColumns[] = {{"app", "TEXT", 1}, {"key", "TEXT", 2}, {"value", "BLOB", 0}};

// How the table differs from ours, from SQLite's own description of it;
// empty when it does not. `rc` is SQLITE_ROW, or the error that kept the
// description from being read. Throws std::bad_alloc.
std::string formDifference(sqlite3* db, const std::string& sql, int& rc) {
    rc = SQLITE_ROW;
    const auto fail = [&](const Statement& statement) {
        rc = statement.rc();
        return std::string();
    };
    {
        Statement columns(db, "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo('profile')");
        if (columns.rc() != SQLITE_OK) return fail(columns);
        std::size_t count = 0;
        while (columns.step() == SQLITE_ROW) {
            if (count >= std::size(kColumns)) return "it has more columns than app, key and value";
            const Column& ours = kColumns[count++];
            const std::string name = columns.text(0), quoted = "'" + name + "'";
            if (!sameWord(name, ours.name)) return "its columns are not app, key and value, in that order";
            if (!sameWord(columns.text(1), ours.type))
                return "the column " + quoted + " is declared " +
                       (columns.text(1).empty() ? std::string("without a type") : columns.text(1)) + ", not " + ours.type;
            if (columns.integer(2) == 0) return "the column " + quoted + " may be NULL";
            if (!columns.isNull(3)) return "the column " + quoted + " has a default value";
            if (columns.integer(4) != ours.keyPosition) return "its primary key is not (app, key)";
            if (columns.integer(5) != 0) return "the column " + quoted + " is generated or hidden";
        }
        if (columns.rc() != SQLITE_DONE) return fail(columns);
        if (count != std::size(kColumns)) return "it has fewer columns than app, key and value";
    }
    for (const Column& column : kColumns) {
        const char* collation = nullptr;
        const int found = sqlite().table_column_metadata(db, nullptr, "profile", column.name, nullptr, &collation,
                                                        nullptr, nullptr, nullptr);
        if (found != SQLITE_OK) {
            rc = found;
            return {};
        }
        if (collation && sqlite().stricmp(collation, "BINARY") != 0)
            return std::string("the column '") + column.name + "' compares with collation " + collation;
    }
    {
        // The primary key's own index may compare with another collation
        // than its columns; any other unique index or constraint decides
        // what a write may replace too.
        Statement indexes(db, "SELECT list.name, list.origin, info.coll FROM pragma_index_list('profile') AS list "
                              "LEFT JOIN pragma_index_xinfo(list.name) AS info ON info.key = 1 WHERE list.\"unique\"");
        if (indexes.rc() != SQLITE_OK) return fail(indexes);
        while (indexes.step() == SQLITE_ROW) {
            if (indexes.text(1) != "pk") return "it has a unique index of its own ('" + indexes.text(0) + "')";
            if (!sameWord(indexes.text(2), "BINARY"))
                return "its primary key compares with collation " + indexes.text(2);
        }
        if (indexes.rc() != SQLITE_DONE) return fail(indexes);
    }
    {
        Statement triggers(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'profile'");
        if (triggers.rc() != SQLITE_OK) return fail(triggers);
        if (triggers.step() == SQLITE_ROW) return "it has a trigger ('" + triggers.text(0) + "')";
        if (triggers.rc() != SQLITE_DONE) return fail(triggers);
    }
    {
        // Older SQLite has no table_list: nothing to compare there.
        Statement strict(db, "SELECT strict FROM pragma_table_list('profile') WHERE schema = 'main'");
        if (strict.rc() == SQLITE_OK && strict.step() == SQLITE_ROW && strict.integer(0) != 0)
            return "it is a STRICT table";
    }
    // What SQLite does not describe: a CHECK constraint, or a conflict
    // clause that turns a failing write into a replacing one.
    std::string upper = sql;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("CHECK") != std::string::npos || upper.find("CONFLICT") != std::string::npos)
        return "it has constraints of its own (CHECK or ON CONFLICT)";
    return {};
}

}  // namespace

ProfileTable checkProfileTable(sqlite3* db) noexcept {
    ProfileTable table;
    try {
        // The usual case in one plain statement: the table as the library
        // makes it, with no index or trigger of another's (its automatic
        // index has no SQL).
        std::string sql;
        bool found = false, others = false;
        {
            Statement find(db, "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = 'profile'");
            if (find.rc() != SQLITE_OK) {
                table.rc = find.rc();
                return table;
            }
            bool ours = false;
            while (find.step() == SQLITE_ROW) {
                if (find.is(0, "table") && find.is(1, "profile")) {
                    found = true;
                    ours = find.is(2, kCreateTable);
                    if (!ours) sql = find.text(2);
                } else if (!find.isNull(2)) {
                    others = true;
                }
            }
            table.rc = find.rc() == SQLITE_DONE ? (found ? SQLITE_ROW : SQLITE_DONE) : find.rc();
            if (table.rc != SQLITE_ROW || (ours && !others)) return table;
            if (ours) sql = kCreateTable;
        }
        // Another tool's table, or ours written otherwise: first whether its
        // rows can be read as ours are at all.
        Statement probe(db, "SELECT rowid, app, key, value FROM profile LIMIT 0");
        if (probe.rc() != SQLITE_OK) {
            table.rc = probe.rc() == SQLITE_ERROR ? SQLITE_DONE : probe.rc();
            return table;
        }
        table.difference = formDifference(db, sql, table.rc);
    } catch (...) {
        table.rc = SQLITE_NOMEM;
        table.difference.clear();
    }
    return table;
}

}  // namespace quelldex::platform
