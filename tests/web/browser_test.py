#!/usr/bin/python3
"""The page in headless Chromium (selenium and chromedriver) against the desktop player.

    browser_test.py SITE_DIR NATIVE_FERNDRIFT [unittest arguments]

SITE_DIR is build-web/site (the page, the program and the asset pack), NATIVE_FERNDRIFT the
desktop program of the build whose asset pack the page holds. The page is served on a free port
of 127.0.0.1 by a server of this test's own. Checks:
  - traces of the page's fixed-step mode equal the desktop's headless traces byte for byte
    (60 s of two scenes; a run with taps and back keys), one console.log call per line;
  - in real time, a click on the settings button opens the popup (trace and canvas);
  - in real time, the back key on the title ends the story: the goodbye, and its button starts
    the story again;
  - frames of the page against the desktop's headless frames at the same moments;
  - a picture larger than WebGL takes is reported, not drawn;
  - after a first visit the page plays with the server gone (the service worker).
"""
import functools
import http.server
import json
import os
import shutil
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import zlib
import base64

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SITE = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ''
FERNDRIFT = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else ''
PACK = os.path.join(os.path.dirname(FERNDRIFT), 'assets')

# Records what each console.log call got, before the page's scripts run.
RECORD_CONSOLE = """
window.__ferndriftLog = [];
(function () {
  var log = console.log;
  console.log = function () {
    var args = Array.prototype.slice.call(arguments);
    window.__ferndriftLog.push(args.length === 1 && typeof args[0] === 'string'
        ? args[0] : '<not one string: ' + JSON.stringify(args) + '>');
    return log.apply(console, args);
  };
})();
"""

# Frames of the page against the desktop's: the same pictures through the same renderer, on
# swiftshader's WebGL instead of Mesa's llvmpipe, with glyphs from stb_truetype instead of
# FreeType. A channel may differ by a few levels anywhere (rounding of blending and filtering);
# glyph edges differ by up to about a pixel, which changes a small share of the pixels a lot.
CHANNEL_SLACK = 8          # levels of 255 a channel may differ by and still count as the same
MAX_DIFFERENT_SHARE = 0.005  # share of pixels that may differ by more
MAX_MEAN_DIFFERENCE = 0.5   # mean absolute difference over all channels, in levels


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Server:
    """The page's folder on a free port of 127.0.0.1, in a thread; stops on close()."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = socketserver.ThreadingTCPServer(('127.0.0.1', 0), handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, words):
        query = '&'.join(urllib.parse.quote(w, safe='-.:,') for w in words)
        return 'http://127.0.0.1:%d/index.html%s' % (self.port, '?' + query if query else '')

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def make_browser():
    options = webdriver.ChromeOptions()
    for flag in ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                 '--window-size=1024,768', '--autoplay-policy=no-user-gesture-required',
                 '--disable-gpu-sandbox', '--mute-audio']:
        options.add_argument(flag)
    # Chromium's sandbox does not start as root; anyone else keeps it.
    if os.getuid() == 0:
        options.add_argument('--no-sandbox')
    service = ChromeService(executable_path=shutil.which('chromedriver'))
    driver = webdriver.Chrome(options=options, service=service)
    driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': RECORD_CONSOLE})
    driver.set_window_size(1024, 768)
    return driver


def read_png(data):
    """(width, height, RGBA bytes) of an 8-bit RGB or RGBA PNG, not interlaced."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    at, idat, width, height, kind = 8, b'', 0, 0, 0
    while at < len(data):
        length, name = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if name == b'IHDR':
            width, height, depth, kind, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and kind in (2, 6) and interlace == 0, 'unexpected PNG format'
        elif name == b'IDAT':
            idat += body
        at += 12 + length
    channels = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray(width * height * 4)
    previous = bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind_of_filter, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind_of_filter == 1:
                row[i] = (row[i] + left) & 255
            elif kind_of_filter == 2:
                row[i] = (row[i] + up) & 255
            elif kind_of_filter == 3:
                row[i] = (row[i] + ((left + up) >> 1)) & 255
            elif kind_of_filter == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = row
        for x in range(width):
            o = (y * width + x) * 4
            out[o:o + 3] = row[x * channels:x * channels + 3]
            out[o + 3] = row[x * channels + 3] if channels == 4 else 255
    return width, height, bytes(out)


def compare(a, b, box=None):
    """Share of pixels differing by more than CHANNEL_SLACK, and mean channel difference."""
    (w, h, pa), (w2, h2, pb) = a, b
    assert (w, h) == (w2, h2), 'sizes %dx%d and %dx%d' % (w, h, w2, h2)
    x0, y0, x1, y1 = box or (0, 0, w, h)
    different, total, pixels = 0, 0, 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            o = (y * w + x) * 4
            d = max(abs(pa[o] - pb[o]), abs(pa[o + 1] - pb[o + 1]), abs(pa[o + 2] - pb[o + 2]))
            total += abs(pa[o] - pb[o]) + abs(pa[o + 1] - pb[o + 1]) + abs(pa[o + 2] - pb[o + 2])
            different += d > CHANNEL_SLACK
            pixels += 1
    return different / pixels, total / (3 * pixels)


