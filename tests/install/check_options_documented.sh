#!/usr/bin/env bash
# Every option that tocsmith-cli --help lists is in the manual page and in the
# bash completion, and so is every style.
# usage: check_options_documented.sh TOCSMITH_CLI MAN_PAGE COMPLETION
set -euo pipefail
cli=$1 page=$2 completion=$3

options=$("$cli" --help | grep -oE -- '(^|[][ ,|])--?[a-z][a-z-]*' | sed 's/^[][ ,|]//' | sort -u)
[ -n "$options" ] || { echo "no options found in --help" >&2; exit 1; }
# The page writes a minus as \-.
page_text=$(sed 's/\\-/-/g' "$page")

missing=0
for word in $options classic linked; do
  pattern="(^|[^a-z-])${word}([^a-z-]|\$)"
  if ! grep -qE -- "$pattern" <<<"$page_text"; then
    echo "not in the manual page: $word" >&2
    missing=1
  fi
  if ! grep -qE -- "$pattern" "$completion"; then
    echo "not in the bash completion: $word" >&2
    missing=1
  fi
done
[ "$missing" -eq 0 ] && echo "documented: $(echo $options)"
exit "$missing"
