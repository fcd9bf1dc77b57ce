#!/usr/bin/env node
// Runs morbel or quor of the browser build under Node as a process would run:
//   run-node.js BUILD/morbel ARGS...
// The files of the current folder (and its folders) go in, the run's files
// come back out (written where they changed, removed where the run removed
// them), standard output and standard error get the run's bytes and the exit
// status is the run's. The black-box tests drive the browser build with it.
'use strict';
const fs = require('fs');
const path = require('path');

// The files under folder by name, and its folders.
function read_folder(folder, prefix = '', found = {files: {}, folders: []}) {
  for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) {
      found.folders.push(prefix + entry.name);
      read_folder(full, prefix + entry.name + '/', found);
    } else if (entry.isFile()) {
      found.files[prefix + entry.name] = fs.readFileSync(full);
    }
  }
  return found;
}

function write_back(before, after) {
  for (const [name, bytes] of Object.entries(after)) {
    const old = before[name];
    if (old && Buffer.compare(old, bytes) === 0) continue;
    fs.mkdirSync(path.dirname(name), {recursive: true});
    fs.writeFileSync(name, bytes);
  }
  for (const name of Object.keys(before)) if (!(name in after)) fs.unlinkSync(name);
}

function write_all(fd, bytes) {
  for (let at = 0; at < bytes.length;) {
    try {
      at += fs.writeSync(fd, bytes, at, bytes.length - at);
    } catch (e) {
      if (e.code !== 'EAGAIN') throw e;
    }
  }
}

async function main() {
  const [program, ...args] = process.argv.slice(2);
  const tool = path.basename(program).replace(/\.[^.]*$/, '');
  const tessvar = require(path.resolve(path.dirname(program), 'tessvar.js'));
  const before = read_folder('.');
  const result = await tessvar[tool](args, before.files, {folder: process.cwd(), folders: before.folders});
  write_back(before.files, result.files);
  write_all(1, result.stdout);
  write_all(2, result.stderr);
  process.exitCode = result.status;
}

main().catch((e) => {
  process.stderr.write(`run-node.js: ${e && e.stack ? e.stack : e}\n`);
  process.exitCode = 125;
});
