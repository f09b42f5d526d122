// The event dispatch function: hands an emission's envelope to each listed listener of this page.
Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
  value: function (eventData, ids) {
    'use strict';
    const table = window['__internal_unstable_listeners_object_id__'];
    const listeners = table && table[eventData.event];
    if (!listeners) return;
    for (const id of ids) {
      const record = listeners[id];
      if (record) {
        eventData.id = id;
        window.__HALYX_INTERNALS__.runCallback(record.handlerId, eventData);
      }
    }
  },
})
