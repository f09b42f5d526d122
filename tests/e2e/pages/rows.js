// The table-driven runner: runs the rows the test put on the server, one after another, and reports
// each call's outcome in row order. A row is { cmd, args, options }.
(async function () {
  // The page's own measure of the content area (its window's menu bar is outside it).
  const viewport = { width: innerWidth, height: innerHeight };
  const rows = await (await fetch('/__rows', { cache: 'no-store' })).json();
  const results = [];
  for (const row of rows) {
    // A row without arguments calls as a page does with none: the payload defaults to {}.
    const outcome = await settle(window.__HALYX_INTERNALS__.invoke(row.cmd, row.args ?? undefined, row.options));
    results.push(outcome.ok !== undefined ? { ok: describe(outcome.ok) } : outcome);
  }
  report({ event: 'rows', results: results, viewport: viewport });
})();
