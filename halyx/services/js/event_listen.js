// Registers one listener in the page's listener table (the table and its entries are read-only).
(function () {
  'use strict';
  const name = '__internal_unstable_listeners_object_id__';
  if (!Object.prototype.hasOwnProperty.call(window, name)) {
    Object.defineProperty(window, name, { value: Object.create(null) });
  }
  const table = window[name];
  const event = __RAW_event__;
  if (!table[event]) {
    Object.defineProperty(table, event, { value: Object.create(null) });
  }
  Object.defineProperty(table[event], __RAW_event_id__, {
    value: { target: __RAW_target__, handlerId: __RAW_handler__ },
    configurable: true,
  });
})();
