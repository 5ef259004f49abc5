# Sourced by the fake dialog and opener tools of the spawn tests. Appends to
# the file named by CINDRAL_FAKE_LOG how this process was started: its
# arguments, its environment, its open descriptors and its signal state.
# External commands are named by their full paths, because a test may run
# the fakes with nothing else on PATH.

record() {
    tool=$1
    shift
    here=$(/usr/bin/dirname "$(/usr/bin/readlink -f "$0")")

    # The descriptor list first, before any redirection of ours adds to it.
    # The listing's own directory descriptor is gone once the glob is done.
    fds=
    for f in /proc/$$/fd/*; do
        [ -e "$f" ] && fds="$fds ${f##*/}"
    done
    fdlines=
    for n in $fds; do
        target=$(/usr/bin/readlink "/proc/$$/fd/$n") || continue
        # The shell keeps the script it runs open; that one is ours, not inherited.
        case $target in "$here"/*) continue ;; esac
        fdlines="$fdlines
fd $n $target"
    done
    siglines=
    while read -r key value; do
        case $key in SigBlk: | SigIgn:) siglines="$siglines
sig ${key%:} $value" ;; esac
    done </proc/$$/status

    {
        echo "run $tool $$"
        for a in "$@"; do printf 'arg %s\n' "$a"; done
        /usr/bin/env | while IFS= read -r line; do printf 'env %s\n' "$line"; done
        printf '%s\n' "${fdlines#?}"
        printf '%s\n' "${siglines#?}"
        echo "end"
    } >>"${CINDRAL_FAKE_LOG:-/dev/null}"
}

# Answers as a dialog tool: hangs when CINDRAL_FAKE_HANG is set, else prints
# CINDRAL_FAKE_ANSWER and exits with CINDRAL_FAKE_EXIT (default 0).
answer() {
    if [ -n "$CINDRAL_FAKE_HANG" ]; then exec /usr/bin/sleep 60; fi
    printf '%s' "$CINDRAL_FAKE_ANSWER"
    exit "${CINDRAL_FAKE_EXIT:-0}"
}
