// The bridge pattern, deeply frozen.
(function () {
  'use strict';
  function deepFreeze(object) {
    for (const name of Object.getOwnPropertyNames(object)) {
      const value = object[name];
      if (typeof value === 'object' && value !== null) deepFreeze(value);
    }
    return Object.freeze(object);
  }
  Object.defineProperty(window.__HALYX_INTERNALS__, '__HALYX_PATTERN__', {
    value: deepFreeze(__TEMPLATE_pattern__),
  });
})()
