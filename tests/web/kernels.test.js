// The WebAssembly SIMD kernel against the scalar one, in the browser, bit for bit.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {useSite, waitForState} from './support.js';

const KERNELS = ['scalar', 'wasm128-float', 'wasm128'];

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

  // A second instance of the engine in the page, beside the page's own.
  function engineNames(page, forced) {
    return page.evaluate(async (kernel) => {
      const engine = await QuorvelEngine({preRun: [(module) => {
        if (kernel) {
          module.ENV.QUORVEL_GLOW_KERNEL = kernel;
        }
      }]});
      const all = [];
      for (let i = 0; i < engine._QuorvelKernelCount(); ++i) {
        all.push(engine.UTF8ToString(engine._QuorvelKernelName(i)));
      }
      return {all, active: engine.UTF8ToString(engine._QuorvelActiveKernel())};
    }, forced);
  }

  test('the fastest kernel is wasm128, and kernel=scalar forces the scalar one', async () => {
    await withPage('?seed=1&still&stats', async (page) => {
      assert.deepEqual(await engineNames(page, null), {all: KERNELS, active: 'wasm128'});
      assert.match(await page.$eval('#stats', (element) => element.textContent), / wasm128\n/);
    });
    await withPage('?seed=1&still&stats&kernel=scalar', async (page) => {
      assert.deepEqual(await engineNames(page, 'scalar'), {all: KERNELS, active: 'scalar'});
      assert.match(await page.$eval('#stats', (element) => element.textContent), / scalar\n/);
    });
  });

  test('each vector kernel gives the scalar result on random pictures of every size', async () => {
    await withPage('?seed=1&still', async (page) => {
      const differences = await page.evaluate(async (sizes, count) => {
        const engine = await QuorvelEngine();
        const all = {};
        for (let kernel = 1; kernel < count; ++kernel) {
          all[engine.UTF8ToString(engine._QuorvelKernelName(kernel))] = sizes.map(
              ([width, height], i) =>
                  engine._QuorvelKernelDifferences(kernel, width, height, 1000 + i, 4));
        }
        return all;
      }, SIZES, KERNELS.length);
      const none = SIZES.map(() => 0);
      assert.deepEqual(differences, {'wasm128-float': none, 'wasm128': none});
    });
  });
});
