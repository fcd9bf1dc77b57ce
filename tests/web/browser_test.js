// The page in headless Chromium, opened from disk: converts an image through
// the page's controls and through tessvar.morbel, and compares the bytes with
// the native morbel's; the memory map against the image's own records.
// Fails on any request beyond the page itself and on any console error.
// Then a large image (LARGE_MIB, 64 by default; 0 leaves it out) through the
// page's controls, which read the chosen file in blocks.
// quor's controls: a new library, an object appended, the library downloaded,
// against the native quor beside NATIVE_MORBEL. The page's own checks: a
// failed run offers no result, a quick second choice and a drop then a choice
// show the file chosen last, a file changed on disk asks to be chosen again,
// "rom.bin,00" sets the fill code, an output over the limit is refused
// before the run, the fields are checked, and the accessibility tree names
// the map, the consoles and the table. The portable build (browsers without
// SIMD) converts as the native program does. The Build panel merges two
// inputs as the native tessvar beside NATIVE_MORBEL does, maps each in its
// own colour and refuses an overlap; tessvar.info and tessvar.diff under Node.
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
const native_tessvar_program = path.join(path.dirname(native_morbel), 'tessvar');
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

// Intel HEX lines: any record, a data record at a 16-bit offset, an extended
// linear address record, the end record.
const checksum = (bytes) => ((256 - (bytes.reduce((a, b) => a + b, 0) & 255)) & 255);
const line = (bytes) => ':' + Buffer.from([...bytes, checksum(bytes)]).toString('hex').toUpperCase() + '\r\n';
const data_line = (offset, data) => line([data.length, offset >> 8, offset & 255, 0, ...data]);
const base_line = (upper) => line([2, 0, 0, 4, upper >> 8, upper & 255]);
const END_LINE = ':00000001FF\r\n';
const SIXTEEN = Array.from({length: 16}, (_, i) => i);

