# Sourced by the run-*.sh scripts: their option `--before DIR|REV` measures an earlier build side by
# side with this one. DIR is a checkout of the earlier commit; a revision is checked out for it in
# build/before-REV (a detached git worktree, made once and kept). The earlier programs are built in
# that checkout, from its own sources and presets, so that each side is what its commit shipped.

# Sets BEFORE (the earlier checkout's absolute path, empty without the option) and ARGS (the other
# arguments, in their order).
parse_before() {
  BEFORE=""
  ARGS=()
  while (($#)); do
    if [[ $1 == --before ]]; then
      (($# >= 2)) || { echo "--before needs a folder or a revision" >&2; exit 2; }
      if [[ -d $2 ]]; then
        BEFORE=$(cd "$2" && pwd)
      else
        local rev
        rev=$(git rev-parse --short "$2^{commit}")
        BEFORE=$PWD/build/before-$rev
        [[ -d $BEFORE ]] || git worktree add --detach "$BEFORE" "$rev" >/dev/null
      fi
      shift 2
    else
      ARGS+=("$1")
      shift
    fi
  done
}

# build_before PRESET [TARGET...]: builds the earlier checkout's preset (only those targets if given).
build_before() {
  local preset=$1
  shift
  (cd "$BEFORE" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j2 ${1:+--target "$@"})
}
