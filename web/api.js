// The JavaScript interface to morbel and quor: each call is one run of the
// tool, in a module instance of its own, on files held in memory.
//
//   tessvar.morbel(args, files) / tessvar.quor(args, files)
//     args:  the command-line arguments (strings)
//     files: {name: Uint8Array}, names relative to the working folder
//   resolve to {status, stdout, stderr, files}: the exit status, the bytes of
//   standard output and standard error exactly as a pipe gets them
//   (Shift_JIS, CR LF), and every file in the working folder after the run.
//
//   tessvar.memory_map(bytes) resolves to the image's map as morbel reads it:
//   {form, bytes, ranges: [[start, length], ...], starts: [{kind, address}]}.
const tessvar = (() => {
  const WORK_FOLDER = '/work';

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

  function put_files(fs, folder, files) {
    for (const [name, bytes] of Object.entries(files || {})) {
      const path = name.startsWith('/') ? name : folder + '/' + name;
      make_folders(fs, path.substring(0, path.lastIndexOf('/')));
      fs.writeFile(path, bytes);
    }
  }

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

  async function instance(factory, name, out, err) {
    return factory({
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
  }

  // options.folder: the working folder of the run (absolute); options.folders:
  // folders (names like those of files) that exist before the run, empty or not.
  async function run(factory, name, args, files, options = {}) {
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

  async function memory_map(bytes) {
    const sink = byte_sink();
    const mod = await instance(tessvar_morbel_module, 'morbel', sink, sink);
    mod.FS.writeFile('/image', bytes);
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

  return {
    morbel: (args, files, options) => run(tessvar_morbel_module, 'morbel', args, files, options),
    quor: (args, files, options) => run(tessvar_quor_module, 'quor', args, files, options),
    memory_map,
  };
})();

if (typeof module === 'object' && module.exports) module.exports = tessvar;
if (typeof window === 'object') window.tessvar = tessvar;
