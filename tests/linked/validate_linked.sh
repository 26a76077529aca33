#!/usr/bin/env bash
# Converts the project's fixtures and every RFC of a folder with --style linked
# and validates all the documents with the Nu Html Checker in one run; fails on
# any error it reports. A missing RFC folder leaves the fixtures alone checked.
# usage: validate_linked.sh TOCSMITH_CLI JAVA VNU_JAR FIXTURE_FOLDER [RFC_FOLDER]
set -euo pipefail
cli=$1 java=$2 jar=$3 fixtures=$4 corpus=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert_folder() {
  local folder=$1 prefix=$2 input
  for input in "$folder"/*.txt; do
    if ! "$cli" --style linked -o "$work/$prefix-$(basename "$input" .txt).html" "$input" 2>"$work/status"; then
      echo "conversion failed: $input" >&2
      cat "$work/status" >&2
      return 1
    fi
  done
}

convert_folder "$fixtures" fixture
if [ -n "$corpus" ] && [ -d "$corpus" ]; then
  convert_folder "$corpus" rfc
else
  echo "no RFC folder at '$corpus': the fixtures alone are validated"
fi
count=$(find "$work" -name '*.html' | wc -l)
"$java" -jar "$jar" --errors-only --format gnu "$work"/*.html
echo "The Nu Html Checker found no error in $count linked documents"
