// What the web tests share: the page's server (scripts/web_server.py, the one scripts/web runs),
// Debian's Chromium, headless, in a profile of its own, and a reader of PNG files.
import {spawn} from 'node:child_process';
import {createRequire} from 'node:module';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before} from 'node:test';
import {inflateSync} from 'node:zlib';

import puppeteer from 'puppeteer-core';

export const SOURCE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE_DIR = process.env.QUORVEL_WEB_SITE ?? path.join(SOURCE_DIR, 'build/web/site');
export const RENDER = process.env.QUORVEL_RENDER ??
    path.join(SOURCE_DIR, 'build/default/render/quorvel-render');
const CHROMIUM = process.env.QUORVEL_CHROMIUM ?? '/usr/bin/chromium';

// Starts the server on a free port for the site, or for another folder; resolves to {url, stop}.
export function startServer(root = SITE_DIR) {
  const server = spawn('python3', [path.join(SOURCE_DIR, 'scripts/web_server.py'), '--port', '0',
                                   root], {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let output = '';
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const match = /^(http:\/\/127\.0\.0\.1:\d+\/)\n/.exec(output);
      if (match) {
        resolve({url: match[1], stop: () => server.kill()});
      }
    });
    server.on('exit', (code) => reject(new Error(`the server exited with status ${code}`)));
  });
}

export async function launchBrowser(extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'quorvel-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           `--user-data-dir=${profile}`, ...extraArgs],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Opens `query` on the page, recording every console error and uncaught exception in `problems`.
// `media` are CSS media features the browser reports, such as prefers-reduced-motion;
// `languages`, when given, are the page's navigator.languages. This Chromium takes those from the
// Accept-Language that the DevTools protocol's user-agent override sets (or from --accept-lang=
// for the whole browser); --lang= and Emulation.setLocaleOverride leave them as they were.
export async function openPage(browser, url, query, viewport = {width: 1024, height: 600},
                               media = [], languages = null) {
  const page = await browser.newPage();
  if (languages !== null) {
    const session = await page.createCDPSession();
    await session.send('Network.setUserAgentOverride',
                       {userAgent: await browser.userAgent(), acceptLanguage: languages.join(',')});
  }
  const problems = [];
  page.on('console', (message) => {
    // Chromium's advice after a few getImageData calls answers the tests' own reads.
    const advice = message.text().startsWith('Canvas2D: Multiple readback operations');
    if ((message.type() === 'error' || message.type() === 'warn') && !advice) {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  await page.setViewport(viewport);
  await page.emulateMediaFeatures(media);
  await page.goto(url + query);
  return {page, problems};
}

// One server and one browser for the suite that calls it, started before its first test and
// stopped after its last. `open(query, viewport, media, languages)` opens the page in that
// browser.
export function useSite() {
  let server;
  let chromium;
  before(async () => {
    server = await startServer();
    chromium = await launchBrowser();
  });
  after(async () => {
    await chromium?.close();
    server?.stop();
  });
  return {
    open: (query, viewport, media, languages) =>
      openPage(chromium.browser, server.url, query, viewport, media, languages),
    url: () => server.url,
    browser: () => chromium.browser,
  };
}

export async function waitForState(page, state, timeout = 60000) {
  await page.waitForFunction((wanted) => ['error', wanted].includes(document.body.dataset.state),
                             {timeout}, state);
  return page.evaluate(() => document.body.dataset.state);
}

// What a second instance of the engine in `page` (beside the page's own) reports: the kernels it
// runs, scalar first and fastest last, and the one its glow pass uses. `forced` goes into its
// QUORVEL_GLOW_KERNEL, as the page's kernel= does.
export function engineKernels(page, forced = null) {
  return page.evaluate(async (kernel) => {
    const engine = await QuorvelEngine({preRun: [(module) => {
      if (kernel !== null) {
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

// The canvas's pixels, RGBA, as getImageData reads them.
export async function canvasPixels(page) {
  const {width, height, base64} = await page.evaluate(() => {
    const canvas = document.getElementById('glow');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
    }
    return {width: canvas.width, height: canvas.height, base64: btoa(binary)};
  });
  return {width, height, rgba: Buffer.from(base64, 'base64')};
}

// Reads an 8-bit, non-interlaced greyscale, RGB or RGBA PNG into RGBA bytes.
export function readPng(file) {
  const bytes = readFileSync(file);
  if (!bytes.subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]))) {
    throw new Error(`${file} is not a PNG`);
  }
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = {0: 1, 2: 3, 6: 4}[colour];
      if (depth !== 8 || channels === undefined || interlace !== 0) {
        throw new Error(`${file}: only 8-bit, non-interlaced grey, RGB or RGBA is read here`);
      }
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? rows[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) {
        predicted = left;
      } else if (filter === 2) {
        predicted = up;
      } else if (filter === 3) {
        predicted = (left + up) >> 1;
      } else if (filter === 4) {
        const p = left + up - upLeft;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      } else if (filter !== 0) {
        throw new Error(`${file}: unknown row filter ${filter}`);
      }
      rows[y * stride + x] = (line[x] + predicted) & 0xFF;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    for (let c = 0; c < 3; ++c) {
      rgba[i * 4 + c] = rows[i * channels + (channels < 3 ? 0 : c)];
    }
    rgba[i * 4 + 3] = channels === 4 ? rows[i * channels + 3] : 255;
  }
  return {width, height, rgba};
}

// What axe-core finds wrong with the page as it stands: one line per violation, with the
// elements it names.
export async function axeViolations(page) {
  const require = createRequire(import.meta.url);
  await page.addScriptTag({path: require.resolve('axe-core/axe.min.js')});
  const violations = await page.evaluate(async () => (await axe.run(document)).violations);
  return violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(' ')})`);
}
