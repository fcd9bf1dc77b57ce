// The JavaScript interface to morbel, quor and tessvar: each call is one run
// of the tool, in a module instance of its own, on files held in memory.
//
//   tessvar.morbel(args, files, options) / tessvar.quor(args, files, options) /
//   tessvar.tessvar(args, files, options) (the tessvar program: args begin
//   with its subcommand)
//     args:  the command-line arguments (strings)
//     files: {name: Uint8Array or Blob}, names relative to the working folder
//     options.signal: an AbortSignal that ends a run in a worker (the promise
//       then rejects with an AbortError)
//     options.output_size: about how long the run's output will be, where
//       the caller knows (a binary image: its highest address + 1): the file
//       gets that room at once instead of growing by doubling, which would
//       hold it one and a half times over
//   resolve to {status, stdout, stderr, files}: the exit status, the bytes of
//   standard output and standard error exactly as a pipe gets them
//   (Shift_JIS, CR LF), and every file in the working folder after the run.
//   A Uint8Array given is the run's file itself (not copied; the tools never
//   write into a file they did not make) and may come back as it went in.
//
//   tessvar.build(args, files, options) / tessvar.diff(args, files, options):
//     the tessvar program's build and diff (args without the subcommand:
//     ['-o', 'out.bin', '--fill', '0xFF', 'app.hex', 'boot.bin@0x08000000']);
//     resolve as tessvar.tessvar does. Its output and messages are UTF-8, LF.
//   tessvar.info(args, files, options): `tessvar info --json` on args (the
//     inputs, 'boot.bin@0x08000000' for a binary with a load address);
//     resolves as tessvar.tessvar does, plus info: the parsed report
//     ({files: [{file, form, ranges: [{start, end, bytes}], ...}]}, the shape
//     docs/tessvar-cli.md gives), or null when nothing was printed. A file
//     refused is left out of info.files, its message on stderr, status 1.
//
//   tessvar.memory_map(bytes, options) resolves to the image's map as a
//   conversion reads it (convert/image_map.h): {form, bytes, distinct,
//   repeated, agree, ascending, ranges: [[start, length], ...], repeats:
//   [[start, length], ...], starts: [{kind, address}], refused,
//   refused_line}. bytes counts each byte as often as it is given, distinct
//   each address once; repeats are the addresses given more than once, agree
//   whether they get one value; ascending whether no record begins below
//   where the one before it ended (what a binary output takes); refused is
//   "" or why a conversion would refuse the input
//   ("format", "too_long", "too_large", "read"), refused_line the line it
//   stops at.
//
//   tessvar.settings.largest_file: the largest file (and console output) a
//   run hands back, 1 GiB; a run that writes more gets a write error from the
//   tool. tessvar.settings.loops: 'simd128' or 'portable', the build of
//   morbel the runs take (set to 'portable' to try what browsers without
//   SIMD get).
//
// A file given as a Blob (a File the user chose) is read in a worker, where
// the Blob can be read synchronously: its first 256 MiB before the run,
// in pieces read all at once, the rest in blocks as the tool asks; it is not
// handed back (the run cannot change it). The worker keeps what it read of
// the Blob for the next request that gives it (the map of a chosen file, then
// its runs). The worker runs this same script, taken from the page. Where
// there is no worker to be had (Node, or the script not inline in a page), a
// Blob is read into memory first.
//
// Each module's WebAssembly (tessvar_wasm, put in by assemble.cmake) is
// compiled once and instantiated for every run; morbel is taken with SIMD
// where the engine has it, else its portable build.
const tessvar = (() => {
  const WORK_FOLDER = '/work';
  const BLOB_FOLDER = '/blobs';
  const EFBIG = 22;  // errno of a file too large, as the tools' C library (WASI) numbers it
  const own_source =
    typeof document === 'object' && document.currentScript ? document.currentScript.textContent : null;
  const is_blob = (v) => typeof Blob !== 'undefined' && v instanceof Blob;

  // A module with one SIMD instruction: valid only where SIMD128 is.
  const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10,
    10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
  const settings = {
    loops: WebAssembly.validate(SIMD_PROBE) ? 'simd128' : 'portable',
    largest_file: 1024 * 1024 * 1024,
  };
  const build_of = (tool) => (tool === 'morbel' && settings.loops === 'portable' ? 'morbel_portable' : tool);

  const FACTORIES = {
    morbel: tessvar_morbel_module,
    morbel_portable: tessvar_morbel_portable_module,
    quor: tessvar_quor_module,
    tessvar_tool: tessvar_tessvar_module,
  };
  const compiled = {};
  function wasm_bytes(base64) {
    if (typeof Buffer === 'function') return Buffer.from(base64, 'base64');
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }
  const compiled_module = (build) =>
    (compiled[build] ??= WebAssembly.compile(wasm_bytes(tessvar_wasm[build])));

  function make_folders(fs, path) {
    let at = '';
    for (const part of path.split('/').filter((p) => p !== '')) {
      at += '/' + part;
      if (!fs.analyzePath(at).exists) fs.mkdir(at);
    }
  }

  function check_file(name, data) {
    if (!(data instanceof Uint8Array) && !is_blob(data))
      throw new TypeError(`tessvar: the file ${name} is to be a Uint8Array or a Blob`);
  }

  // Bytes become the folder's files as they are; Blobs are mounted
  // read-only and linked there under their names (read from pieces, the
  // pieces read before the run, see prefetch).
  function put_files(fs, folder, files, pieces = new Map()) {
    const blobs = [];
    for (const [name, data] of Object.entries(files || {})) {
      const path = name.startsWith('/') ? name : folder + '/' + name;
      make_folders(fs, path.substring(0, path.lastIndexOf('/')));
      if (is_blob(data)) {
        blobs.push({name: String(blobs.length), data});
        fs.symlink(BLOB_FOLDER + '/' + (blobs.length - 1), path);
      } else {
        fs.writeFile(path, data, {canOwn: true});
      }
    }
    if (blobs.length === 0) return;
    read_ahead(fs.filesystems.WORKERFS, pieces);
    fs.mkdir(BLOB_FOLDER);
    fs.mount(fs.filesystems.WORKERFS, {blobs}, BLOB_FOLDER);
  }

  // A synchronous read of a Blob is a request to the browser, which costs
  // far more than the copy: the tools' blocks (256 KiB) are served from
  // READ_AHEAD bytes read at once, one such piece held at a time, or from
  // the pieces prefetch read before the run.
  const READ_AHEAD = 16 << 20;
  function read_ahead(workerfs, pieces) {
    const ops = workerfs.stream_ops;
    if (ops.read_ahead) return;
    let held = {blob: null, at: 0, bytes: new Uint8Array(0)};
    ops.read = (stream, buffer, offset, length, position) => {
      const blob = stream.node.contents;
      if (position >= blob.size) return 0;
      const inside = (p) => held.blob === blob && p >= held.at && p < held.at + held.bytes.length;
      const k = Math.floor(position / READ_AHEAD);
      const read_before = (pieces.get(blob) || [])[k];
      if (read_before) {
        held = {blob, at: k * READ_AHEAD, bytes: read_before};
      } else if (!inside(position)) {
        const piece = blob.slice(position, Math.min(blob.size, position + Math.max(length, READ_AHEAD)));
        held = {blob, at: position, bytes: new Uint8Array(workerfs.reader.readAsArrayBuffer(piece))};
      }
      const from = position - held.at;
      const n = Math.min(length, held.bytes.length - from);
      buffer.set(held.bytes.subarray(from, from + n), offset);
      return n;
    };
    ops.read_ahead = true;
  }

  // Chromium hands a chosen file over at about 0.8 GB/s a read, slower than
  // a conversion goes, and several reads at once about three times as fast.
  // So in a worker, before the run, the first PREFETCH bytes of its Blobs
  // are read READ_AHEAD bytes a read, all at once; the tool is served from
  // them, and past them reads in blocks as before. The worker keeps what it
  // read of the run's first Blob (kept) for the next request that gives the
  // same Blob (numbers: the Blobs' numbers by name, see number_of): the
  // page's map of a chosen file reads it, the runs that follow do not.
  // Memory: at most PREFETCH bytes beside the run's own, and one worker
  // keeps them.
  const PREFETCH = 256 << 20;
  let kept = null;  // {number, list}
  async function prefetch(files, numbers = {}) {
    const pieces = new Map();  // Blob: [Uint8Array of each READ_AHEAD bytes from its start]
    const reads = [];
    let left = PREFETCH;
    let keep = null;
    for (const [name, blob] of Object.entries(files).filter(([, data]) => is_blob(data))) {
      const number = numbers[name];
      if (kept && number !== undefined && kept.number === number && !pieces.has(blob)) {
        // A File changed on disk since it was chosen is refused here, as a read of it would be.
        new FileReaderSync().readAsArrayBuffer(blob.slice(0, 1));
        pieces.set(blob, kept.list);
        left -= kept.list.length * READ_AHEAD;
      }
      const list = pieces.get(blob) || [];
      pieces.set(blob, list);
      if (!keep && number !== undefined) keep = {number, list};
      for (let at = 0; at < blob.size && left > 0 && list.length * READ_AHEAD <= at; at += READ_AHEAD) {
        const n = list.length;
        list.push(null);
        left -= READ_AHEAD;
        reads.push(blob.slice(at, Math.min(blob.size, at + READ_AHEAD)).arrayBuffer()
          .then((b) => (list[n] = new Uint8Array(b))));
      }
    }
    kept = null;
    await Promise.all(reads);
    kept = keep;
    return pieces;
  }

  const abort_error = () => Object.assign(new Error('the run was stopped'), {name: 'AbortError'});

  // Each Blob given to a worker gets a number, so that a request for a Blob
  // a worker keeps (see prefetch) can go to that worker (keeper).
  const blob_numbers = new WeakMap();
  let blobs_numbered = 0;
  function number_of(blob) {
    if (!blob_numbers.has(blob)) blob_numbers.set(blob, ++blobs_numbered);
    return blob_numbers.get(blob);
  }
  let keeper = null;  // {worker, number}

  // Workers that run this script, kept for the next request once they have
  // answered (starting one reads the whole script again, which takes longer
  // than many runs); one that is stopped mid-run is ended. A request for
  // the Blob the keeper keeps goes to it; any other, to another worker where
  // one is idle.
  const idle_workers = [];
  function take_worker(numbers) {
    const keeps = keeper && idle_workers.includes(keeper.worker);
    if (keeps && Object.values(numbers).includes(keeper.number) || keeps && idle_workers.length === 1) {
      idle_workers.splice(idle_workers.indexOf(keeper.worker), 1);
      return keeper.worker;
    }
    const other = idle_workers.findIndex((w) => !keeper || w !== keeper.worker);
    if (other >= 0) return idle_workers.splice(other, 1)[0];
    const url = URL.createObjectURL(new Blob([own_source], {type: 'text/javascript'}));
    const worker = new Worker(url);
    worker.url = url;
    return worker;
  }
  function end_worker(worker) {
    if (keeper && keeper.worker === worker) keeper = null;
    worker.terminate();
    URL.revokeObjectURL(worker.url);
  }

  // The request in a worker that runs this script; its answer. The worker
  // gets the compiled module, so that it compiles nothing itself.
  async function in_worker(request, signal) {
    if (signal && signal.aborted) throw abort_error();
    const module = await compiled_module(request.build);
    const given = request.map ? {image: request.map} : request.files;
    const numbers = Object.fromEntries(Object.entries(given).filter(([, data]) => is_blob(data))
      .map(([name, blob]) => [name, number_of(blob)]));
    return new Promise((resolve, reject) => {
      const worker = take_worker(numbers);
      const stop = () => {
        end_worker(worker);
        reject(abort_error());
      };
      const done = () => {
        if (signal) signal.removeEventListener('abort', stop);
        worker.onmessage = worker.onerror = null;
      };
      if (signal) signal.addEventListener('abort', stop);
      worker.onmessage = (e) => {
        done();
        idle_workers.push(worker);
        // One worker keeps a Blob's bytes: the one that answered last.
        if (keeper && keeper.worker !== worker && e.data.kept !== null) keeper.worker.postMessage({forget: true});
        if (e.data.kept !== null) keeper = {worker, number: e.data.kept};
        else if (keeper && keeper.worker === worker) keeper = null;
        if (e.data.error) reject(Object.assign(new Error(e.data.error), {name: e.data.name}));
        else resolve(e.data.result);
      };
      worker.onerror = (e) => {
        done();
        end_worker(worker);
        reject(new Error(e.message));
      };
      worker.postMessage({...request, module, numbers});
    });
  }

  // Where the Blobs of a run are read: in place in a worker (the run's own
  // or this one), else read whole first.
  const in_a_worker = typeof FileReaderSync !== 'undefined';
  const can_start_worker = own_source !== null && typeof Worker !== 'undefined';
  async function place_blobs(files, numbers) {
    const entries = Object.entries(files || {});
    for (const [name, data] of entries) check_file(name, data);
    if (in_a_worker) return {files, worker: false, pieces: await prefetch(files || {}, numbers)};
    if (!entries.some(([, data]) => is_blob(data))) return {files, worker: false};
    if (can_start_worker) return {files, worker: true};
    const read = {};
    for (const [name, data] of entries)
      read[name] = is_blob(data) ? new Uint8Array(await data.arrayBuffer()) : data;
    return {files: read, worker: false};
  }

  // The bytes of a file in memory, without a copy (the instance is dropped
  // after the run).
  function contents(fs, path) {
    const node = fs.lookupPath(path).node;
    if (!node.contents) return new Uint8Array(0);
    if (!node.contents.subarray) return fs.readFile(path);
    // A file written once whole is a slice of the instance's memory, an Int8Array.
    const c = node.contents;
    return new Uint8Array(c.buffer, c.byteOffset, node.usedBytes);
  }

  // Every file under folder, by its name relative to it.
  function take_files(fs, folder, prefix = '', found = {}) {
    for (const name of fs.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      const mode = fs.lstat(path).mode;
      if (fs.isDir(mode)) take_files(fs, path, prefix + name + '/', found);
      else if (fs.isFile(mode)) found[prefix + name] = contents(fs, path);
    }
    return found;
  }

  // Emscripten grows a file in memory by an eighth at a time beyond 1 MiB,
  // which copies a large output over and over. Here a file that grows gets
  // room for limit.room bytes at once (about what a run may write, from the
  // size of its input), then doubles: memory that is not written to costs
  // nothing, and filling fresh memory is what takes the time, so each byte is
  // written about once. Once limit.bytes is set (after the run's files are
  // in), no write goes past it: it fails, and the tool says so.
  function grow_files_by_doubling(fs, limit) {
    const memfs = fs.filesystems.MEMFS;
    const grow_by_eighths = memfs.expandFileStorage;
    memfs.expandFileStorage = (node, wanted) => {
      const had = node.contents ? node.contents.length : 0;
      if (had >= wanted) return;
      if (node.contents && !node.contents.subarray) return grow_by_eighths(node, wanted);
      const size = Math.min(Math.max(wanted, had * 2, limit.room), Math.max(wanted, limit.bytes));
      const bigger = new Uint8Array(size);
      if (node.usedBytes > 0) bigger.set(node.contents.subarray(0, node.usedBytes));
      node.contents = bigger;
    };
    const file_ops = memfs.ops_table.file.stream;  // what every file's stream calls
    const write = file_ops.write;
    file_ops.write = (stream, buffer, offset, length, position, can_own) => {
      if (position + length > limit.bytes) throw new fs.ErrnoError(EFBIG);
      return write(stream, buffer, offset, length, position, can_own);
    };
  }

  // Standard output and error go to files in memory, which take a block a
  // write (the stream devices take a byte a call).
  const STREAMS = ['/dev/tessvar-stdout', '/dev/tessvar-stderr'];
  function streams_to_files(fs) {
    for (let fd = 1; fd <= 2; ++fd) {
      fs.close(fs.getStream(fd));
      const stream = fs.open(STREAMS[fd - 1], 'w');
      if (stream.fd !== fd) throw new Error(`tessvar: standard stream ${fd} landed on ${stream.fd}`);
    }
  }

  async function instance(build) {
    const module = await compiled_module(build);
    let failed;
    const failure = new Promise((_, reject) => (failed = reject));
    const mod = await Promise.race([failure, FACTORIES[build]({
      thisProgram: build.replace(/_.*/, ''),
      noInitialRun: true,
      stdin: () => null,
      print: () => {},
      printErr: () => {},
      instantiateWasm: (imports, done) => {
        WebAssembly.instantiate(module, imports).then((i) => done(i, module), failed);
        return {};
      },
      // The end of a run ends the call to main, not the page or Node.
      quit: (status, thrown) => {
        throw thrown;
      },
    })]);
    mod.limit = {bytes: Infinity, room: 256};
    grow_files_by_doubling(mod.FS, mod.limit);
    streams_to_files(mod.FS);
    return mod;
  }

  // A text output is at most about three times its input (binary to text).
  const input_bytes = (files) =>
    Object.values(files || {}).reduce((n, f) => n + (is_blob(f) ? f.size : f.length), 0);

  // options.folder: the working folder of the run (absolute); options.folders:
  // folders (names like those of files) that exist before the run, empty or not.
  async function run(build, args, given, options = {}) {
    const {files, worker, pieces} = await place_blobs(given, options.numbers);
    const {signal, ...plain} = options;
    if (worker) return in_worker({build, args, files, options: plain, largest: settings.largest_file}, signal);
    const mod = await instance(build);
    const folder = options.folder || WORK_FOLDER;
    make_folders(mod.FS, folder);
    mod.FS.chdir(folder);
    for (const f of options.folders || []) make_folders(mod.FS, f.startsWith('/') ? f : folder + '/' + f);
    put_files(mod.FS, folder, files, pieces);
    mod.limit.bytes = options.largest || settings.largest_file;
    mod.limit.room = Math.min(mod.limit.bytes, options.output_size || 3 * input_bytes(files) + (1 << 20));
    const status = mod.callMain(args.map(String));
    return {
      status,
      stdout: contents(mod.FS, STREAMS[0]),
      stderr: contents(mod.FS, STREAMS[1]),
      files: take_files(mod.FS, folder),
    };
  }

  async function memory_map(image, options = {}, build = build_of('morbel')) {
    const {files, worker, pieces} = await place_blobs({image}, options.numbers);
    if (worker) return in_worker({build, map: files.image}, options.signal);
    const mod = await instance(build);
    put_files(mod.FS, '', {'/image': files.image}, pieces);
    const path = heap_string(mod, '/image');
    const text = mod._tessvar_memory_map(path);
    const json = mod.UTF8ToString(text);
    mod._free(text);
    mod._free(path);
    return JSON.parse(json);
  }

  function heap_string(mod, s) {
    const size = mod.lengthBytesUTF8(s) + 1;
    const p = mod._malloc(size);
    mod.stringToUTF8(s, p, size);
    return p;
  }

  // A worker started by in_worker: a request, its answer (the buffers of the
  // answer handed over, not copied), then the next request.
  if (typeof document === 'undefined' && typeof WorkerGlobalScope !== 'undefined') {
    self.onmessage = async (e) => {
      const q = e.data;
      if (q.forget) {
        kept = null;
        return;
      }
      compiled[q.build] = Promise.resolve(q.module);
      try {
        const result = q.map ? await memory_map(q.map, {numbers: q.numbers}, q.build)
                             : await run(q.build, q.args, q.files, {...q.options, largest: q.largest, numbers: q.numbers});
        const views = result.files ? [result.stdout, result.stderr, ...Object.values(result.files)] : [];
        const buffers = [...new Set(views.map((b) => b.buffer))];
        self.postMessage({result, kept: kept ? kept.number : null}, buffers);
      } catch (err) {
        kept = null;
        self.postMessage({error: String((err && err.stack) || err), name: err && err.name, kept: null});
      }
    };
  }

  return {
    morbel: (args, files, options) => run(build_of('morbel'), args, files, options),
    quor: (args, files, options) => run('quor', args, files, options),
    tessvar: (args, files, options) => run('tessvar_tool', args, files, options),
    build: (args, files, options) => run('tessvar_tool', ['build', ...args], files, options),
    diff: (args, files, options) => run('tessvar_tool', ['diff', ...args], files, options),
    info: async (args, files, options) => {
      const r = await run('tessvar_tool', ['info', '--json', ...args], files, options);
      const text = new TextDecoder().decode(r.stdout);
      return {...r, info: text.trim() === '' ? null : JSON.parse(text)};
    },
    memory_map: (image, options) => memory_map(image, options),
    settings,
  };
})();

if (typeof module === 'object' && module.exports) module.exports = tessvar;
if (typeof window === 'object') window.tessvar = tessvar;
