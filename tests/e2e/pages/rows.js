// The table-driven runner: runs the rows the test put on the server, one after another, and reports
// each call's outcome in row order. A row is { cmd, args, options, settle } (how long a call may take
// before it counts as pending, in milliseconds); a row with `until` calls again, a
// tenth of a second apart, until its outcome is that one or `within` milliseconds have passed (a state a
// window system applies in its own time), and reports the last outcome.
(async function () {
  // The page's own measure of the content area (its window's menu bar is outside it).
  const viewport = { width: innerWidth, height: innerHeight };
  const rows = await (await fetch('/__rows', { cache: 'no-store' })).json();
  const results = [];
  for (const row of rows) {
    // A row without arguments calls as a page does with none: the payload defaults to {}.
    const call = async () => {
      const outcome = await settle(window.__HALYX_INTERNALS__.invoke(row.cmd, row.args ?? undefined, row.options), row.settle);
      return outcome.ok !== undefined ? { ok: describe(outcome.ok) } : outcome;
    };
    let result = await call();
    if (row.until !== undefined) {
      const end = Date.now() + row.within;
      while (JSON.stringify(result) !== JSON.stringify(row.until) && Date.now() < end) {
        await new Promise(resolve => setTimeout(resolve, 100));
        result = await call();
      }
    }
    results.push(result);
  }
  report({ event: 'rows', results: results, viewport: viewport });
})();
