// The glow pass in the browser against the native one, measured in the same run: three turns of
// native then browser, the fastest of each kept, so that a busy machine hurts both alike. Then
// the page animating against the floor page (bench/web_floor: one kept frame put with
// putImageData each frame period), by the processor time of all of Chromium's processes, and
// whether the browser and the toolchain have relaxed SIMD. Prints the figures and tables for
// docs/benchmarks.md. Run by scripts/bench-web; not a test.
import {execFileSync} from 'node:child_process';
import {readdirSync, readFileSync} from 'node:fs';
import path from 'node:path';
import {setTimeout as sleep} from 'node:timers/promises';

import {launchBrowser, openPage, SOURCE_DIR, startServer, waitForState} from './support.js';

const SIZES = [[768, 348], [1920, 1080]];
const NATIVE = process.env.QUORVEL_PASS_TIME ??
    path.join(SOURCE_DIR, 'build/bench/bench/glow-pass-time');

function timeNative() {
  const output = execFileSync(NATIVE, SIZES.map(([w, h]) => `${w}x${h}`), {encoding: 'utf8'});
  const times = {};
  for (const line of output.trim().split('\n')) {
    const [size, kernel, ms] = line.split(' ');
    times[`${size} ${kernel}`] = Number(ms);
  }
  return times;
}

function fastest(a, b) {
  const times = {...a};
  for (const [key, ms] of Object.entries(b)) {
    times[key] = Math.min(times[key] ?? Infinity, ms);
  }
  return times;
}

const TURNS = 3;

function timeInPage(page) {
  return page.evaluate(async (sizes) => {
    const engine = await QuorvelEngine();
    const times = {};
    for (const [width, height] of sizes) {
      for (let k = 0; k < engine._QuorvelKernelCount(); ++k) {
        const name = engine.UTF8ToString(engine._QuorvelKernelName(k));
        const probe = engine._QuorvelTimePass(k, width, height, 3, 1);
        const passes = Math.max(1, Math.round(150 / Math.max(probe, 0.001)));
        times[`${width}x${height} ${name}`] = engine._QuorvelTimePass(k, width, height, passes, 7);
      }
      // Whole frames of an animation: glow, present as RGBA for the canvas, disc.
      engine._QuorvelStart(width, height, 1);
      engine._QuorvelRunFrames(20);
      let frames = 0;
      const start = performance.now();
      while (performance.now() - start < 1000) {
        engine._QuorvelRunFrames(10);
        frames += 10;
      }
      times[`${width}x${height} frame`] = (performance.now() - start) / frames;
    }
    return times;
  }, SIZES);
}

// Processor time so far of process `root` and every process below it, all threads, in ms.
function treeCpuMs(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (/^\d+$/.test(entry)) {
      try {
        const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
        parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      } catch {
        // gone since the listing
      }
    }
  }
  const tree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (tree.has(parent) && !tree.has(pid)) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  let nanoseconds = 0;
  for (const pid of tree) {
    try {
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        nanoseconds += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8')
                                  .split(' ')[0]);
      }
    } catch {
      // gone since the listing
    }
  }
  return nanoseconds / 1e6;
}

const ANIMATION_SIZE = [1920, 1080];
const ANIMATION_SECONDS = 6;
const ANIMATION_TURNS = 3;
// Room for a 1920-pixel canvas at one pixel per pixel beside the page's margins.
const ANIMATION_VIEWPORT = {width: 1968, height: 1280};

// Processor time of all of Chromium per frame period while the page `open` opens animates, from
// a second after its body's state is `wanted`, and the frames a second it showed.
async function animationCost(chromiumProcess, open, wanted, periodMs) {
  const {page} = await open();
  try {
    await waitForState(page, wanted);
    await sleep(1000);
    const frameOf = () => page.evaluate(() => Number(document.body.dataset.frame));
    const frames0 = await frameOf();
    const cpu0 = treeCpuMs(chromiumProcess.pid);
    const start = performance.now();
    await sleep(ANIMATION_SECONDS * 1000);
    const cpu1 = treeCpuMs(chromiumProcess.pid);
    const elapsed = performance.now() - start;
    const frames1 = await frameOf();
    return {perPeriod: (cpu1 - cpu0) / (elapsed / periodMs),
            fps: (frames1 - frames0) / (elapsed / 1000)};
  } finally {
    await page.close();
  }
}

// Relaxed SIMD: a module of one function with i8x16.relaxed_swizzle as the standard numbers it
// (0xfd 0x100), and the same with the number LLVM 14 (Debian's Emscripten 3.1.6, -mrelaxed-simd)
// gives it (0xfd 0xa2).
function swizzleModule(opcode) {
  return [0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
          0x01, 0x07, 0x01, 0x60, 0x02, 0x7b, 0x7b, 0x01, 0x7b,  // (v128, v128) -> v128
          0x03, 0x02, 0x01, 0x00,
          0x0a, 0x0b, 0x01, 0x09, 0x00, 0x20, 0x00, 0x20, 0x01, 0xfd, ...opcode, 0x0b];
}
const RELAXED_SWIZZLE = [0x80, 0x02];
const LLVM14_RELAXED_SWIZZLE = [0xa2, 0x01];

