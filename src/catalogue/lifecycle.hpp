// Starting the catalogue and stopping it: what FcInit and FcFini do.
#pragma once

namespace quelldex::catalogue {

// Starts the font reader and brings in every registered font, in the order
// the profile lists the registrations. Already started: true at once, and
// the catalogue that patterns point into stays. False when the font reader
// could not be started, or when memory ran short where it cost a font (or
// the registrations): nothing is then kept, and the next call starts
// afresh. A profile that cannot be read for another reason (locked,
// damaged, not ours) gives fewer fonts, or none.
bool start() noexcept;

// Stops the font reader and frees the catalogue; nothing when not started.
void stop() noexcept;

}  // namespace quelldex::catalogue
