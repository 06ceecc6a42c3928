# Sourced by tools/format_check.sh and tools/tidy.sh: finds a clang tool of
# major version 14, the version the tree is laid out and checked by.
#   clang14 NAME   sets $tool to NAME-14 or NAME when it is version 14;
#                  otherwise prints "$label: SKIPPED: why" and returns 1.
clang14() {
  tool=""
  for candidate in "$1-14" "$1"; do
    if command -v "$candidate" >/dev/null 2>&1; then
      tool=$candidate
      break
    fi
  done
  if [ -z "$tool" ]; then
    echo "$label: SKIPPED: $1 is not installed (Debian: $1-14)"
    return 1
  fi
  major=$("$tool" --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
  if [ "$major" != 14 ]; then
    echo "$label: SKIPPED: $tool is version ${major:-unknown}; the tree is laid out and checked by version 14 (Debian: $1-14)"
    return 1
  fi
}
