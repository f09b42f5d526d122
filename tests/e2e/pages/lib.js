// Helpers of the end-to-end test pages: they report what they observe back to the test server.
window.report = function (o) {
  return fetch('/__report', { method: 'POST', body: JSON.stringify(o) });
};
// A promise's outcome as data: {ok}, {err}, or {pending} when it has not settled in time.
window.settle = function (p, ms) {
  return Promise.race([
    Promise.resolve(p).then((v) => ({ ok: v }), (e) => ({ err: String(e && e.message ? e.message : e) })),
    new Promise((r) => setTimeout(() => r({ pending: true }), ms || 3000)),
  ]);
};
window.describe = function (v) {
  if (v instanceof ArrayBuffer) return { arraybuffer: Array.from(new Uint8Array(v)) };
  return v;
};
window.captureConsole = function (level) {
  const seen = [];
  const original = console[level];
  console[level] = function (...args) {
    seen.push(args.map((a) => (a && a.message ? a.message : String(a))).join(' '));
    return original.apply(console, args);
  };
  return seen;
};
window.ipcFetch = async function (path, init) {
  const r = await settle(
    fetch('ipc://localhost/' + path, init).then(async (resp) => ({
      status: resp.status,
      response: resp.headers.get('Halyx-Response'),
      type: resp.headers.get('Content-Type'),
      body: await resp.text(),
    }))
  );
  return r.ok || r;
};
