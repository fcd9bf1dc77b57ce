// The browser build's speed in headless Chromium, for make bench's web row:
//   node web_bench.js PAGE.html IMAGE.hex MAP_IMAGE.hex RUNS
// Prints, one line each, the median seconds of: -IS of IMAGE through
// tessvar.morbel with the image in memory (a Uint8Array in the page); the
// same with the chosen File read for the first time (a worker reads it);
// the same after the File's map (the page's own path: choosing a file
// maps it, and the worker that read it for the map keeps it for the runs);
// and the memory map of MAP_IMAGE as a chosen File. The images go into the
// page through file inputs, as a user's would; only the calls themselves
// are timed.
'use strict';
const path = require('path');
const puppeteer = require(path.resolve(__dirname, '../tests/web/node_modules/puppeteer-core'));

const [page_path, image_path, map_path, runs_text] = process.argv.slice(2);
const RUNS = Number(runs_text || 3);

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--lang=en-US'],
  });
  try {
    const page = await browser.newPage();
    await page.setRequestInterception(true);
    page.on('request', (r) => (r.url().startsWith('file:') || /^(data|blob):/.test(r.url()) ? r.continue() : r.abort()));
    await page.goto('file://' + path.resolve(page_path), {waitUntil: 'load'});
    // Two file inputs of the bench's own, beside the page's.
    await page.evaluate(() => {
      for (const id of ['bench-image', 'bench-map'])
        document.body.append(Object.assign(document.createElement('input'), {type: 'file', id}));
    });
    await (await page.$('#bench-image')).uploadFile(path.resolve(image_path));
    await (await page.$('#bench-map')).uploadFile(path.resolve(map_path));
    const times = await page.evaluate(async (runs) => {
      const file = document.querySelector('#bench-image').files[0];
      const map_file = document.querySelector('#bench-map').files[0];
      const bytes = new Uint8Array(await file.arrayBuffer());
      const median = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1];
      const timed = async (f) => {
        const t0 = performance.now();
        const r = await f();
        if (r.status !== undefined && r.status !== 0) throw new Error('run failed: ' + r.status);
        return (performance.now() - t0) / 1000;
      };
      const got = {memory: [], first: [], file: [], map: []};
      for (let i = 0; i < runs; ++i) {
        got.memory.push(await timed(() => tessvar.morbel(['in', '-IS', 'out'], {in: bytes})));
        got.map.push(await timed(() => tessvar.memory_map(map_file)));  // the worker keeps MAP_IMAGE
        got.first.push(await timed(() => tessvar.morbel(['in', '-IS', 'out'], {in: file})));
        await tessvar.memory_map(map_file);
        await tessvar.memory_map(file);
        got.file.push(await timed(() => tessvar.morbel(['in', '-IS', 'out'], {in: file})));
      }
      return {memory: median(got.memory), first: median(got.first), file: median(got.file), map: median(got.map),
        loops: (tessvar.settings || {loops: 'portable'}).loops};
    }, RUNS);
    console.log(`memory ${times.memory.toFixed(3)}`);
    console.log(`first ${times.first.toFixed(3)}`);
    console.log(`file ${times.file.toFixed(3)}`);
    console.log(`map ${times.map.toFixed(3)}`);
    console.log(`loops ${times.loops}`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
