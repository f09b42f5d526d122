// The page side of the invoke transport: calls go as POST requests to the ipc scheme; when that fails
// in a document, the document falls back for good to the web view's script-message channel.
(function () {
  const processIpcMessage = __RAW_process_ipc_message_fn__;
  const osName = __TEMPLATE_os_name__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  const invokeKey = __TEMPLATE_invoke_key__;
  void osName;
  void fetchChannelDataCommand;

  // Set once the scheme transport has failed in this document.
  let customProtocolIpcBlocked = false;

  function readBody(response) {
    const type = (response.headers.get('Content-Type') || '').split(',')[0];
    if (type === 'application/json') return response.json();
    if (type === 'text/plain') return response.text();
    return response.arrayBuffer();
  }

  function sendIpcMessage(message) {
    const { cmd, callback, error, payload, options } = message;

    if (!customProtocolIpcBlocked) {
      const { contentType, data } = processIpcMessage(payload);
      let headers;
      if (options && options.headers) {
        // The page's own headers first; the transport's four replace same-named ones.
        headers = new Headers(options.headers);
        headers.set('Content-Type', contentType);
        headers.set('Halyx-Callback', String(callback));
        headers.set('Halyx-Error', String(error));
        headers.set('Halyx-Invoke-Key', invokeKey);
      } else {
        headers = {
          'Content-Type': contentType,
          'Halyx-Callback': String(callback),
          'Halyx-Error': String(error),
          'Halyx-Invoke-Key': invokeKey,
        };
      }
      const url = window.__HALYX_INTERNALS__.convertFileSrc(cmd, 'ipc');
      window
        .fetch(url, { method: 'POST', body: data, headers: headers })
        .then(function (response) {
          const target = response.headers.get('Halyx-Response') === 'ok' ? callback : error;
          return readBody(response).then(function (body) {
            return [target, body];
          });
        })
        .then(
          function ([target, body]) {
            window.__HALYX_INTERNALS__.runCallback(target, body);
          },
          function (e) {
            console.warn('IPC custom protocol failed, Halyx will now use the postMessage interface instead', e);
            customProtocolIpcBlocked = true;
            sendIpcMessage(message);
          }
        );
      return;
    }

    const { data } = processIpcMessage({
      cmd: cmd,
      callback: callback,
      error: error,
      options: Object.assign({}, options || {}, { customProtocolIpcBlocked: customProtocolIpcBlocked }),
      payload: payload,
      __HALYX_INVOKE_KEY__: invokeKey,
    });
    window.ipc.postMessage(data);
  }

  Object.defineProperty(window.__HALYX_INTERNALS__, 'postMessage', { value: sendIpcMessage });
})();
