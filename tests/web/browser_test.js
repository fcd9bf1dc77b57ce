// The page in headless Chromium, opened from disk: converts an image through
// the page's controls and through tessvar.morbel, and compares the bytes with
// the native morbel's; the memory map against the image's own records.
// Fails on any request beyond the page itself and on any console error.
// Then a large image (LARGE_MIB, 64 by default; 0 leaves it out) through the
// page's controls, which read the chosen file in blocks.
// quor's controls: a new library, an object appended, the library downloaded,
// against the native quor beside NATIVE_MORBEL.
//   node browser_test.js PAGE.html NATIVE_MORBEL IMAGE.hex
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawnSync} = require('child_process');
const puppeteer = require('puppeteer-core');

const [page_path, native_morbel, image_path] = process.argv.slice(2).map((p) => path.resolve(p));
const image_name = path.basename(image_path);
const LARGE_MIB = Number(process.env.LARGE_MIB ?? 64);

const native_quor = path.join(path.dirname(native_morbel), 'quor');
const OBJECT = path.resolve(__dirname, '../../examples/quor/new/uart.obj');

// What the native program writes, in a folder of its own.
function native_run(args, input = image_path, program = native_morbel) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessvar-native-'));
  fs.copyFileSync(input, path.join(dir, path.basename(input)));
  const run = spawnSync(program, args, {cwd: dir});
  const files = {};
  for (const name of fs.readdirSync(dir)) files[name] = fs.readFileSync(path.join(dir, name));
  fs.rmSync(dir, {recursive: true});
  return {status: run.status, stdout: run.stdout, files};
}

// The data ranges of an Intel HEX text, read here on their own: data (00)
// records joined where they follow on, bases from 02 and 04 records.
function hex_ranges(text) {
  let base = 0;
  const ranges = [];
  for (const line of text.split(/\r?\n/)) {
    if (!line.startsWith(':')) continue;
    const count = parseInt(line.substr(1, 2), 16);
    const type = parseInt(line.substr(7, 2), 16);
    const value = parseInt(line.substr(3, 4), 16);
    if (type === 2) base = parseInt(line.substr(9, 4), 16) * 16;
    if (type === 4) base = parseInt(line.substr(9, 4), 16) * 65536;
    if (type === 1) break;
    if (type !== 0 || count === 0) continue;
    const start = base + value;
    const last = ranges[ranges.length - 1];
    if (last && last[0] + last[1] === start) last[1] += count;
    else ranges.push([start, count]);
  }
  return ranges.sort((a, b) => a[0] - b[0]);
}

// An Intel HEX image of about mib MiB: whole records, a base record for
// every 64 KiB.
function make_large_image(file, mib) {
  const checksum = (bytes) => ((256 - (bytes.reduce((a, b) => a + b, 0) & 255)) & 255);
  const line = (bytes) => ':' + Buffer.from([...bytes, checksum(bytes)]).toString('hex').toUpperCase() + '\r\n';
  const chunks = [];
  let size = 0;
  for (let address = 0; size < mib << 20; address += 16) {
    if ((address & 0xffff) === 0) chunks.push(line([2, 0, 0, 4, address >>> 24, (address >>> 16) & 255]));
    const data = Array.from({length: 16}, (_, i) => (address + i * 7) & 255);
    chunks.push(line([16, (address >> 8) & 255, address & 255, 0, ...data]));
    size += chunks[chunks.length - 1].length;
  }
  chunks.push(':00000001FF\r\n');
  fs.writeFileSync(file, chunks.join(''));
}

