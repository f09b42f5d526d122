// Printing goes through the web view plugin.
window.print = function () {
  return window.__HALYX_INTERNALS__.invoke('plugin:webview|print');
};