// An Intel HEX image of about mib MiB: whole records, a base record for
// every 64 KiB.
function make_large_image(file, mib) {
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

// Chooses a file in the page's input; waits for its map when asked.
async function choose(page, file, wait_for_map = true) {
  await page.$eval('#m-input', (e) => (e.value = ''));  // as the page does when the input is clicked
  await (await page.$('#m-input')).uploadFile(file);
  if (wait_for_map) await page.waitForSelector('#m-map[aria-busy="false"]', {timeout: 120000});
}

// Runs the page's morbel panel as it stands; its status line when done.
async function run_page(page) {
  await page.focus('#m-run');
  await page.keyboard.press('Enter');  // the page works from the keyboard
  await page.waitForSelector('#morbel[aria-busy="false"]', {timeout: 120000});
  return page.$eval('#m-status', (e) => e.textContent);
}

const downloads_offered = (page) =>
  page.$$eval('#m-downloads li', (items) => items.map((i) => ({incomplete: i.className === 'incomplete',
    name: i.querySelector('a').download})));

async function download(page, downloads, name) {
  const link = await page.$(`#m-downloads a[download="${name}"]`);
  assert.ok(link, 'a download of ' + name);
  await link.click();
  return wait_for_file(path.join(downloads, name));
}

async function through_ui(page, downloads, out_name, input = image_path) {
  await choose(page, input);
  await page.select('#m-mode', '-IS');
  assert.strictEqual(await page.$eval('#m-output', (e) => e.value), out_name);
  const status = await run_page(page);
  assert.match(status, /^Finished/, 'status of ' + out_name);
  return download(page, downloads, out_name);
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
    ascending: true, ranges: [], repeats: [], starts: [], refused: '', refused_line: ''}, m);
  const cases = [
    [':0400000500001234B1\r\n:01001000559A\r\n:00000001FF\r\n',
      map({ranges: [[0x10, 1]], starts: [{kind: '05', address: 0x1234}]})],
    ['S1040020AA31\r\nS70500001000EA\r\n',
      map({form: 'srec', ranges: [[0x20, 1]], starts: [{kind: 'S7', address: 0x1000}]})],
    [':020010005566DB\n:01001100779A\n',
      map({bytes: 3, distinct: 2, repeated: 1, agree: false, ascending: false, ranges: [[0x10, 2]],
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
  await page.waitForSelector('#q-downloads a[download="app.lib"]');
  assert.match(await page.$eval('#q-status', (e) => e.textContent), /^Finished/);
  await page.click('#q-downloads a');
  const got = await wait_for_file(path.join(downloads, 'app.lib'));
  const want = native_run(['app.lib', '+' + path.basename(OBJECT)], OBJECT, native_quor);
  assert.ok(got.equals(want.files['app.lib']), 'library made through the page');
  const shown = await page.$eval('#q-console', (e) => {  // the tool's own lines, without their meanings
    const copy = e.cloneNode(true);
    for (const gloss of copy.querySelectorAll('.gloss')) gloss.remove();
    return copy.textContent;
  });
  assert.strictEqual(shown, new TextDecoder('shift_jis').decode(want.stdout), 'quor console');
  // A change not downloaded: starting another library asks first.
  await page.$eval('#q-module', (e) => (e.value = 'uart_init'));
  await page.click('#q-delete');
  await page.waitForSelector('#quor[aria-busy="false"]');
  assert.match(await page.$eval('#q-status', (e) => e.textContent), /^Finished/);
  const answer = (accept) => page.once('dialog', (d) => (accept ? d.accept() : d.dismiss()));
  await page.$eval('#q-name', (e) => (e.value = 'next.lib'));
  answer(false);
  await page.click('#q-new');
  assert.strictEqual(await page.$eval('#q-current', (e) => e.textContent), 'Library: app.lib', 'kept when the user says no');
  answer(true);
  await page.click('#q-new');
  assert.strictEqual(await page.$eval('#q-current', (e) => e.textContent), 'Library: next.lib');
}

// Writes a file of a test's own into dir.
function fixture(dir, name, text) {
  const file = path.join(dir, name);
  fs.writeFileSync(file, text);
  return file;
}

// A failed run: the map says beforehand that -IB will refuse the records'
// order; the status says it failed and why, and its output is offered only
// as incomplete.
async function check_failed_run(page, dir) {
  const descending = fixture(dir, 'descending.hex', data_line(0x100, SIXTEEN) + data_line(0, SIXTEEN) + END_LINE);
  await choose(page, descending);
  assert.match(await page.$eval('#m-map p', (e) => e.textContent), /Addresses go back .*\(-IB, -SB\) refuses it/);
  await page.select('#m-mode', '-IB');
  const status = await run_page(page);
  assert.match(status, /^Failed \(exit status 1\): アドレスが昇順になっていません \(.+\)/, status);
  // What it wrote before it failed (the first record's 272 bytes), apart.
  assert.deepStrictEqual(await downloads_offered(page), [{incomplete: true, name: 'descending.bin.incomplete'}]);
  const gloss = await page.$eval('#m-console .gloss', (e) => e.textContent);
  assert.ok(gloss.length > 10, 'the message is explained: ' + gloss);
}

// Inputs a user gets wrong: an empty file converts (the name proposed for
// its output has no comma, which would begin a fill code), and the status
// says that there was no data; bytes that are no records, named .hex, are mapped
// as binary, said not to be what -IS reads, and refused by it; -BI of them
// proposes an output name other than the input's own.
async function check_odd_inputs(page, dir) {
  await choose(page, fixture(dir, 'empty,1.hex', ''));
  await page.select('#m-mode', '-IS');
  assert.strictEqual(await page.$eval('#m-output', (e) => e.value), 'empty_1.mot', 'no comma: it begins a fill code');
  assert.match(await run_page(page), /^Finished: .*no data bytes/);
  await choose(page, fixture(dir, 'noise.hex', Buffer.from(Array.from({length: 300}, (_, i) => (i * 89 + 7) & 255))));
  const facts = await page.$eval('#m-map p', (e) => e.textContent);
  assert.match(facts, /^Read as binary .*300 bytes\. The conversion chosen reads Intel HEX/, facts);
  assert.match(await run_page(page), /^Failed \(exit status 1\): Intel HEX/);
  assert.deepStrictEqual(await downloads_offered(page), []);
  await page.select('#m-mode', '-BI');
  assert.strictEqual(await page.$eval('#m-output', (e) => e.value), 'noise_out.hex');
  assert.match(await run_page(page), /^Finished/);
}

// The map is the image a conversion reads: data after the end record
// counts, bytes given twice count once and are listed as given twice, and
// -IB, which the overlap makes fail, fails.
async function check_page_map(page, dir, downloads) {
  const twice = fixture(dir, 'twice.hex', data_line(0x10, SIXTEEN) + END_LINE + data_line(0x18, SIXTEEN) + END_LINE);
  await page.select('#m-mode', '-IS');
  await choose(page, twice);
  const rows = await page.$$eval('#m-map tbody tr', (trs) => trs.map((r) => [r.className, ...[...r.cells].slice(1).map((c) => c.textContent)]));
  assert.deepStrictEqual(rows, [['range', '00000010', '00000027', '24'], ['overlap', '00000018', '0000001F', '8']]);
  const facts = await page.$eval('#m-map p', (e) => e.textContent);
  assert.match(facts, /^Read as Intel HEX\. 24 bytes\. 8 bytes are given more than once, with different values/, facts);
  await page.select('#m-mode', '-IB');
  assert.match(await run_page(page), /^Failed \(exit status 1\)/);
  await page.select('#m-mode', '-IS');
  assert.match(await run_page(page), /^Finished/);
  const mot = await download(page, downloads, 'twice.mot');
  assert.strictEqual(mot.toString().split('\n').filter((l) => l.startsWith('S1')).length, 2, 'both records converted');
}

// The interface under Node: a Blob is taken (read whole), anything else but
// bytes refused by name, and no file grows past the limit set.
async function check_node_interface() {
  const tessvar = require(path.join(path.dirname(page_path), 'tessvar.js'));
  const want = native_run([image_name, '-IS', 'out.mot']);
  const image = fs.readFileSync(image_path);
  const got = await tessvar.morbel([image_name, '-IS', 'out.mot'], {[image_name]: new Blob([image])});
  assert.ok(Buffer.from(got.files['out.mot']).equals(want.files['out.mot']), 'a Blob under Node');
  await assert.rejects(tessvar.morbel([image_name, '-IS'], {[image_name]: 'text'}), /Uint8Array or a Blob/);
  tessvar.settings.largest_file = 100;
  const capped = await tessvar.morbel([image_name, '-IS', 'out.mot'], {[image_name]: image});
  tessvar.settings.largest_file = 1 << 30;
  assert.strictEqual(capped.status, 1, 'an output past the limit fails the run');
  assert.match(Buffer.from(capped.stdout).toString('latin1'), /File write error \[out\.mot\]/);
}

// tessvar as built natively, on copies of the files named, in a folder of
// its own (messages in English).
function native_tessvar(args, inputs) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessvar-native-'));
  for (const f of inputs) fs.copyFileSync(f, path.join(dir, path.basename(f)));
  const run = spawnSync(native_tessvar_program, args, {cwd: dir, env: {...process.env, LC_ALL: 'C', LANG: 'C'}});
  const files = {};
  for (const name of fs.readdirSync(dir)) files[name] = fs.readFileSync(path.join(dir, name));
  fs.rmSync(dir, {recursive: true});
  return {status: run.status, stdout: run.stdout, stderr: run.stderr.toString(), files};
}

// tessvar's interface under Node: info's report parsed, diff's status.
async function check_tessvar_interface(dir) {
  const tessvar = require(path.join(path.dirname(page_path), 'tessvar.js'));
  const a = new Uint8Array(fs.readFileSync(fixture(dir, 'a.hex', data_line(0x10, [1, 2, 3, 4]) + END_LINE)));
  const info = await tessvar.info(['a.hex', 'b.bin@0x100'], {'a.hex': a, 'b.bin': new Uint8Array([9, 9])});
  assert.strictEqual(info.status, 0);
  assert.deepStrictEqual(info.info.files.map((f) => [f.form, f.ranges]),
    [['ihex', [{start: 0x10, end: 0x13, bytes: 4}]], ['binary', [{start: 0x100, end: 0x101, bytes: 2}]]]);
  const diff = await tessvar.diff(['a.hex', 'c.bin@0x10'], {'a.hex': a, 'c.bin': new Uint8Array([1, 2, 3, 5])});
  assert.strictEqual(diff.status, 1, 'images that differ');
}

// The Build panel: a HEX file (a Japanese name) and a binary (a name that
// begins with '-') at its load address merged with a fill and a CRC-32 into
// a binary, as the native tessvar makes it; the map gives each input a colour
// of its own; an overlap is marked on the map and refused with tessvar's
// message, and offers nothing to download; a usage error's status line gives
// its reason.
async function check_build(page, dir, downloads) {
  const hex_file = fixture(dir, 'アプリ.hex', base_line(0x0800) + data_line(0, SIXTEEN) + data_line(16, SIXTEEN) + END_LINE);
  const bin_file = path.join(dir, '-boot.bin');  // a name that could be taken for an option
  fs.writeFileSync(bin_file, Buffer.from(SIXTEEN.map((i) => 0xa0 + i)));
  const map_ready = () => page.waitForSelector('#b-map[aria-busy="false"]', {timeout: 120000});
  await (await page.$('#b-input')).uploadFile(hex_file, bin_file);
  await page.waitForSelector('#b-map .legend li:nth-child(2)', {timeout: 120000});
  const set_address = async (address) => {
    const field = (await page.$$('#b-inputs .load-address'))[1];
    await field.click({clickCount: 3});
    await field.type(address);
    await page.keyboard.press('Tab');  // the change redraws the map
    await map_ready();
  };
  await set_address('0x08000100');
  await page.select('#b-format', 'bin');
  await page.type('#b-fill', '0x00');
  await page.select('#b-checksum', 'CRC-32');
  await page.type('#b-checksum-at', '0x08000110');
  await page.$eval('#b-output', (e) => (e.value = ''));
  await page.type('#b-output', 'image.bin');
  const run = async () => {
    await page.click('#b-run');
    await page.waitForSelector('#build[aria-busy="false"]', {timeout: 120000});
    return page.$eval('#b-status', (e) => e.textContent);
  };
  const args = (address) => ['build', '-o', 'image.bin', '--format', 'bin', '--overlap', 'error', '--fill', '0x00',
    '--checksum', 'CRC-32@0x08000110', '--', 'アプリ.hex', '-boot.bin@' + address];
  const want = native_tessvar(args('0x08000100'), [hex_file, bin_file]);
  assert.strictEqual(want.status, 0, want.stderr);
  assert.match(await run(), /^Finished/);
  await page.click('#b-downloads a[download="image.bin"]');
  const got = await wait_for_file(path.join(downloads, 'image.bin'));
  assert.ok(got.equals(want.files['image.bin']), 'the Build panel\'s image differs from native tessvar\'s');
  const colours = () => page.$$eval('#b-map rect.used', (rs) => rs.map((r) => [r.dataset.input, r.getAttribute('fill')]));
  const used = new Map(await colours());
  assert.strictEqual(used.size, 2, 'both inputs on the map');
  assert.notStrictEqual(used.get('0'), used.get('1'), 'a colour for each input');
  assert.strictEqual(await page.$$eval('#b-map rect.overlap', (r) => r.length), 0);

  await set_address('0x08000010');
  assert.strictEqual(await page.$$eval('#b-map rect.overlap', (r) => r.length), 1, 'the overlap is marked');
  assert.match(await page.$eval('#b-map .overlaps', (e) => e.textContent),
    /アプリ\.hex and -boot\.bin at 0x08000010-0x0800001F/);
  const refused = native_tessvar(args('0x08000010'), [hex_file, bin_file]);
  assert.strictEqual(refused.status, 1);
  assert.match(await run(), /^Failed \(exit status 1\)/);
  assert.ok((await page.$eval('#b-console', (e) => e.textContent)).includes(refused.stderr.trim()),
    'the console shows tessvar\'s message: ' + refused.stderr);
  assert.strictEqual(await page.$$eval('#b-downloads li', (l) => l.length), 0, 'a failed build offers nothing');
  // A usage error: the status line gives the reason, not the pointer to the help.
  await page.select('#b-format', 'ihex');
  await page.$eval('#b-record-bytes', (e) => (e.value = '0'));
  assert.match(await run(), /^Failed \(exit status 2\): tessvar: --record-bytes: '0' is not a number from 1 to 255$/);
}

// The file chosen last is the one shown and converted, whatever came before.
async function check_choices(page, dir, large) {
  const small = fixture(dir, 'small.hex', data_line(0x10, [1, 2, 3, 4]) + END_LINE);
  await choose(page, large, false);
  await choose(page, small);
  await new Promise((r) => setTimeout(r, 1500));  // the large file's map, were it still to come
  assert.deepStrictEqual(await page.$$eval('#m-map tr.range td:nth-child(2)', (c) => c.map((x) => x.textContent)),
    ['00000010'], 'the map of the file chosen last');
  // While a run goes: the panel is busy, Run disabled, the old results
  // gone, "running..." in the language of the moment; a file chosen then
  // drops the run, and nothing of it shows later.
  await choose(page, large);
  await page.select('#m-mode', '-IS');
  const busy = await page.evaluate(() => {  // in one go, before the run can end
    const language = (l) => {
      document.querySelector('#language').value = l;
      document.querySelector('#language').dispatchEvent(new Event('change'));
      return document.querySelector('#m-console').textContent;
    };
    document.querySelector('#m-run').click();
    return [document.querySelector('#morbel').getAttribute('aria-busy'), document.querySelector('#m-run').disabled,
      document.querySelector('#m-console').textContent, document.querySelectorAll('#m-downloads li').length,
      document.querySelector('#m-status').textContent, language('ja'), language('en')];
  });
  assert.deepStrictEqual(busy, ['true', true, 'running...', 0, '', '実行中...', 'running...']);
  await choose(page, small);
  await new Promise((r) => setTimeout(r, 1500));  // the dropped run's result, were it still to come
  assert.deepStrictEqual(await page.evaluate(() => [document.querySelector('#morbel').getAttribute('aria-busy'),
    document.querySelector('#m-run').disabled, document.querySelector('#m-status').textContent,
    document.querySelectorAll('#m-downloads li').length]), ['false', false, '', 0]);
  // A drop, then a choice in the input: the choice is what runs.
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File([':0100200011CE\r\n:00000001FF\r\n'], 'dropped.hex'));
    document.querySelector('#m-drop').dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
  });
  await page.waitForSelector('#m-map[aria-busy="false"]');
  assert.strictEqual(await page.$eval('#m-input', (e) => e.files[0].name), 'dropped.hex', 'the input shows the drop');
  assert.match(await page.$eval('#m-current', (e) => e.textContent), /dropped\.hex/);
  await choose(page, small);
  assert.match(await page.$eval('#m-current', (e) => e.textContent), /small\.hex/);
  await page.select('#m-mode', '-IS');
  assert.match(await run_page(page), /^Finished/);
  assert.deepStrictEqual((await downloads_offered(page)).map((o) => o.name), ['small.mot']);
}

