// The page as people who rely on assistive technology meet it: axe-core finds nothing wrong, a
// browser that asks for reduced motion gets a still picture until it asks to play, Space and the
// button pause and play and say what they will do, the progress is a polite live region, the
// page fits a 320-pixel screen without moving once loaded, and the focus survives full-window
// mode. Also how the site is served: precompressed, with validators.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {axeViolations, canvasPixels, useSite, waitForState} from './support.js';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const frameOf = (page) => page.evaluate(() => Number(document.body.dataset.frame));

// The brightest channel of the canvas and the share of its pixels that are not black.
async function brightness(page) {
  const {rgba} = await canvasPixels(page);
  let brightest = 0;
  let lit = 0;
  for (let i = 0; i < rgba.length; i += 4) {
    const channel = Math.max(rgba[i], rgba[i + 1], rgba[i + 2]);
    brightest = Math.max(brightest, channel);
    lit += channel > 0 ? 1 : 0;
  }
  return {brightest, lit: lit / (rgba.length / 4)};
}

// The page's English, as the browser the tests start asks for (en-US).
const DESCRIPTION =
    'Discs of light appear one after another, spread into soft rings and slowly fade.';

const pauseLabel = (page) => page.$eval('#pause-button', (button) => button.textContent);
const focusedId = (page) => page.evaluate(() => document.activeElement?.id ?? '');

