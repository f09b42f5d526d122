// Page globals: marks the page as running inside the application and creates the bridge object
// once per document (a page cannot replace it).
'use strict';
Object.defineProperty(window, 'isHalyx', { value: true });
if (!window.__HALYX_INTERNALS__) {
  Object.defineProperty(window, '__HALYX_INTERNALS__', { value: { plugins: {} } });
}
