// Long sequential runs over the scheme: 5,000 calls of a kind, in two stretches of 2,500, where the
// call page times blocks of 100. Over a few seconds a figure rests less on how the machine's load
// happens to fall on a short block. The kinds run in order and then in the reverse order (the
// floor: bare, call, shaped, world, world, shaped, call, bare), so a drift within the run falls on each kind alike.
// The bare request is the same in both programs (the app answers it at once with a reading error);
// the floor also makes its calls as the bridge's page side makes them, from the page's world and
// from a script world of its own.
(async function () {
  const floor = new URLSearchParams(location.search).get('mode') === 'floor';
  const I = window.__HALYX_INTERNALS__;
  const shape = window.__bridgeShape;
  const request = () => fetch('ipc://localhost/echo', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{"value":1}' });
  const bare = () => request().then((r) => r.text());
  const call = floor ? () => request().then((r) => r.json()) : () => I.invoke('echo', { value: 1 });
  async function sequential(fn, n) {
    const t0 = performance.now();
    for (let i = 0; i < n; i++) await fn();
    return (performance.now() - t0) / n;
  }

  await new Promise((ok) => setTimeout(ok, 3000));
  const kinds = [['bare_fetch_ms', bare], ['sequential_ms', call]];
  if (floor) kinds.push(['shaped_sequential_ms', shape.schemeCall], ['world_sequential_ms', shape.worldSchemeCall]);
  for (const [, fn] of kinds) await sequential(fn, 300);
  const result = { event: 'bench', mode: floor ? 'floor' : 'app', transport: 'long' };
  for (const [name, fn] of kinds.concat(kinds.slice().reverse())) {
    result[name] = (result[name] || 0) + (await sequential(fn, 2500)) / 2;
  }
  report(result);
})();
