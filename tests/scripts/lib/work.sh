# Sourced by the script tests that keep their verdict as they go: a scratch
# folder in $work, removed at exit (after the caller's own clean_up_more, if
# it defines one), and fail, which says why (after the caller's failPrefix)
# and marks the test failed.
# work_folder NAME
work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-$1.XXXXXX") || exit 1
  trap 'declare -F clean_up_more >/dev/null && clean_up_more; rm -rf "$work"' EXIT
}
status=0
fail() {
  echo "${failPrefix:-}FAIL: $*"
  status=1
}
