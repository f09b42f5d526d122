// What each kind of call costs the app, from its debug counters: 50 calls of each kind one after
// another, the counters read before and after each run (reading them costs nothing: the command is
// answered where it is read). Reports the differences per kind.
(async function () {
  const I = window.__HALYX_INTERNALS__;
  const counts = () => I.invoke('call_counts');
  try {
    await counts();
  } catch (e) {
    report({ event: 'costs', error: String(e) });
    return;
  }
  const kinds = {
    answeredWhereRead: () => I.invoke('echo', { value: 'x' }),
    onThePool: () => I.invoke('echo_pool', { value: 'x' }),
  };
  // A first call of each, so that what happens once per page (a preflight the engine then keeps) is
  // not counted.
  for (const call of Object.values(kinds)) await call();
  const costs = {};
  for (const [kind, call] of Object.entries(kinds)) {
    const before = await counts();
    for (let i = 0; i < 50; i++) await call();
    const after = await counts();
    costs[kind] = Object.fromEntries(Object.keys(after).map((k) => [k, after[k] - before[k]]));
  }
  report({ event: 'costs', costs });
})();
