// The page API outside the app (Node here; an ordinary browser tab alike): nothing throws on a missing
// global, isDesktop() says so, and every call fails with the typed error.
import assert from 'node:assert/strict';

import { Channel, DesktopUnavailableError, commands, convertFileSrc, emit, invoke, isDesktop, listen } from
  '../../page-api/index.js';

const typed = (e) => e instanceof DesktopUnavailableError && e.name === 'DesktopUnavailableError';

for (const where of ['no window (Node)', 'a window without the bridge (a browser tab)']) {
  if (where.startsWith('a window')) globalThis.window = {};
  assert.equal(isDesktop(), false, where);
  await assert.rejects(invoke('plugin:app|version'), typed, where);
  await assert.rejects(commands.window.innerSize(), typed, where);
  await assert.rejects(listen('counted', () => {}), typed, where);
  await assert.rejects(emit('counted', 1), typed, where);
  assert.throws(() => convertFileSrc('/a/b.png'), typed, where);
  assert.throws(() => new Channel(), typed, where);
}

// With the bridge there, calls reach it.
globalThis.window = { __HALYX_INTERNALS__: { invoke: async (cmd) => 'answered ' + cmd } };
assert.equal(isDesktop(), true);
assert.equal(await commands.app.version(), 'answered plugin:app|version');
