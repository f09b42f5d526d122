// The bridge's page side, kept in the shape of its invoke and transport scripts, for the floor program:
// the call's headers and key, two random callback ids in a registry, the payload encoder, the reply
// read by its content type. The floor answers these calls at once as it answers its bare ones (a
// message that is a JSON object with its "callback" member). Used by bench.js and bench_protocol.js.
// Left out: the bridge's page-wide scripts (the frozen Object.prototype among them), the dispatcher's
// hop between invoke and the transport, and the reply's value (the floor answers 1, the app's echo its
// payload). The hop between the page's script world and the bridge's own (where the app's key lives)
// is left out of schemeCall and messageCall and made by worldSchemeCall and worldMessageCall, whose
// other half is the floor's world script (bridge_world.js), in the shape of the bridge's crossing.
// Loaded in the app too (the call page names its functions there), where the page's world has no
// message handler: only the floor calls them.
(function () {
  const apply = Reflect.apply;
  const createObject = Object.create;
  const stringify = JSON.stringify;
  const nativeFetch = window.fetch;
  const handler = window.webkit && window.webkit.messageHandlers.ipc;
  const post = handler && handler.postMessage;
  const key = 'k'.repeat(20);  // an invoke key's length (16 random bytes, Z85)

  // The registry: random ids from the page's crypto source, a wrapper per callback.
  const callbacks = new Map();
  const uid = () => window.crypto.getRandomValues(new Uint32Array(1))[0];
  function transformCallback(callback, once) {
    let id = uid();
    while (callbacks.has(id)) id = uid();
    callbacks.set(id, function (data) {
      if (once) callbacks.delete(id);
      if (callback) return callback(data);
    });
    return id;
  }
  function runCallback(id, data) {
    const c = callbacks.get(id);
    if (c) c(data);
  }
  function encode(value, asJson) {
    if (!asJson && (value instanceof ArrayBuffer || ArrayBuffer.isView(value) || Array.isArray(value))) {
      return { contentType: 'application/octet-stream', data: value };
    }
    const data = stringify(value, function (_key, v) {
      if (v instanceof Map) return Object.fromEntries(v.entries());
      if (v instanceof Uint8Array) return Array.from(v);
      if (v instanceof ArrayBuffer) return Array.from(new Uint8Array(v));
      if (typeof v === 'object' && v !== null && '__HALYX_TO_IPC_KEY__' in v) return v['__HALYX_TO_IPC_KEY__']();
      return v;
    });
    return { contentType: 'application/json', data: data };
  }
  function headers(contentType, callback, error) {
    const h = createObject(null);
    h['content-type'] = contentType;
    h['halyx-callback'] = String(callback);
    h['halyx-error'] = String(error);
    h['halyx-invoke-key'] = key;
    return h;
  }
  function readBody(response) {
    const type = (response.headers.get('Content-Type') || '').split(',')[0];
    if (type === 'application/json') return response.json();
    if (type === 'text/plain') return response.text();
    return response.arrayBuffer();
  }
  function invokeWith(send, cmd) {
    return new Promise(function (resolve, reject) {
      const callback = transformCallback(function (r) { resolve(r); callbacks.delete(error); }, true);
      const error = transformCallback(function (e) { reject(e); callbacks.delete(callback); }, true);
      send(callback, error, { value: 1 }, cmd);
    });
  }
  function sendFetch(callback, error, payload, cmd) {
    const { contentType, data } = encode(payload);
    const init = createObject(null);
    init.method = 'POST';
    init.body = data;
    init.headers = headers(contentType, callback, error);
    apply(nativeFetch, window, ['ipc://localhost/' + encodeURIComponent(cmd), init])
      .then(function (response) {
        const target = response.headers.get('Halyx-Response') === 'ok' ? callback : error;
        return readBody(response).then(function (body) { return [target, body]; });
      })
      .then(function ([, body]) { runCallback(callback, body); }, function (e) { runCallback(error, e); });
  }
  // The floor answers a message that is a JSON object with its "callback" member.
  function sendMessage(callback, error, payload, cmd) {
    const members = ['cmd', stringify(cmd), 'callback', stringify(callback), 'error', stringify(error),
      'options', encode(Object.assign({}, {}, { customProtocolIpcBlocked: true }), true).data,
      'payload', encode(payload, true).data, '__HALYX_INVOKE_KEY__', stringify(key)];
    let text = '';
    for (let i = 0; i < members.length; i += 2) {
      if (members[i + 1] !== undefined) text += (text ? ',"' : '"') + members[i] + '":' + members[i + 1];
    }
    apply(post, handler, ['{' + text + '}']);
  }

  // The hop to the floor's own script world, as the bridge's page half makes it: a call crosses as a
  // message event on a node only the two worlds hold (its fields as the event id, its body as the data,
  // its address as the origin field), a scheme reply comes back as one of its text.
  const NativeMessageEvent = MessageEvent;
  const port = document.createElement('floor-port');
  const worldOpen = new Map();
  function introduce() {
    document.dispatchEvent(new FocusEvent('floor-page-port', { relatedTarget: port }));
  }
  document.addEventListener('floor-bridge-ready', introduce);
  introduce();
  port.addEventListener('floor-reply', function (event) {
    const message = worldOpen.get(event.lastEventId);
    if (message === undefined) return;
    worldOpen.delete(event.lastEventId);
    const ok = event.origin.slice(0, 3) === 'ok ';
    const kind = event.origin.slice(ok ? 3 : 6);
    const target = ok ? message.callback : message.error;
    if (kind !== 'json') return runCallback(target, event.data);
    runCallback(target, JSON.parse(event.data));
  });
  function cross(type, fields, data, address) {
    const init = createObject(null);
    init.lastEventId = fields.join('\n');
    init.data = data;
    init.origin = address || '';
    port.dispatchEvent(new NativeMessageEvent(type, init));
  }
  function sendFetchWorld(callback, error, payload, cmd) {
    const { contentType, data } = encode(payload);
    worldOpen.set(String(callback), { callback: callback, error: error });
    cross('floor-fetch', [String(callback), String(error), contentType, '[]'], data, 'ipc://localhost/' + encodeURIComponent(cmd));
  }
  function sendMessageWorld(callback, error, payload, cmd) {
    const options = encode(Object.assign({}, {}, { customProtocolIpcBlocked: true }), true).data;
    cross('floor-message', [stringify(cmd), stringify(callback), stringify(error), options], encode(payload, true).data);
  }

  const pending = new Map();
  let next = 0;
  window.__floorReply = (id, data) => {
    if (callbacks.has(id)) return runCallback(id, data);
    const r = pending.get(id);
    pending.delete(id);
    r(data);
  };
  const body = '{"value":1}';
  window.__bridgeShape = {
    // The floor's own calls.
    schemeBare: () => fetch('ipc://localhost/echo', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body }).then((r) => r.text()),
    messageBare: () => new Promise((resolve) => { const id = ++next; pending.set(id, resolve); handler.postMessage(String(id)); }),
    // The bridge's request headers and key, the reply read as the bare call reads it.
    schemeRequest: () => fetch('ipc://localhost/echo', { method: 'POST', headers: headers('application/json', 1, 2), body })
      .then((r) => r.text()),
    // A whole call as the bridge's page side makes it.
    schemeCall: () => invokeWith(sendFetch, 'echo'),
    // The floor's 1 MiB JSON reply, fetched bare and as the bridge fetches a reply.
    bigBare: () => fetch('ipc://localhost/big', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body }).then((r) => r.json()),
    bigCall: () => invokeWith(sendFetch, 'big'),
    messageCall: () => invokeWith(sendMessage, 'echo'),
    // The same, sent from the floor's own script world.
    worldSchemeCall: () => invokeWith(sendFetchWorld, 'echo'),
    worldMessageCall: () => invokeWith(sendMessageWorld, 'echo'),
    worldBigCall: () => invokeWith(sendFetchWorld, 'big'),
  };
})();
