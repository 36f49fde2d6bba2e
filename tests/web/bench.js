// The glow pass in the browser against the native one, measured in the same run: three turns of
// native then browser, the fastest of each kept, so that a busy machine hurts both alike. Prints the figures and a table for docs/benchmarks.md.
// Run by scripts/bench-web; not a test.
import {execFileSync} from 'node:child_process';
import path from 'node:path';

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

const server = await startServer();
const chromium = await launchBrowser();
let native = {};
let browser = {};
try {
  const {page} = await openPage(chromium.browser, server.url, '?seed=1&still');
  await waitForState(page, 'still');
  for (let turn = 0; turn < TURNS; ++turn) {
    native = fastest(native, timeNative());
    browser = fastest(browser, await timeInPage(page));
  }
} finally {
  await chromium.close();
  server.stop();
}
// Each side's kernels as its engine reported them, scalar first and fastest last.
const kernelsOf = (times) => [...new Set(Object.keys(times).map((key) => key.split(' ')[1]))]
                                 .filter((name) => name !== 'frame');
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
