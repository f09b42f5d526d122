// Delivers one emission to this page's listeners with the given ids.
(function () {
  const dispatch = window['__internal_unstable_listeners_function_id__'];
  if (dispatch) dispatch({ event: __RAW_event__, payload: __RAW_payload__ }, __RAW_ids__);
})();
