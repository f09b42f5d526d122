// Start-up: when this document was committed (the first byte of its response, as the navigation
// timing counts it) and when its first script ran, on the wall clock the benchmark starts the program
// by. The report comes a while after the load, when the runner reads the program's memory.
(function () {
  const params = new URLSearchParams(location.search);
  const nav = performance.getEntriesByType('navigation')[0];
  const result = {
    event: 'bench',
    mode: params.get('mode'),
    transport: 'start',
    committed_at: performance.timeOrigin + nav.responseStart,
    script_at: performance.timeOrigin + performance.now(),
  };
  window.addEventListener('load', () => setTimeout(() => report(result), 3000));
})();
