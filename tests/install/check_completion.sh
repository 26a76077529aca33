#!/usr/bin/env bash
# What the bash completion offers for a few command lines.
# usage: check_completion.sh COMPLETION
set -uo pipefail
# shellcheck source=/dev/null
source "$1"
cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT
touch rfc791.txt rfc793.txt toc.txt
mkdir site

failed=0
# expect "WORDS..." "OFFERED"
expect() {
  local offered=$2
  read -ra COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _tocsmith_cli
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  got=${got% }
  if [ "$got" != "$offered" ]; then
    echo "'$1': offered '$got', expected '$offered'" >&2
    failed=1
  fi
}

expect "tocsmith-cli --st" "--style"
expect "tocsmith-cli --style " "classic linked"
expect "tocsmith-cli --style = l" "linked"
expect "tocsmith-cli --f" "--find-topics"
expect "tocsmith-cli --style linked --f" ""
expect "tocsmith-cli --style linked --r" "--rfc-url"
expect "tocsmith-cli --r" ""
expect "tocsmith-cli -q" "-q"
expect "tocsmith-cli --toc t" "toc.txt"
expect "tocsmith-cli -o rfc79" "rfc791.txt rfc793.txt"
expect "tocsmith-cli --rfc-url " ""
expect "tocsmith-cli -q rfc" "rfc791.txt rfc793.txt"
expect "tocsmith-cli --lib" "--library"
expect "tocsmith-cli --library " "site"
expect "tocsmith-cli --library site --i" "--index"
expect "tocsmith-cli --library site --e" "--errata"
expect "tocsmith-cli --library site --f" ""
expect "tocsmith-cli --library site --r" "--rfc-url"
expect "tocsmith-cli --i" ""
expect "tocsmith-cli -- --" ""
[ "$failed" -eq 0 ] && echo "completion: every case as expected"
exit "$failed"
