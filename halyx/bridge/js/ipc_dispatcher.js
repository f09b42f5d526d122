// Routes a call message by the bridge pattern; "brownfield" pages talk to the transport directly.
(function () {
  'use strict';
  const pattern = window.__HALYX_INTERNALS__.__HALYX_PATTERN__.pattern;
  Object.defineProperty(window.__HALYX_INTERNALS__, 'ipc', {
    value: Object.freeze(function (message) {
      if (pattern === 'brownfield') {
        window.__HALYX_INTERNALS__.postMessage(message);
      }
    }),
  });
})()
