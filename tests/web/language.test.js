// The page in its reader's language: ?lang= when it names one of the product's languages, else
// the first of the browser's languages that does, else English. Every text the page shows is
// read back from the page and compared with the product's texts for the language it chose.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {useSite, waitForState} from './support.js';

// Menu texts as a button shows them: without the Windows mnemonic marker.
const shownText = (text) => text.replace(/&(.)/g, '$1');
// The letter a menu text marks as its mnemonic, lower case.
const mnemonicOf = (text) => /&([^&])/.exec(text)[1].toLowerCase();
// A language tag no catalog can have (private use): a browser language the page lacks, whatever
// languages are added.
const ABSENT = 'x-test';
const escapeRegExp = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// What the page shows, as the DOM holds it.
function pageTexts(page) {
  return page.evaluate(() => {
    const byId = (id) => document.getElementById(id);
    return {
      lang: document.documentElement.lang,
      languages: [...navigator.languages],
      title: document.title,
      metaDescription: document.querySelector('meta[name=description]').content,
      pause: byId('pause-button').textContent,
      pauseKey: byId('pause-button').accessKey,
      about: byId('about-button').textContent,
      aboutKey: byId('about-button').accessKey,
      full: byId('full-button').textContent,
      fullHint: byId('full-button').title,
      pictureName: byId('glow').getAttribute('aria-label'),
      pictureDescription: byId('picture-description').textContent,
      aboutTitle: byId('about-title').textContent,
      aboutVersion: byId('about-version').textContent,
      aboutNotice: byId('about-notice').textContent,
      aboutOk: byId('about-ok').textContent,
      share: byId('seed-link').textContent,
      shareQuery: byId('seed-link').search,
      message: byId('message').textContent,
      messageLang: byId('message').lang,
    };
  });
}

// What the page should show in `language` with seed 7, from the product as the page has it.
function expectedTexts(product, language) {
  const texts = product.languages[language];
  return {
    lang: language,
    title: product.name,
    metaDescription: texts['picture.description'],
    pause: shownText(texts['menu.pause']),
    pauseKey: mnemonicOf(texts['menu.pause']),
    about: shownText(texts['menu.about']),
    aboutKey: mnemonicOf(texts['menu.about']),
    full: texts['web.fullscreen'],
    fullHint: texts['web.fullscreen.hint'],
    pictureName: texts['picture.name'],
    pictureDescription: texts['picture.description'],
    aboutTitle: texts['about.title'],
    aboutVersion: texts['about.version'],
    aboutNotice: texts['about.notice'],
    aboutOk: texts['about.ok'],
    share: `${texts['web.share']} 7`,
  };
}

