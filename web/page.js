// The page: morbel and quor through tessvar (api.js), in Japanese or English.
(() => {
  if (typeof document === 'undefined') return;  // a worker that runs the tools
  const TEXTS = {
    en: {
      offline: 'Runs in this page only: no file leaves this computer.',
      language: 'Language',
      morbel_title: 'morbel: convert a program image',
      input_file: 'Input file',
      drop_here: 'or drop a file here',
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
      largest: 'The largest output this page hands back is 1 GiB.',
      stop: '. ',
      console: 'Console',
      memory_map: 'Memory map',
      download: 'Download',
      no_input: 'Choose an input file first.',
      bytes: 'bytes',
      lowest: 'Lowest address',
      highest: 'Highest address',
      start_records: 'Start address records',
      none: 'none',
      range: 'Range',
      start: 'Start',
      end: 'End',
      length: 'Length',
      data: 'data',
      gap: 'gap',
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
    },
    ja: {
      offline: 'このページの中だけで動きます。ファイルはこのコンピュータから出ません。',
      language: '言語',
      morbel_title: 'morbel: プログラムイメージの変換',
      input_file: '入力ファイル',
      drop_here: 'またはここにファイルをドロップ',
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
      largest: 'このページが返せる出力は最大 1 GiB です。',
      stop: '。',
      console: '画面出力',
      memory_map: 'メモリマップ',
      download: 'ダウンロード',
      no_input: '先に入力ファイルを選んでください。',
      bytes: 'バイト',
      lowest: '最低アドレス',
      highest: '最高アドレス',
      start_records: '開始アドレスレコード',
      none: 'なし',
      range: '領域',
      start: '開始',
      end: '終了',
      length: '長さ',
      data: 'データ',
      gap: '空き',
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
    },
  };
  const $ = (id) => document.getElementById(id);
  let lang = (navigator.language || 'en').toLowerCase().startsWith('ja') ? 'ja' : 'en';
  const t = (key) => TEXTS[lang][key];

  function apply_language() {
    document.documentElement.lang = lang;
    $('language').value = lang;
    for (const el of document.querySelectorAll('[data-text]')) el.textContent = t(el.dataset.text);
    show_library_name();
    if (last_map) draw_map(last_map);
  }

  const hex = (n) => n.toString(16).toUpperCase().padStart(8, '0');
  const sjis = new TextDecoder('shift_jis');
  const console_text = (r) => sjis.decode(r.stdout) + sjis.decode(r.stderr);
  const read_file = async (file) => new Uint8Array(await file.arrayBuffer());

  function offer(link, name, bytes) {
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    link.textContent = `${t('download')}: ${name} (${bytes.length} ${t('bytes')})`;
    link.hidden = false;
  }

  // morbel
  let input = null;  // {name, file}: the File itself, read in blocks by the run
  let last_map = null;

  const EXTENSIONS = {'-IS': '.mot', '-BS': '.mot', '-SI': '.hex', '-BI': '.hex', '-IB': '.bin', '-SB': '.bin'};
  function suggest_output() {
    if (!input) return;
    const mode = $('m-mode').value;
    const dot = input.name.lastIndexOf('.');
    const base = dot > 0 ? input.name.substring(0, dot) : input.name;
    const ext = dot > 0 ? input.name.substring(dot) : '';
    $('m-output').value = base + (EXTENSIONS[mode] || '_out' + ext);
  }

  function update_fields() {
    const mode = $('m-mode').value;
    $('m-offset').disabled = mode !== '+' && mode !== '-';
    $('m-fill').disabled = mode !== '-IB' && mode !== '-SB';
  }

  async function take_input(file) {
    input = {name: file.name, file};
    suggest_output();
    draw_map(await tessvar.memory_map(file));
  }

  function morbel_args() {
    const mode = $('m-mode').value;
    const option = mode === '+' || mode === '-' ? mode + $('m-offset').value.trim() : mode;
    let out = $('m-output').value.trim();
    const fill = $('m-fill').value.trim();
    if (out && (mode === '-IB' || mode === '-SB') && fill) out += ',' + fill;
    return out ? [input.name, option, out] : [input.name, option];
  }

  async function run_morbel() {
    if (!input) {
      $('m-console').textContent = t('no_input');
      return;
    }
    $('m-download').hidden = true;
    const r = await tessvar.morbel(morbel_args(), {[input.name]: input.file});
    $('m-console').textContent = console_text(r);
    const name = $('m-output').value.trim();
    if (name && r.files[name] && name !== input.name) offer($('m-download'), name, r.files[name]);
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
    return svg;
  }

  function map_table(map) {
    const table = document.createElement('table');
    const head = table.createTHead().insertRow();
    for (const k of ['range', 'start', 'end', 'length']) {
      const th = document.createElement('th');
      th.textContent = t(k);
      head.appendChild(th);
    }
    const body = table.createTBody();
    let next = null;
    for (const [start, length] of map.ranges) {
      if (next !== null && start > next) {
        const gap = body.insertRow();
        gap.className = 'gap';
        cell(gap, t('gap'));
        cell(gap, hex(next), 'hex');
        cell(gap, hex(start - 1), 'hex');
        cell(gap, String(start - next));
      }
      const row = body.insertRow();
      row.className = 'range';
      cell(row, t('data'));
      cell(row, hex(start), 'hex');
      cell(row, hex(start + length - 1), 'hex');
      cell(row, String(length));
      next = start + length;
    }
    return table;
  }

  function draw_map(map) {
    last_map = map;
    const box = $('m-map');
    box.replaceChildren();
    const facts = document.createElement('p');
    const starts = map.starts.map((s) => `${s.kind} ${hex(s.address)}`).join(', ') || t('none');
    if (map.ranges.length === 0) {
      facts.textContent = [`0 ${t('bytes')}`, `${t('start_records')}: ${starts}`].join(t('stop'));
      box.append(facts);
      return;
    }
    const low = map.ranges[0][0];
    const last = map.ranges[map.ranges.length - 1];
    const high = last[0] + last[1] - 1;
    facts.textContent = [`${map.bytes} ${t('bytes')}`, `${t('lowest')}: ${hex(low)}`,
      `${t('highest')}: ${hex(high)}`, `${t('start_records')}: ${starts}`].join(t('stop'));
    box.append(map_picture(map, low, high - low + 1), facts, map_table(map));
  }

  // quor
  let library = null;  // {name, bytes (null until the library exists)}

  function show_library_name() {
    $('q-current').textContent = library ? t('current') + library.name : t('no_library');
  }

  async function run_quor(options, objects = {}) {
    if (!library) {
      $('q-console').textContent = t('no_library');
      return;
    }
    const files = {...objects};
    if (library.bytes) files[library.name] = library.bytes;
    const r = await tessvar.quor([library.name, ...options], files);
    $('q-console').textContent = console_text(r);
    if (r.files[library.name]) {
      library.bytes = r.files[library.name];
      offer($('q-download'), library.name, library.bytes);
    }
  }

  async function objects_of(input_element) {
    const objects = {};
    for (const f of input_element.files) objects[f.name] = await read_file(f);
    return objects;
  }

  function wire() {
    $('language').addEventListener('change', (e) => {
      lang = e.target.value;
      apply_language();
    });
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
      if (e.dataTransfer.files[0]) take_input(e.dataTransfer.files[0]);
    });
    $('m-mode').addEventListener('change', () => {
      update_fields();
      suggest_output();
    });
    $('m-run').addEventListener('click', run_morbel);
    $('q-open').addEventListener('change', async (e) => {
      const f = e.target.files[0];
      if (!f) return;
      library = {name: f.name, bytes: await read_file(f)};
      show_library_name();
      run_quor([]);
    });
    $('q-new').addEventListener('click', () => {
      library = {name: $('q-name').value.trim() || 'new.lib', bytes: null};
      $('q-download').hidden = true;
      show_library_name();
    });
    $('q-list').addEventListener('click', () => run_quor([]));
    $('q-append').addEventListener('change', async (e) => {
      const objects = await objects_of(e.target);
      await run_quor(Object.keys(objects).map((n) => '+' + n), objects);
      e.target.value = '';
    });
    $('q-update').addEventListener('change', async (e) => {
      const objects = await objects_of(e.target);
      await run_quor(Object.keys(objects).map((n) => '-+' + n), objects);
      e.target.value = '';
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
