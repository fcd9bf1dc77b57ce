// The rules the browser build's JavaScript is held to: ESLint's recommended
// set, each file with the globals of the places it runs in. Run from the top
// of the tree (.ci/stages/60-web.sh), whose paths these are:
//   web/lint/node_modules/.bin/eslint --config web/lint/eslint.config.js
'use strict';
const js = require('@eslint/js');
const globals = require('globals');

const PAGE_AND_WORKER = {...globals.browser, ...globals.worker};

module.exports = [
  js.configs.recommended,
  {
    // The interface: a plain script in the page, in a worker made from the
    // page, and under Node through require.
    files: ['web/api.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: {
        ...PAGE_AND_WORKER,
        ...globals.commonjs,
        Buffer: 'readonly',  // under Node only, where it is asked for
        // What web/assemble.cmake puts ahead of it: the modules Emscripten
        // made and their WebAssembly as text.
        tessvar_morbel_module: 'readonly',
        tessvar_morbel_portable_module: 'readonly',
        tessvar_quor_module: 'readonly',
        tessvar_tessvar_module: 'readonly',
        tessvar_wasm: 'readonly',
      },
    },
  },
  {
    // The page, after api.js, whose tessvar it uses, and the messages'
    // meanings that web/message_table.js made.
    files: ['web/page.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: {...PAGE_AND_WORKER, tessvar: 'readonly', tessvar_messages: 'readonly'},
    },
  },
  {
    files: ['web/run-node.js', 'web/message_table.js', 'tests/web/*.js', 'bench/web_bench.js',
            'web/lint/eslint.config.js'],
    languageOptions: {ecmaVersion: 2022, sourceType: 'commonjs', globals: globals.node},
  },
  {
    // puppeteer's page.evaluate runs some of these functions in the page.
    files: ['tests/web/*.js', 'bench/web_bench.js'],
    languageOptions: {globals: {...globals.browser, tessvar: 'readonly'}},
  },
];