async function wait_for_file(file) {
  for (let i = 0; i < 6000 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
  return fs.readFileSync(file);
}

async function through_ui(page, downloads, out_name, input = image_path) {
  await page.evaluate(() => document.querySelector('#m-map').replaceChildren());
  await (await page.$('#m-input')).uploadFile(input);
  await page.waitForSelector('#m-map table', {timeout: 120000});
  await page.select('#m-mode', '-IS');
  assert.strictEqual(await page.$eval('#m-output', (e) => e.value), out_name);
  await page.focus('#m-run');
  await page.keyboard.press('Enter');  // the page works from the keyboard
  await page.waitForSelector('#m-download:not([hidden])', {timeout: 120000});
  await page.click('#m-download');
  return wait_for_file(path.join(downloads, out_name));
}

async function through_api(page, args) {
  const image = Array.from(fs.readFileSync(image_path));
  const r = await page.evaluate(async (args, name, image) => {
    const r = await tessvar.morbel(args, {[name]: new Uint8Array(image)});
    const files = {};
    for (const [n, b] of Object.entries(r.files)) files[n] = Array.from(b);
    return {status: r.status, stdout: Array.from(r.stdout), files};
  }, args, image_name, image);
  for (const n of Object.keys(r.files)) r.files[n] = Buffer.from(r.files[n]);
  return {status: r.status, stdout: Buffer.from(r.stdout), files: r.files};
}

async function check_map(page) {
  const expected = hex_ranges(fs.readFileSync(image_path, 'latin1'));
  const shown = await page.$$eval('#m-map tr.range', (rows) =>
    rows.map((r) => [parseInt(r.cells[1].textContent, 16), parseInt(r.cells[3].textContent, 10)]));
  assert.deepStrictEqual(shown, expected, 'memory map shown');
  const image = Array.from(fs.readFileSync(image_path));
  const engine = await page.evaluate(async (b) => tessvar.memory_map(new Uint8Array(b)), image);
  assert.deepStrictEqual(engine.ranges, expected, 'memory map of the engine');
  // Start address records, one form each.
  // Start address records, one form each; bytes given twice, their ranges
  // and whether they agree; and where a conversion would refuse the input.
  const map = (m) => Object.assign({form: 'ihex', bytes: 1, distinct: 1, repeated: 0, agree: true,
    ranges: [], repeats: [], starts: [], refused: '', refused_line: ''}, m);
  const cases = [
    [':0400000500001234B1\r\n:01001000559A\r\n:00000001FF\r\n',
      map({ranges: [[0x10, 1]], starts: [{kind: '05', address: 0x1234}]})],
    ['S1040020AA31\r\nS70500001000EA\r\n',
      map({form: 'srec', ranges: [[0x20, 1]], starts: [{kind: 'S7', address: 0x1000}]})],
    [':020010005566DB\n:01001100779A\n',
      map({bytes: 3, distinct: 2, repeated: 1, agree: false, ranges: [[0x10, 2]],
        repeats: [[0x11, 1]]})],
    [':0100100055\n',
      map({bytes: 0, distinct: 0, refused: 'format', refused_line: ':0100100055\n'})],
  ];
  for (const [text, want] of cases) {
    const got = await page.evaluate(async (t) => tessvar.memory_map(new TextEncoder().encode(t)), text);
    assert.deepStrictEqual(got, want, text);
  }
}

async function check_quor(page, downloads) {
  await page.$eval('#q-name', (e) => (e.value = 'app.lib'));
  await page.click('#q-new');
  await (await page.$('#q-append')).uploadFile(OBJECT);
  await page.waitForSelector('#q-download:not([hidden])');
  await page.click('#q-download');
  const got = await wait_for_file(path.join(downloads, 'app.lib'));
  const want = native_run(['app.lib', '+' + path.basename(OBJECT)], OBJECT, native_quor);
  assert.ok(got.equals(want.files['app.lib']), 'library made through the page');
  const shown = await page.$eval('#q-console', (e) => e.textContent);
  assert.strictEqual(shown, new TextDecoder('shift_jis').decode(want.stdout), 'quor console');
}

async function check_languages(page) {
  const title = () => page.$eval('#morbel-title', (e) => e.textContent);
  await page.select('#language', 'ja');
  assert.strictEqual(await page.$eval('html', (e) => e.lang), 'ja');
  const ja = await title();
  await page.select('#language', 'en');
  const en = await title();
  assert.ok(ja && en && ja !== en, `titles ${ja} / ${en}`);
}

async function main() {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'tessvar-downloads-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--lang=en-US'],
  });
  const problems = [];
  try {
    const page = await browser.newPage();
    const page_url = 'file://' + page_path;
    page.on('request', (r) => {
      if (r.url() !== page_url && !/^(data|blob):/.test(r.url())) problems.push('request ' + r.url());
    });
    page.on('console', (m) => m.type() === 'error' && problems.push('console ' + m.text()));
    page.on('pageerror', (e) => problems.push('page error ' + e.message));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    await page.goto(page_url, {waitUntil: 'load'});

    const out_name = image_name.replace(/\.[^.]*$/, '') + '.mot';
    const native = native_run([image_name, '-IS', out_name]);
    assert.strictEqual(native.status, 0);
    const downloaded = await through_ui(page, downloads, out_name);
    assert.ok(downloaded.equals(native.files[out_name]), 'page download differs from native');
    await check_map(page);

    for (const args of [[image_name, '-IS', 'out.mot'], [image_name, '-IB', 'out.bin,00'], [image_name, '-F']]) {
      const want = native_run(args);
      const got = await through_api(page, args);
      assert.strictEqual(got.status, want.status, args.join(' '));
      assert.ok(got.stdout.equals(want.stdout), 'stdout of ' + args.join(' '));
      assert.deepStrictEqual(Object.keys(got.files).sort(), Object.keys(want.files).sort());
      for (const n of Object.keys(want.files)) assert.ok(got.files[n].equals(want.files[n]), n);
    }
    await check_quor(page, downloads);
    await check_languages(page);

    if (LARGE_MIB > 0) {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessvar-large-'));
      const large = path.join(dir, 'large.hex');
      make_large_image(large, LARGE_MIB);
      const want = native_run(['large.hex', '-IS', 'large.mot'], large);
      const got = await through_ui(page, downloads, 'large.mot', large);
      fs.rmSync(dir, {recursive: true});
      assert.ok(got.equals(want.files['large.mot']), 'large image through the page');
      console.log(`${LARGE_MIB} MiB image converted through the page`);
    }
  } finally {
    await browser.close();
    fs.rmSync(downloads, {recursive: true, force: true});
  }
  assert.deepStrictEqual(problems, [], 'no network request, no console error');
  console.log('browser test passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
