// The WebAssembly SIMD kernels against the scalar one, in the browser, bit for bit. The kernels
// are the ones the engine reports.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {engineKernels, useSite, waitForState} from './support.js';

// Widths below, at and just above one vector step, odd ones, and the window's and a screen's.
const SIZES = [[1, 1], [2, 2], [3, 5], [5, 3], [6, 4], [7, 7], [9, 2], [33, 17], [768, 348],
               [1920, 1080]];

describe('glow kernels in the browser', () => {
  const site = useSite();

  async function withPage(query, body) {
    const {page, problems} = await site.open(query);
    try {
      await waitForState(page, 'still');
      await body(page);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  }

  const statsKernel = async (page) =>
    /^frame \d+ {2}\d+x\d+ {2}(\S+)\n/.exec(
        await page.$eval('#stats', (element) => element.textContent))?.[1];

  test('the fastest kernel runs by default, and kernel= forces each of the others', async () => {
    let all;
    await withPage('?seed=1&still&stats', async (page) => {
      const reported = await engineKernels(page);
      all = reported.all;
      assert.ok(all.length >= 2, `a scalar and a vector kernel: ${all.join(', ')}`);
      assert.equal(reported.active, all.at(-1));
      assert.equal(await statsKernel(page), all.at(-1));
    });
    for (const name of all) {
      await withPage(`?seed=1&still&stats&kernel=${name}`, async (page) => {
        assert.equal((await engineKernels(page, name)).active, name);
        assert.equal(await statsKernel(page), name);
        assert.equal(await page.$eval('#message', (element) => element.textContent), '');
      });
    }
  });

  test('each vector kernel gives the scalar result on random pictures of every size', async () => {
    await withPage('?seed=1&still', async (page) => {
      const {all} = await engineKernels(page);
      const differences = await page.evaluate(async (sizes) => {
        const engine = await QuorvelEngine();
        const found = {};
        // Kernel 0 is the scalar one, which the others are compared with.
        for (let kernel = 1; kernel < engine._QuorvelKernelCount(); ++kernel) {
          found[engine.UTF8ToString(engine._QuorvelKernelName(kernel))] = sizes.map(
              ([width, height], i) =>
                  engine._QuorvelKernelDifferences(kernel, width, height, 1000 + i, 4));
        }
        return found;
      }, SIZES);
      const none = SIZES.map(() => 0);
      assert.deepEqual(differences, Object.fromEntries(all.slice(1).map((name) => [name, none])));
    });
  });
});
