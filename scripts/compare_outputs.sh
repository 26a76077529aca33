#!/usr/bin/env bash
# Makes every kind of output with two builds of tocsmith-cli and tells whether
# they are byte for byte the same: classic documents (both modes, the sample
# TOC too), linked pages, the corpus six times over in one file, and libraries
# (the corpus with and without the index file, the fixture library, and a
# re-run after one input changed). The library's own files (its state, its
# lock) are left out.
#
# usage: scripts/compare_outputs.sh OLD_CLI NEW_CLI [CORPUS_DIR]
#   CORPUS_DIR       a folder of RFC text files (default: ../shared/corpus/rfc
#                    beside the repository)
#   IGNORE_ASSETS=1  compare the pages with their <style> and <script>
#                    elements taken out
# Exit status: 0 when every output is the same, 1 otherwise.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
old=$(realpath "$1")
new=$(realpath "$2")
corpus=$(realpath "${3:-$root/../shared/corpus/rfc}")
index=$root/../shared/index/rfc-index.txt
work=$(mktemp -d "${TMPDIR:-/tmp}/tocsmith-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/inputs"
cp "$corpus"/*.txt "$work/inputs/"
cp tests/fixtures/*.txt "$work/inputs/"
for ((i = 0; i < 6; i++)); do cat "$corpus"/*.txt; done >"$work/inputs/six-copies.txt"

# outputs CLI DIR: every output of CLI under DIR.
outputs() {
  local cli=$1 out=$2 file name
  mkdir -p "$out/classic" "$out/topics" "$out/linked"
  for file in "$work"/inputs/*.txt; do
    name=$(basename "$file" .txt)
    "$cli" -q -o "$out/classic/$name.html" "$file" 2>/dev/null || true
    "$cli" -q --find-topics -o "$out/topics/$name.html" "$file" 2>/dev/null || true
    "$cli" -q --style linked -o "$out/linked/$name.html" "$file" 2>/dev/null || true
  done
  "$cli" -q --toc tests/fixtures/sample_toc.txt -o "$out/classic/sample_rfc.toc.html" \
    tests/fixtures/sample_rfc.txt 2>/dev/null || true

  "$cli" -q -j 4 --library "$out/library" --index "$index" "$corpus" 2>/dev/null || true
  "$cli" -q -j 4 --library "$out/library-headers" "$corpus" 2>/dev/null || true
  "$cli" -q --library "$out/library-fixtures" tests/fixtures/library 2>/dev/null || true
  # A re-run after one input changed: the same copy, the same change, for both.
  mkdir -p "$out/changed-inputs"
  cp "$corpus"/*.txt "$out/changed-inputs/"
  "$cli" -q -j 4 --library "$out/library-changed" --index "$index" "$out/changed-inputs" 2>/dev/null || true
  local inputs=("$out"/changed-inputs/*.txt)
  sed -i '0,/^   [A-Z]/s//   Changed: &/' "${inputs[0]}"
  "$cli" -q -j 4 --library "$out/library-changed" --index "$index" "$out/changed-inputs" 2>/dev/null || true
  rm -rf "$out/changed-inputs"
  find "$out" -name '.tocsmith*' -delete
}

outputs "$old" "$work/old"
outputs "$new" "$work/new"

if [ "${IGNORE_ASSETS:-0}" = 1 ]; then
  find "$work/old" "$work/new" -name '*.html' -exec perl -0pi -e \
    's{<style>.*?</style>}{<style></style>}gs; s{<script>.*?</script>}{<script></script>}gs' {} +
fi

if diff -rq "$work/old" "$work/new"; then
  echo "same: $(find "$work/new" -type f | wc -l) outputs byte for byte"
else
  echo "DIFFERENT (above)"
  exit 1
fi
