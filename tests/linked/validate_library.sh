#!/usr/bin/env bash
# Builds the libraries of the project's fixtures (with the small index file
# among them, and as RFCs 9998 and 9999 with the fixture errata) and of a
# folder of RFCs with the RFC Editor's index and, when given, its errata, and
# validates every page and every index page with the Nu Html Checker in one
# run; fails on any error it reports. A missing RFC folder or index file
# leaves the fixtures alone checked.
# usage: validate_library.sh TOCSMITH_CLI JAVA VNU_JAR FIXTURE_FOLDER [RFC_FOLDER RFC_INDEX [ERRATA]]
set -euo pipefail
cli=$1 java=$2 jar=$3 fixtures=$4 corpus=${5:-} index=${6:-} errata=${7:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cli" --library "$work/fixtures" --index "$fixtures/library/rfc-index.txt" -q "$fixtures"/*.txt
mkdir "$work/errata-inputs"
cp "$fixtures/showcase_rfc.txt" "$work/errata-inputs/rfc9998.txt"
cp "$fixtures/linked_sample.txt" "$work/errata-inputs/rfc9999.txt"
"$cli" --library "$work/fixture-errata" --errata "$fixtures/errata-sample.json" -q "$work/errata-inputs"
if [ -n "$corpus" ] && [ -d "$corpus" ] && [ -f "$index" ]; then
  if [ -f "$errata" ]; then
    "$cli" --library "$work/corpus" --index "$index" --errata "$errata" -q -j 2 "$corpus"
  else
    "$cli" --library "$work/corpus" --index "$index" -q -j 2 "$corpus"
  fi
else
  echo "no RFC folder at '$corpus' or no index at '$index': the fixtures alone are validated"
fi
count=$(find "$work" -name '*.html' | wc -l)
find "$work" -name '*.html' -print0 | xargs -0 "$java" -jar "$jar" --errors-only --format gnu
echo "The Nu Html Checker found no error in the $count pages of the libraries"
