// The page side of the invoke transport: calls go as POST requests to the ipc scheme; when that fails
// in a document, the document falls back for good to the web view's script-message channel.
//
// The invoke key is a secret of this scope. Everything that carries it is captured here, at document
// start, before any page script runs, and nothing holding the key is ever handed to code a page can
// replace: requests and messages are made from null-prototype objects and strings, and sent through
// the captured fetch and message handler with the captured Reflect.apply.
(function () {
  const apply = Reflect.apply;
  const createObject = Object.create;
  const stringify = JSON.stringify;
  const NativeHeaders = Headers;
  const nativeFetch = window.fetch;
  const messageHandler = window.webkit.messageHandlers.ipc;
  const postToHandler = messageHandler.postMessage;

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

  // The request's headers: the page's own first (names in lower case, as headers compare), then the
  // transport's four, which replace same-named ones.
  function requestHeaders(options, contentType, callback, error) {
    const headers = createObject(null);
    if (options && options.headers) {
      for (const [name, value] of new NativeHeaders(options.headers)) headers[name] = value;
    }
    headers['content-type'] = contentType;
    headers['halyx-callback'] = String(callback);
    headers['halyx-error'] = String(error);
    headers['halyx-invoke-key'] = invokeKey;
    return headers;
  }

  // The message for the script-message channel: the envelope is written as text around the encoded
  // payload, so no object holding the key ever exists. A member whose value JSON cannot write is
  // left out, as JSON.stringify would leave it out. (An indexed loop: iterating an array would call
  // an iterator a page can replace.)
  function messageText(cmd, callback, error, options, payload) {
    const members = [
      'cmd', stringify(cmd),
      'callback', stringify(callback),
      'error', stringify(error),
      'options', processIpcMessage(options, true).data,
      'payload', processIpcMessage(payload, true).data,
      '__HALYX_INVOKE_KEY__', stringify(invokeKey),
    ];
    let text = '';
    for (let i = 0; i < members.length; i += 2) {
      if (members[i + 1] !== undefined) text += (text ? ',"' : '"') + members[i] + '":' + members[i + 1];
    }
    return '{' + text + '}';
  }

  function sendIpcMessage(message) {
    const { cmd, callback, error, payload, options } = message;

    if (!customProtocolIpcBlocked) {
      const { contentType, data } = processIpcMessage(payload);
      const init = createObject(null);
      init.method = 'POST';
      init.body = data;
      init.headers = requestHeaders(options, contentType, callback, error);
      const url = window.__HALYX_INTERNALS__.convertFileSrc(cmd, 'ipc');
      apply(nativeFetch, window, [url, init])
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
            try {
              sendIpcMessage(message);
            } catch (failure) {
              // The call cannot be encoded as a message (its options hold a BigInt or a cycle).
              window.__HALYX_INTERNALS__.runCallback(error, failure);
            }
          }
        );
      return;
    }

    const sentOptions = Object.assign({}, options || {}, { customProtocolIpcBlocked: customProtocolIpcBlocked });
    apply(postToHandler, messageHandler, [messageText(cmd, callback, error, sentOptions, payload)]);
  }

  Object.defineProperty(window.__HALYX_INTERNALS__, 'postMessage', { value: sendIpcMessage });
})();
