// The page around the engine: reads the URL, speaks the language the URL or the browser asks for,
// shows one frame every frame period on the canvas, and keeps the pause, the About dialog, the
// full-window mode and the figures. A browser that asks for reduced motion gets a still picture,
// rendered ahead, until it asks to play. Appended to Emscripten's loader, which defines
// QuorvelEngine, after the product's facts and every language's texts (QuorvelProduct, generated
// from product/).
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
  // The frame a reduced-motion start shows, as the Linux program does.
  const STILL_FRAME = QuorvelProduct.stillFrame;

  const canvas = document.getElementById('glow');
  const context = canvas.getContext('2d', {alpha: false});
  const message = document.getElementById('message');
  const progress = document.getElementById('progress');
  const stats = document.getElementById('stats');
  const about = document.getElementById('about');
  const pauseButton = document.getElementById('pause-button');
  const shownText = (text) => text.replace(/&(.)/g, '$1');
  // The letter a menu text marks with "&" ("&&" is an ampersand), as the button's access key: so
  // that a mnemonic the text shows, as in "一時停止(P)", works as one.
  const accessKey = (text) => (/^(?:[^&]|&&)*&([^&])/.exec(text)?.[1] ?? '').toLowerCase();
  const LANGUAGES = Object.keys(QuorvelProduct.languages);

  // The product's language for a BCP 47 tag, whatever its case, or null. A tag the product has
  // wins as it stands; otherwise its primary language decides ("de-AT" is German, "pt" and
  // "pt-PT" Brazilian Portuguese, the only Portuguese there is). Chinese goes by its script,
  // then by its region: Traditional for Hant and for Taiwan, Hong Kong and Macao, Simplified
  // for Hans and every other region, bare "zh" included.
  function matchLanguage(tag) {
    if (!/^[a-z]{2,3}(?:-[a-z0-9]{1,8})*$/i.test(tag)) {
      return null;
    }
    const byLowerCase = new Map(LANGUAGES.map((code) => [code.toLowerCase(), code]));
    const wanted = tag.toLowerCase();
    if (byLowerCase.has(wanted)) {
      return byLowerCase.get(wanted);
    }
    const [primary, ...rest] = wanted.split('-');
    // The script and the region come before any extension or private use ("-u-...", "-x-...").
    const end = rest.findIndex((subtag) => subtag.length === 1);
    const subtags = end < 0 ? rest : rest.slice(0, end);
    if (primary === 'zh') {
      const script = subtags.find((subtag) => /^[a-z]{4}$/.test(subtag));
      const region = subtags.find((subtag) => /^(?:[a-z]{2}|[0-9]{3})$/.test(subtag));
      const traditional =
          script === 'hant' || (script !== 'hans' && ['tw', 'hk', 'mo'].includes(region));
      const chinese = byLowerCase.get(traditional ? 'zh-tw' : 'zh-cn');
      if (chinese) {
        return chinese;
      }
    }
    return byLowerCase.get(primary) ??
        LANGUAGES.find((code) => code.toLowerCase().startsWith(`${primary}-`)) ?? null;
  }

  // The first of the browser's languages the product has, else the product's own.
  function browserLanguage() {
    for (const tag of navigator.languages ?? [navigator.language]) {
      const language = matchLanguage(tag ?? '');
      if (language) {
        return language;
      }
    }
    return QuorvelProduct.language;
  }

  // The product's texts in the page's language, and its picture size. The HTML is written in
  // English. Menu texts mark their mnemonic the Windows way ("&A", "&&" for an ampersand): shown
  // without the marker, the marked letter is the access key.
  function showProduct() {
    document.documentElement.lang = language;
    document.title = QuorvelProduct.name;
    document.querySelector('meta[name=description]').content = texts['picture.description'];
    document.getElementById('name').textContent = QuorvelProduct.name;
    const aboutButton = document.getElementById('about-button');
    aboutButton.textContent = shownText(texts['menu.about']);
    aboutButton.accessKey = accessKey(texts['menu.about']);
    const fullButton = document.getElementById('full-button');
    fullButton.textContent = texts['web.fullscreen'];
    fullButton.title = texts['web.fullscreen.hint'];
    canvas.setAttribute('aria-label', texts['picture.name']);
    document.getElementById('picture-description').textContent = texts['picture.description'];
    document.getElementById('about-title').textContent = texts['about.title'];
    document.getElementById('about-version').textContent = texts['about.version'];
    document.getElementById('about-notice').textContent = texts['about.notice'];
    document.getElementById('about-ok').textContent = texts['about.ok'];
    canvas.width = QuorvelProduct.pictureSize.width;
    canvas.height = QuorvelProduct.pictureSize.height;
  }

  // The button says what it will do; the title says that the animation is paused.
  function showPauseState(paused) {
    const text = texts[paused ? 'menu.play' : 'menu.pause'];
    pauseButton.textContent = shownText(text);
    pauseButton.accessKey = accessKey(text);
    document.title = paused ? `${QuorvelProduct.name} - ${texts['state.paused']}` :
                              QuorvelProduct.name;
  }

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
                     kernel: null, language: null};
    const problems = [];
    const seen = new Set();
    const repeated = new Set();
    for (const [key, value] of new URLSearchParams(search)) {
      if (seen.has(key)) {
        // Said once, however many times the key comes again.
        if (!repeated.has(key)) {
          repeated.add(key);
          problems.push(`${shown(key)} is given twice; the first is used`);
        }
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
        case 'lang':
          options.language = matchLanguage(value);
          if (options.language === null) {
            problems.push(`lang ${shown(value)} matches none of ${LANGUAGES.join(', ')}; ` +
                          "the browser's language is used");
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
  const language = options.language ?? browserLanguage();
  const texts = QuorvelProduct.languages[language];
  showProduct();
  showPauseState(false);
  const seed = options.seed ?? Math.floor(Date.now() / 1000) % (MAX_SEED + 1);
  let baseSize = options.size;  // the main window's size unless the URL gives one

  // The URL's messages are in English, and say so, whatever the page's language.
  function say(text, lang = 'en') {
    message.textContent = text;
    message.lang = text === '' ? '' : lang;
  }
  // However long the URL, the message stays a line or two: the first few problems, then a count.
  function sayProblems() {
    const MAX_PROBLEMS_SHOWN = 4;
    const hidden = problems.length - MAX_PROBLEMS_SHOWN;
    say(hidden > 1 ?
        [...problems.slice(0, MAX_PROBLEMS_SHOWN), `and ${hidden} more problems in the URL`]
            .join('. ') :
        problems.join('. '));
  }
  sayProblems();

  const seedLink = document.getElementById('seed-link');
  const shared = new URLSearchParams({seed: String(seed)});
  if (options.size) {
    shared.set('size', `${options.size.width}x${options.size.height}`);
  }
  if (options.language) {
    shared.set('lang', options.language);
  }
  seedLink.href = '?' + shared.toString();
  seedLink.textContent = `${texts['web.share']} ${seed}`;
  // Every text is in its place: the page may be seen.
  document.documentElement.classList.add('ready');

  let engine = null;
  let size = null;
  let frame = 0;             // the frame on the canvas
  const still = options.still;
  // Paused at the start for a still, or where the browser asks for reduced motion.
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)').matches;
  let paused = still || reducedMotion;
  let due = null;            // when the next frame is due, in requestAnimationFrame's clock
  let fullWindow = false;
  let enteredFullscreen = false;
  let focusBeforeFullWindow = null;
  const timings = [];

  function fitCanvas() {
    canvas.width = size.width;
    canvas.height = size.height;
    // Its device pixels, shown smaller where the screen is narrower (max-width in the style).
    canvas.style.width = fullWindow ? '' : `${size.width / devicePixelRatio}px`;
    canvas.style.aspectRatio = `${size.width} / ${size.height}`;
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
    if (paused) {
      due = null;  // playing again starts from then, running no frame for the paused time
    } else if (size) {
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
      progress.textContent = frame < last ? `${texts['web.progress']} ${frame}/${last}` : '';
      if (frame < last) {
        setTimeout(slice, 0);
      } else {
        show();
        done();
      }
    };
    slice();
  }

  function setPaused(on) {
    paused = on;
    showPauseState(on);
    if (size && document.body.dataset.state !== 'rendering') {
      document.body.dataset.state = on ? (still ? 'still' : 'paused') : 'running';
    }
  }

  function setFullWindow(on) {
    if (on === fullWindow || !size) {
      return;
    }
    fullWindow = on;
    document.body.classList.toggle('full', on);
    if (on) {
      // The header's buttons are hidden in full-window mode: the keys go to the picture, and the
      // focus comes back where it was when the mode ends.
      focusBeforeFullWindow = document.activeElement;
      canvas.tabIndex = -1;
      canvas.focus();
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
      canvas.removeAttribute('tabindex');
      const back = focusBeforeFullWindow instanceof HTMLElement &&
          focusBeforeFullWindow !== document.body ? focusBeforeFullWindow :
          document.getElementById('full-button');
      back.focus();
      focusBeforeFullWindow = null;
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
    pauseButton.addEventListener('click', () => setPaused(!paused));
    document.addEventListener('keydown', (event) => {
      // Space on a button or link presses it; anywhere else it pauses and plays.
      const control = event.target instanceof Element &&
          event.target.closest('button, a, input, select, textarea, summary, dialog');
      if (event.key === ' ' && !control && !event.repeat) {
        event.preventDefault();
        setPaused(!paused);
      } else if (event.key === 'F11') {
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
      sayProblems();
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
    const last = options.frames ?? (still ? 1 : reducedMotion ? STILL_FRAME : 0);
    document.body.dataset.state = 'rendering';
    renderUpTo(last, () => {
      document.body.dataset.state = 'ready';
      setPaused(paused);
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
    say(texts['web.unsupported'], language);
    document.body.dataset.state = 'error';
  });
})();
