#!/usr/bin/env node
// The meanings of the tools' messages for the page, from docs/messages.txt
// (the list the READMEs' message tables come from): a script that sets
// tessvar_messages to [{tool, pattern, meaning: {en, ja}, remedy: {en, ja}}],
// pattern being the source of a regular expression for the message's first
// line (its %s and %d as wildcards).
//   message_table.js docs/messages.txt > messages.js
'use strict';
const fs = require('fs');

function records(text) {
  const found = [];
  let record = null;
  let key = null;
  for (const line of text.split('\n')) {
    if (line.startsWith('#')) continue;
    if (line.startsWith('@')) {
      const [kind, tool] = line.substring(1).split(/\s+/);
      record = {kind, tool};
      found.push(record);
      key = null;
    } else if (record && /^\s/.test(line) && key && line.trim() !== '') {
      record[key] += (key.endsWith('-ja') ? '' : ' ') + line.trim();
    } else if (record && /^[a-z-]+:/.test(line)) {
      key = line.substring(0, line.indexOf(':'));
      record[key] = line.substring(key.length + 1).trim();
    }
  }
  return found;
}

// The C literal's first line that holds text, as a regular expression.
function pattern(format) {
  const text = JSON.parse(format.replace(/\\([^n"\\])/g, '\\\\$1'));
  const first = text.split('\n').find((l) => l.trim() !== '') || '';
  const escaped = first.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return '^' + escaped.replace(/%s/g, '(.*)').replace(/%\d*[dX]/g, '(\\S+)') + '$';
}

const plain = (s) => (s || '').replace(/`/g, '');
const table = records(fs.readFileSync(process.argv[2], 'utf8'))
  .filter((r) => r.kind === 'message' && r.format)
  .map((r) => ({
    tool: r.tool,
    pattern: pattern(r.format),
    meaning: {en: plain(r.meaning), ja: plain(r['meaning-ja'])},
    remedy: {en: plain(r.remedy), ja: plain(r['remedy-ja'])},
  }));
process.stdout.write('const tessvar_messages = ' + JSON.stringify(table) + ';\n');