def desktop(words, shot=None):
    """The desktop player headless: its trace (standard output) and the frame at `shot`."""
    args = [FERNDRIFT, '--headless', '--assets', PACK] + words
    with tempfile.TemporaryDirectory() as tmp:
        if shot is not None:
            args += ['--shot', '%s:%s' % (shot, os.path.join(tmp, 'frame.png'))]
        out = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
        frame = None
        if shot is not None:
            with open(os.path.join(tmp, 'frame.png'), 'rb') as f:
                frame = read_png(f.read())
    return out.decode('utf-8'), frame


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(SITE)
        cls.driver = make_browser()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.close()

    def open(self, words, server=None):
        self.driver.get((server or self.server).url(words))

    def wait(self, condition, seconds=60, message=''):
        return WebDriverWait(self.driver, seconds, poll_frequency=0.05).until(
            lambda d: condition(), message)

    def lines(self):
        return self.driver.execute_script('return window.__ferndriftLog;')

    def wait_done(self, seconds=90):
        self.wait(lambda: self.driver.title == 'Ferndrift: done', seconds, 'the page never got done')

    def wait_for_line(self, text, after=0, seconds=30):
        def seen():
            lines = self.lines()
            return any(text in line for line in lines[after:])
        self.wait(seen, seconds, 'no trace line with ' + text)

    def canvas(self):
        url = self.driver.execute_script(
            "return document.getElementById('canvas').toDataURL('image/png');")
        return read_png(base64.b64decode(url.split(',', 1)[1]))

    def page_run(self, words):
        """The page's fixed-step mode: its trace and the frame it ends on."""
        self.open(['--headless'] + words)
        self.wait_done()
        return self.lines(), self.canvas()

    # -- traces -----------------------------------------------------------------------------

    def test_fixed_step_traces_equal_the_desktop_byte_for_byte(self):
        runs = [
            ['--start', 'MowgliWithFather', '--until', '60', '--trace', '-'],
            ['--start', 'MowgliHelpsBhalu', '--seed', '11', '--until', '60', '--trace', '-'],
            # The title: taps on the play button and the screen, then back keys (the episode
            # select back to the title, the title ending the story).
            ['--until', '40', '--tap', '9:512,384', '--tap', '12:200,300', '--tap', '13.5:400,400',
             '--background', '15:2', '--back', '20', '--back', '25', '--trace', '-'],
        ]
        for words in runs:
            with self.subTest(words=' '.join(words)):
                lines, _ = self.page_run(words)
                for line in lines:
                    self.assertFalse(line.startswith('<not one string'), line)
                    self.assertNotIn('\n', line)
                expected, _ = desktop(words)
                self.assertGreater(len(lines), 20)
                self.assertEqual('\n'.join(lines) + '\n', expected)

    # -- real time ---------------------------------------------------------------------------

    def frame_point(self, x, y):
        """Where frame pixel (x, y) is on the page, in CSS pixels from the canvas's corner."""
        box = self.driver.execute_script(
            "var r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.width, r.height, document.getElementById('canvas').width,"
            " document.getElementById('canvas').height];")
        return x * box[0] / box[2], y * box[1] / box[3], box

    def click_frame(self, x, y):
        px, py, box = self.frame_point(x, y)
        canvas = self.driver.find_element(By.ID, 'canvas')
        # Offsets from the element's middle.
        ActionChains(self.driver).move_to_element_with_offset(
            canvas, int(px - box[0] / 2), int(py - box[1] / 2)).click().perform()

    def wait_for_title(self):
        self.open(['--trace', '-'])
        self.wait_for_line('scene.enter MainScreen')
        # The title's buttons take touches once its opening is over.
        self.wait(lambda: float(self.lines()[-1].split(' ', 1)[0]) > 3.5, 30, 'the title never ran')

    def test_a_click_on_the_settings_button_opens_the_popup(self):
        self.wait_for_title()
        before = len(self.lines())
        self.click_frame(964, 60)
        self.wait_for_line('touch ', before)
        touch = next(l for l in self.lines()[before:] if ' touch ' in l).split()
        # Where the click lands in design units (y up), within a CSS pixel's rounding.
        self.assertAlmostEqual(float(touch[2]), 964, delta=2)
        self.assertAlmostEqual(float(touch[3]), 708, delta=2)
        self.wait_for_line('effect.play "TapSound.mp3"', before)
        self.wait_for_line('input on', before)
        time.sleep(1.0)  # the popup's opening settles
        # The popup's wooden panel, as the desktop draws it once it is open.
        _, expected = desktop(['--until', '7', '--tap', '4:964,60'], shot=7)
        share, mean = compare(self.canvas(), expected, box=(300, 260, 720, 480))
        self.assertLess(share, MAX_DIFFERENT_SHARE)
        self.assertLess(mean, MAX_MEAN_DIFFERENCE)

    def test_the_back_key_on_the_title_ends_with_a_goodbye_that_starts_again(self):
        self.wait_for_title()
        goodbye = self.driver.find_element(By.ID, 'goodbye')
        self.assertFalse(goodbye.is_displayed())
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        self.wait_for_line('key 6')
        self.wait_for_line('app.end')
        self.wait(goodbye.is_displayed, 10, 'no goodbye')
        self.assertIn('Goodbye', goodbye.text)
        ended = len(self.lines())
        self.driver.find_element(By.ID, 'again').click()
        self.wait_for_line('scene.enter MainScreen', ended)
        self.assertFalse(goodbye.is_displayed())
        self.assertTrue(self.lines()[ended].startswith('0.000 '), 'a new run starts its clock at 0')

    def test_the_first_title_frame_comes_soon_after_the_page_loads(self):
        self.open([])
        first = self.wait(lambda: self.driver.execute_script(
            'return document.body.dataset.firstFrame;'), 60, 'no first frame')
        print('\nfirst title frame %s ms after the page began to load' % first, file=sys.stderr)
        self.assertLess(int(first), 30000)

    # -- frames ------------------------------------------------------------------------------

    def test_frames_match_the_desktop_frames(self):
        moments = [([], 3), (['--start', 'MowgliWithFather'], 20),
                   (['--start', 'MowgliMeetKaa'], 30), (['--start', 'TempleView'], 12)]
        for words, t in moments:
            with self.subTest(words=' '.join(words), t=t):
                _, frame = self.page_run(words + ['--until', str(t)])
                _, expected = desktop(words + ['--until', str(t)], shot=t)
                share, mean = compare(frame, expected)
                print('\n%s at %s s: %.3f %% of pixels differ by more than %d levels, '
                      'mean %.2f levels' % (' '.join(words) or 'title', t, 100 * share,
                                            CHANNEL_SLACK, mean), file=sys.stderr)
                self.assertLess(share, MAX_DIFFERENT_SHARE)
                self.assertLess(mean, MAX_MEAN_DIFFERENCE)

    # -- limits and offline ------------------------------------------------------------------

    def test_a_picture_larger_than_webgl_takes_is_reported_not_drawn(self):
        with tempfile.TemporaryDirectory() as tmp:
            site, pack = os.path.join(tmp, 'site'), os.path.join(tmp, 'pack')
            os.mkdir(site)
            for name in os.listdir(SITE):
                if not name.startswith('assets.'):
                    os.symlink(os.path.join(SITE, name), os.path.join(site, name))
            shutil.copytree(PACK, pack, ignore=shutil.ignore_patterns('.*'))
            # The title's background, 9000 pixels wide (WebGL here takes 8192 at most).
            with open(os.path.join(pack, 'MS_Bg.png'), 'wb') as f:
                f.write(solid_png(9000, 4))
            packager = os.path.join(os.environ.get('EMSCRIPTEN_ROOT', '/usr/share/emscripten'),
                                    'tools', 'file_packager.py')
            subprocess.run([sys.executable, packager, os.path.join(site, 'assets.data'),
                            '--preload', pack + '@/assets', '--no-node',
                            '--js-output=' + os.path.join(site, 'assets.js')],
                           check=True, stdout=subprocess.DEVNULL)
            server = Server(site)
            try:
                self.open(['--headless', '--until', '1', '--trace', '-'], server)
                self.wait_done()
            finally:
                server.close()
            bad = [l for l in self.lines() if ' asset.bad ' in l]
            self.assertEqual(len(bad), 1, bad)
            self.assertIn('"MS_Bg.png" "picture 9000x4 is larger than the driver\'s 8192"', bad[0])

    def test_after_a_first_visit_the_page_plays_offline(self):
        server = Server(SITE)
        try:
            self.open(['--headless', '--until', '1'], server)
            self.wait_done()
            self.driver.execute_async_script(
                'var done = arguments[0];'
                'navigator.serviceWorker.ready.then(function () { done(true); });')
            # Everything is cached once the worker is active.
            self.wait(lambda: self.driver.execute_async_script(
                'var done = arguments[0];'
                'caches.keys().then(function (k) { return k.length ? caches.open(k[0]) : null; })'
                '.then(function (c) { return c ? c.keys() : []; })'
                '.then(function (r) { done(r.length); });') >= 9, 30, 'nothing cached')
        finally:
            server.close()
        # The server is gone: the same address, another command line.
        self.driver.get(server.url(['--headless', '--start', 'MowgliWithFather', '--until', '5',
                                    '--trace', '-']))
        self.wait_done()
        self.assertTrue(any('scene.enter MowgliWithFather' in l for l in self.lines()))


def solid_png(width, height):
    """An opaque grey RGB PNG."""
    def chunk(name, body):
        return (struct.pack('>I', len(body)) + name + body +
                struct.pack('>I', zlib.crc32(name + body) & 0xffffffff))
    rows = b''.join(b'\x00' + b'\x80' * (width * 3) for _ in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
