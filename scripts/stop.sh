#!/usr/bin/env bash
# Stops the private PostgreSQL server that scripts/run.sh created and started for this user;
# scripts/run.sh starts it again. The data stays.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/lib/local_db.sh"
local_db_stop
