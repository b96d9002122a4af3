// The public structures' layout as the library's own C++ code sees it: the
// same figures as the C clients' (abi_layout.c).
#include "abi_layout.c"