// A file changed on disk after it was chosen: a message to choose it again,
// and chosen again, it converts.
async function check_changed_file(page, dir) {
  const file = fixture(dir, 'changing.hex', data_line(0x10, [1, 2, 3, 4]) + END_LINE);
  await choose(page, file);
  await new Promise((r) => setTimeout(r, 1100));  // a modification time of its own
  fs.writeFileSync(file, data_line(0x20, [1, 2, 3, 4]) + END_LINE);
  const status = await run_page(page);
  assert.match(status, /changed on disk.*choose it again/, status);
  assert.deepStrictEqual(await downloads_offered(page), []);
  await choose(page, file);
  assert.match(await run_page(page), /^Finished/);
}

// The fields: ",00" after a binary output's name is its fill code; a typed
// name stays when the mode changes; a bad offset is refused beside its field.
async function check_fields(page, dir, downloads) {
  await choose(page, image_path);
  await page.select('#m-mode', '-IB');
  await page.$eval('#m-output', (e) => (e.value = ''));
  await page.type('#m-output', 'rom.bin,00');
  const status = await run_page(page);
  assert.match(status, /^Finished/, status);
  assert.strictEqual(await page.$eval('#m-fill', (e) => e.value), '00');
  assert.strictEqual(await page.$eval('#m-output', (e) => e.value), 'rom.bin');
  const got = await download(page, downloads, 'rom.bin');
  assert.ok(got.equals(native_run([image_name, '-IB', 'rom.bin,00']).files['rom.bin']), 'rom.bin,00');
  await page.select('#m-mode', '-SB');
  assert.strictEqual(await page.$eval('#m-output', (e) => e.value), 'rom.bin', 'a typed name stays');
  // Each refused before the run, the message beside the field it names.
  const refusals = [['+', 'm-offset', '0', /hexadecimal/], ['+', 'm-offset', '8_000_000', /hexadecimal/],
    ['-', 'm-offset', '', /hexadecimal/], ['-SB', 'm-fill', 'fff', /hexadecimal/],
    ['-IB', 'm-output', 'rom.bin,0G', /fill code/], ['-IS', 'm-output', 'rom.mot,00', /Only a binary output/]];
  for (const [mode, field, value, message] of refusals) {
    await page.select('#m-mode', mode);
    await page.$eval('#' + field, (e, v) => (e.value = v), value);
    const refused = await run_page(page);
    assert.match(refused, /^Failed: Not run/, value);
    assert.strictEqual(await page.$eval('#' + field, (e) => e.getAttribute('aria-invalid')), 'true', value);
    assert.match(await page.$eval(`#${field}-error`, (e) => e.textContent), message, value);
    await page.$eval('#' + field, (e, v) => (e.value = v), field === 'm-fill' ? 'ff' : field === 'm-output' ? 'rom.bin' : '1000');
  }
  // An image whose binary form would be 2 GiB: refused before the run.
  const far = fixture(dir, 'far.hex',
    base_line(0) + data_line(0, SIXTEEN) + base_line(0x7FFF) + data_line(0, SIXTEEN) + END_LINE);
  await choose(page, far);
  await page.select('#m-mode', '-IB');
  const limit = await run_page(page);
  assert.match(limit, /2,147,418,128 bytes.*1,073,741,824 bytes/, limit);
  assert.deepStrictEqual(await downloads_offered(page), []);
}

