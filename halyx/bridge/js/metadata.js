// Names the window and web view this document lives in.
'use strict';
Object.defineProperty(window.__HALYX_INTERNALS__, 'metadata', {
  value: {
    currentWindow: { label: __RAW_window_label__ },
    currentWebview: { label: __RAW_webview_label__ },
  },
});