describe('the page, in its language', () => {
  const site = useSite();

  async function withPage(query, languages, body) {
    const {page, problems} = await site.open(query, undefined, [], languages);
    try {
      const result = await body(page);
      assert.deepEqual(problems, [], 'nothing reaches the console');
      return result;
    } finally {
      await page.close();
    }
  }

  // `languages` are the browser's; `lang` what the page must speak; `shared` the lang= its link
  // keeps; `says` the start of its message about the URL.
  const CASES = [
    {languages: ['de-DE', 'de'], lang: 'de'},
    {languages: ['ja'], lang: 'ja'},
    {languages: [ABSENT], lang: 'en'},
    {languages: [ABSENT, 'de-AT', 'fr'], lang: 'de'},
    {languages: ['en-GB', 'de'], lang: 'en'},
    {languages: ['ZH-tw'], lang: 'zh-TW'},
    {languages: ['zh-HK', 'en'], lang: 'zh-TW'},
    {languages: ['zh-MO'], lang: 'zh-TW'},
    {languages: ['zh-Hant'], lang: 'zh-TW'},
    {languages: ['zh-Hans-HK'], lang: 'zh-CN'},
    {languages: ['zh-SG'], lang: 'zh-CN'},
    {languages: ['zh'], lang: 'zh-CN'},
    {languages: ['pt-PT', 'pt', 'en'], lang: 'pt-BR'},
    {languages: ['de-DE', 'de'], query: '&lang=fr', lang: 'fr', shared: 'fr'},
    {languages: ['ja'], query: '&lang=PT-br', lang: 'pt-BR', shared: 'pt-BR'},
    {languages: ['ja'], query: '&lang=zh-Hant-TW', lang: 'zh-TW', shared: 'zh-TW'},
    {languages: ['ko'], query: '&lang=es-MX', lang: 'es', shared: 'es'},
    {languages: ['ja'], query: '&lang=xx-bogus', lang: 'ja', says: 'lang "xx-bogus"'},
    {languages: [ABSENT], query: '&lang=de_DE', lang: 'en', says: 'lang "de_DE"'},
    {languages: ['ko'], query: `&lang=${ABSENT}`, lang: 'ko', says: `lang "${ABSENT}"`},
    {languages: ['ru'], query: '&lang=', lang: 'ru', says: 'lang ""'},
  ];
  test('the page speaks the URL\'s language, else the browser\'s, else English', async () => {
    for (const {languages, query = '', lang, shared, says} of CASES) {
      const name = `${languages.join(',')} ${query}`;
      await withPage(`?seed=7${query}`, languages, async (page) => {
        assert.equal(await waitForState(page, 'running'), 'running', name);
        const product = await page.evaluate(() => QuorvelProduct);
        const shown = await pageTexts(page);
        // The browser gave the page the languages the case names, and the absent one is absent.
        assert.deepEqual(shown.languages, languages, name);
        assert.ok(!(ABSENT in product.languages), `${ABSENT} is a language of the product`);
        if (lang !== product.language) {
          assert.notEqual(product.languages[lang]['picture.name'],
                          product.languages[product.language]['picture.name'],
                          `${name}: ${lang} cannot be told from ${product.language}`);
        }
        const {languages: _, message, messageLang, shareQuery, ...texts} = shown;
        assert.deepEqual(texts, expectedTexts(product, lang), name);
        assert.equal(shareQuery, `?seed=7${shared ? `&lang=${shared}` : ''}`, name);
        if (says) {
          const names = Object.keys(product.languages).join(', ');
          assert.equal(message, `${says} matches none of ${names}; ` +
                                "the browser's language is used", name);
          assert.equal(messageLang, 'en', `${name}: the message is English and says so`);
        } else {
          assert.equal(message, '', name);
        }

        // Paused, the button offers to play and the title says that it is paused.
        await page.keyboard.press('Space');
        assert.equal(await waitForState(page, 'paused'), 'paused');
        const paused = await page.evaluate(() => {
          const button = document.getElementById('pause-button');
          return [button.textContent, button.accessKey, document.title];
        });
        const table = product.languages[lang];
        assert.deepEqual(paused, [shownText(table['menu.play']), mnemonicOf(table['menu.play']),
                                  `${product.name} - ${table['state.paused']}`], name);
      });
    }
  });

  // Where a button shows its mnemonic, as "一時停止(P)" does, Alt with that letter (Chromium's
  // access-key modifier on Linux) presses it: Pause pauses, then Play plays, About opens the
  // dialog.
  test('every mnemonic a button shows works as its access key, in every language', async () => {
    const languages = await withPage('?seed=7', ['en'], (page) =>
      page.evaluate(() => Object.keys(QuorvelProduct.languages)));
    const showing = [];
    for (const lang of languages) {
      await withPage(`?seed=7&lang=${lang}`, ['en'], async (page) => {
        assert.equal(await waitForState(page, 'running'), 'running', lang);
        const texts = await page.evaluate((l) => QuorvelProduct.languages[l], lang);
        // Alt with the letter, as a keyboard sends it: puppeteer's keyboard drops a key's text
        // while Alt is down, and Chromium matches access keys by that text.
        const session = await page.createCDPSession();
        const pressAccessKey = async (letter) => {
          const key = {key: letter.toLowerCase(), code: `Key${letter}`, modifiers: 1,
                       windowsVirtualKeyCode: letter.charCodeAt(0),
                       nativeVirtualKeyCode: letter.charCodeAt(0)};
          await session.send('Input.dispatchKeyEvent',
                             {type: 'keyDown', text: key.key, unmodifiedText: key.key, ...key});
          await session.send('Input.dispatchKeyEvent', {type: 'keyUp', ...key});
        };
        const shows = (button, id) => page.$eval(`#${id}`, (element, text) =>
          element.textContent.includes(`(${text})`), button);
        for (const [id, textId, after] of [['pause-button', 'menu.pause', 'paused'],
                                           ['pause-button', 'menu.play', 'running']]) {
          const letter = mnemonicOf(texts[textId]).toUpperCase();
          if (!(await shows(letter, id))) {
            continue;
          }
          showing.push(`${lang} ${textId}`);
          await pressAccessKey(letter);
          assert.equal(await waitForState(page, after, 5000), after,
                       `${lang}: Alt+${letter}, ${textId}`);
        }
        const about = mnemonicOf(texts['menu.about']).toUpperCase();
        if (await shows(about, 'about-button')) {
          showing.push(`${lang} menu.about`);
          await pressAccessKey(about);
          await page.waitForFunction(() => document.getElementById('about').open, {timeout: 5000});
        }
      });
    }
    // The Japanese buttons show theirs, so the case is never empty.
    for (const shown of ['ja menu.pause', 'ja menu.play', 'ja menu.about']) {
      assert.ok(showing.includes(shown), `${shown} shows no mnemonic: ${showing.join(', ')}`);
    }
  });

  test('a second lang= is named and the first is used', async () => {
    await withPage('?seed=7&lang=it&lang=ko', ['de'], async (page) => {
      assert.equal(await waitForState(page, 'running'), 'running');
      const shown = await pageTexts(page);
      assert.equal(shown.lang, 'it');
      assert.equal(shown.message, '"lang" is given twice; the first is used');
      assert.equal(shown.shareQuery, '?seed=7&lang=it');
    });
  });

  test('the progress of frames rendered ahead is said in the page\'s language', async () => {
    await withPage('?seed=7&frames=3000&still', ['ko-KR'], async (page) => {
      const said = await page.waitForFunction(() => {
        const text = document.getElementById('progress').textContent;
        return text !== '' && text;
      });
      const progress = await page.evaluate(() => QuorvelProduct.languages.ko['web.progress']);
      assert.match(await said.jsonValue(), new RegExp(`^${escapeRegExp(progress)} \\d+/3000$`));
      assert.equal(await waitForState(page, 'still'), 'still');
    });
  });

  test('a browser that cannot run the engine is told so in the page\'s language', async () => {
    // The WebAssembly never arrives, as in a browser that cannot compile it.
    const page = await site.browser().newPage();
    try {
      const session = await page.createCDPSession();
      await session.send('Network.setUserAgentOverride',
                         {userAgent: await site.browser().userAgent(), acceptLanguage: 'fr-CA,fr'});
      await page.setRequestInterception(true);
      page.on('request', (request) => request.url().endsWith('.wasm') ?
          request.abort() : request.continue());
      await page.goto(site.url() + '?seed=7');
      assert.equal(await waitForState(page, 'error'), 'error');
      const shown = await page.evaluate(() => {
        const message = document.getElementById('message');
        return [document.documentElement.lang, message.lang, message.textContent];
      });
      const unsupported = await page.evaluate(() => QuorvelProduct.languages.fr['web.unsupported']);
      assert.deepEqual(shown, ['fr', 'fr', unsupported]);
    } finally {
      await page.close();
    }
  });
});
