// Starting the catalogue and stopping it: what FcInit and FcFini do.
#pragma once

namespace quelldex::catalogue {

// Brings in every registered font, in the order the profile lists the
// registrations; the font reader is started when the first font must be read
// (none, when every cached record is fresh). Already started: true at once,
// and the catalogue that patterns point into stays. False when memory ran
// short where it cost a font (or the registrations, or the start of the font
// reader a font needed): nothing is then kept, and the next call starts
// afresh. A profile that cannot be read for another reason (locked,
// damaged, not ours) gives fewer fonts, or none, and so does a font reader
// that cannot be started (no FreeType) for the fonts that must be read.
bool start() noexcept;

// Stops the font reader, when it was started, and frees the catalogue;
// nothing when not started.
void stop() noexcept;

}  // namespace quelldex::catalogue
