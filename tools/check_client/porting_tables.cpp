/*
 * Three tables are compiled in as text, split into rows on first use and then searched by linear
 * scan. Each parsed table lives in a function-local static, so it is built once and the row
 * pointers handed out stay valid until the program ends. The same splitter is open to callers with
 * text of their own, and the raw texts can be had unparsed.
 */
#include "check_client/porting_tables.hpp"

#include <algorithm>

namespace quelldex::tool {

namespace {

constexpr std::string_view kCallsText =
#include "porting_calls.inc"
    ;
constexpr std::string_view kRoutedText =
#include "porting_routed.inc"
    ;
constexpr std::string_view kObjectsText =
#include "porting_objects.inc"
    ;

// The rows of a three-field table, each made into a Row of its fields.
template <typename Row> std::vector<Row> rowsOf(std::string_view text) {
    // Passes no counter to tableRows, so a row without exactly three filled fields is left out
    // silently. The columns fill Row in their order in the text.
    std::vector<Row> result;
    for (std::vector<std::string>& row : tableRows(text, 3))
        result.push_back({std::move(row[0]), std::move(row[1]), std::move(row[2])});
    return result;
}

const std::vector<PortingCall>& calls() {
    static const std::vector<PortingCall> rows = rowsOf<PortingCall>(kCallsText);
    return rows;
}

const std::vector<PortingCall>& routedCalls() {
    static const std::vector<PortingCall> rows = rowsOf<PortingCall>(kRoutedText);
    return rows;
}

// The first row of that name wins; a later duplicate is never reached.
const PortingCall* rowOf(const std::vector<PortingCall>& rows, std::string_view name) {
    for (const PortingCall& call : rows)
        if (call.name == name) return &call;
    return nullptr;
}

const std::vector<PortingObject>& objects() {
    static const std::vector<PortingObject> rows = rowsOf<PortingObject>(kObjectsText);
    return rows;
}

}  // namespace

std::vector<std::vector<std::string>> tableRows(std::string_view text, std::size_t fields, std::size_t* malformed) {
    std::vector<std::vector<std::string>> rows;
    if (malformed) *malformed = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline consumes all that is left, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Only a '#' in the first column makes a comment; skipped lines don't count as malformed.
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string> row;
        // A line with n tabs gives n + 1 fields, empty ones included: "a\t\tb" gives "a", "" and
        // "b", which the check below rejects for its empty middle.
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            row.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        const auto empty = [](const std::string& field) { return field.empty(); };
        const bool complete = row.size() == fields && std::none_of(row.begin(), row.end(), empty);
        if (complete) rows.push_back(std::move(row));
        else if (malformed) ++*malformed;
    }
    return rows;
}

std::string_view portingCallsText() { return kCallsText; }
std::string_view portingRoutedText() { return kRoutedText; }
std::string_view portingObjectsText() { return kObjectsText; }

const PortingCall* portingCall(std::string_view name) { return rowOf(calls(), name); }
const PortingCall* routedCall(std::string_view name) { return rowOf(routedCalls(), name); }

// A name in both tables gets its routed row.
const PortingCall* portingAnswer(std::string_view name) {
    const PortingCall* routed = routedCall(name);
    return routed ? routed : portingCall(name);
}

const PortingObject* portingObject(std::string_view object, std::string_view call) {
    for (const PortingObject& row : objects())
        if (row.object == object && row.call == call) return &row;
    return nullptr;
}

}  // namespace quelldex::tool
