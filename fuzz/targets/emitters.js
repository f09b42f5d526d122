// The stand-in page for the emitter target: the page-side functions the app's scripts call, each
// recording what it was handed, and a reset between inputs (one page serves every input: a fresh
// engine context per input runs some fifty inputs a second).
'use strict';
globalThis.window = globalThis;
const seen = [];
Object.defineProperty(globalThis, '__seen', { value: seen });
Object.defineProperty(globalThis, '__HALYX_INTERNALS__', {
  value: Object.freeze({ runCallback: (id, value) => { seen.push(['callback', id, value]); } }),
});
Object.defineProperty(globalThis, '__internal_unstable_listeners_function_id__', {
  value: (event, ids) => { seen.push(['event', event.event, event.payload, ids]); },
});
Object.defineProperty(globalThis, 'reportError', { value: (e) => { seen.push(['error', String(e)]); } });
Object.defineProperty(globalThis, '__reset', {
  value: () => {
    seen.length = 0;
    const table = window.__internal_unstable_listeners_object_id__;
    if (!table) return;
    for (const event of Object.getOwnPropertyNames(table)) {
      for (const id of Object.getOwnPropertyNames(table[event])) delete table[event][id];
    }
  },
});
