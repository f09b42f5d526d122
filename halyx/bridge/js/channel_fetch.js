// Delivers a channel message too large for a script: the page fetches it from the channel data
// queue by its data id, then hands it to the channel's callback in order.
(function () {
  'use strict';
  window.__HALYX_INTERNALS__.invoke(__RAW_fetch_command__, null, { headers: { 'Halyx-Channel-Id': __RAW_data_id__ } })
    .then(function (r) {
      window.__HALYX_INTERNALS__.runCallback(__RAW_channel_id__, { message: r, index: __RAW_index__ });
    })
    .catch(console.error);
})()
