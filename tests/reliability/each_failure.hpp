// Every allocation of a step failing in turn, for the parts whose calls
// must answer under allocation failure as they document (the facts, the
// porting library). The test executable links failing_allocator.cpp.
#pragma once

#include "failing_allocator.hpp"

#include <functional>
#include <string>

namespace quelldex::testing {

// Runs step(plan) once without a fault (what is made once per process is
// made there, outside the count), then with allocation k = 1, 2, ...
// failing, first that one alone and then every later one too, until a run
// in which none failed or a check failed. step gives true for a documented
// answer; every run must also give back every block. Returns the most
// allocation points either mode met, also printed as the figure line
// "[figures] allocation points, <what>: N"; 0, with a failure, when the
// step fails without any fault.
long underEachFailure(const std::string& what, const std::function<bool(faults::FaultPlan)>& step);

}  // namespace quelldex::testing
