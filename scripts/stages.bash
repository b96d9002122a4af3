# Sourced by scripts/test and scripts/test-i386. `stage NAME` marks the start
# of a stage of the run, and `stage end` its end. With QUELLDEX_STAGE_TIMES
# set to a file (scripts/ci-times sets it), each mark appends a line
# "SECONDS<TAB>NAME" to it, SECONDS since the epoch; without, it does
# nothing. A stage lasts until the next mark.
stage() {
    [ -n "${QUELLDEX_STAGE_TIMES:-}" ] || return 0
    printf '%s\t%s\n' "$EPOCHREALTIME" "$1" >>"$QUELLDEX_STAGE_TIMES"
}
