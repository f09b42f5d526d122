// The bridge's own half of the invoke transport. It runs in a script world of its own, apart from the
// page's: page script cannot reach a global, prototype or function of this world, and this world takes
// nothing from the page but data copied for it. It holds the invoke key: calls handed over by the
// page's half (transport.js) are sent from here, over the ipc scheme or the "ipc" message channel
// (registered in this world only), and scheme replies are handed back as data.
(function () {
  'use strict';
  // One instance per document, whatever runs its scripts again (document.open): the mark is on this
  // world's view of the document, which page script never sees.
  if (Object.prototype.hasOwnProperty.call(document, 'halyxTransport')) return;
  Object.defineProperty(document, 'halyxTransport', { value: true });

  const invokeKey = __TEMPLATE_invoke_key__;
  // Rendered with the key, as the transport script always has been; not used by this half.
  const osName = __TEMPLATE_os_name__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  void osName;
  void fetchChannelDataCommand;

  const apply = Reflect.apply;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const nativeFetch = window.fetch;
  const messageHandler = window.webkit.messageHandlers.ipc;
  const postToHandler = messageHandler.postMessage;
  const schemePrefix = 'ipc://localhost/';

  let port = null;

  // A reply crosses as a message event: its text as the data, which the engine hands the other world
  // without copying (bytes are copied for it), the call's id as the event id and the outcome and kind
  // of body as its origin field ("ok json", "error text", "ok bytes", "error failed").
  function reply(call, ok, kind, body) {
    const init = { data: body, lastEventId: String(call.callback), origin: (ok ? 'ok ' : 'error ') + kind };
    port.dispatchEvent(new MessageEvent('halyx-reply', init));
  }

  function isBody(body) {
    return body === undefined || typeof body === 'string' || body instanceof ArrayBuffer || ArrayBuffer.isView(body);
  }

  // The request's headers: the call's own first (JSON text of name, value pairs), then the transport's
  // four, which replace same-named ones. (Objects of this world: page script reaches none of their
  // prototypes.)
  function requestHeaders(call) {
    const headers = {};
    if (call.headers !== '[]') {
      const pairs = parse(call.headers);
      if (Array.isArray(pairs)) {
        for (let i = 0; i + 1 < pairs.length; i += 2) {
          if (typeof pairs[i] === 'string' && typeof pairs[i + 1] === 'string') headers[pairs[i].toLowerCase()] = pairs[i + 1];
        }
      }
    }
    headers['content-type'] = call.contentType;
    headers['halyx-callback'] = call.callback;
    headers['halyx-error'] = call.error;
    headers['halyx-invoke-key'] = invokeKey;
    return headers;
  }

  function readBody(response) {
    const type = (response.headers.get('Content-Type') || '').split(',')[0];
    if (type === 'application/json') return response.text().then((text) => ['json', text]);
    if (type === 'text/plain') return response.text().then((text) => ['text', text]);
    return response.arrayBuffer().then((bytes) => ['bytes', bytes]);
  }

  // Only to this application's scheme: the key never goes anywhere else.
  function sendOverScheme(call) {
    let init;
    try {
      if (!call.url.startsWith(schemePrefix) || !isBody(call.body)) throw new TypeError();
      init = { method: 'POST', body: call.body, headers: requestHeaders(call) };
    } catch (e) {
      return reply(call, false, 'text', 'invalid call');
    }
    apply(nativeFetch, window, [call.url, init])
      .then(function (response) {
        const ok = response.headers.get('Halyx-Response') === 'ok';
        return readBody(response).then(function ([kind, body]) {
          reply(call, ok, kind, body);
        });
      })
      .catch(function (e) {
        reply(call, false, 'failed', String(e));
      });
  }

  // A text that is exactly one JSON value, or undefined (the member is then left out).
  function jsonMember(text) {
    if (text === undefined) return undefined;
    if (typeof text !== 'string') throw new TypeError('not JSON text');
    parse(text);
    return text;
  }

  // The message for the script-message channel: the envelope written as text around the members the
  // page's half encoded, each checked to be one JSON value, so none can reach outside its own place.
  function sendAsMessage(call) {
    let members;
    try {
      members = [
        'cmd', jsonMember(call.cmd),
        'callback', jsonMember(call.callback),
        'error', jsonMember(call.error),
        'options', jsonMember(call.options),
        'payload', jsonMember(call.payload),
        '__HALYX_INVOKE_KEY__', stringify(invokeKey),
      ];
    } catch (e) {
      return;  // not a call the page's half makes: only it holds the node
    }
    let text = '';
    for (let i = 0; i < members.length; i += 2) {
      if (members[i + 1] !== undefined) text += (text ? ',"' : '"') + members[i] + '":' + members[i + 1];
    }
    apply(postToHandler, messageHandler, ['{' + text + '}']);
  }

  // A call crosses as a message event of the page's half: its fields, each text, as the event's
  // origin field (the address) and its event id (the other fields, a line each: no field holds a line
  // break), and its body as the data. Only strings and bytes, which the engine hands this world as
  // they are (bytes copied).
  const eventDataOf = Object.getOwnPropertyDescriptor(MessageEvent.prototype, 'data').get;
  function fieldsOf(event, count) {
    if (!(event instanceof MessageEvent)) return null;
    const fields = event.lastEventId.split('\n');
    return fields.length === count ? fields : null;
  }
  function schemeCallOf(event) {
    const f = fieldsOf(event, 4);
    if (!f) return null;
    const body = apply(eventDataOf, event, []);
    return { url: event.origin, callback: f[0], error: f[1], contentType: f[2], headers: f[3], body: body === null ? undefined : body };
  }
  // Over messages every field is JSON text, or empty for a member left out.
  function messageCallOf(event) {
    const f = fieldsOf(event, 4);
    if (!f) return null;
    const member = (text) => (text === '' ? undefined : text);
    const payload = apply(eventDataOf, event, []);
    return { cmd: member(f[0]), callback: member(f[1]), error: member(f[2]), options: member(f[3]),
             payload: typeof payload === 'string' ? payload : undefined };
  }

  function connect(event) {
    const node = event.relatedTarget;
    if (port !== null || !(node instanceof Node)) return;
    port = node;
    document.removeEventListener('halyx-page-port', connect);
    port.addEventListener('halyx-fetch', function (e) {
      const call = schemeCallOf(e);
      if (call) sendOverScheme(call);
    });
    port.addEventListener('halyx-message', function (e) {
      const call = messageCallOf(e);
      if (call) sendAsMessage(call);
    });
    // window.ipc's message texts go to the channel as they are.
    port.addEventListener('halyx-post', function (e) {
      const text = e instanceof MessageEvent ? apply(eventDataOf, e, []) : undefined;
      if (typeof text === 'string') apply(postToHandler, messageHandler, [text]);
    });
    port.dispatchEvent(new Event('halyx-connected'));
  }
  document.addEventListener('halyx-page-port', connect);
  document.dispatchEvent(new Event('halyx-bridge-ready'));
})();
