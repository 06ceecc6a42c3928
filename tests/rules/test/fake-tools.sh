#!/bin/sh
# The fake engine in its tool role, as one program path for the checker.
FAKE_TOOLS=1 exec node "$(dirname "$0")/fake-engine.mjs" "$@"
