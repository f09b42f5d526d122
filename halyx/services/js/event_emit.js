// Delivers emissions to this page's listeners, in the order they were made: each is
// [event, payload, listener ids]. A burst of deliveries is one call of this, not one script each.
((deliveries) => {
  'use strict';
  const dispatch = window['__internal_unstable_listeners_function_id__'];
  if (!dispatch) return;
  for (const [event, payload, ids] of deliveries) {
    try {
      dispatch({ event: event, payload: payload }, ids);
    } catch (e) {
      try {
        reportError(e);
      } catch (_) {
        // A page's own reportError that throws does not stop the deliveries after this one.
      }
    }
  }
})(__RAW_deliveries__);
