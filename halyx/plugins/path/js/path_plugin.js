// Path separators of this platform.
'use strict';
Object.defineProperty(window.__HALYX_INTERNALS__.plugins, 'path', {
  value: { sep: __TEMPLATE_sep__, delimiter: __TEMPLATE_delimiter__ },
});
