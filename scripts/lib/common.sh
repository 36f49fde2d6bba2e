# shellcheck shell=bash
# What the scripts in scripts/ share; each makes its shell strict and sources it first:
#   set -euo pipefail
#   . "$(dirname "$0")/lib/common.sh"
# Sourcing it moves to the repository's root, so that every path in a script reads from there,
# wherever the script was started.
cd "$(dirname "$0")/.." || exit 1

SCRIPT_NAME="$(basename "$0")"

# A refused command line: one line on stderr that starts with the script's name, status 2.
refuse() {
  echo "$SCRIPT_NAME: $*" >&2
  exit 2
}

# The same, as a usage line.
refuse_with_usage() {
  echo "usage: $0 $*" >&2
  exit 2
}

# For an option that takes the next argument: refuses when there is none.
#   require_value OPTION ARGUMENTS_LEFT WHAT
require_value() {
  [ "$2" -ge 2 ] || refuse "$1 needs $3"
}

# True when $1 is a whole number (digits only).
is_whole_number() {
  [[ "$1" =~ ^[0-9]+$ ]]
}

# Debian's emcc runs its JavaScript tools with whatever node is first on the PATH; Debian's own
# Node modules (acorn) must be found whichever node that is.
use_debian_node_modules() {
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
}

# tests/web's Node modules as its lock file pins them. puppeteer-core never downloads a browser;
# the web tests start /usr/bin/chromium.
install_web_test_modules() {
  (cd tests/web &&
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
}
