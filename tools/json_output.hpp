// JSON output for scripts. Names and paths come from font files and the
// profile and need not be valid UTF-8; such bytes are replaced rather than
// making the dump fail.
#pragma once

#include <nlohmann/json.hpp>

#include <ostream>

namespace quelldex::tool {

template <typename Json> void printJson(std::ostream& out, const Json& value) {
    out << value.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace quelldex::tool
