function (event, eventId) {
  'use strict';
  const listeners = window['__internal_unstable_listeners_object_id__'];
  if (listeners && listeners[event]) {
    window.__HALYX_INTERNALS__.unregisterCallback(listeners[event][eventId].handlerId);
  }
}
