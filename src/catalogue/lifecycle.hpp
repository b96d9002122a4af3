// Starting the catalogue and stopping it: what FcInit and FcFini do.
#pragma once

namespace quelldex::catalogue {

// Starts the font reader and brings in every registered font, in the order
// the profile lists the registrations. Already started: true at once, and
// the catalogue that patterns point into stays. False only when the font
// reader could not be started; a profile that cannot be read gives fewer
// fonts, or none.
bool start() noexcept;

// Stops the font reader and frees the catalogue; nothing when not started.
void stop() noexcept;

}  // namespace quelldex::catalogue
