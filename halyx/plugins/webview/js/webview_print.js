// Printing goes through the web view plugin.
'use strict';
window.print = function () {
  return window.__HALYX_INTERNALS__.invoke('plugin:webview|print');
};
