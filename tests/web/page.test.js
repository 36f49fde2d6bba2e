// The page as a user meets it: its pace, the full-window mode, the About dialog, the URL's
// options and what it says about bad ones, and its markup. Also takes the screenshot that
// docs/web.md shows.
import assert from 'node:assert/strict';
import {mkdirSync, readFileSync} from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {HtmlValidate} from 'html-validate';

import {canvasPixels, engineKernels, SITE_DIR, SOURCE_DIR, useSite, waitForState} from './support.js';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const frameOf = (page) => page.evaluate(() => Number(document.body.dataset.frame));
const canvasSize = (page) => page.$eval('#glow', (canvas) => [canvas.width, canvas.height]);
const messageOf = (page) => page.$eval('#message', (element) => element.textContent);

describe('the page', () => {
  const site = useSite();

  async function withPage(query, body, viewport) {
    const {page, problems} = await site.open(query, viewport);
    try {
      await body(page);
      assert.deepEqual(problems, [], 'nothing reaches the console');
    } finally {
      await page.close();
    }
  }

  test('its markup passes html-validate with the recommended rules', async () => {
    const validator = new HtmlValidate({extends: ['html-validate:recommended']});
    const report = await validator.validateString(
        readFileSync(path.join(SITE_DIR, 'index.html'), 'utf8'), 'index.html');
    const problems = report.results.flatMap((result) => result.messages.map(
        (message) => `${message.line}:${message.column} ${message.ruleId}: ${message.message}`));
    assert.deepEqual(problems, []);
  });

  test('serves the WebAssembly as application/wasm', async () => {
    const response = await fetch(site.url() + 'quorvel.wasm');
    assert.equal(response.status, 200);
    assert.equal(response.headers.get('content-type'), 'application/wasm');
  });

  test('a visible page shows ten frames a second, and catches up after a stall', async () => {
    await withPage('?seed=3', async (page) => {
      assert.equal(await waitForState(page, 'running'), 'running');
      assert.equal(await page.evaluate(() => document.visibilityState), 'visible');
      await sleep(300);
      let start = await frameOf(page);
      await sleep(3000);
      let shown = (await frameOf(page)) - start;
      assert.ok(shown >= 27 && shown <= 31, `${shown} frames in 3 s`);

      // Blocking the page for 600 ms loses no frames: the next callback runs the missed ones.
      start = await frameOf(page);
      await page.evaluate(() => {
        const until = performance.now() + 600;
        while (performance.now() < until) {
        }
      });
      await sleep(1400);
      shown = (await frameOf(page)) - start;
      assert.ok(shown >= 18 && shown <= 21, `${shown} frames in 2 s with a 600 ms stall`);
    });
  });

  test('full-window mode fills the viewport in device pixels, live, and follows resizes',
       async () => {
    await withPage('?seed=11', async (page) => {
      await waitForState(page, 'running');
      await page.click('#full-button');
      await page.waitForFunction(() => document.getElementById('glow').width === 1600);
      assert.deepEqual(await canvasSize(page), [1600, 900]);
      const box = await page.$eval('#glow', (canvas) => {
        const rect = canvas.getBoundingClientRect();
        return [rect.left, rect.top, rect.width, rect.height];
      });
      assert.deepEqual(box, [0, 0, 800, 450]);
      const before = await canvasPixels(page);
      await sleep(1000);
      assert.ok(!(await canvasPixels(page)).rgba.equals(before.rgba), 'the picture moves');

      const beforeResize = await frameOf(page);
      await page.setViewport({width: 640, height: 360, deviceScaleFactor: 1.5});
      await page.waitForFunction(() => document.getElementById('glow').width === 960);
      assert.deepEqual(await canvasSize(page), [960, 540]);
      const frame = await frameOf(page);
      assert.ok(frame >= beforeResize, 'the animation carries on rather than starting again');
      await sleep(500);
      assert.ok((await frameOf(page)) > frame, 'frames go on after the resize');

      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.body.classList.contains('full'));
      assert.deepEqual(await canvasSize(page), [768, 348]);
      await page.keyboard.press('F11');
      await page.waitForFunction(() => document.getElementById('glow').width === 960);
      assert.deepEqual(await canvasSize(page), [960, 540]);
      await page.keyboard.press('F11');
      await page.waitForFunction(() => document.getElementById('glow').width === 768);
    }, {width: 800, height: 450, deviceScaleFactor: 2});
  });

  // In Simplified Chinese, whose mnemonics follow the text in brackets ("关于 Quorvel(&A)...").
  test('the About dialog opens from its button and closes with Esc or 确定', async () => {
    await withPage('?seed=5&lang=zh-CN', async (page) => {
      await waitForState(page, 'running');
      assert.deepEqual(
          await page.evaluate(() => [document.documentElement.lang, document.title]),
          ['zh-CN', 'Quorvel']);
      const buttons = await page.$$eval('header button', (elements) => elements.map(
          (e) => [e.textContent, e.accessKey, e.title]));
      assert.deepEqual(buttons, [['暂停(P)', 'p', ''],
                                 ['关于 Quorvel(A)...', 'a', ''],
                                 ['全屏 (F11)', '', 'F11；按 Esc 退出']]);
      assert.equal(await page.$eval('#about', (dialog) => dialog.open), false);
      await page.click('#about-button');
      assert.equal(await page.$eval('#about', (dialog) => dialog.open), true);
      const texts = await page.$$eval('#about h2, #about p, #about button',
                                      (elements) => elements.map((e) => e.textContent));
      assert.deepEqual(texts, ['关于 Quorvel', 'Quorvel Version 1.0', '版权所有 (C) 2026', '确定']);
      const frame = await frameOf(page);
      await sleep(400);
      assert.ok((await frameOf(page)) > frame, 'the animation goes on behind the dialog');
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.getElementById('about').open);
      assert.equal(await page.evaluate(() => document.body.classList.contains('full')), false);

      await page.click('#about-button');
      assert.equal(await page.$eval('#about', (dialog) => dialog.open), true);
      await page.click('#about-ok');
      await page.waitForFunction(() => !document.getElementById('about').open);
    });
  });

  test('good options give no message, the seed to share and the figures', async () => {
    await withPage('?seed=7&size=320x200&frames=3&still&stats', async (page) => {
      assert.equal(await waitForState(page, 'still'), 'still');
      assert.equal(await messageOf(page), '');
      assert.deepEqual(await canvasSize(page), [320, 200]);
      assert.deepEqual(await page.$eval('#seed-link', (a) => [a.textContent, a.search]),
                       ['Link to this animation, seed 7', '?seed=7&size=320x200']);
      const stats = await page.$eval('#stats', (element) => [element.hidden, element.textContent]);
      assert.equal(stats[0], false);
      assert.match(stats[1], /^frame 3 {2}320x200 {2}\S+\nglow pass \d+\.\d\d ms {2}whole frame \d+\.\d\d ms$/);
      const fastest = (await engineKernels(page)).all.at(-1);
      assert.equal(stats[1].split('\n')[0], `frame 3  320x200  ${fastest}`);
    });
  });

  test('without a seed, one from the clock is used and shown', async () => {
    await withPage('', async (page) => {
      await waitForState(page, 'running');
      const seed = Number(await page.$eval('#seed-link', (a) => /\d+$/.exec(a.textContent)[0]));
      assert.ok(Math.abs(seed - Date.now() / 1000) < 120, `seed ${seed}`);
      assert.equal(await messageOf(page), '');
    });
  });

  // Each bad value is named in the message, and the page runs with the default instead. A message
  // given as a function is made from the kernels the engine reports.
  const BAD = [
    {query: '?seed=abc', says: 'seed "abc" is not a number from 0 to 4294967295'},
    {query: '?seed=4294967296', says: 'seed "4294967296" is not a number'},
    {query: '?seed=-1', says: 'seed "-1" is not a number'},
    {query: '?seed=1e3', says: 'seed "1e3" is not a number'},
    {query: '?seed=%20', says: 'seed " " is not a number'},
    {query: '?frames=0', says: 'frames "0" is not a number from 1 to 999999'},
    {query: '?frames=1000000&still', says: 'frames "1000000" is not a number'},
    {query: '?size=0x10', says: 'size "0x10" is not WxH'},
    {query: '?size=768x348x2', says: 'size "768x348x2" is not WxH'},
    {query: '?size=16385x10', says: 'size "16385x10" is not WxH'},
    {query: '?size=5000x5000', says: 'size "5000x5000" is not WxH'},
    {query: '?size=%2B768x348', says: 'size "+768x348" is not WxH'},
    {query: '?kernel=avx2',
     says: (kernels) => `kernel "avx2" is not one of ${kernels.join(', ')}; ` +
                        'the fastest is used'},
    {query: '?kernel=', says: (kernels) => `kernel "" is not one of ${kernels.join(', ')}`},
    {query: '?stats=yes', says: 'stats takes no value ("yes")'},
    {query: '?colour=red', says: 'unknown option "colour" is ignored'},
    {query: '?seed=5&seed=6', says: '"seed" is given twice; the first is used'},
  ];
  test('bad URL values are named in a message and the defaults are used', async () => {
    for (const {query, says} of BAD) {
      await withPage(query, async (page) => {
        const state = await waitForState(page, query.includes('still') ? 'still' : 'running');
        assert.ok(['running', 'still'].includes(state), `${query}: ${state}`);
        const expected = typeof says === 'function' ? says((await engineKernels(page)).all) : says;
        assert.ok((await messageOf(page)).includes(expected), `${query}: ${await messageOf(page)}`);
        assert.deepEqual(await canvasSize(page), [768, 348], query);
        const seed = await page.$eval('#seed-link', (a) => /\d+$/.exec(a.textContent)[0]);
        if (query.startsWith('?seed=5&')) {
          assert.equal(seed, '5');
        } else if (query.startsWith('?seed')) {
          assert.ok(Math.abs(Number(seed) - Date.now() / 1000) < 120, `${query}: seed ${seed}`);
        }
        if (query.startsWith('?frames')) {
          assert.ok((await frameOf(page)) < 100, `${query}: frame ${await frameOf(page)}`);
        }
      });
    }
  });

  // 8,000 repeated seeds and 300 unknown options (as long a URL as the server takes): each
  // repeated key is named once, then the first few problems and a count, so the line stays short.
  test('the message stays short however long the URL', async () => {
    const query = '?' + Array(8000).fill('seed=1').join('&') + '&' +
        Array.from({length: 300}, (_, i) => `option${i}=1`).join('&');
    await withPage(query, async (page) => {
      await waitForState(page, 'running');
      const message = await messageOf(page);
      assert.ok(message.length < 400, `${message.length} characters: ${message.slice(0, 200)}`);
      assert.equal(message.split('"seed" is given twice').length, 2, message);
      assert.ok(message.includes('unknown option "option0" is ignored'), message);
      assert.ok(message.endsWith('and 297 more problems in the URL'), message);
      const seed = await page.$eval('#seed-link', (a) => /\d+$/.exec(a.textContent)[0]);
      assert.equal(seed, '1');
    });
  });

  test('a value is shown as text, never as markup', async () => {
    await withPage('?seed=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E', async (page) => {
      await waitForState(page, 'running');
      assert.ok((await messageOf(page)).includes('seed "<img src=x onerror=alert(1)>"'));
      assert.equal(await page.$$eval('#message *', (elements) => elements.length), 0);
    });
  });

  test('screenshot for docs/web.md', async () => {
    await withPage('?seed=20261215&frames=120&still', async (page) => {
      await waitForState(page, 'still');
      await page.click('#about-button');
      const directory = path.join(SOURCE_DIR, 'build/web');
      mkdirSync(directory, {recursive: true});
      await page.screenshot({path: path.join(directory, 'screenshot-web.png')});
    }, {width: 800, height: 440});
  });
});
