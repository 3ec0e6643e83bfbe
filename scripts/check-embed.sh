#!/usr/bin/env bash
# Builds a tiny game on this checkout the way another project would, with
# add_subdirectory() and plain static linking of the library target, and
# runs it (tests/embed): the shipped island must load and a regrowth record
# must bring its object back. Only what that program needs is built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrin-embed.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cmake -S "$root/tests/embed" -B "$work" -DKESTRIN_CHECKOUT="$root" -DCMAKE_BUILD_TYPE=Release > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$work" --target embed_check -j "${JOBS:-$(nproc)}" > "$work/build.log" 2>&1 ||
  { tail -50 "$work/build.log"; exit 1; }
"$work/embed_check"
