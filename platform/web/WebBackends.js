// The browser's side of the web backends (platform/web), linked into the page with --js-library:
// sound through Web Audio, the canvas's place on the page, the browser's back button.
//
// Sound: every file is decoded once by decodeAudioData and kept while the decoded sounds stay
// under a budget (the least recently played go first; a sound that plays is kept). A sound asked
// for before its file is decoded, or before the browser lets the page make sound (at the first
// touch, click or key), starts when it can, at the place it would have reached by then, so a
// voice stays with its words. The story's time stops in the background, and so does this clock.

var LibraryFerndriftWeb = {
  $FerndriftAudio: {
    context: null,
    unlocked: false,
    paused: false,
    pausedSince: 0,
    pausedTotal: 0,
    // name -> {state: 'decoding' | 'ready' | 'bad', buffer, bytes, lastUsed}
    sounds: {},
    decodedBytes: 0,
    budgetBytes: 96 * 1024 * 1024,
    // id -> {name, loop, pitch, pan, gain, requestedAt, source, gainNode}; the music is id 0
    playing: {},
    musicVolume: 1,
    failures: [],

    // Seconds of story time: wall time less the time spent in the background.
    now: function () {
      var t = performance.now() - FerndriftAudio.pausedTotal;
      if (FerndriftAudio.paused) t -= performance.now() - FerndriftAudio.pausedSince;
      return t / 1000;
    },

    running: function () {
      var c = FerndriftAudio.context;
      return c !== null && FerndriftAudio.unlocked && !FerndriftAudio.paused &&
             c.state === 'running';
    },

    unlock: function () {
      var c = FerndriftAudio.context;
      if (c === null || FerndriftAudio.unlocked) return;
      var started = function () {
        if (c.state !== 'running' || FerndriftAudio.unlocked) return;
        FerndriftAudio.unlocked = true;
        if (FerndriftAudio.paused) c.suspend();
        FerndriftAudio.startWaiting();
      };
      if (c.state === 'running') {
        started();
      } else {
        c.resume().then(started, function () {});
      }
    },

    startWaiting: function () {
      for (var id in FerndriftAudio.playing) FerndriftAudio.start(FerndriftAudio.playing[id]);
    },

    // Starts a requested sound when its buffer and the context are ready.
    start: function (entry) {
      if (entry.source !== null || !FerndriftAudio.running()) return;
      var sound = FerndriftAudio.sounds[entry.name];
      if (!sound || sound.state !== 'ready') return;
      var buffer = sound.buffer;
      sound.lastUsed = performance.now();
      var offset = Math.max(0, (FerndriftAudio.now() - entry.requestedAt) * entry.pitch);
      if (!entry.loop && offset >= buffer.duration) {
        delete FerndriftAudio.playing[entry.id];
        return;
      }
      if (entry.loop) offset = offset % buffer.duration;
      var c = FerndriftAudio.context;
      var source = c.createBufferSource();
      source.buffer = buffer;
      source.loop = entry.loop;
      source.playbackRate.value = entry.pitch;
      var gainNode = c.createGain();
      gainNode.gain.value = entry.id === 0 ? FerndriftAudio.musicVolume : entry.gain;
      var last = gainNode;
      if (entry.pan !== 0 && c.createStereoPanner) {
        var panner = c.createStereoPanner();
        panner.pan.value = entry.pan;
        gainNode.connect(panner);
        last = panner;
      }
      source.connect(gainNode);
      last.connect(c.destination);
      source.onended = function () {
        if (FerndriftAudio.playing[entry.id] === entry) delete FerndriftAudio.playing[entry.id];
      };
      entry.source = source;
      entry.gainNode = gainNode;
      source.start(0, offset);
    },

    // Starts a playing sound again `seconds` into its file (a seek, a new rate).
    restartAt: function (entry, seconds) {
      entry.requestedAt = FerndriftAudio.now() - seconds / entry.pitch;
      if (entry.source !== null) {
        entry.source.onended = null;
        try { entry.source.stop(); } catch (e) {}
        entry.source.disconnect();
        entry.source = null;
      }
      FerndriftAudio.start(entry);
    },

    stop: function (id) {
      var entry = FerndriftAudio.playing[id];
      if (!entry) return;
      delete FerndriftAudio.playing[id];
      if (entry.source !== null) {
        entry.source.onended = null;
        try { entry.source.stop(); } catch (e) {}
        entry.source.disconnect();
      }
    },

    // Forgets decoded sounds nobody plays, the least recently played first, above the budget.
    trim: function () {
      var inUse = {};
      for (var id in FerndriftAudio.playing) inUse[FerndriftAudio.playing[id].name] = true;
      var names = Object.keys(FerndriftAudio.sounds).filter(function (n) {
        var s = FerndriftAudio.sounds[n];
        return s.state === 'ready' && !inUse[n];
      });
      names.sort(function (a, b) {
        return FerndriftAudio.sounds[a].lastUsed - FerndriftAudio.sounds[b].lastUsed;
      });
      for (var i = 0; i < names.length && FerndriftAudio.decodedBytes > FerndriftAudio.budgetBytes;
           ++i) {
        FerndriftAudio.decodedBytes -= FerndriftAudio.sounds[names[i]].bytes;
        delete FerndriftAudio.sounds[names[i]];
      }
    },

    play: function (id, name, loop, pitch, pan, gain) {
      FerndriftAudio.stop(id);
      var entry = {id: id, name: name, loop: loop, pitch: pitch > 0 ? pitch : 1, pan: pan,
                   gain: gain, requestedAt: FerndriftAudio.now(), source: null, gainNode: null};
      FerndriftAudio.playing[id] = entry;
      FerndriftAudio.start(entry);
    }
  },

  // Makes the audio context (silent until the first touch, click or key). False without one.
  ferndrift_audio_open__deps: ['$FerndriftAudio'],
  ferndrift_audio_open: function () {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
      FerndriftAudio.context = new Context();
    } catch (e) {
      return 0;
    }
    var unlock = function () { FerndriftAudio.unlock(); };
    ['pointerdown', 'mousedown', 'touchend', 'keydown'].forEach(function (type) {
      document.addEventListener(type, unlock, true);
    });
    FerndriftAudio.unlock();  // where the browser allows sound at once
    return 1;
  },

  // Whether the file is known (decoded, decoding or bad): else its bytes are wanted.
  ferndrift_audio_known__deps: ['$FerndriftAudio'],
  ferndrift_audio_known: function (name) {
    return FerndriftAudio.sounds[UTF8ToString(name)] ? 1 : 0;
  },

  // Decodes a file's bytes (copied now); the sounds asked for start when it is done.
  ferndrift_audio_load__deps: ['$FerndriftAudio'],
  ferndrift_audio_load: function (name, data, size) {
    var file = UTF8ToString(name);
    var c = FerndriftAudio.context;
    if (c === null || FerndriftAudio.sounds[file]) return;
    var sound = {state: 'decoding', buffer: null, bytes: 0, lastUsed: performance.now()};
    FerndriftAudio.sounds[file] = sound;
    var bytes = HEAPU8.slice(data, data + size).buffer;
    var failed = function (error) {
      sound.state = 'bad';
      FerndriftAudio.failures.push(file + '\t' +
          ((error && error.message) ? error.message : 'the browser cannot decode it'));
      for (var id in FerndriftAudio.playing) {
        if (FerndriftAudio.playing[id].name === file) delete FerndriftAudio.playing[id];
      }
    };
    var decoded = function (buffer) {
      if (FerndriftAudio.sounds[file] !== sound) return;
      sound.state = 'ready';
      sound.buffer = buffer;
      sound.bytes = buffer.length * buffer.numberOfChannels * 4;
      FerndriftAudio.decodedBytes += sound.bytes;
      FerndriftAudio.startWaiting();
      FerndriftAudio.trim();
    };
    try {
      var promise = c.decodeAudioData(bytes, decoded, failed);
      if (promise && promise.catch) promise.catch(function () {});
    } catch (e) {
      failed(e);
    }
  },

  ferndrift_audio_play__deps: ['$FerndriftAudio'],
  ferndrift_audio_play: function (id, name, loop, pitch, pan, gain) {
    FerndriftAudio.play(id, UTF8ToString(name), !!loop, pitch, pan, gain);
  },

  ferndrift_audio_stop__deps: ['$FerndriftAudio'],
  ferndrift_audio_stop: function (id) {
    FerndriftAudio.stop(id);
  },

  // A seek: the sound of `id`, just asked for, goes on `seconds` into its file.
  ferndrift_audio_seek__deps: ['$FerndriftAudio'],
  ferndrift_audio_seek: function (id, seconds) {
    var entry = FerndriftAudio.playing[id];
    if (entry) FerndriftAudio.restartAt(entry, seconds);
  },

  // The reading speed: the page has no time stretch, so the music plays at that rate (its pitch
  // follows) and stays with the story's clock; the music playing goes on `seconds` into its file.
  ferndrift_audio_music_rate__deps: ['$FerndriftAudio'],
  ferndrift_audio_music_rate: function (rate, seconds) {
    var music = FerndriftAudio.playing[0];
    if (!music) return;
    music.pitch = rate;
    FerndriftAudio.restartAt(music, seconds);
  },

  // Every effect (the music, id 0, plays on).
  ferndrift_audio_stop_effects__deps: ['$FerndriftAudio'],
  ferndrift_audio_stop_effects: function () {
    Object.keys(FerndriftAudio.playing).forEach(function (id) {
      if (Number(id) !== 0) FerndriftAudio.stop(id);
    });
  },

  ferndrift_audio_music_volume__deps: ['$FerndriftAudio'],
  ferndrift_audio_music_volume: function (v) {
    FerndriftAudio.musicVolume = v;
    var music = FerndriftAudio.playing[0];
    if (music && music.gainNode) music.gainNode.gain.value = v;
  },

  // The background: everything stops where it is, and goes on from there.
  ferndrift_audio_pause__deps: ['$FerndriftAudio'],
  ferndrift_audio_pause: function () {
    if (FerndriftAudio.paused) return;
    FerndriftAudio.paused = true;
    FerndriftAudio.pausedSince = performance.now();
    if (FerndriftAudio.context !== null && FerndriftAudio.unlocked) FerndriftAudio.context.suspend();
  },

  ferndrift_audio_resume__deps: ['$FerndriftAudio'],
  ferndrift_audio_resume: function () {
    if (!FerndriftAudio.paused) return;
    FerndriftAudio.paused = false;
    FerndriftAudio.pausedTotal += performance.now() - FerndriftAudio.pausedSince;
    var c = FerndriftAudio.context;
    if (c === null || !FerndriftAudio.unlocked) return;
    c.resume().then(function () { FerndriftAudio.startWaiting(); }, function () {});
  },

  // The next file that would not decode, as "name<TAB>reason" into `out`: its length, or 0.
  ferndrift_audio_take_failure__deps: ['$FerndriftAudio'],
  ferndrift_audio_take_failure: function (out, size) {
    if (FerndriftAudio.failures.length === 0) return 0;
    var text = FerndriftAudio.failures.shift();
    stringToUTF8(text, out, size);
    return lengthBytesUTF8(text);
  },

  // The canvas's box on the page in CSS pixels: left, top, width, height.
  ferndrift_canvas_box: function (selector, out) {
    var canvas = document.querySelector(UTF8ToString(selector));
    var r = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0, width: 0, height: 0};
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
  },

  // The browser's back button calls `callback(userData)` and leaves the page where it is (one
  // history entry of the page's own stands in front of it). A second call replaces the first.
  ferndrift_back_button: function (callback, userData) {
    if (!Module.ferndriftBack) {
      history.pushState({ferndrift: true}, '');
      window.addEventListener('popstate', function () {
        history.pushState({ferndrift: true}, '');
        if (Module.ferndriftBack) Module.ferndriftBack();
      });
    }
    Module.ferndriftBack = callback === 0 ? null : function () {
      {{{ makeDynCall('vi', 'callback') }}}(userData);
    };
  }
};

mergeInto(LibraryManager.library, LibraryFerndriftWeb);