// The map, the consoles and the table have names; the map is no empty tab stop.
async function check_accessibility(page) {
  await choose(page, image_path);
  const tree = await page.accessibility.snapshot({interestingOnly: false});
  const found = [];
  const walk = (node) => {
    found.push({role: node.role, name: node.name});
    for (const child of node.children || []) walk(child);
  };
  walk(tree);
  assert.strictEqual(found.filter((n) => n.role === 'region' && n.name === 'Memory map').length, 2,
    'the maps of morbel and of Build are named regions');
  assert.strictEqual(found.filter((n) => n.role === 'log' && n.name === 'Console').length, 3, 'a named console a panel');
  assert.ok(found.some((n) => n.role === 'table' && /^Address ranges of /.test(n.name)), 'the table has a caption');
  assert.strictEqual(await page.$eval('#m-map', (e) => e.tabIndex), -1, 'the map is no tab stop');
}

// The build browsers without SIMD get gives what the native program gives.
async function check_portable(page) {
  await page.evaluate(() => (tessvar.settings.loops = 'portable'));
  for (const args of [[image_name, '-IS', 'out.mot'], [image_name, '-IB', 'out.bin,00']]) {
    const want = native_run(args);
    const got = await through_api(page, args);
    const out = args[2].replace(/,.*/, '');
    assert.ok(got.files[out].equals(want.files[out]), 'portable build: ' + args.join(' '));
  }
  await page.evaluate(() => (tessvar.settings.loops = 'simd128'));
}

