// The page: morbel and quor through tessvar (api.js), in Japanese or English.
// Each tool has a panel (a section.panel in page.html) that runs one thing at
// a time: busy() while it runs, then finish() with the run's status line,
// console and downloads. A new panel takes the same two helpers.
(() => {
  if (typeof document === 'undefined') return;  // a worker that runs the tools
  const TEXTS = {
    en: {
      offline: 'Runs in this page only: no file leaves this computer.',
      language: 'Language',
      morbel_title: 'morbel: convert a program image',
      input_file: 'Input file',
      drop_here: 'or drop a file here',
      current_input: 'Input: ',
      mode: 'Conversion',
      mode_IS: 'Intel HEX → S-record (-IS)',
      mode_IB: 'Intel HEX → binary (-IB)',
      mode_SI: 'S-record → Intel HEX (-SI)',
      mode_SB: 'S-record → binary (-SB)',
      mode_BI: 'Binary → Intel HEX (-BI)',
      mode_BS: 'Binary → S-record (-BS)',
      mode_up: 'Add to addresses (+offset)',
      mode_down: 'Subtract from addresses (-offset)',
      mode_F: 'Format shaping (-F)',
      offset: 'Offset (hex)',
      fill: 'Fill code (hex, binary output)',
      output_name: 'Output file name (empty: console)',
      run: 'Run',
      largest: 'The largest output this page hands back is 1 GiB (1,073,741,824 bytes).',
      stop: '. ',
      console: 'Console',
      memory_map: 'Memory map',
      map_of: 'Address ranges of ',
      reading: 'Reading the file...',
      running: 'running...',
      download: 'Download',
      incomplete: 'Incomplete output of the failed run (not a usable image)',
      no_input: 'Choose an input file first.',
      bytes: 'bytes',
      lowest: 'Lowest address',
      highest: 'Highest address',
      start_records: 'Start address records',
      given_twice_same: '{n} bytes are given more than once, with the same values (marked "given twice" below)',
      given_twice_differ: '{n} bytes are given more than once, with different values (marked "given twice" below)',
      goes_back: 'Addresses go back in the file (a record begins below where the one before it ended): a binary output (-IB, -SB) refuses it',
      sort_first: 'format shaping (-F) sorts it first',
      refused: 'A conversion stops at the line "{line}": the map shows what comes before it.',
      form_ihex: 'Read as Intel HEX',
      form_srec: 'Read as S-records',
      form_binary: 'Read as binary (neither Intel HEX nor S-records)',
      form_none: 'Not read',
      form_empty: 'The file is empty',
      form_other: 'The conversion chosen reads {form}: it will not take this file as the map shows it',
      reads_ihex: 'Intel HEX',
      reads_srec: 'S-records',
      reads_binary: 'binary',
      none: 'none',
      range: 'Range',
      start: 'Start',
      end: 'End',
      length: 'Length',
      data: 'data',
      gap: 'gap',
      overlap: 'given twice',
      ok: 'Finished: the run succeeded (exit status 0).',
      ok_empty: 'Finished: the run succeeded (exit status 0), but its output is empty.',
      ok_no_data: 'Finished: the run succeeded (exit status 0), but the input holds no data bytes: the output holds none either.',
      failed: 'Failed (exit status {status})',
      failed_error: 'Failed: ',
      changed: 'The file {name} changed on disk after it was chosen: choose it again.',
      not_readable: 'The file {name} cannot be read: choose it again.',
      too_large: 'Not run: the output would be about {size} bytes{why}, and this page hands back at most {limit} bytes (1 GiB).',
      binary_size: ' (the highest address + 1)',
      bad_offset: 'The offset is a hexadecimal number from 1 to FFFFFFFF (digits 0-9, A-F only).',
      bad_fill: 'The fill code is one or two hexadecimal digits (00 to FF).',
      comma_text: 'Only a binary output (-IB, -SB) takes ",xx" (a fill code) after its name; remove it.',
      comma_fill: '",xx" after the name is a fill code of one or two hexadecimal digits.',
      check_fields: 'Not run: a field needs correcting (see the message beside it).',
      quor_title: 'quor: object module library',
      open_library: 'Open library',
      new_library: 'New library name',
      start_new: 'Start new library',
      current: 'Library: ',
      no_library: 'No library yet: open one or start a new one.',
      list: 'List',
      append: 'Append objects',
      update: 'Update module from object',
      module: 'Module name',
      delete: 'Delete module',
      discard: 'The library {name} has changes that were not downloaded. Discard them?',
      build_title: 'tessvar build: merge images into one',
      input_files: 'Input files',
      drop_here_many: 'or drop files here (Intel HEX, S-records, binary)',
      load_note: 'A binary input needs its load address (hexadecimal); Intel HEX and S-records carry their own.',
      colour: 'Colour',
      load_address: 'Load address (hex)',
      remove: 'Remove',
      remove_input: 'Remove {name}',
      overlap_rule: 'Where inputs overlap',
      overlap_error: 'Refuse (error)',
      overlap_first: 'First input wins',
      overlap_last: 'Last input wins',
      overlap_same: 'Allowed if the bytes are equal',
      fill_byte: 'Fill byte (empty: 0xFF)',
      out_range: 'Output range (START-END, hex)',
      checksum: 'Checksum',
      checksum_at: 'Checksum address (hex)',
      byte_order: 'Byte order',
      little_endian: 'Little endian',
      big_endian: 'Big endian',
      output_form: 'Output form',
      srec: 'S-records',
      binary: 'Binary',
      record_bytes: 'Data bytes a record',
      output_file: 'Output file name',
      no_inputs: 'Add an input file first.',
      checksum_address: 'A checksum needs its address.',
      map_inputs: 'Address ranges of the inputs',
      no_data: 'no data',
      not_read: 'not read (see below)',
      overlap_at: 'Overlap: {a} and {b} at {range}',
      no_overlap: 'No input overlaps another.',
    },
    ja: {
      offline: 'このページの中だけで動きます。ファイルはこのコンピュータから出ません。',
      language: '言語',
      morbel_title: 'morbel: プログラムイメージの変換',
      input_file: '入力ファイル',
      drop_here: 'またはここにファイルをドロップ',
      current_input: '入力: ',
      mode: '変換',
      mode_IS: 'Intel HEX → モトローラ S (-IS)',
      mode_IB: 'Intel HEX → バイナリ (-IB)',
      mode_SI: 'モトローラ S → Intel HEX (-SI)',
      mode_SB: 'モトローラ S → バイナリ (-SB)',
      mode_BI: 'バイナリ → Intel HEX (-BI)',
      mode_BS: 'バイナリ → モトローラ S (-BS)',
      mode_up: 'アドレスを加算 (+オフセット)',
      mode_down: 'アドレスを減算 (-オフセット)',
      mode_F: 'フォーマット整形 (-F)',
      offset: 'オフセット(16進)',
      fill: '未使用領域コード(16進、バイナリ出力)',
      output_name: '出力ファイル名(空なら画面出力)',
      run: '実行',
      largest: 'このページが返せる出力は最大 1 GiB (1,073,741,824 バイト) です。',
      stop: '。',
      console: '画面出力',
      memory_map: 'メモリマップ',
      map_of: 'アドレス領域: ',
      reading: 'ファイルを読んでいます...',
      running: '実行中...',
      download: 'ダウンロード',
      incomplete: '失敗した実行の途中までの出力(使えるイメージではありません)',
      no_input: '先に入力ファイルを選んでください。',
      bytes: 'バイト',
      lowest: '最低アドレス',
      highest: '最高アドレス',
      start_records: '開始アドレスレコード',
      given_twice_same: '{n} バイトが２回以上、同じ値で指定されています(下の表の「２重指定」)',
      given_twice_differ: '{n} バイトが２回以上、異なる値で指定されています(下の表の「２重指定」)',
      goes_back: 'ファイルの中でアドレスが戻ります(前のレコードの終わりより下から始まるレコードがあります)。バイナリ出力(-IB, -SB)はこのファイルを受け付けません',
      sort_first: '先にフォーマット整形(-F)で並べ替えてください',
      refused: '変換は行「{line}」で止まります。マップはその前までを示します。',
      form_ihex: 'Intel HEX として読みました',
      form_srec: 'モトローラ S として読みました',
      form_binary: 'バイナリとして読みました(Intel HEX でもモトローラ S でもありません)',
      form_none: '読めません',
      form_empty: 'ファイルは空です',
      form_other: '選んだ変換は{form}を読みます。このファイルをマップのとおりには受け付けません',
      reads_ihex: ' Intel HEX ',
      reads_srec: 'モトローラ S ',
      reads_binary: 'バイナリ',
      none: 'なし',
      range: '領域',
      start: '開始',
      end: '終了',
      length: '長さ',
      data: 'データ',
      gap: '空き',
      overlap: '２重指定',
      ok: '完了: 正常に終了しました(終了ステータス 0)。',
      ok_empty: '完了: 正常に終了しましたが、出力は空です(終了ステータス 0)。',
      ok_no_data: '完了: 正常に終了しましたが(終了ステータス 0)、入力にデータバイトが無いので出力にもありません。',
      failed: '失敗(終了ステータス {status})',
      failed_error: '失敗: ',
      changed: 'ファイル {name} は選んだ後にディスク上で変更されました。もう一度選んでください。',
      not_readable: 'ファイル {name} を読めません。もう一度選んでください。',
      too_large: '実行しません: 出力は約 {size} バイト{why}になり、このページが返せる {limit} バイト (1 GiB) を超えます。',
      binary_size: '(最高アドレス + 1)',
      bad_offset: 'オフセットは 1 から FFFFFFFF までの16進数です(0-9, A-F のみ)。',
      bad_fill: '未使用領域コードは1桁か2桁の16進数です(00 から FF)。',
      comma_text: '名前の後の ",xx"(未使用領域コード)はバイナリ出力(-IB, -SB)だけのものです。外してください。',
      comma_fill: '名前の後の ",xx" は1桁か2桁の16進数の未使用領域コードです。',
      check_fields: '実行しません: 直すべき欄があります(欄の横のメッセージを見てください)。',
      quor_title: 'quor: オブジェクトモジュールライブラリ',
      open_library: 'ライブラリを開く',
      new_library: '新しいライブラリ名',
      start_new: '新しいライブラリを始める',
      current: 'ライブラリ: ',
      no_library: 'ライブラリがありません。開くか、新しく始めてください。',
      list: '一覧',
      append: 'オブジェクトを追加',
      update: 'オブジェクトでモジュールを更新',
      module: 'モジュール名',
      delete: 'モジュールを削除',
      discard: 'ライブラリ {name} にはダウンロードしていない変更があります。捨てますか?',
      build_title: 'tessvar build: イメージを一つに合成',
      input_files: '入力ファイル',
      drop_here_many: 'またはここにファイルをドロップ(Intel HEX、モトローラ S、バイナリ)',
      load_note: 'バイナリの入力にはロードアドレス(16進)が要ります。Intel HEX とモトローラ S は自分のアドレスを持っています。',
      colour: '色',
      load_address: 'ロードアドレス(16進)',
      remove: '外す',
      remove_input: '{name} を外す',
      overlap_rule: '入力が重なるとき',
      overlap_error: 'エラーにする',
      overlap_first: '先の入力を採る',
      overlap_last: '後の入力を採る',
      overlap_same: '同じバイトなら認める',
      fill_byte: '埋めるバイト(空なら 0xFF)',
      out_range: '出力の範囲(開始-終了、16進)',
      checksum: 'チェックサム',
      checksum_at: 'チェックサムのアドレス(16進)',
      byte_order: 'バイト順',
      little_endian: 'リトルエンディアン',
      big_endian: 'ビッグエンディアン',
      output_form: '出力形式',
      srec: 'モトローラ S',
      binary: 'バイナリ',
      record_bytes: '１レコードのデータバイト数',
      output_file: '出力ファイル名',
      no_inputs: '先に入力ファイルを加えてください。',
      checksum_address: 'チェックサムにはアドレスが要ります。',
      map_inputs: '入力のアドレス領域',
      no_data: 'データなし',
      not_read: '読めません(下を見てください)',
      overlap_at: '重なり: {a} と {b}、{range}',
      no_overlap: '重なる入力はありません。',
    },
  };
  const $ = (id) => document.getElementById(id);
  let lang = (navigator.language || 'en').toLowerCase().startsWith('ja') ? 'ja' : 'en';
  const t = (key, values = {}) => TEXTS[lang][key].replace(/\{(\w+)\}/g, (_, k) => values[k]);
  // What is shown in words, kept so that a change of language redraws it.
  const redraw = [];

  function apply_language() {
    document.documentElement.lang = lang;
    $('language').value = lang;
    for (const el of document.querySelectorAll('[data-text]')) el.textContent = t(el.dataset.text);
    for (const f of redraw) f();
  }

  const hex = (n) => n.toString(16).toUpperCase().padStart(8, '0');
  const grouped = (n) => n.toLocaleString('en-US');
  const sjis = new TextDecoder('shift_jis');
  const utf8 = new TextDecoder('utf-8');
  const read_file = async (file) => new Uint8Array(await file.arrayBuffer());

  // A File can be read only while it is as it was chosen: Chrome and Firefox
  // refuse one changed on disk since (NotReadableError).
  async function readable(file) {
    await file.slice(0, 1).arrayBuffer();
  }
  function error_text(error, name) {
    if (error && error.name === 'NotReadableError') return t('changed', {name});
    if (error && error.name === 'NotFoundError') return t('not_readable', {name});
    return String((error && error.message) || error);
  }

  // --- a panel: busy while it runs, then the run's status, console and files.

  // What a console line means, in the page's language (docs/messages.txt).
  const MEANINGS = (typeof tessvar_messages === 'object' ? tessvar_messages : []).map((m) => ({
    ...m,
    re: new RegExp(m.pattern),
  }));
  const CONSOLE_SHOWN = 1 << 20;  // characters of a console shown; a record listing can be far longer
  const looks_like_record = (line) => /^(:[0-9A-Fa-f]|S[0-9])/.test(line);
  function meaning_of(tool, line) {
    if (looks_like_record(line)) return null;
    const m = MEANINGS.find((x) => x.tool === tool && x.re.test(line));
    return m || null;
  }

  function panel(id, tool) {
    const section = $(id);
    const p = {
      tool,
      section,
      status: section.querySelector('.status'),
      console: section.querySelector('.console'),
      downloads: section.querySelector('.downloads'),
      shown: null,  // {status, text, offers} of the last run, redrawn in another language
      decoder: tool === 'tessvar' ? utf8 : sjis,  // tessvar writes UTF-8, the others Shift_JIS
    };
    redraw.push(() => draw_results(p));
    return p;
  }

  function busy(p, on) {
    p.section.setAttribute('aria-busy', on ? 'true' : 'false');
    for (const el of p.section.querySelectorAll('[data-run]')) el.disabled = on;
    if (on) show(p, {status: null, text: '', offers: [], running: true});
  }

  // status: null, {ok, empty}, {failed: status, reason}, {error: text}.
  function show(p, shown) {
    for (const link of p.downloads.querySelectorAll('a')) URL.revokeObjectURL(link.href);
    p.shown = shown;
    // The Blob is the one copy kept: the bytes themselves go (a large
    // output would be held twice).
    shown.offers = shown.offers.map(({bytes, ...offer}) =>
      ({...offer, size: bytes.length, url: URL.createObjectURL(new Blob([bytes]))}));
    draw_results(p);
  }

  function status_text(status) {
    if (!status) return '';
    if (status.error !== undefined) return t('failed_error') + status.error;
    if (status.failed !== undefined) {
      const reason = status.reason ? ': ' + status.reason.line +
        (status.reason.meaning ? ' (' + status.reason.meaning.meaning[lang] + ')' : '') : '.';
      return t('failed', {status: status.failed}) + reason;
    }
    return t(status.empty ? 'ok_empty' : status.no_data ? 'ok_no_data' : 'ok');
  }

  function draw_console(p, text) {
    const pre = p.console;
    pre.replaceChildren();
    const cut = text.length > CONSOLE_SHOWN;
    const lines = (cut ? text.substring(0, CONSOLE_SHOWN) : text).split('\n');
    let plain = [];
    for (const line of lines) {
      plain.push(line);
      const m = meaning_of(p.tool, line.replace(/\r$/, ''));
      if (!m || !m.meaning[lang]) continue;
      pre.append(plain.join('\n') + '\n');
      plain = [];
      const gloss = document.createElement('span');
      gloss.className = 'gloss';
      gloss.lang = lang;
      gloss.textContent = '  → ' + m.meaning[lang] + (m.remedy[lang] ? ' ' + m.remedy[lang] : '') + '\n';
      pre.append(gloss);
    }
    pre.append(plain.join('\n'));
    if (cut) pre.append(`\n... (${grouped(text.length - CONSOLE_SHOWN)} more)`);
  }

  function draw_results(p) {
    const s = p.shown;
    if (!s) return;
    p.status.textContent = status_text(s.status);
    p.status.className = 'status' + (!s.status ? '' : s.status.failed !== undefined || s.status.error !== undefined
      ? ' failed' : ' ok');
    draw_console(p, s.running ? t('running') : s.text);  // "running..." in the language of the moment
    p.downloads.replaceChildren();
    for (const offer of s.offers) {
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = offer.url;
      link.download = offer.incomplete ? offer.name + '.incomplete' : offer.name;
      link.textContent = `${offer.incomplete ? t('incomplete') : t('download')}: ${link.download} ` +
        `(${grouped(offer.size)} ${t('bytes')})`;
      if (offer.incomplete) item.className = 'incomplete';
      item.append(link);
      p.downloads.append(item);
    }
  }

  // The reason of a failure: the last line that is a message of the tool and
  // no start or end line (nor tessvar's pointer to its help).
  function failure_reason(tool, text) {
    const lines = text.split(/\r?\n/).filter((l) => l.trim() !== '');
    for (let i = lines.length - 1; i >= 0; --i) {
      if (/^Convert (error )?end!!!|^Convert start|^tessvar: see 'tessvar --help'/.test(lines[i])) continue;
      const m = meaning_of(tool, lines[i]);
      if (m || i === lines.length - 1 || i === lines.length - 2) return {line: lines[i], meaning: m};
    }
    return null;
  }

  // The result of a run: its status line, console and files (output, the
  // files to offer: [{name, bytes}]; a failed run's are offered as incomplete).
  function finish(p, r, outputs, success = {}) {
    const text = p.decoder.decode(r.stdout) + p.decoder.decode(r.stderr);
    const failed = r.status !== 0;
    const offers = outputs.filter((o) => o.bytes && (!failed || o.bytes.length > 0))
      .map((o) => ({...o, incomplete: failed}));
    const empty = !failed && offers.length > 0 && offers.every((o) => o.bytes.length === 0);
    show(p, {
      status: failed ? {failed: r.status, reason: failure_reason(p.tool, text)} : {ok: true, empty, ...success},
      text,
      offers,
    });
  }

  function fail(p, text) {
    show(p, {status: {error: text}, text, offers: []});
  }

  // --- morbel

  const morbel = panel('morbel', 'morbel');
  let input = null;  // {name, file}: the File itself, read in blocks by the run
  let choice = 0;  // counts the inputs chosen: work for an older one is dropped
  let work = null;  // AbortController of the current choice's map and run
  let map_job = null;  // the promise of the current input's map
  let last_map = null;
  let output_typed = false;  // the user typed an output name for this input: the mode proposes none

  const EXTENSIONS = {'-IS': '.mot', '-BS': '.mot', '-SI': '.hex', '-BI': '.hex', '-IB': '.bin', '-SB': '.bin'};
  const binary_out = (mode) => mode === '-IB' || mode === '-SB';
  const READS = {I: 'ihex', S: 'srec', B: 'binary'};  // the form a conversion reads, by its option's letter
  const shifting = (mode) => mode === '+' || mode === '-';

  function suggest_output() {
    if (!input || output_typed) return;
    const mode = $('m-mode').value;
    const dot = input.name.lastIndexOf('.');
    const base = dot > 0 ? input.name.substring(0, dot) : input.name;
    const ext = dot > 0 ? input.name.substring(dot) : '';
    // x.hex -BI would propose x.hex, the input itself, which the tool
    // refuses; a comma in an output name is where its fill code begins.
    const name = (base + (EXTENSIONS[mode] || '_out' + ext)).replaceAll(',', '_');
    $('m-output').value = name === input.name ? base.replaceAll(',', '_') + '_out' + ext : name;
  }

  function update_fields() {
    const mode = $('m-mode').value;
    $('m-offset').disabled = !shifting(mode);
    $('m-fill').disabled = !binary_out(mode);
    for (const id of ['m-offset', 'm-fill', 'm-output']) field_error(id, null);
  }

  function field_error(id, key) {
    const field = $(id);
    const note = $(id + '-error');
    note.textContent = key ? t(key) : '';
    note.dataset.key = key || '';
    field.setAttribute('aria-invalid', key ? 'true' : 'false');
    return key ? field : null;
  }
  redraw.push(() => {
    for (const note of document.querySelectorAll('.field-error'))
      note.textContent = note.dataset.key ? t(note.dataset.key) : '';
  });

  // The output name's ",xx" is the fill code of a binary output: moved to
  // the fill field. Elsewhere it is refused.
  function take_fill_from_name() {
    const out = $('m-output').value.trim();
    const comma = out.indexOf(',');
    if (comma < 0) return field_error('m-output', null);
    if (!binary_out($('m-mode').value)) return field_error('m-output', 'comma_text');
    const code = out.substring(comma + 1);
    if (!/^[0-9A-Fa-f]{1,2}$/.test(code)) return field_error('m-output', 'comma_fill');
    $('m-fill').value = code;
    $('m-output').value = out.substring(0, comma);
    return field_error('m-output', null);
  }

  // The fields a run takes, checked; the first field in error, or null.
  function check_fields() {
    const mode = $('m-mode').value;
    const bad = [take_fill_from_name()];
    const offset = $('m-offset').value.trim();
    bad.push(field_error('m-offset',
      shifting(mode) && !(/^[0-9A-Fa-f]{1,8}$/.test(offset) && parseInt(offset, 16) !== 0) ? 'bad_offset' : null));
    bad.push(field_error('m-fill', binary_out(mode) && !/^[0-9A-Fa-f]{1,2}$/.test($('m-fill').value.trim())
      ? 'bad_fill' : null));
    return bad.find((f) => f) || null;
  }

  function morbel_args() {
    const mode = $('m-mode').value;
    const option = shifting(mode) ? mode + $('m-offset').value.trim() : mode;
    let out = $('m-output').value.trim();
    if (out && binary_out(mode)) out += ',' + $('m-fill').value.trim();
    return out ? [input.name, option, out] : [input.name, option];
  }

  // About how many bytes the run would hand back: a binary image is as long
  // as its highest address + 1; a text output takes about three characters a
  // data byte, a shifted or shaped file about as many as its input.
  function output_size(map, mode, input_size) {
    if (binary_out(mode)) {
      if (map.ranges.length === 0) return {size: 0};
      const [start, length] = map.ranges[map.ranges.length - 1];
      return {size: start + length, binary: true};
    }
    if (shifting(mode) || mode === '-F') return {size: input_size + 64};
    const data = mode === '-BI' || mode === '-BS' ? input_size : map.bytes;
    return {size: Math.ceil(data / 16) * 48 + 64};
  }

  function show_input() {
    $('m-current').textContent = input ? `${t('current_input')}${input.name} (${grouped(input.file.size)} ${t('bytes')})` : '';
  }
  redraw.push(show_input);

  function take_input(file) {
    ++choice;
    if (work) work.abort();
    work = new AbortController();
    input = {name: file.name, file};
    show_input();
    output_typed = false;  // a name typed for the last input is not this one's
    suggest_output();
    busy(morbel, false);
    show(morbel, {status: null, text: '', offers: []});
    last_map = null;
    const box = $('m-map');
    box.setAttribute('aria-busy', 'true');
    box.replaceChildren(Object.assign(document.createElement('p'), {textContent: t('reading')}));
    const mine = choice;
    const signal = work.signal;
    map_job = (async () => {
      await readable(file);
      return tessvar.memory_map(file, {signal});
    })();
    map_job.then((map) => mine === choice && draw_map(map), (e) => {
      if (mine !== choice) return;
      box.setAttribute('aria-busy', 'false');
      box.replaceChildren(Object.assign(document.createElement('p'), {textContent: error_text(e, file.name)}));
    });
  }

  async function run_morbel() {
    if (!input) {
      fail(morbel, t('no_input'));
      return;
    }
    const wrong = check_fields();
    if (wrong) {
      fail(morbel, t('check_fields'));
      wrong.focus();
      return;
    }
    const mine = choice;
    const signal = work.signal;
    const {name, file} = input;
    const args = morbel_args();
    const mode = $('m-mode').value;
    const out_name = $('m-output').value.trim();
    busy(morbel, true);
    try {
      await readable(file);
      const map = await map_job;
      const size = output_size(map, mode, file.size);
      if (mine !== choice) return;
      if (size.size > tessvar.settings.largest_file) {
        fail(morbel, t('too_large', {size: grouped(size.size), why: size.binary ? t('binary_size') : '',
          limit: grouped(tessvar.settings.largest_file)}));
        return;
      }
      const r = await tessvar.morbel(args, {[name]: file}, {signal, output_size: size.size + 1});
      if (mine !== choice) return;
      const outputs = out_name && out_name !== name && r.files[out_name] ? [{name: out_name, bytes: r.files[out_name]}] : [];
      finish(morbel, r, outputs, {no_data: map.distinct === 0 && map.form !== 'none'});
    } catch (e) {
      if (mine === choice) fail(morbel, error_text(e, name));
    } finally {
      if (mine === choice) busy(morbel, false);
    }
  }

  function cell(row, text, cls) {
    const td = row.insertCell();
    td.textContent = text;
    if (cls) td.className = cls;
  }

  // The ranges to scale over lowest..highest, gaps between them; a range too
  // small to see still gets a sliver.
  function map_picture(map, low, span) {
    const ns = 'http://www.w3.org/2000/svg';
    const svg = document.createElementNS(ns, 'svg');
    svg.setAttribute('viewBox', '0 0 1000 30');
    svg.setAttribute('preserveAspectRatio', 'none');
    svg.setAttribute('aria-hidden', 'true');
    const bar = (cls, x, w) => {
      const rect = document.createElementNS(ns, 'rect');
      rect.setAttribute('class', cls);
      rect.setAttribute('x', x);
      rect.setAttribute('y', 0);
      rect.setAttribute('width', w);
      rect.setAttribute('height', 30);
      svg.appendChild(rect);
    };
    bar('gap', 0, 1000);
    for (const [start, length] of map.ranges)
      bar('used', ((start - low) / span) * 1000, Math.max((length / span) * 1000, 1.5));
    for (const [start, length] of map.repeats || [])
      bar('overlap', ((start - low) / span) * 1000, Math.max((length / span) * 1000, 1.5));
    return svg;
  }

  function map_table(map) {
    const table = document.createElement('table');
    table.createCaption().textContent = t('map_of') + (input ? input.name : '');
    const head = table.createTHead().insertRow();
    for (const k of ['range', 'start', 'end', 'length']) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = t(k);
      head.appendChild(th);
    }
    const body = table.createTBody();
    const rows = [...map.ranges.map(([s, l]) => ({start: s, length: l, kind: 'range'})),
      ...(map.repeats || []).map(([s, l]) => ({start: s, length: l, kind: 'overlap'}))];
    rows.sort((a, b) => a.start - b.start || (a.kind === 'range' ? -1 : 1));
    let next = null;
    for (const r of rows) {
      if (r.kind === 'range' && next !== null && r.start > next) {
        const gap = body.insertRow();
        gap.className = 'gap';
        cell(gap, t('gap'));
        cell(gap, hex(next), 'hex');
        cell(gap, hex(r.start - 1), 'hex');
        cell(gap, String(r.start - next));
      }
      const row = body.insertRow();
      row.className = r.kind;
      cell(row, t(r.kind === 'range' ? 'data' : 'overlap'));
      cell(row, hex(r.start), 'hex');
      cell(row, hex(r.start + r.length - 1), 'hex');
      cell(row, String(r.length));
      if (r.kind === 'range') next = r.start + r.length;
    }
    return table;
  }

  // The facts of a map as sentences: its bytes (each address once), bytes
  // given more than once, the lowest and highest address, the start records.
  function map_facts(map) {
    const starts = map.starts.map((s) => `${s.kind} ${hex(s.address)}`).join(', ') || t('none');
    const empty = map.form === 'binary' && map.bytes === 0;  // an empty file, taken by every conversion
    const facts = [t(empty ? 'form_empty' : 'form_' + map.form), `${grouped(map.distinct ?? map.bytes)} ${t('bytes')}`];
    const reads = READS[$('m-mode').value[1]];
    if (reads && !empty && map.form !== 'none' && reads !== map.form) facts.push(t('form_other', {form: t('reads_' + reads)}));
    if (map.repeated) facts.push(t(map.agree ? 'given_twice_same' : 'given_twice_differ', {n: grouped(map.repeated)}));
    // Sorted, records that give no byte twice convert; bytes given twice stay an error.
    if (map.ascending === false) facts.push(t('goes_back') + (map.repeated ? '' : (lang === 'ja' ? t('stop') : '; ') + t('sort_first')));
    if (map.ranges.length > 0) {
      const last = map.ranges[map.ranges.length - 1];
      facts.push(`${t('lowest')}: ${hex(map.ranges[0][0])}`, `${t('highest')}: ${hex(last[0] + last[1] - 1)}`);
    }
    facts.push(`${t('start_records')}: ${starts}`);
    const text = facts.join(t('stop'));
    return map.refused ? text + t('stop') + t('refused', {line: map.refused_line.replace(/\r?\n$/, '')}) : text;
  }

  function draw_map(map) {
    last_map = map;
    const box = $('m-map');
    box.setAttribute('aria-busy', 'false');
    box.replaceChildren();
    const facts = document.createElement('p');
    facts.textContent = map_facts(map);
    if (map.ranges.length === 0) {
      box.append(facts);
      return;
    }
    const low = map.ranges[0][0];
    const last = map.ranges[map.ranges.length - 1];
    const high = last[0] + last[1] - 1;
    box.append(map_picture(map, low, high - low + 1), facts, map_table(map));
  }
  redraw.push(() => last_map && draw_map(last_map));

  // --- quor

  const quor = panel('quor', 'quor');
  let library = null;  // {name, bytes (null until the library exists), changed (not downloaded)}

  function show_library_name() {
    $('q-current').textContent = library ? t('current') + library.name : t('no_library');
  }
  redraw.push(show_library_name);

  // True when the current library may be put aside: no change of it waits
  // to be downloaded, or the user lets it go.
  function may_leave_library() {
    return !library || !library.changed || window.confirm(t('discard', {name: library.name}));
  }

  async function run_quor(options, object_files = []) {
    if (!library) {
      fail(quor, t('no_library'));
      return;
    }
    busy(quor, true);
    try {
      const files = {};
      for (const f of object_files) files[f.name] = await read_file(f).catch((e) => {
        throw new Error(error_text(e, f.name));
      });
      if (library.bytes) files[library.name] = library.bytes;
      const r = await tessvar.quor([library.name, ...options], files);
      const after = r.files[library.name];
      const outputs = [];
      if (after && r.status === 0) {
        if (!library.bytes || after.buffer !== library.bytes.buffer) library.changed = true;
        library.bytes = after;
      }
      if (library.bytes) outputs.push({name: library.name, bytes: library.bytes});
      finish(quor, r, r.status === 0 ? outputs : []);
    } catch (e) {
      fail(quor, error_text(e, library.name));
    } finally {
      busy(quor, false);
    }
  }

  // --- tessvar build: several inputs merged into one image

  const build = panel('build', 'tessvar');
  const COLOURS = ['#1f77b4', '#e6811a', '#2ca02c', '#9467bd', '#8c564b', '#d6379e', '#17a2b8', '#7f7f00'];
  const build_inputs = [];  // {name, file, address (text as typed), colour}
  let map_choice = 0;  // counts the maps asked for: an older one that answers late is dropped
  let last_report = null;  // {rows, errors} of the last map, redrawn in another language
  let build_output_typed = false;
  const FORM_EXTENSIONS = {ihex: '.hex', srec: '.mot', bin: '.bin'};

  const input_arg = (i) => (i.address.trim() ? `${i.name}@${i.address.trim()}` : i.name);
  const build_files = () => Object.fromEntries(build_inputs.map((i) => [i.name, i.file]));
  const range_text = (start, end) => `0x${hex(start)}-0x${hex(end)}`;

  // A file of a name already given replaces it (one working folder, one name).
  function add_inputs(files) {
    for (const file of files) {
      const had = build_inputs.findIndex((i) => i.name === file.name);
      const colour = had >= 0 ? build_inputs[had].colour : next_colour();
      const entry = {name: file.name, file, address: had >= 0 ? build_inputs[had].address : '', colour};
      if (had >= 0) build_inputs[had] = entry;
      else build_inputs.push(entry);
    }
    draw_inputs();
    refresh_build_map();
  }

  function next_colour() {
    const used = new Set(build_inputs.map((i) => i.colour));
    return COLOURS.find((c) => !used.has(c)) || COLOURS[build_inputs.length % COLOURS.length];
  }

  function swatch(colour) {
    const box = document.createElement('span');
    box.className = 'swatch';
    box.style.background = colour;
    return box;
  }

  function draw_inputs() {
    const table = $('b-inputs');
    table.hidden = build_inputs.length === 0;
    const body = table.tBodies[0];
    body.replaceChildren();
    for (const input of build_inputs) {
      const row = body.insertRow();
      row.insertCell().append(swatch(input.colour));
      cell(row, `${input.name} (${grouped(input.file.size)} ${t('bytes')})`);
      const address = Object.assign(document.createElement('input'), {size: 12, value: input.address,
        spellcheck: false, className: 'load-address'});
      address.setAttribute('aria-label', `${t('load_address')}: ${input.name}`);
      address.addEventListener('change', () => {
        input.address = address.value;
        refresh_build_map();
      });
      row.insertCell().append(address);
      const remove = Object.assign(document.createElement('button'), {textContent: '×', className: 'remove'});
      remove.setAttribute('aria-label', t('remove_input', {name: input.name}));
      remove.addEventListener('click', () => {
        build_inputs.splice(build_inputs.indexOf(input), 1);
        draw_inputs();
        refresh_build_map();
      });
      row.insertCell().append(remove);
    }
  }
  redraw.push(draw_inputs);

  // The map is what `tessvar info --json` reports of each input, as given.
  async function refresh_build_map() {
    const mine = ++map_choice;
    const box = $('b-map');
    last_report = null;
    if (build_inputs.length === 0) {
      box.replaceChildren();
      return;
    }
    box.setAttribute('aria-busy', 'true');
    const inputs = [...build_inputs];
    try {
      // After '--', an input whose name begins with '-' is no option.
      const r = await tessvar.info(['--', ...inputs.map(input_arg)], build_files());
      if (mine !== map_choice) return;
      const found = (r.info && r.info.files) || [];
      const named = (f, input) => [f.file, as_utf8(f.file)].some((n) => n === input_arg(input) || n === input.name);
      const rows = inputs.map((input) => ({input, report: found.find((f) => named(f, input)) || null}));
      draw_build_map({rows, errors: utf8.decode(r.stderr)});
    } catch (e) {
      if (mine !== map_choice) return;
      draw_build_map({rows: [], errors: error_text(e, inputs.map((i) => i.name).join(', '))});
    }
  }

  // info's JSON gives a name's bytes beyond ASCII one a character (\u00XX):
  // read back as the UTF-8 they are.
  function as_utf8(name) {
    if (![...name].every((c) => c.charCodeAt(0) < 256)) return name;
    return utf8.decode(Uint8Array.from(name, (c) => c.charCodeAt(0)));
  }

  // Where two inputs give the same addresses: each pair's common ranges.
  function overlaps_of(rows) {
    const found = [];
    for (let a = 0; a < rows.length; ++a) {
      for (let b = a + 1; b < rows.length; ++b) {
        for (const x of rows[a].ranges) {
          for (const y of rows[b].ranges) {
            const start = Math.max(x.start, y.start);
            const end = Math.min(x.end, y.end);
            if (start <= end) found.push({a: rows[a].input.name, b: rows[b].input.name, start, end});
          }
        }
      }
    }
    return found.sort((p, q) => p.start - q.start);
  }

  // One lane an input in its colour, over the lowest to the highest address
  // of them all; overlaps in red in a strip of their own below.
  function build_picture(rows, overlaps, low, span) {
    const ns = 'http://www.w3.org/2000/svg';
    const LANE = 16;
    const lanes = rows.length * (LANE + 4);
    const height = lanes + 8;  // a strip below the lanes for the overlaps
    const svg = document.createElementNS(ns, 'svg');
    svg.setAttribute('viewBox', `0 0 1000 ${height}`);
    svg.setAttribute('preserveAspectRatio', 'none');
    svg.setAttribute('aria-hidden', 'true');
    svg.style.height = `${rows.length * 1.25 + 0.75}rem`;
    const bar = (cls, x, y, w, h, colour) => {
      const rect = document.createElementNS(ns, 'rect');
      rect.setAttribute('class', cls);
      for (const [k, v] of Object.entries({x, y, width: w, height: h})) rect.setAttribute(k, v);
      if (colour) rect.setAttribute('fill', colour);
      svg.appendChild(rect);
      return rect;
    };
    bar('gap', 0, 0, 1000, height);
    const x_of = (a) => ((a - low) / span) * 1000;
    const w_of = (s, e) => Math.max(((e - s + 1) / span) * 1000, 4);  // a small range still shows
    rows.forEach((row, n) => {
      for (const r of row.ranges)
        bar('used', x_of(r.start), n * (LANE + 4) + 2, w_of(r.start, r.end), LANE, row.input.colour).dataset.input = n;
    });
    for (const o of overlaps) bar('overlap', x_of(o.start), lanes + 1, w_of(o.start, o.end), 6);
    return svg;
  }

  function draw_build_map(report) {
    last_report = report;
    const box = $('b-map');
    box.setAttribute('aria-busy', 'false');
    box.replaceChildren();
    const rows = report.rows.map((r) => ({...r, ranges: r.report ? r.report.ranges : []}));
    const all = rows.flatMap((r) => r.ranges);
    const overlaps = overlaps_of(rows);
    if (all.length > 0) {
      const low = Math.min(...all.map((r) => r.start));
      const high = Math.max(...all.map((r) => r.end));
      box.append(build_picture(rows, overlaps, low, high - low + 1));
    }
    const legend = document.createElement('ul');
    legend.className = 'legend';
    legend.setAttribute('aria-label', t('map_inputs'));
    for (const row of rows) {
      const item = document.createElement('li');
      const ranges = row.ranges.map((r) => `${range_text(r.start, r.end)} (${grouped(r.bytes)} ${t('bytes')})`);
      item.append(swatch(row.input.colour), `${input_arg(row.input)}: ` +
        (row.report ? ranges.join(', ') || t('no_data') : t('not_read')));
      legend.append(item);
    }
    const notes = document.createElement('p');
    notes.className = 'overlaps';
    notes.textContent = overlaps.length === 0 ? t('no_overlap') : overlaps.map((o) =>
      t('overlap_at', {a: o.a, b: o.b, range: range_text(o.start, o.end)})).join(t('stop'));
    box.append(legend, notes);
    if (report.errors.trim()) box.append(Object.assign(document.createElement('pre'), {textContent: report.errors}));
  }
  redraw.push(() => last_report && draw_build_map(last_report));

  function build_args() {
    const value = (id) => $(id).value.trim();
    const form = value('b-format');
    const args = ['-o', value('b-output') || 'image' + FORM_EXTENSIONS[form], '--format', form,
      '--overlap', value('b-overlap')];
    if (value('b-fill')) args.push('--fill', value('b-fill'));
    if (value('b-range')) args.push('--range', value('b-range'));
    if (value('b-checksum'))
      args.push('--checksum', `${value('b-checksum')}@${value('b-checksum-at')}${value('b-order') === 'be' ? ',be' : ''}`);
    if (form !== 'bin') args.push('--record-bytes', value('b-record-bytes') || '16');
    return [...args, '--', ...build_inputs.map(input_arg)];
  }

  async function run_build() {
    if (build_inputs.length === 0) {
      fail(build, t('no_inputs'));
      return;
    }
    if ($('b-checksum').value && !$('b-checksum-at').value.trim()) {
      fail(build, t('checksum_address'));
      $('b-checksum-at').focus();
      return;
    }
    const args = build_args();
    const out = args[1];
    busy(build, true);
    try {
      for (const i of build_inputs) await readable(i.file).catch((e) => {
        throw new Error(error_text(e, i.name));
      });
      const r = await tessvar.build(args, build_files());
      finish(build, r, r.status === 0 && r.files[out] ? [{name: out, bytes: r.files[out]}] : []);
    } catch (e) {
      fail(build, error_text(e, out));
    } finally {
      busy(build, false);
    }
  }

  // The output name follows the form chosen until the user types one.
  function suggest_build_output() {
    if (build_output_typed) return;
    const name = $('b-output').value.trim() || 'image';
    const dot = name.lastIndexOf('.');
    $('b-output').value = (dot > 0 ? name.substring(0, dot) : name) + FORM_EXTENSIONS[$('b-format').value];
  }

  function wire_build() {
    $('b-input').addEventListener('click', (e) => (e.target.value = ''));
    $('b-input').addEventListener('change', (e) => add_inputs([...e.target.files]));
    const drop = $('b-drop');
    drop.addEventListener('dragover', (e) => {
      e.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (e) => {
      e.preventDefault();
      drop.classList.remove('over');
      add_inputs([...e.dataTransfer.files]);
    });
    $('b-format').addEventListener('change', () => {
      $('b-record-bytes').disabled = $('b-format').value === 'bin';
      suggest_build_output();
    });
    $('b-output').addEventListener('input', () => (build_output_typed = true));
    $('b-run').addEventListener('click', run_build);
  }

  function wire() {
    $('language').addEventListener('change', (e) => {
      lang = e.target.value;
      apply_language();
    });
    // Emptied on each click, so that choosing the same file again is a change.
    $('m-input').addEventListener('click', (e) => (e.target.value = ''));
    $('m-input').addEventListener('change', (e) => e.target.files[0] && take_input(e.target.files[0]));
    const drop = $('m-drop');
    drop.addEventListener('dragover', (e) => {
      e.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (e) => {
      e.preventDefault();
      drop.classList.remove('over');
      const files = e.dataTransfer.files;
      if (!files[0]) return;
      try {
        $('m-input').files = files;  // the input shows the dropped file
      } catch {
        $('m-input').value = '';
      }
      take_input(files[0]);
    });
    $('m-mode').addEventListener('change', () => {
      update_fields();
      suggest_output();
      if (last_map) draw_map(last_map);  // whether the conversion reads the file as mapped
    });
    $('m-output').addEventListener('input', () => (output_typed = true));
    $('m-output').addEventListener('change', take_fill_from_name);
    $('m-run').addEventListener('click', run_morbel);
    wire_build();
    quor.downloads.addEventListener('click', (e) => {
      if (e.target.closest('a') && library) library.changed = false;
    });
    $('q-open').addEventListener('click', (e) => {
      if (!may_leave_library()) e.preventDefault();
      else e.target.value = '';
    });
    $('q-open').addEventListener('change', async (e) => {
      const f = e.target.files[0];
      if (!f) return;
      let bytes;
      try {
        bytes = await read_file(f);
      } catch (err) {
        fail(quor, error_text(err, f.name));
        return;
      }
      library = {name: f.name, bytes, changed: false};
      show_library_name();
      run_quor([]);
    });
    $('q-new').addEventListener('click', () => {
      if (!may_leave_library()) return;
      library = {name: $('q-name').value.trim() || 'new.lib', bytes: null, changed: false};
      show(quor, {status: null, text: '', offers: []});
      show_library_name();
    });
    $('q-list').addEventListener('click', () => run_quor([]));
    $('q-append').addEventListener('change', async (e) => {
      const objects = [...e.target.files];
      e.target.value = '';
      await run_quor(objects.map((f) => '+' + f.name), objects);
    });
    $('q-update').addEventListener('change', async (e) => {
      const objects = [...e.target.files];
      e.target.value = '';
      await run_quor(objects.map((f) => '-+' + f.name), objects);
    });
    $('q-delete').addEventListener('click', () => {
      const name = $('q-module').value.trim();
      if (name) run_quor(['-' + name]);
    });
  }

  wire();
  update_fields();
  apply_language();
})();
