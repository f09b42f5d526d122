// The event plugin's page internals: removing a listener's page callback.
'use strict';
Object.defineProperty(window, '__HALYX_EVENT_PLUGIN_INTERNALS__', {
  value: { unregisterListener: __RAW_unregister_listener_function__ },
});
