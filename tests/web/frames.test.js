// The page's frames against quorvel-render's PNGs of the same seed, frame count and size, byte for
// byte: the canvas is read with getImageData, the PNG decoded here.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {canvasPixels, engineKernels, readPng, RENDER, useSite, waitForState} from './support.js';

const CASES = [
  {seed: 1, frames: 1},
  {seed: 7, frames: 2},
  {seed: 20261215, frames: 120},
  {seed: 7, frames: 300},
  {seed: 4294967295, frames: 250},
  {seed: 42, frames: 200, size: '321x157'},
  {seed: 9, frames: 60, size: '5x3'},
  {seed: 12, frames: 30, size: '1920x1080'},
];

function describeDifference(actual, expected) {
  let count = 0;
  let first = -1;
  for (let i = 0; i < expected.rgba.length; ++i) {
    if (actual.rgba[i] !== expected.rgba[i]) {
      count += 1;
      first = first < 0 ? i : first;
    }
  }
  if (first < 0) {
    return 'no byte differs';
  }
  const pixel = first >> 2;
  const at = (rgba) => [...rgba.subarray(pixel * 4, pixel * 4 + 4)].join(',');
  return `${count} bytes differ; first at (${pixel % expected.width}, ` +
         `${Math.floor(pixel / expected.width)}): page ${at(actual.rgba)}, PNG ${at(expected.rgba)}`;
}

describe('still frames equal quorvel-render', () => {
  const site = useSite();
  let scratch;
  before(() => {
    scratch = mkdtempSync(path.join(tmpdir(), 'quorvel-web-frames-'));
  });
  after(() => {
    rmSync(scratch, {recursive: true, force: true});
  });

  // The page at `query` against quorvel-render's PNG of the same seed, frames and size.
  async function expectTheRenderersFrame({seed, frames, size}, query) {
    const png = path.join(scratch, `seed-${seed}-${frames}.png`);
    execFileSync(RENDER, ['--seed', String(seed), '--frames', String(frames), '--output', png,
                          ...(size ? ['--size', size] : [])], {stdio: 'ignore'});
    const expected = readPng(png);
    const {page, problems} = await site.open(query);
    try {
      assert.equal(await waitForState(page, 'still'), 'still');
      assert.equal(await page.evaluate(() => document.body.dataset.frame), String(frames));
      const actual = await canvasPixels(page);
      assert.deepEqual([actual.width, actual.height], [expected.width, expected.height]);
      assert.ok(actual.rgba.equals(expected.rgba), `${query}: ${describeDifference(actual, expected)}`);
      // A still page stays on its frame.
      await new Promise((resolve) => setTimeout(resolve, 350));
      assert.equal(await page.evaluate(() => document.body.dataset.frame), String(frames));
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  }

  for (const {seed, frames, size} of CASES) {
    test(`seed ${seed}, frame ${frames}, ${size ?? 'default size'}: the canvas is the PNG, ` +
         'byte for byte', async () => {
      const query = `?seed=${seed}&frames=${frames}&still` + (size ? `&size=${size}` : '');
      await expectTheRenderersFrame({seed, frames, size}, query);
    });
  }

  test('seed 0, frame 400, each kernel the engine runs forced by kernel=: the canvas is the PNG',
       async () => {
    const {page} = await site.open('?seed=1&still');
    let kernels;
    try {
      await waitForState(page, 'still');
      kernels = (await engineKernels(page)).all;
    } finally {
      await page.close();
    }
    for (const kernel of kernels) {
      await expectTheRenderersFrame({seed: 0, frames: 400},
                                    `?seed=0&frames=400&still&kernel=${kernel}`);
    }
  });

  test('frames differ from one seed to the next, so the comparison can tell', async () => {
    const png = path.join(scratch, 'seed-8.png');
    execFileSync(RENDER, ['--seed', '8', '--frames', '120', '--output', png], {stdio: 'ignore'});
    const {page} = await site.open('?seed=7&frames=120&still');
    try {
      await waitForState(page, 'still');
      assert.ok(!(await canvasPixels(page)).rgba.equals(readPng(png).rgba));
    } finally {
      await page.close();
    }
  });
});
