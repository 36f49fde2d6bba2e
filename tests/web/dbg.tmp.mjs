import {startServer, launchBrowser, openPage, waitForState} from './support.js';
const server = await startServer();
const {browser, close} = await launchBrowser();
try {
  const {page, problems} = await openPage(browser, server.url, '?seed=11', {width: 800, height: 450, deviceScaleFactor: 2});
  await waitForState(page, 'running');
  await page.click('#full-button');
  for (let i = 0; i < 4; ++i) {
    await new Promise(r => setTimeout(r, 500));
    console.log(await page.evaluate(() => [innerWidth, innerHeight, devicePixelRatio, document.getElementById('glow').width, document.getElementById('glow').height, document.body.className, !!document.fullscreenElement, document.getElementById('glow').getBoundingClientRect().width]));
  }
  console.log(problems);
} finally { await close(); server.stop(); }
