/*
 * Turns a --format template into a list of pieces once, then fills that list in for one font at a
 * time. The constructor scans the text from left to right and resolves escapes and field names, so
 * a bad template throws before an object exists. apply() only walks the finished pieces.
 */
#include "output/output_format.hpp"

#include "output/printable.hpp"
#include "output/tool_error.hpp"
#include "output/words.hpp"

namespace quelldex::tool {

OutputFormat::OutputFormat(const std::string& text) {
    static const std::vector<std::pair<std::string, Field>> kFields = {
        {"key", Field::Key}, {"file", Field::File}, {"family", Field::Family}, {"style", Field::Style}};
    // Adjoining literal text is gathered into one piece: "a%%b" becomes the single piece "a%b". A
    // new piece starts only at the front or after a field.
    auto literal = [&](std::string piece) {
        if (pieces_.empty() || pieces_.back().field != Field::Literal) pieces_.push_back({Field::Literal, ""});
        pieces_.back().literal += piece;
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // Past the last character this is '\0', which matches no escape, so a '\' or '%' that ends
        // the text reaches a throw.
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (c == '\\') {
            if (next == 'n') literal("\n");
            else if (next == 't') literal("\t");
            else if (next == '\\') literal("\\");
            else throw ToolError(kUsageError, "the format has a '\\' that starts nothing (\\n, \\t and \\\\ do)");
            ++at;
        } else if (c == '%' && next == '%') {
            literal("%");
            ++at;
        } else if (c == '%') {
            const std::size_t end = text.find('}', at);
            if (next != '{' || end == std::string::npos)
                throw ToolError(kUsageError, "the format has a '%' that starts nothing (%{file} and %% do)");
            // In "%{file}" at 0, end is 6 and the name is the 4 characters from 2. The check above
            // ensures the '{', so the length cannot wrap below zero.
            const std::string name = text.substr(at + 2, end - at - 2);
            std::vector<std::string> names;
            const Field* field = nullptr;
            for (const auto& [known, value] : kFields) {
                names.push_back(known);
                if (known == name) field = &value;
            }
            if (!field) {
                const std::optional<std::string> closest = closestName(name, names);
                throw ToolError(kUsageError, "the format's %{" + name + "} is no field" +
                                                 (closest ? " (did you mean %{" + *closest + "}?)"
                                                          : " (key, file, family and style are)"));
            }
            pieces_.push_back({*field, ""});
            // Stops on the '}'; the loop's own ++at steps past it.
            at = end;
        } else {
            literal(std::string(1, c));
        }
    }
}

std::string OutputFormat::apply(const FontFields& fields) const {
    std::string out;
    for (const Piece& piece : pieces_) {
        switch (piece.field) {
            // Literal text skips printable(), which would turn the template's own line ends and
            // tabs back into escapes.
            case Field::Literal: out += piece.literal; break;
            case Field::Key: out += printable(fields.key); break;
            case Field::File: out += printable(fields.file); break;
            case Field::Family: out += printable(fields.family); break;
            case Field::Style: out += printable(fields.style); break;
        }
    }
    return out;
}

}  // namespace quelldex::tool
