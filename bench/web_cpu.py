#!/usr/bin/python3
"""The page's CPU in headless Chromium, as the browser tests run it (swiftshader's WebGL).

    bench/web_cpu.py SITE_DIR SECONDS [WORD...]

SITE_DIR is build-web/site; the WORDs are the page's command line (e.g. --start
MowgliHelpsBhalu, --full-redraw). After 8 s of loading, SECONDS of playing are measured: the
CPU seconds per second of all of Chromium's processes together, and of each kind of process
that took a tenth of a core or more (the GPU process does the drawing). Uses the system
Python's selenium and chromedriver, as tests/web/browser_test.py does.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import browser_test  # noqa: E402  (the page's server and the browser as the tests make them)

LOADING = 8  # seconds before measuring: the pack downloads and the first screen sets up


def chromium_ticks():
    """Clock ticks of user and system time of each running Chromium process, by its kind."""
    ticks = {}
    pids = subprocess.run(['pgrep', 'chrom'], capture_output=True, text=True).stdout.split()
    for pid in pids:
        try:
            with open('/proc/%s/stat' % pid) as f:
                fields = f.read().rsplit(')', 1)[1].split()
            with open('/proc/%s/cmdline' % pid) as f:
                # Chromium rewrites its children's titles: their words are split by spaces.
                words = f.read().replace('\0', ' ').split()
        except OSError:
            continue  # gone meanwhile
        kind = next((w[len('--type='):] for w in words if w.startswith('--type=')), 'browser')
        ticks[kind] = ticks.get(kind, 0) + int(fields[11]) + int(fields[12])
    return ticks


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    site, seconds, words = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
    server = browser_test.Server(os.path.abspath(site))
    driver = browser_test.make_browser()
    try:
        driver.get(server.url(words))
        time.sleep(LOADING)
        before, start = chromium_ticks(), time.time()
        time.sleep(seconds)
        after, end = chromium_ticks(), time.time()
    finally:
        driver.quit()
        server.close()
    hz = os.sysconf('SC_CLK_TCK')
    cores = {k: (after[k] - before.get(k, 0)) / hz / (end - start) for k in after}
    print('web_cpu: %s: %.2f cores over %.0f s (load %.1f)' %
          (' '.join(words) or 'the title', sum(cores.values()), end - start, os.getloadavg()[0]))
    for kind, c in sorted(cores.items(), key=lambda kc: -kc[1]):
        if c >= 0.1:
            print('  %-16s %.2f cores' % (kind, c))


if __name__ == '__main__':
    main()
