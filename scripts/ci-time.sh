#!/usr/bin/env bash
# Times `.ci/run` as CI sees it: a fresh clone of the checkout's last commit (what is not committed
# is not measured) in a new temporary folder, an empty compiler cache of its own, CI=true, on two
# cores (`taskset -c 0,1`; CI_TIME_CPUS chooses others). `.ci/run` prints the time of each phase.
#
#   scripts/ci-time.sh              # the whole run: packages, configure and build, tests
#   scripts/ci-time.sh --build      # packages, configure and build only
#
# The folder is removed at the end; CI_TIME_KEEP=1 keeps it (its build/.ninja_log has the time of
# each step). The figures depend on what else the machine runs: say so when giving them.
set -euo pipefail

phases=all
case "${1:-}" in
  '') ;;
  --build) phases=build ;;
  *) echo "usage: $0 [--build]" >&2; exit 2 ;;
esac

source_dir=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$source_dir" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/pw-ci-time-XXXXXX")
if [ "${CI_TIME_KEEP:-0}" != 1 ]; then
  trap 'rm -rf "$work"' EXIT
fi

git clone --quiet --no-hardlinks --no-checkout "$source_dir" "$work/parcelwick"
git -C "$work/parcelwick" checkout --quiet --detach "$commit"
mkdir "$work/ccache"
export CCACHE_DIR="$work/ccache" CI=true
cpus=${CI_TIME_CPUS:-0,1}
echo "ci-time: commit $(git -C "$work/parcelwick" log -1 --format='%h %s' | cut -c1-80)"
echo "ci-time: in $work, cores $cpus, empty compiler cache, $(nproc --all) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

cd "$work/parcelwick"
start=$SECONDS
if [ "$phases" = all ]; then
  taskset -c "$cpus" bash .ci/run
else
  # The first two phases of .ci/run, timed as it times them.
  phase() {
    local name=$1 began=$SECONDS
    shift
    "$@"
    echo "ci: ${name} took $((SECONDS - began)) s"
  }
  phase deps taskset -c "$cpus" make deps
  phase "configure and build" taskset -c "$cpus" make build
fi
echo "ci-time: $((SECONDS - start)) s in all; load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
