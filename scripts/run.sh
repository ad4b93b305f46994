#!/usr/bin/env bash
# Sets up, builds and installs the plug-ins for the current user.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh Release
scripts/install-plugins.sh
