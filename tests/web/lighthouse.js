// Lighthouse's accessibility and best-practice scores for the page, in Debian's Chromium, for
// docs/web.md: printed, not asserted. usage: node lighthouse.js [QUERY]
import lighthouse from 'lighthouse';

import {launchBrowser, startServer} from './support.js';

const query = process.argv[2] ?? '?seed=7';
const server = await startServer();
const chromium = await launchBrowser(['--remote-debugging-port=0']);
try {
  const port = Number(new URL(chromium.browser.wsEndpoint()).port);
  const result = await lighthouse(server.url + query, {
    port,
    output: 'json',
    logLevel: 'error',
    onlyCategories: ['accessibility', 'best-practices'],
  });
  for (const category of Object.values(result.lhr.categories)) {
    console.log(`${category.title}: ${Math.round(category.score * 100)}`);
    for (const ref of category.auditRefs) {
      const audit = result.lhr.audits[ref.id];
      if (ref.weight > 0 && audit.score !== null && audit.score < 1) {
        console.log(`  failed: ${audit.id}: ${audit.title}`);
      }
    }
  }
} finally {
  await chromium.close();
  server.stop();
}
