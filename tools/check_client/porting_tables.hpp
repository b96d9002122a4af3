// What the porting library provides, as its own tables say: the calls of
// the wider interface it adds (porting/calls.tsv), the library's calls its
// header routes to definitions of its own (porting/routed.tsv), and the
// objects whose answer its wrappers change (porting/objects.tsv). The build
// embeds the files as they are; they are read here, so that their format
// has one reader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelldex::tool {

struct PortingCall {
    std::string name;
    std::string how;   // "full", "partial" or "inert"
    std::string text;  // completes "NAME ..."
};

struct PortingObject {
    std::string object, call;
    std::string text;  // completes "OBJECT through CALL ..."
};

// The rows of a table: lines of `fields` fields separated by single tabs;
// empty lines and lines that begin with '#' are passed over. `malformed`,
// when given, counts the other lines, which are left out.
std::vector<std::vector<std::string>> tableRows(std::string_view text, std::size_t fields,
                                                std::size_t* malformed = nullptr);

// The embedded tables; empty when the build found no file.
std::string_view portingCallsText();
std::string_view portingRoutedText();
std::string_view portingObjectsText();

// The row for a call, or null when the porting library has no equivalent.
const PortingCall* portingCall(std::string_view name);
// The row for one of the library's calls that the porting header routes to
// the definition named kRoutedPrefix and the call's name, or null when it
// is not routed (a ported program then calls the library's own).
const PortingCall* routedCall(std::string_view name);
inline constexpr std::string_view kRoutedPrefix = "quelldex_porting_";
// What the porting library answers for a call a ported program makes: the
// routed row, else the row of calls.tsv; null for neither.
const PortingCall* portingAnswer(std::string_view name);
// The row for an object read or set through a call, or null when the
// porting library answers it as libquelldex does.
const PortingObject* portingObject(std::string_view object, std::string_view call);

}  // namespace quelldex::tool
