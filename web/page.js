// The page around the engine: reads the URL, shows one frame every frame period on the canvas,
// and keeps the About dialog, the full-window mode and the figures. Appended to Emscripten's
// loader, which defines QuorvelEngine, after the product's facts and texts (QuorvelProduct,
// generated from product/).
'use strict';

(() => {
  const FRAME_MS = QuorvelProduct.framePeriodMs;
  const MAX_CATCH_UP = 10;  // frames run in one animation callback when the tab was slow
  const MAX_SIDE = 16384;
  const MAX_PIXELS = 16777216;
  const MAX_FRAMES = 999999;
  const MAX_SEED = 4294967295;
  const STILL_SLICE_MS = 30;  // a still render yields to the page this often
  const STATS_FRAMES = 20;

  const canvas = document.getElementById('glow');
  const context = canvas.getContext('2d', {alpha: false});
  const message = document.getElementById('message');
  const progress = document.getElementById('progress');
  const stats = document.getElementById('stats');
  const about = document.getElementById('about');

  // The product's texts and picture size. Menu texts mark their mnemonic the Windows way ("&A",
  // "&&" for an ampersand): shown without the marker, the marked letter is the access key.
  function showProduct() {
    const texts = QuorvelProduct.texts;
    const shownText = (text) => text.replace(/&(.)/g, '$1');
    const accessKey = (text) => (/^(?:[^&]|&&)*&([^&])/.exec(text)?.[1] ?? '').toLowerCase();
    document.documentElement.lang = QuorvelProduct.language;
    document.title = QuorvelProduct.name;
    document.getElementById('name').textContent = QuorvelProduct.name;
    const aboutButton = document.getElementById('about-button');
    aboutButton.textContent = shownText(texts['menu.about']);
    aboutButton.accessKey = accessKey(texts['menu.about']);
    const fullButton = document.getElementById('full-button');
    fullButton.textContent = texts['web.fullscreen'];
    fullButton.title = texts['web.fullscreen.hint'];
    document.getElementById('about-title').textContent = texts['about.title'];
    document.getElementById('about-version').textContent = texts['about.version'];
    document.getElementById('about-notice').textContent = texts['about.notice'];
    document.getElementById('about-ok').textContent = texts['about.ok'];
    canvas.width = QuorvelProduct.pictureSize.width;
    canvas.height = QuorvelProduct.pictureSize.height;
  }
  showProduct();

  // Strict readers of the URL's values: digits only, in range, or null.
  function readInteger(text, min, max) {
    if (!/^[0-9]{1,10}$/.test(text)) {
      return null;
    }
    const value = Number(text);
    return value >= min && value <= max ? value : null;
  }

  function readSize(text) {
    const match = /^([0-9]{1,5})x([0-9]{1,5})$/.exec(text);
    if (!match) {
      return null;
    }
    const width = readInteger(match[1], 1, MAX_SIDE);
    const height = readInteger(match[2], 1, MAX_SIDE);
    if (width === null || height === null || width * height > MAX_PIXELS) {
      return null;
    }
    return {width, height};
  }

  function shown(text) {
    return JSON.stringify(text.length > 40 ? text.slice(0, 40) + '…' : text);
  }

  // The options and a list of problems, each ending in what is used instead.
  function readOptions(search) {
    const options = {seed: null, frames: null, still: false, size: null, stats: false,
                     kernel: null};
    const problems = [];
    const seen = new Set();
    for (const [key, value] of new URLSearchParams(search)) {
      if (seen.has(key)) {
        problems.push(`${shown(key)} is given twice; the first is used`);
        continue;
      }
      seen.add(key);
      switch (key) {
        case 'seed':
          options.seed = readInteger(value, 0, MAX_SEED);
          if (options.seed === null) {
            problems.push(`seed ${shown(value)} is not a number from 0 to ${MAX_SEED}; ` +
                          'a seed from the clock is used');
          }
          break;
        case 'frames':
          options.frames = readInteger(value, 1, MAX_FRAMES);
          if (options.frames === null) {
            problems.push(`frames ${shown(value)} is not a number from 1 to ${MAX_FRAMES}; ` +
                          'the animation starts at frame 1');
          }
          break;
        case 'size':
          options.size = readSize(value);
          if (options.size === null) {
            problems.push(`size ${shown(value)} is not WxH with sides from 1 to ${MAX_SIDE} ` +
                          `and at most ${MAX_PIXELS} pixels; the window's size is used`);
          }
          break;
        case 'kernel':
          // Checked against the engine's kernels once it has loaded (checkKernel).
          options.kernel = value;
          break;
        case 'still':
        case 'stats':
          options[key] = value === '';
          if (value !== '') {
            problems.push(`${key} takes no value (${shown(value)}); it is ignored`);
          }
          break;
        default:
          problems.push(`unknown option ${shown(key)} is ignored`);
      }
    }
    return {options, problems};
  }

  const {options, problems} = readOptions(location.search);
  const seed = options.seed ?? Math.floor(Date.now() / 1000) % (MAX_SEED + 1);
  let baseSize = options.size;  // the main window's size unless the URL gives one

  function say(text) {
    message.textContent = text;
  }
  say(problems.join('. '));

  const seedLink = document.getElementById('seed-link');
  const shared = new URLSearchParams({seed: String(seed)});
  if (options.size) {
    shared.set('size', `${options.size.width}x${options.size.height}`);
  }
  seedLink.href = '?' + shared.toString();
  seedLink.textContent = `seed ${seed}`;

  let engine = null;
  let size = null;
  let frame = 0;             // the frame on the canvas
  const still = options.still;
  let due = null;            // when the next frame is due, in requestAnimationFrame's clock
  let fullWindow = false;
  let enteredFullscreen = false;
  const timings = [];

  function fitCanvas() {
    canvas.width = size.width;
    canvas.height = size.height;
    canvas.style.width = fullWindow ? '' : `${size.width / devicePixelRatio}px`;
    canvas.style.height = fullWindow ? '' : `${size.height / devicePixelRatio}px`;
  }

  function start() {
    if (!engine._QuorvelStart(baseSize.width, baseSize.height, seed)) {
      say(`a canvas of ${baseSize.width}x${baseSize.height} pixels does not fit in memory`);
      document.body.dataset.state = 'error';
      return false;
    }
    size = baseSize;
    fitCanvas();
    return true;
  }

  // Carries the animation on at `next` with the picture centred, or at the old size when the
  // memory for the new one cannot be had.
  function resize(next) {
    if (next.width === size.width && next.height === size.height) {
      fitCanvas();
      return;
    }
    if (engine._QuorvelResize(next.width, next.height)) {
      size = next;
    }
    fitCanvas();
    show();
  }

  function runFrames(count) {
    engine._QuorvelRunFrames(count);
    frame += count;
    timings.push({pass: engine._QuorvelPassMs(), frame: engine._QuorvelFrameMs()});
    if (timings.length > STATS_FRAMES) {
      timings.shift();
    }
  }

  function show() {
    const bytes = size.width * size.height * 4;
    const pixels = new Uint8ClampedArray(engine.HEAPU8.buffer, engine._QuorvelPixels(), bytes);
    context.putImageData(new ImageData(pixels, size.width, size.height), 0, 0);
    document.body.dataset.frame = String(frame);
    if (options.stats) {
      const mean = (key) => timings.length === 0 ? '-' :
          (timings.reduce((sum, t) => sum + t[key], 0) / timings.length).toFixed(2);
      stats.textContent = `frame ${frame}  ${size.width}x${size.height}  ` +
          `${engine.UTF8ToString(engine._QuorvelActiveKernel())}\n` +
          `glow pass ${mean('pass')} ms  whole frame ${mean('frame')} ms`;
    }
  }

  function tick(now) {
    if (!still && size) {
      if (due === null || now - due > FRAME_MS * MAX_CATCH_UP) {
        due = now;  // a hidden or stalled tab starts again from now rather than racing
      }
      let count = 0;
      while (now >= due && count < MAX_CATCH_UP) {
        ++count;
        due += FRAME_MS;
      }
      if (count > 0) {
        runFrames(count);
        show();
      }
    }
    requestAnimationFrame(tick);
  }

  // Frames 1 to `last` as fast as the page allows, in slices so that it stays responsive.
  function renderUpTo(last, done) {
    const slice = () => {
      const end = performance.now() + STILL_SLICE_MS;
      while (frame < last && performance.now() < end) {
        runFrames(1);
      }
      progress.textContent = frame < last ? `frame ${frame}/${last}` : '';
      if (frame < last) {
        setTimeout(slice, 0);
      } else {
        show();
        done();
      }
    };
    slice();
  }

  function setFullWindow(on) {
    if (on === fullWindow || !size) {
      return;
    }
    fullWindow = on;
    document.body.classList.toggle('full', on);
    if (on) {
      canvas.style.width = '';
      canvas.style.height = '';
      if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().then(() => {
          enteredFullscreen = true;
        }, () => {});  // a browser that refuses still gets the whole window
      }
    } else {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      }
      enteredFullscreen = false;
      resize(baseSize);
    }
  }

  // In full-window mode the canvas has one pixel per device pixel of the window, live.
  function followCanvasBox() {
    if (!fullWindow) {
      return;
    }
    // The CSS size times the device's pixel ratio: the canvas covers the window from its
    // corner, so this is the window's size in device pixels.
    const box = canvas.getBoundingClientRect();
    const width = Math.round(box.width * devicePixelRatio);
    const height = Math.round(box.height * devicePixelRatio);
    const next = {width: Math.min(width, MAX_SIDE), height: Math.min(height, MAX_SIDE)};
    if (next.width >= 1 && next.height >= 1) {
      resize(next);
    }
  }

  function wire() {
    document.getElementById('about-button').addEventListener('click', () => about.showModal());
    document.getElementById('full-button').addEventListener('click', () => setFullWindow(true));
    document.addEventListener('keydown', (event) => {
      if (event.key === 'F11') {
        event.preventDefault();
        setFullWindow(!fullWindow);
      } else if (event.key === 'Escape' && !about.open && fullWindow) {
        setFullWindow(false);
      }
    });
    document.addEventListener('fullscreenchange', () => {
      if (!document.fullscreenElement && enteredFullscreen) {
        setFullWindow(false);  // the browser's own Esc left full screen
      }
    });
    new ResizeObserver(followCanvasBox).observe(canvas);
    // A new pixel ratio (zoom, another screen) may leave the CSS size as it was.
    const followRatio = () => {
      followCanvasBox();
      matchMedia(`(resolution: ${devicePixelRatio}dppx)`)
          .addEventListener('change', followRatio, {once: true});
    };
    followRatio();
  }

  // The kernels the engine runs, as it names them.
  function kernelNames() {
    const names = [];
    for (let i = 0; i < engine._QuorvelKernelCount(); ++i) {
      names.push(engine.UTF8ToString(engine._QuorvelKernelName(i)));
    }
    return names;
  }

  // The engine takes the fastest kernel for a name it does not run; the page says so.
  function checkKernel() {
    const names = kernelNames();
    if (options.kernel !== null && !names.includes(options.kernel)) {
      problems.push(`kernel ${shown(options.kernel)} is not one of ${names.join(', ')}; ` +
                    'the fastest is used');
      say(problems.join('. '));
    }
  }

  function begin(loaded) {
    engine = loaded;
    checkKernel();
    baseSize ??= {width: engine._QuorvelDefaultWidth(), height: engine._QuorvelDefaultHeight()};
    stats.hidden = !options.stats;
    wire();
    if (!start()) {
      return;
    }
    const last = options.frames ?? (still ? 1 : 0);
    document.body.dataset.state = 'rendering';
    renderUpTo(last, () => {
      document.body.dataset.state = still ? 'still' : 'running';
      requestAnimationFrame(tick);
    });
  }

  const settings = {
    preRun: [(module) => {
      if (options.kernel !== null) {
        module.ENV.QUORVEL_GLOW_KERNEL = options.kernel;
      }
    }],
  };
  QuorvelEngine(settings).then(begin, () => {
    say('This browser cannot run the animation: it needs WebAssembly with 128-bit SIMD.');
    document.body.dataset.state = 'error';
  });
})();
