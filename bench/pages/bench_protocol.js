// The bridge's protocol inside the floor program: what a call costs the engine when the page does what
// the bridge's page side does (bridge_shape.js), against the floor's bare call, in the same process.
// Nothing native is added (the floor answers at once as always). Blocks of calls of each kind
// alternate, so the engine's drift during the run falls on all of them alike.
(async function () {
  const shape = window.__bridgeShape;
  const variants = {
    scheme_bare: shape.schemeBare,
    scheme_request: shape.schemeRequest,
    scheme_bridge: shape.schemeCall,
    scheme_world: shape.worldSchemeCall,
    messages_bare: shape.messageBare,
    messages_bridge: shape.messageCall,
    messages_world: shape.worldMessageCall,
    big_bare: shape.bigBare,
    big_bridge: shape.bigCall,
    big_world: shape.worldBigCall,
  };
  // 1 MiB replies: blocks of 5, not timed 256 at once.
  const callsPerBlock = (n) => (n.startsWith('big') ? 5 : 100);

  async function sequential(fn, n) {
    const t0 = performance.now();
    for (let i = 0; i < n; i++) await fn();
    return (performance.now() - t0) / n;
  }
  async function inflight(fn, width) {
    const t0 = performance.now();
    await Promise.all(Array.from({ length: width }, fn));
    return width / ((performance.now() - t0) / 1000);
  }
  const median = (a) => { const s = a.slice().sort((x, y) => x - y); return (s[(s.length - 1) >> 1] + s[s.length >> 1]) / 2; };

  await new Promise((ok) => setTimeout(ok, 3000));
  const names = Object.keys(variants);
  for (const n of names) await sequential(variants[n], callsPerBlock(n) * 2);
  const seq = {};
  const wide = {};
  for (let block = 0; block < 30; block++) {
    const order = block % 2 ? names.slice().reverse() : names;
    for (const n of order) {
      (seq[n] = seq[n] || []).push(await sequential(variants[n], callsPerBlock(n)));
      if (!n.startsWith('big')) (wide[n] = wide[n] || []).push(await inflight(variants[n], 256));
    }
  }
  const result = { event: 'bench', mode: 'floor', transport: 'protocol' };
  for (const n of names) {
    result[n + '_sequential_ms'] = median(seq[n]);
    if (wide[n]) result[n + '_inflight_per_s'] = median(wide[n]);
  }
  report(result);
})();
