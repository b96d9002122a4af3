/*
 * Turns the parts of a parsed name into the single values a request holds, and notes what is
 * passed over or cannot be held. requestOf takes the sizes first, then the properties in the
 * text's order, so the first valid value fills a slot and later ones become notes. The notes on
 * families, point size, dpi and style come after that, once the slots are final. The style is read
 * last because its words count only where no weight or slant was given.
 */
#include "name_text/request.hpp"

#include <cstddef>

namespace quelldex::name_text {

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Takes the first valid value of an object the request holds once, and
// notes any later one that is passed over.
template <typename T>
void holdFirst(std::optional<T>& slot, const NameProperty& property, const NameValue& value,
               std::vector<NameNote>& notes) {
    // Expects a valid value, as requestOf skips the others before calling. The cast drops a
    // fraction when the slot is an int: 180.5 is held as 180. The slot belongs to the request, not
    // to one property, so ":bold:weight=80" holds 200 and notes the second weight.
    const T held = static_cast<T>(value.number);
    if (!slot) {
        slot = held;
    } else {
        notes.push_back({NoteKind::PassedOver, property.object,
                         property.object + ": only the first value, " + formatNumber(static_cast<double>(*slot)) +
                             ", is held"});
    }
}

}  // namespace

// 12 points make 12.5 pixels at the default 75 dpi, and 16 at 96. requestOf does not convert: it
// leaves the point size and dpi side by side for its caller.
double pixelsForPoints(double points, std::optional<double> dpi) {
    return points * dpi.value_or(kDefaultDpi) / kPointsPerInch;
}

NameRequest requestOf(const ParsedName& name) {
    NameRequest request;
    std::vector<NameNote>& notes = request.notes;
    request.families = name.families;
    // The size part fills the slot before any property is read, so "Sans-12:size=14" holds 12 and
    // notes the 14.
    if (!name.sizes.empty()) request.pointSize = name.sizes.front();
    for (std::size_t i = 1; i < name.sizes.size(); ++i)
        notes.push_back({NoteKind::PassedOver, "size",
                         "size: only the first value, " + formatNumber(name.sizes.front()) + ", is held"});
    for (const std::string& size : name.badSizes)
        notes.push_back({NoteKind::BadSize, "size", "size " + quoted(size) + ": no number"});

    for (const NameProperty& property : name.properties) {
        const std::string& object = property.object;
        if (!property.known) {
            notes.push_back({NoteKind::Unknown, object,
                             quoted(object) + ": " +
                                 (property.bare.empty() ? "no object of the interface"
                                                        : "neither a named constant nor an object")});
            continue;
        }
        // In a parsed name this is a bare object that is not a Bool, such as ":family"; an object
        // written with '=' has at least one value, even if empty.
        if (property.values.empty()) {
            notes.push_back({NoteKind::Invalid, object, object + ": no value given"});
            continue;
        }
        bool first = true;
        for (const NameValue& value : property.values) {
            if (!value.valid) {
                notes.push_back({NoteKind::Invalid, object, object + "=" + value.text + ": no value of " + object});
                continue;
            }
            if (object == "family") {
                // These go behind the family part, so a family= value comes first only when that
                // part names none.
                request.families.push_back(value.text);
            } else if (object == "weight") {
                holdFirst(request.weight, property, value, notes);
            } else if (object == "slant") {
                holdFirst(request.slant, property, value, notes);
            } else if (object == "spacing") {
                holdFirst(request.spacing, property, value, notes);
            } else if (object == "pixelsize") {
                holdFirst(request.pixelSize, property, value, notes);
            } else if (object == "size") {
                holdFirst(request.pointSize, property, value, notes);
            } else if (object == "dpi") {
                holdFirst(request.dpi, property, value, notes);
            } else if (object == "style") {
                if (!request.style)
                    request.style = value.text;
                else
                    notes.push_back({NoteKind::PassedOver, object,
                                     "style: only the first value, " + quoted(*request.style) + ", is held"});
            } else if (first) {
                // One note per property is enough, however many values it lists. An invalid value
                // skips the reset of `first` below, so the note comes with the first valid one.
                notes.push_back({NoteKind::NotHeld, object, object + ": not held by a request"});
            }
            first = false;
        }
    }

    if (request.families.size() > 1) {
        std::string others;
        for (std::size_t i = 1; i < request.families.size(); ++i)
            others += (i > 1 ? ", " : "") + quoted(request.families[i]);
        notes.push_back({NoteKind::Families, "family",
                         "family: a request holds one, " + quoted(request.families.front()) + "; not " + others});
    }
    if (request.pointSize)
        notes.push_back({NoteKind::PointSize, "size",
                         "size " + formatNumber(*request.pointSize) +
                             ": a request holds a pixel size, not a point size"});
    if (request.dpi) notes.push_back({NoteKind::Dpi, "dpi", "dpi: not held by a request"});
    if (request.style) {
        const StyleReading reading = readStyle(*request.style);
        std::string read;
        // A weight of 0 counts as none here, so the style's word replaces it, while any other
        // given weight stays. `fromStyle` records the same number, so a caller can tell a weight
        // read from the style from one the name gave.
        if (reading.weight && request.weight.value_or(0) == 0) {
            request.weight = request.fromStyle.weight = reading.weight;
            read = "weight " + std::to_string(*reading.weight);
        }
        if (reading.slant && request.slant.value_or(0) == 0) {
            request.slant = request.fromStyle.slant = reading.slant;
            // With neither given, "Bold Italic" reads as "weight 200 and slant 100"; with a weight
            // given, as "slant 100" alone.
            read += (read.empty() ? "slant " : " and slant ") + std::to_string(*reading.slant);
        }
        notes.push_back({NoteKind::Style, "style",
                         "style " + quoted(*request.style) + ": a request holds no style" +
                             (read.empty() ? "" : "; read as " + read)});
    }
    return request;
}

}  // namespace quelldex::name_text