async function check_languages(page) {
  const words = () => page.$eval('#morbel', (e) => [e.querySelector('h2').textContent,
    e.querySelector('.status').textContent, e.querySelector('#m-downloads a').textContent]);
  await page.select('#language', 'ja');
  assert.strictEqual(await page.$eval('html', (e) => e.lang), 'ja');
  const ja = await words();
  await page.select('#language', 'en');
  const en = await words();
  for (let i = 0; i < ja.length; ++i) assert.ok(ja[i] && en[i] && ja[i] !== en[i], `${ja[i]} / ${en[i]}`);
}

async function main() {
  await check_node_interface();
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
    await check_languages(page);  // the title, the status and the download link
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
    await check_portable(page);

    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessvar-page-'));
    try {
      await check_failed_run(page, dir);
      await check_odd_inputs(page, dir);
      await check_page_map(page, dir, downloads);
      await check_changed_file(page, dir);
      await check_fields(page, dir, downloads);
      await check_accessibility(page);
      await check_tessvar_interface(dir);
      await check_build(page, dir, downloads);
      const large = path.join(dir, 'large.hex');
      make_large_image(large, Math.max(LARGE_MIB, 4));
      await check_choices(page, dir, large);
      if (LARGE_MIB > 0) {
        const want = native_run(['large.hex', '-IS', 'large.mot'], large);
        const got = await through_ui(page, downloads, 'large.mot', large);
        assert.ok(got.equals(want.files['large.mot']), 'large image through the page');
        console.log(`${LARGE_MIB} MiB image converted through the page`);
      }
    } finally {
      fs.rmSync(dir, {recursive: true});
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
