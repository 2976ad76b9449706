// The page around the program: the command line from the page's address, the loading bar while
// the asset pack downloads, the canvas placed in the window at the frame's aspect, the
// fullscreen button, the goodbye at the story's end, messages, and the service worker that keeps
// everything for playing offline. The program calls FerndriftPage; the trace goes to the console.
(function () {
  'use strict';

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var barFill = document.getElementById('bar-fill');
  var loadingText = document.getElementById('loading-text');
  var goodbye = document.getElementById('goodbye');
  var again = document.getElementById('again');
  var message = document.getElementById('message');
  var controls = document.getElementById('controls');
  var fullscreen = document.getElementById('fullscreen');

  // "index.html?--start&MowgliWithFather&--trace&-": the words between the '&'s, decoded.
  function commandLine() {
    var query = location.search.replace(/^\?/, '');
    if (query === '') return [];
    return query.split('&').map(function (word) {
      try {
        return decodeURIComponent(word);
      } catch (e) {
        return word;
      }
    });
  }

  // The largest box of the frame's aspect in the window, in its middle.
  function layout() {
    var w = canvas.width || 4, h = canvas.height || 3;
    var scale = Math.min(window.innerWidth / w, window.innerHeight / h);
    var cw = Math.max(1, Math.floor(w * scale)), ch = Math.max(1, Math.floor(h * scale));
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = Math.floor((window.innerWidth - cw) / 2) + 'px';
    canvas.style.top = Math.floor((window.innerHeight - ch) / 2) + 'px';
  }
  window.addEventListener('resize', layout);
  new MutationObserver(layout).observe(canvas, {attributes: true, attributeFilter: ['width', 'height']});
  layout();

  function show(element, on) {
    element.hidden = !on;
  }

  function fullscreenAvailable() {
    return !!(document.documentElement.requestFullscreen || document.documentElement.webkitRequestFullscreen);
  }
  fullscreen.addEventListener('click', function () {
    var root = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      (root.requestFullscreen || root.webkitRequestFullscreen).call(root);
    }
    canvas.focus();
  });

  var startAgain = null;
  again.addEventListener('click', function () {
    show(goodbye, false);
    var fn = startAgain;
    startAgain = null;
    if (fn) fn();
  });

  window.FerndriftPage = {
    // The program has started (the pack is in): the canvas is the page from now on.
    ready: function (fixedStep) {
      show(loading, false);
      show(controls, !fixedStep && fullscreenAvailable());
      document.body.dataset.mode = fixedStep ? 'fixed-step' : 'real-time';
      layout();
    },
    // The first frame is on the canvas: when, in milliseconds since the page began to load.
    firstFrame: function () {
      document.body.dataset.firstFrame = String(Math.round(performance.now()));
    },
    // The fixed-step run is over (the program also sets the title), or the real-time run ended.
    done: function () {
      document.body.dataset.done = '1';
    },
    message: function (text) {
      show(loading, false);
      document.getElementById('message-text').textContent = text;
      show(message, true);
    },
    // The story has ended (the title's back key): a quiet frame with a button that starts again.
    goodbye: function (startAgainFn) {
      startAgain = startAgainFn;
      show(goodbye, true);
      again.focus();
    },
    layout: layout
  };

  window.Module = {
    arguments: commandLine(),
    canvas: canvas,
    // The file packager's progress: "Downloading data... (done/total)", then "".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m) {
        var part = Number(m[1]) / Math.max(1, Number(m[2]));
        barFill.style.width = Math.round(100 * part) + '%';
        loadingText.textContent = 'Loading the story… ' + Math.round(100 * part) + ' %';
      }
    },
    onAbort: function (what) {
      window.FerndriftPage.message('The story stopped: ' + what);
    }
  };

  // Offline play after a first visit (a service worker needs localhost or HTTPS).
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('ferndrift: no offline copy: ' + e);
      });
    });
  }
})();