describe('the page, accessible', () => {
  const site = useSite();

  async function withPage(query, body, {viewport, reducedMotion = false} = {}) {
    const media = reducedMotion ? [{name: 'prefers-reduced-motion', value: 'reduce'}] : [];
    const {page, problems} = await site.open(query, viewport, media);
    try {
      await body(page);
      assert.deepEqual(problems, [], 'nothing reaches the console');
    } finally {
      await page.close();
    }
  }

  // axe-core in each state the page can be in: running, paused, with the About dialog open,
  // in full-window mode, and with a message about the URL.
  test('axe-core finds no violation in any state of the page', async () => {
    const states = [
      {query: '?seed=7', act: async () => {}},
      {query: '?seed=7', act: async (page) => page.keyboard.press('Space')},
      {query: '?seed=7', act: async (page) => page.click('#about-button')},
      {query: '?seed=7', act: async (page) => page.click('#full-button')},
      {query: '?seed=abc', act: async () => {}},
      {query: '?seed=7&lang=ja', act: async (page) => page.click('#about-button')},
      {query: '?seed=7&lang=zh-TW', act: async () => {}},
    ];
    for (const [index, {query, act}] of states.entries()) {
      await withPage(query, async (page) => {
        await waitForState(page, 'running');
        await act(page);
        await sleep(200);
        assert.deepEqual(await axeViolations(page), [], `state ${index}`);
      });
    }
  });

  test('names and roles: the picture, the dialog, the landmark, the link and the languages',
       async () => {
    await withPage('?seed=7&size=320x200', async (page) => {
      await waitForState(page, 'running');
      const tree = await page.evaluate(() => {
        const canvas = document.getElementById('glow');
        const description = document.getElementById(canvas.getAttribute('aria-describedby'));
        const dialog = document.getElementById('about');
        return {
          lang: document.documentElement.lang,
          role: canvas.getAttribute('role'),
          label: canvas.getAttribute('aria-label'),
          description: description.textContent,
          inMain: canvas.closest('main') !== null,
          dialogLabel: document.getElementById(dialog.getAttribute('aria-labelledby')).textContent,
          link: document.getElementById('seed-link').textContent,
          live: document.getElementById('progress').getAttribute('aria-live'),
          statsLang: document.getElementById('stats').lang,
          metaDescription: document.querySelector('meta[name=description]').content,
          deferred: document.querySelector('script[src="quorvel.js"]').defer,
          noscript: document.querySelector('main noscript').textContent.trim(),
        };
      });
      assert.deepEqual(tree, {
        lang: 'en',
        role: 'img',
        label: 'Glow animation',
        description: DESCRIPTION,
        inMain: true,
        dialogLabel: 'About Quorvel',
        link: 'Link to this animation, seed 7',
        live: 'polite',
        statsLang: 'en',
        metaDescription: DESCRIPTION,
        deferred: true,
        noscript: '<p>This page needs JavaScript to show the animation.</p>',
      });
      // The Accessibility tree as Chromium gives it to a screen reader.
      const nodes = [await page.accessibility.snapshot({interestingOnly: true})];
      for (let i = 0; i < nodes.length; ++i) {
        nodes.push(...(nodes[i].children ?? []));
      }
      const image = nodes.find((node) => node.role === 'image');
      assert.equal(image?.name, 'Glow animation');
      assert.equal(image?.description, DESCRIPTION);
    });
    // The URL's messages are English and marked so under a page in another language.
    await withPage('?seed=abc&lang=zh-CN', async (page) => {
      await waitForState(page, 'running');
      assert.deepEqual(await page.$eval('#message', (p) => [p.lang, p.textContent.slice(0, 4)]),
                       ['en', 'seed']);
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'zh-CN');
      const nodes = [await page.accessibility.snapshot({interestingOnly: true})];
      for (let i = 0; i < nodes.length; ++i) {
        nodes.push(...(nodes[i].children ?? []));
      }
      assert.equal(nodes.find((node) => node.role === 'image')?.name, '光晕动画');
    });
  });

  test('reduced motion starts paused on a still rendered ahead, until Play or Space',
       async () => {
    await withPage('?seed=7', async (page) => {
      assert.equal(await waitForState(page, 'paused'), 'paused');
      // The product's still frame, as the build gave it to the page.
      const STILL_FRAME = await page.evaluate(() => QuorvelProduct.stillFrame);
      assert.equal(await frameOf(page), STILL_FRAME);
      assert.equal(await pauseLabel(page), 'Play');
      assert.equal(await page.title(), 'Quorvel - Paused');
      const still = await brightness(page);
      assert.ok(still.brightest >= 64 && still.lit >= 0.25,
                `the still is dark: ${JSON.stringify(still)}`);
      const before = await canvasPixels(page);
      await sleep(600);
      assert.equal(await frameOf(page), STILL_FRAME, 'frames ran while paused');
      assert.ok((await canvasPixels(page)).rgba.equals(before.rgba), 'the still changed');

      await page.click('#pause-button');
      assert.equal(await waitForState(page, 'running'), 'running');
      assert.equal(await pauseLabel(page), 'Pause');
      assert.equal(await page.title(), 'Quorvel');
      await page.waitForFunction((still) => Number(document.body.dataset.frame) > still + 2, {},
                                 STILL_FRAME);
    }, {reducedMotion: true});
  });

  test('Space pauses and plays where the focus is not on a control; a focused button keeps it',
       async () => {
    await withPage('?seed=3', async (page) => {
      await waitForState(page, 'running');
      const cases = [
        {press: async () => page.keyboard.press('Space'), state: 'paused', label: 'Play'},
        {press: async () => page.keyboard.press('Space'), state: 'running', label: 'Pause'},
        // On the pause button Space presses it once, not twice.
        {press: async () => {
          await page.focus('#pause-button');
          await page.keyboard.press('Space');
        }, state: 'paused', label: 'Play'},
      ];
      for (const {press, state, label} of cases) {
        await press();
        assert.equal(await waitForState(page, state), state);
        assert.equal(await pauseLabel(page), label);
      }
      const frame = await frameOf(page);
      await sleep(500);
      assert.equal(await frameOf(page), frame, 'frames ran while paused');
      // On another button Space presses that button and leaves the animation alone.
      await page.focus('#about-button');
      await page.keyboard.press('Space');
      await page.waitForFunction(() => document.getElementById('about').open);
      assert.equal(await page.evaluate(() => document.body.dataset.state), 'paused');
    });
  });

  test('the progress of frames rendered ahead is said in the polite live region', async () => {
    await withPage('?seed=7&frames=3000&still', async (page) => {
      const said = await page.waitForFunction(() => {
        const text = document.getElementById('progress').textContent;
        return text !== '' && text;
      });
      assert.match(await said.jsonValue(), /^Rendering frame \d+\/3000$/);
      assert.equal(await waitForState(page, 'still'), 'still');
      assert.equal(await page.$eval('#progress', (p) => p.textContent), '');
    });
  });

  // Also in languages whose texts, put in by the script, are longer than the HTML's English.
  test('at 320 pixels nothing scrolls sideways, and nothing moves once loaded', async () => {
    for (const query of ['?seed=7', '?seed=7&lang=ru', '?seed=7&lang=ja']) {
      await withPage(query, async (page) => {
        await page.evaluate(() => {
          window.shifts = 0;
          new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) {
              window.shifts += entry.value;
            }
          }).observe({type: 'layout-shift', buffered: true});
        });
        await waitForState(page, 'running');
        await sleep(300);
        const layout = await page.evaluate(() => {
          const canvas = document.getElementById('glow').getBoundingClientRect();
          return {scrollWidth: document.documentElement.scrollWidth,
                  clientWidth: document.documentElement.clientWidth,
                  canvasRight: canvas.right, ratio: canvas.width / canvas.height,
                  pixels: [document.getElementById('glow').width,
                           document.getElementById('glow').height],
                  shifts: window.shifts};
        });
        const seen = `${query}: ${JSON.stringify(layout)}`;
        assert.ok(layout.scrollWidth <= layout.clientWidth, seen);
        assert.ok(layout.canvasRight <= 320, seen);
        assert.ok(Math.abs(layout.ratio - 768 / 348) < 0.02, seen);
        assert.deepEqual(layout.pixels, [768, 348], `${seen}: the canvas keeps its pixels`);
        assert.equal(layout.shifts, 0, `${seen}: the layout shifted`);
      }, {viewport: {width: 320, height: 640}});
    }
  });

  // The page is kept unseen until its texts are in, so it must be seen without the script too.
  test('without JavaScript, or when the script cannot be had, the page is still seen', async () => {
    const bodyVisibility = (page) =>
      page.evaluate(() => getComputedStyle(document.body).visibility);
    const page = await site.browser().newPage();
    try {
      await page.setJavaScriptEnabled(false);
      await page.goto(`${site.url()}?seed=7`);
      assert.equal(await bodyVisibility(page), 'visible', 'without JavaScript');
      await page.setJavaScriptEnabled(true);
      await page.setRequestInterception(true);
      page.on('request', (request) =>
        request.url().includes('quorvel.js') ? request.abort() : request.continue());
      await page.goto(`${site.url()}?seed=7`);
      assert.equal(await bodyVisibility(page), 'hidden', 'while the script is awaited');
      await page.waitForFunction(() => getComputedStyle(document.body).visibility === 'visible',
                                 {timeout: 10000});
    } finally {
      await page.close();
    }
  });

  test('the focus goes to the picture in full-window mode and back when it ends', async () => {
    await withPage('?seed=7', async (page) => {
      await waitForState(page, 'running');
      const ways = [
        {enter: async () => {
          await page.focus('#full-button');
          await page.keyboard.press('Enter');
        }, leave: async () => page.keyboard.press('Escape'), back: 'full-button'},
        {enter: async () => {
          await page.focus('#seed-link');
          await page.keyboard.press('F11');
        }, leave: async () => page.keyboard.press('F11'), back: 'seed-link'},
      ];
      for (const {enter, leave, back} of ways) {
        await enter();
        await page.waitForFunction(() => document.body.classList.contains('full'));
        assert.equal(await focusedId(page), 'glow');
        // Keys still work there: Space pauses.
        await page.keyboard.press('Space');
        assert.equal(await waitForState(page, 'paused'), 'paused');
        await page.keyboard.press('Space');
        await leave();
        await page.waitForFunction(() => !document.body.classList.contains('full'));
        assert.equal(await focusedId(page), back);
      }
    });
  });

  test('the site is served precompressed, with validators and no-cache', async () => {
    for (const file of ['', 'quorvel.js', 'quorvel.wasm']) {
      const plain = await fetch(site.url() + file, {headers: {'Accept-Encoding': 'identity'}});
      const plainBytes = Buffer.from(await plain.arrayBuffer());
      for (const encoding of ['br', 'gzip']) {
        const response = await fetch(site.url() + file, {headers: {'Accept-Encoding': encoding}});
        assert.equal(response.headers.get('content-encoding'), encoding, `${file} ${encoding}`);
        assert.ok(Number(response.headers.get('content-length')) < plainBytes.length);
        assert.ok(Buffer.from(await response.arrayBuffer()).equals(plainBytes),
                  `${file} as ${encoding} is not the file`);
        assert.equal(response.headers.get('cache-control'), 'no-cache');
        assert.equal(response.headers.get('vary'), 'Accept-Encoding');
        const again = await fetch(site.url() + file, {
          headers: {'Accept-Encoding': encoding,
                    'If-None-Match': response.headers.get('etag')}});
        assert.equal(again.status, 304, `${file} ${encoding} revalidated`);
      }
      assert.equal(plain.headers.get('content-encoding'), null);
    }
  });
});