// Each side's kernels as its engine reported them, scalar first and fastest last.
const kernelsOf = (times) => [...new Set(Object.keys(times).map((key) => key.split(' ')[1]))]
                                 .filter((name) => name !== 'frame');

const server = await startServer();
const floorServer = await startServer(path.join(SOURCE_DIR, 'bench/web_floor'));
const chromium = await launchBrowser();
let native = {};
let browser = {};
const animation = {};
let relaxed;
let chromiumVersion;
try {
  chromiumVersion = await chromium.browser.version();
  const {page} = await openPage(chromium.browser, server.url, '?seed=1&still');
  await waitForState(page, 'still');
  for (let turn = 0; turn < TURNS; ++turn) {
    native = fastest(native, timeNative());
    browser = fastest(browser, await timeInPage(page));
  }
  relaxed = await page.evaluate((modules) => modules.map(
                                    (bytes) => WebAssembly.validate(new Uint8Array(bytes))),
                                [swizzleModule(RELAXED_SWIZZLE),
                                 swizzleModule(LLVM14_RELAXED_SWIZZLE)]);
  const periodMs = await page.evaluate(() => QuorvelProduct.framePeriodMs);
  await page.close();
  const size = ANIMATION_SIZE.join('x');
  const chromiumProcess = chromium.browser.process();
  // The floor, then the page with each vector kernel, in turns.
  const pages = [['floor', floorServer.url, `?size=${size}&period=${periodMs}`, 'ready']];
  for (const name of kernelsOf(browser).slice(1)) {
    pages.push([name, server.url, `?seed=1&size=${size}&kernel=${name}`, 'running']);
  }
  for (let turn = 0; turn < ANIMATION_TURNS; ++turn) {
    for (const [name, url, query, state] of pages) {
      const cost = await animationCost(
          chromiumProcess, () => openPage(chromium.browser, url, query, ANIMATION_VIEWPORT), state,
          periodMs);
      (animation[name] ??= []).push(cost);
    }
  }
} finally {
  await chromium.close();
  server.stop();
  floorServer.stop();
}
const nativeKernels = kernelsOf(native);
const browserKernels = kernelsOf(browser);
const best = nativeKernels[nativeKernels.length - 1];

for (const [key, ms] of Object.entries(native)) {
  console.log(`native  ${key}: ${(ms * 1000).toFixed(0)} µs`);
}
for (const [key, ms] of Object.entries(browser)) {
  console.log(`browser ${key}: ${(ms * 1000).toFixed(0)} µs`);
}
const cell = (ms, reference) => `${(ms * 1000).toFixed(0)} µs (${(ms / reference).toFixed(2)}×)`;
console.log(`\n| case, 1 thread | ${SIZES.map(([w, h]) => `${w}x${h}`).join(' | ')} |`);
console.log(`|---|${SIZES.map(() => '---').join('|')}|`);
// Fastest first on each side; the reference is the fastest native kernel.
const row = (side, times) => (name) => [`${side} ${name}`, (size) => times[`${size} ${name}`]];
const rows = [
  ...[...nativeKernels].reverse().map(row('native', native)),
  ...[...browserKernels].reverse().map(row('browser', browser)),
  ['browser whole frame (glow, RGBA, disc)', (size) => browser[`${size} frame`]],
];
for (const [name, time] of rows) {
  const cells = SIZES.map(([w, h]) => {
    const size = `${w}x${h}`;
    return time(size) === undefined ? '–' : cell(time(size), native[`${size} ${best}`]);
  });
  console.log(`| ${name} | ${cells.join(' | ')} |`);
}

const least = (turns) => turns.reduce((a, b) => (a.perPeriod <= b.perPeriod ? a : b));
const floor = least(animation.floor);
console.log(`\nChromium ${chromiumVersion}: all its processes, processor time per frame period ` +
            `at ${ANIMATION_SIZE.join('x')}, the least of ${ANIMATION_TURNS} turns of ` +
            `${ANIMATION_SECONDS} s`);
console.log('| page | per frame period | frames a second |');
console.log('|---|---|---|');
for (const [name, turns] of Object.entries(animation)) {
  const cost = least(turns);
  const shown = name === 'floor' ? 'floor (putImageData of one kept frame)' :
                                   `the page, kernel=${name}`;
  console.log(`| ${shown} | ${cost.perPeriod.toFixed(2)} ms (${
      (cost.perPeriod / floor.perPeriod).toFixed(2)}×) | ${cost.fps.toFixed(1)} |`);
}
console.log(`\nrelaxed SIMD (i8x16.relaxed_swizzle) in this browser: ${
    relaxed[0] ? 'yes' : 'no'}; as Emscripten 3.1.6 encodes it: ${
    relaxed[1] ? 'accepted' : 'refused'}`);
