/*
 * Keeps fontconfig initialised for an object's lifetime, recording whether FcInit succeeded.
 */
#include "ported/ported_patterns.hpp"
#include "ported/ported_queries.hpp"

namespace quelldex::tool {

PortedSession::PortedSession() : started_(FcInit() == FcTrue) {}

PortedSession::~PortedSession() { FcFini(); }

}  // namespace quelldex::tool
