/* Enters at _start without the C runtime, calls seed once, then loops because _start has no caller
   to return to. */
int seed(const void *p, int i);
void _start(void) { seed(0, 1); for (;;) {} }
