// Bridge round trips, measured the same way for the app (through window.__HALYX_INTERNALS__.invoke)
// and for the engine's floor (plain fetch / postMessage answered at once by native code).
(async function () {
  const params = new URLSearchParams(location.search);
  const mode = params.get('mode');
  const messages = document.title.indexOf('messages') >= 0;
  const I = window.__HALYX_INTERNALS__;
  const shape = window.__bridgeShape;

  const floorFetch = (path) => fetch('ipc://localhost/' + path, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{"value":1}' });
  const call = mode === 'floor'
    ? (messages ? shape.messageBare : () => floorFetch('echo').then((r) => r.json()))
    : () => I.invoke('echo', { value: 1 });
  // The floor making its calls as the bridge's page side makes them: the app's calls against this
  // leave the native side's share.
  const shapedCall = messages ? shape.messageCall : shape.schemeCall;
  // The same made from a script world of the floor's own, as the bridge's calls are.
  const worldCall = messages ? shape.worldMessageCall : shape.worldSchemeCall;
  const big = mode === 'floor' ? () => floorFetch('big').then((r) => r.json()) : () => I.invoke('sized', { size: 1 << 20, object: true });
  // A 16 MiB ArrayBuffer in the page. The channel's end comes as a script of its own and may arrive
  // before the fetched message: a round ends when both are there.
  const checked = (b) => { if (b.byteLength !== 16 << 20) throw new Error('16 MiB expected, got ' + b.byteLength); return b; };
  const raw = mode === 'floor'
    ? () => floorFetch('raw16').then((r) => r.arrayBuffer()).then(checked)
    : () => new Promise((resolve, reject) => {
        let message = null;
        let ended = false;
        const id = I.transformCallback((m) => {
          if (m.end) ended = true;
          else message = m.message;
          if (!ended || !message) return;
          I.unregisterCallback(id);
          try { resolve(checked(message)); } catch (e) { reject(e); }
        });
        I.invoke('channel', { channel: '__CHANNEL__:' + id, sizes: [16 << 20], binary: true }).catch(reject);
      });

  async function sequential(fn, n) {
    const t0 = performance.now();
    for (let i = 0; i < n; i++) await fn();
    return (performance.now() - t0) / n;
  }
  // The floor times its own calls and those made as the bridge makes them in alternating blocks, so
  // drift during the run falls on both alike; the app times its calls in the same blocks.
  const kinds = mode === 'floor' ? [call, shapedCall, worldCall] : [call];
  const orderOf = (block) => (block % 2 ? kinds.slice().reverse() : kinds);
  async function sequentialBlocks(blocks, size) {
    const ms = new Map(kinds.map((k) => [k, 0]));
    for (let b = 0; b < blocks; b++) {
      for (const k of orderOf(b)) ms.set(k, ms.get(k) + (await sequential(k, size)) / blocks);
    }
    return kinds.map((k) => ms.get(k));
  }
  async function inflightBlocks(width, rounds) {
    const ms = new Map(kinds.map((k) => [k, 0]));
    for (let r = 0; r < rounds; r++) {
      for (const k of orderOf(r)) {
        const t0 = performance.now();
        await Promise.all(Array.from({ length: width }, k));
        ms.set(k, ms.get(k) + performance.now() - t0);
      }
    }
    return kinds.map((k) => (width * rounds) / (ms.get(k) / 1000));
  }

  // Let the first paint (software rendering under Xvfb) finish before measuring, then warm up.
  await new Promise((ok) => setTimeout(ok, 3000));
  for (const k of kinds) await sequential(k, 200);
  const result = { event: 'bench', mode: mode, transport: messages ? 'messages' : 'scheme' };
  [result.sequential_ms, result.shaped_sequential_ms, result.world_sequential_ms] = await sequentialBlocks(10, 100);
  // The same bare request in both programs (the app answers it at once with a reading error).
  if (!messages) result.bare_fetch_ms = await sequential(() => floorFetch('echo').then((r) => r.text()), 1000);
  [result.inflight_per_s, result.shaped_inflight_per_s, result.world_inflight_per_s] = await inflightBlocks(256, 8);
  if (!messages) {
    await big();
    result.json_1mib_ms = await sequential(big, 20);
    await raw();
    result.raw_16mib_ms = await sequential(raw, 5);
  }
  report(result);
})();
