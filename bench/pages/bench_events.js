// Native-to-page events, measured the same way for the app (its event bus: emitted by a command,
// heard by a page listener) and for the engine's floor (one script evaluation per event).
(async function () {
  const mode = new URLSearchParams(location.search).get('mode');
  const I = window.__HALYX_INTERNALS__;
  let heard = 0;
  let latencies = [];
  let done = null;
  let expected = 0;
  const arrived = (stampedAt) => {
    heard += 1;
    if (stampedAt !== undefined) latencies.push(performance.timeOrigin + performance.now() + offset - stampedAt);
    if (heard === expected && done) done();
  };
  window.__floorEvent = (i, at) => arrived(at);
  const pending = new Map();
  let nextCall = 0;
  window.__floorReply = (id, data) => { const r = pending.get(id); pending.delete(id); r(data); };
  const nativeClock = mode === 'floor'
    ? () => new Promise((resolve) => { const id = ++nextCall; pending.set(id, resolve); window.webkit.messageHandlers.ipc.postMessage(`clock:${id}`); })
    : () => I.invoke('clock');
  // The native wall clock less the page's: from the quickest of a few exchanges, within half its time.
  let offset = 0;
  async function calibrate() {
    let best = Infinity;
    for (let i = 0; i < 50; i++) {
      const t1 = performance.timeOrigin + performance.now();
      const native = await nativeClock();
      const t2 = performance.timeOrigin + performance.now();
      if (t2 - t1 < best) {
        best = t2 - t1;
        offset = native - (t1 + t2) / 2;
      }
    }
  }

  if (mode !== 'floor') {
    for (const event of ['burst', 'stamped']) {
      const handler = I.transformCallback((e) => arrived(Array.isArray(e.payload) ? e.payload[1] : undefined));
      await I.invoke('plugin:event|listen', { event, target: { kind: 'Any' }, handler });
    }
  }
  // Starts n events (a burst at once, or `rate` a second) and resolves once all have arrived.
  const run = (n, rate) => new Promise((resolve) => {
    heard = 0;
    latencies = [];
    expected = n;
    done = resolve;
    if (mode === 'floor') {
      window.webkit.messageHandlers.ipc.postMessage(rate ? `ticks:${n}:${rate}` : `events:${n}`);
    } else if (rate) {
      I.invoke('stamped_ticks', { perSecond: rate, count: n });
    } else {
      I.invoke('burst', { count: n });
    }
  });
  const percentile = (values, p) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
  };

  await new Promise((ok) => setTimeout(ok, 3000));
  await run(10000);  // warm-up (the page's code reaches its compiled tiers)
  const result = { event: 'bench', mode, transport: 'events' };
  const bursts = [];
  for (let i = 0; i < 3; i++) {
    const t0 = performance.now();
    await run(10000);
    bursts.push(performance.now() - t0);
  }
  result.burst_10k_ms = percentile(bursts, 0.5);
  await calibrate();
  await run(2000, 1000);
  result.latency_p50_ms = percentile(latencies, 0.5);
  result.latency_p99_ms = percentile(latencies, 0.99);
  report(result);
})();
