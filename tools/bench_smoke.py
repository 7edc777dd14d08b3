#!/usr/bin/env python3
"""Runs every benchmark once (one iteration each, or its own minimum time where it sets one) so none
rots, and fails when the program fails, reports an error for a benchmark, or runs none.
The timings are not judged: a smoke run on a busy machine measures nothing.

Usage: tools/bench_smoke.py PATH/TO/rampway_bench
"""
import json
import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        run = subprocess.run([sys.argv[1], "--benchmark_min_time=0", f"--benchmark_out={out.name}",
                              "--benchmark_out_format=json"], capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout[-4000:], run.stderr[-4000:], sep="\n")
            print(f"{sys.argv[1]} exited with {run.returncode}", file=sys.stderr)
            return 1
        results = json.load(open(out.name)).get("benchmarks", [])
    failed = [b for b in results if b.get("error_occurred")]
    for b in failed:
        print(f"{b['name']}: {b.get('error_message', 'error')}")
    print(f"{len(results)} benchmark runs, {len(failed)} failed")
    return 1 if failed or not results else 0


if __name__ == "__main__":
    sys.exit(main())
