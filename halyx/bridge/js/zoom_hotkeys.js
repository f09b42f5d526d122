// Page zoom from the keyboard (Command, or Ctrl off macOS, with -, = / +, 0) and Ctrl + wheel.
(function () {
  'use strict';
  const osName = __TEMPLATE_os_name__;
  const MIN = 0.2;
  const MAX = 10;
  const STEP = 0.2;
  let level = 1;

  function commandKey(event) {
    return osName === 'macos' ? event.metaKey : event.ctrlKey;
  }

  function apply() {
    level = Math.min(Math.max(level, MIN), MAX);
    window.__HALYX_INTERNALS__.invoke('plugin:webview|set_webview_zoom', { value: level }).catch(function () {});
  }

  window.addEventListener('keydown', function (event) {
    if (!commandKey(event)) return;
    if (event.key === '-') level -= STEP;
    else if (event.key === '=' || event.key === '+') level += STEP;
    else if (event.key === '0') level = 1;
    else return;
    apply();
  });

  window.addEventListener(
    'mousewheel',
    function (event) {
      if (!event.ctrlKey) return;
      event.preventDefault();
      level += event.deltaY < 0 ? STEP : -STEP;
      apply();
    },
    { passive: false }
  );
})();
