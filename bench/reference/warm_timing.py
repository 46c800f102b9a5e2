"""Times a reference writer the way the comparison reads it."""

import os
import tempfile
import time


def print_warm_timing(draw, min_seconds, path=None):
    """Draws once to warm up (fonts parsed, modules loaded), then repeats for at least
    min_seconds and prints the mean wall-clock and CPU milliseconds of one drawing. `draw`
    takes the output path; without `path` a temporary file is used and removed."""
    fd, target = tempfile.mkstemp(suffix=".pdf") if path is None else (None, path)
    if fd is not None:
        os.close(fd)
    draw(target)
    runs, start, cpu_start = 0, time.perf_counter(), time.process_time()
    while True:
        draw(target)
        runs += 1
        elapsed = time.perf_counter() - start
        if elapsed >= min_seconds:
            break
    cpu = time.process_time() - cpu_start
    if fd is not None:
        os.remove(target)
    print("%.4f %.4f" % (elapsed / runs * 1000, cpu / runs * 1000))
