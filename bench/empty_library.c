/* An empty library that stands in for the system's font-configuration
 * library (libfontconfig.so.1) for check_tree: the walk of the libraries
 * that need it finds this one first, so that the system's is never read. */
int quelldex_bench_stand_in;
