// The JavaScript interface to morbel, quor and tessvar: each call is one run
// of the tool, in a module instance of its own, on files held in memory.
//
//   tessvar.morbel(args, files) / tessvar.quor(args, files) /
//   tessvar.tessvar(args, files) (the tessvar program: args begin with its
//   subcommand)
//     args:  the command-line arguments (strings)
//     files: {name: Uint8Array}, names relative to the working folder
//   resolve to {status, stdout, stderr, files}: the exit status, the bytes of
//   standard output and standard error exactly as a pipe gets them
//   (Shift_JIS, CR LF), and every file in the working folder after the run.
//
//   tessvar.memory_map(bytes) resolves to the image's map as a conversion
//   reads it (convert/image_map.h): {form, bytes, distinct, repeated, agree,
//   ranges: [[start, length], ...], repeats: [[start, length], ...],
//   starts: [{kind, address}], refused, refused_line}. bytes counts each
//   byte as often as it is given, distinct each address once; repeats are
//   the addresses given more than once, agree whether they get one value;
//   refused is "" or why a conversion would refuse the input ("format",
//   "too_long", "too_large", "read"), refused_line the line it stops at.
//
// A file given as a Blob (a File the user chose) is read in blocks from it,
// never whole: the run goes to a worker of its own, where the Blob can be
// read synchronously, and the file is not handed back (the run cannot change
// it). The worker runs this same script, taken from the page.
const tessvar = (() => {
  const WORK_FOLDER = '/work';
  const BLOB_FOLDER = '/blobs';
  const own_source =
    typeof document === 'object' && document.currentScript ? document.currentScript.textContent : null;
  const is_blob = (v) => typeof Blob !== 'undefined' && v instanceof Blob;

  // Bytes that arrive one at a time, kept in a buffer that doubles.
  function byte_sink() {
    let buf = new Uint8Array(4096);
    let n = 0;
    return {
      put(b) {
        if (n === buf.length) {
          const bigger = new Uint8Array(buf.length * 2);
          bigger.set(buf);
          buf = bigger;
        }
        buf[n++] = b;
      },
      bytes: () => buf.slice(0, n),
    };
  }

  function make_folders(fs, path) {
    let at = '';
    for (const part of path.split('/').filter((p) => p !== '')) {
      at += '/' + part;
      if (!fs.analyzePath(at).exists) fs.mkdir(at);
    }
  }

  // Bytes are written into the folder; Blobs are mounted read-only and
  // linked there under their names.
  function put_files(fs, folder, files) {
    const blobs = [];
    for (const [name, data] of Object.entries(files || {})) {
      const path = name.startsWith('/') ? name : folder + '/' + name;
      make_folders(fs, path.substring(0, path.lastIndexOf('/')));
      if (is_blob(data)) {
        blobs.push({name: String(blobs.length), data});
        fs.symlink(BLOB_FOLDER + '/' + (blobs.length - 1), path);
      } else {
        fs.writeFile(path, data);
      }
    }
    if (blobs.length === 0) return;
    fs.mkdir(BLOB_FOLDER);
    fs.mount(fs.filesystems.WORKERFS, {blobs}, BLOB_FOLDER);
  }

  // The request in a worker that runs this script; its answer.
  function in_worker(request) {
    return new Promise((resolve, reject) => {
      const url = URL.createObjectURL(new Blob([own_source], {type: 'text/javascript'}));
      const worker = new Worker(url);
      const end = () => {
        worker.terminate();
        URL.revokeObjectURL(url);
      };
      worker.onmessage = (e) => {
        end();
        if (e.data.error) reject(new Error(e.data.error));
        else resolve(e.data.result);
      };
      worker.onerror = (e) => {
        end();
        reject(new Error(e.message));
      };
      worker.postMessage(request);
    });
  }

  const wants_worker = (values) => own_source !== null && values.some(is_blob);

  // Every file under folder, by its name relative to it.
  function take_files(fs, folder, prefix = '', found = {}) {
    for (const name of fs.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      const mode = fs.lstat(path).mode;
      if (fs.isDir(mode)) take_files(fs, path, prefix + name + '/', found);
      else if (fs.isFile(mode)) found[prefix + name] = fs.readFile(path);
    }
    return found;
  }

  // Emscripten grows a file in memory by an eighth at a time beyond 1 MiB,
  // which copies a large output over and over (most of a run's time); grown
  // by doubling, each byte is copied about once.
  function grow_files_by_doubling(fs) {
    const memfs = fs.filesystems.MEMFS;
    const grow_by_eighths = memfs.expandFileStorage;
    memfs.expandFileStorage = (node, wanted) => {
      const had = node.contents ? node.contents.length : 0;
      if (had >= wanted) return;
      if (node.contents && !node.contents.subarray) return grow_by_eighths(node, wanted);
      const bigger = new Uint8Array(Math.max(wanted, had * 2, 256));
      if (node.usedBytes > 0) bigger.set(node.contents.subarray(0, node.usedBytes));
      node.contents = bigger;
    };
  }

  async function instance(factory, name, out, err) {
    const mod = await factory({
      thisProgram: name,
      noInitialRun: true,
      stdin: () => null,
      stdout: (b) => out.put(b),
      stderr: (b) => err.put(b),
      print: () => {},
      printErr: () => {},
      // The end of a run ends the call to main, not the page or Node.
      quit: (status, thrown) => {
        throw thrown;
      },
    });
    grow_files_by_doubling(mod.FS);
    return mod;
  }

  // options.folder: the working folder of the run (absolute); options.folders:
  // folders (names like those of files) that exist before the run, empty or not.
  async function run(factory, name, args, files, options = {}) {
    if (wants_worker(Object.values(files || {})))
      return in_worker({tool: name, args, files, options});
    const out = byte_sink();
    const err = byte_sink();
    const mod = await instance(factory, name, out, err);
    const folder = options.folder || WORK_FOLDER;
    make_folders(mod.FS, folder);
    mod.FS.chdir(folder);
    for (const f of options.folders || []) make_folders(mod.FS, f.startsWith('/') ? f : folder + '/' + f);
    put_files(mod.FS, folder, files);
    const status = mod.callMain(args.map(String));
    return {status, stdout: out.bytes(), stderr: err.bytes(), files: take_files(mod.FS, folder)};
  }

  async function memory_map(image) {
    if (wants_worker([image])) return in_worker({map: image});
    const sink = byte_sink();
    const mod = await instance(tessvar_morbel_module, 'morbel', sink, sink);
    put_files(mod.FS, '', {'/image': image});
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

  const FACTORIES = {
    morbel: tessvar_morbel_module,
    quor: tessvar_quor_module,
    tessvar: tessvar_tessvar_module,
  };

  // A worker started by in_worker: one request, one answer.
  if (typeof document === 'undefined' && typeof WorkerGlobalScope !== 'undefined') {
    self.onmessage = async (e) => {
      const q = e.data;
      try {
        const result = q.map ? await memory_map(q.map)
                             : await run(FACTORIES[q.tool], q.tool, q.args, q.files, q.options);
        const buffers = result.files ? [result.stdout, result.stderr, ...Object.values(result.files)] : [];
        self.postMessage({result}, buffers.map((b) => b.buffer));
      } catch (err) {
        self.postMessage({error: String((err && err.stack) || err)});
      }
    };
  }

  return {
    morbel: (args, files, options) => run(FACTORIES.morbel, 'morbel', args, files, options),
    quor: (args, files, options) => run(FACTORIES.quor, 'quor', args, files, options),
    tessvar: (args, files, options) => run(FACTORIES.tessvar, 'tessvar', args, files, options),
    memory_map,
  };
})();

if (typeof module === 'object' && module.exports) module.exports = tessvar;
if (typeof window === 'object') window.tessvar = tessvar;
