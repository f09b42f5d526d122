// Load runs: the test puts { mode, ... } on the server (/__rows) and this page carries it out, then
// reports what it counted. Modes:
//   calls   { n }                      n calls in flight at once, each answered exactly once
//   events  { perSecond, seconds }     ten listeners hear a native emitter's steady stream
//   reloads { rounds }                 the page reloads with calls, listeners and channel data in flight
(async function () {
  const I = window.__HALYX_INTERNALS__;
  const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
  const params = await (await fetch('/__rows', { cache: 'no-store' })).json();

  async function calls(n) {
    const warnings = captureConsole('warn');
    const before = await I.invoke('load_stats');
    const started = performance.now();
    const pending = [];
    for (let i = 0; i < n; i++) pending.push(settle(I.invoke(i % 2 ? 'counted' : 'counted_pool', { value: i }), 120000));
    report({ event: 'in-flight' });
    const outcomes = await Promise.all(pending);
    const ms = performance.now() - started;
    let ok = 0, errors = 0, wrong = 0, unanswered = 0;
    outcomes.forEach((o, i) => {
      if ('ok' in o) o.ok === i && i % 10 !== 0 ? ok++ : wrong++;
      else if ('err' in o) o.err === 'refused ' + i ? errors++ : wrong++;
      else unanswered++;
    });
    await sleep(500);  // a second reply to any call would have arrived by now
    const after = await I.invoke('load_stats');
    report({
      event: 'calls', ok, errors, wrong, unanswered, ms,
      nativeOk: after.ok - before.ok, nativeErrors: after.errors - before.errors,
      // A reply to a call that already had one finds no callback, and says so.
      duplicates: warnings.filter((w) => w.includes("Couldn't find callback")).length,
    });
  }

  async function events(perSecond, seconds) {
    const seen = Array.from({ length: 10 }, () => []);
    for (let k = 0; k < seen.length; k++) {
      const handler = I.transformCallback((e) => seen[k].push(e.payload));
      await I.invoke('plugin:event|listen', { event: 'tick', target: { kind: 'Any' }, handler: handler });
    }
    report({ event: 'listening' });
    const emitted = await I.invoke('ticks', { perSecond: perSecond, seconds: seconds });
    for (let waited = 0; waited < 10000 && seen.some((s) => s.length < emitted); waited += 50) await sleep(50);
    report({
      event: 'events', emitted,
      counts: seen.map((s) => s.length),
      inOrder: seen.every((s) => s.every((v, i) => v === i)),
    });
  }

  async function reloads(rounds) {
    const round = Number(sessionStorage.getItem('round') || 0);
    const last = round >= rounds;
    for (let k = 0; k < 3; k++) {
      const handler = I.transformCallback(() => {});
      await I.invoke('plugin:event|listen', { event: 'tick', target: { kind: 'Any' }, handler: handler });
    }
    const own = [];
    for (let i = 1; i <= 200; i++) own.push(settle(I.invoke('counted_pool', { value: i }), 30000));
    for (let i = 0; i < 4; i++) own.push(settle(I.invoke('delay', { ms: 150 }), 30000));
    // Channel messages too large for a script wait in the app's queue until this page fetches them;
    // an earlier document reloads as soon as the first has arrived.
    let ended, first;
    const channelEnded = new Promise((ok) => (ended = ok));
    const firstMessage = new Promise((ok) => (first = ok));
    const channel = I.transformCallback((m) => { if (m && m.end) ended(); else first(); });
    own.push(settle(I.invoke('channel', { channel: '__CHANNEL__:' + channel, sizes: Array(50).fill(9000), binary: false }), 30000));
    if (!last) {
      // Requests with a wrong key are held unanswered until this document goes (over the scheme
      // transport: the message page's policy refuses these fetches).
      const headers = { 'Content-Type': 'application/json', 'Halyx-Callback': '1', 'Halyx-Error': '2', 'Halyx-Invoke-Key': 'wrong' };
      for (let i = 0; i < 5; i++) fetch('ipc://localhost/counted', { method: 'POST', headers: headers, body: '{"value":1}' }).catch(() => {});
      // Listeners still being registered when the document goes.
      for (let k = 0; k < 3; k++) {
        I.invoke('plugin:event|listen', { event: 'tick', target: { kind: 'Any' }, handler: I.transformCallback(() => {}) }).catch(() => {});
      }
      sessionStorage.setItem('round', String(round + 1));
      await Promise.race([firstMessage, sleep(5000)]);
      location.reload();
      return;
    }
    const outcomes = await Promise.all(own);
    await Promise.race([channelEnded, sleep(10000)]);
    await sleep(500);
    const stats = await I.invoke('load_stats');
    report({
      event: 'reloads', rounds: round,
      unanswered: outcomes.filter((o) => o.pending).length,
      listeners: stats.listeners, queued: stats.queued, parked: stats.parked,
      // Over the whole run: what earlier documents left for the app to let go.
      dropped: stats.dropped, releasedWithDocument: stats.releasedWithDocument,
    });
  }

  if (params.mode === 'calls') await calls(params.n);
  else if (params.mode === 'events') await events(params.perSecond, params.seconds);
  else if (params.mode === 'reloads') await reloads(params.rounds);
})();
