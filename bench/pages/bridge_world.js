// The floor program's script world of its own, kept in the shape of the bridge's (transport_world.js):
// calls handed over by the page's world (bridge_shape.js) as message events on a node only the two
// worlds hold are sent from here, with the key, over the ipc scheme or this world's "ipc" message
// channel; scheme replies go back as message events of their text. The floor answers as always, so
// what this adds to the bridge-shaped calls is what the engine charges for the hop between worlds.
(function () {
  'use strict';
  const key = 'k'.repeat(20);
  const apply = Reflect.apply;
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const nativeFetch = window.fetch;
  const handler = window.webkit.messageHandlers.ipc;
  const post = handler.postMessage;
  const eventDataOf = Object.getOwnPropertyDescriptor(MessageEvent.prototype, 'data').get;
  let port = null;

  function reply(callback, ok, kind, body) {
    port.dispatchEvent(new MessageEvent('floor-reply', { data: body, lastEventId: callback, origin: (ok ? 'ok ' : 'error ') + kind }));
  }
  function readBody(response) {
    const type = (response.headers.get('Content-Type') || '').split(',')[0];
    if (type === 'application/json') return response.text().then((text) => ['json', text]);
    if (type === 'text/plain') return response.text().then((text) => ['text', text]);
    return response.arrayBuffer().then((bytes) => ['bytes', bytes]);
  }
  function fields(event) {
    const f = event.lastEventId.split('\n');
    return f.length === 4 ? f : null;
  }
  function sendOverScheme(event) {
    const f = fields(event);
    if (!f) return;
    const headers = {};
    headers['content-type'] = f[2];
    headers['halyx-callback'] = f[0];
    headers['halyx-error'] = f[1];
    headers['halyx-invoke-key'] = key;
    const body = apply(eventDataOf, event, []);
    apply(nativeFetch, window, [event.origin, { method: 'POST', body: body === null ? undefined : body, headers: headers }])
      .then((response) => readBody(response).then(([kind, text]) => reply(f[0], response.ok, kind, text)))
      .catch((e) => reply(f[0], false, 'failed', String(e)));
  }
  function member(text) {
    if (text === '') return undefined;
    parse(text);
    return text;
  }
  function sendAsMessage(event) {
    const f = fields(event);
    if (!f) return;
    const payload = apply(eventDataOf, event, []);
    const members = ['cmd', member(f[0]), 'callback', member(f[1]), 'error', member(f[2]), 'options', member(f[3]),
      'payload', member(payload), '__HALYX_INVOKE_KEY__', stringify(key)];
    let text = '';
    for (let i = 0; i < members.length; i += 2) {
      if (members[i + 1] !== undefined) text += (text ? ',"' : '"') + members[i] + '":' + members[i + 1];
    }
    apply(post, handler, ['{' + text + '}']);
  }
  function connect(event) {
    if (port !== null || !(event.relatedTarget instanceof Node)) return;
    port = event.relatedTarget;
    port.addEventListener('floor-fetch', sendOverScheme);
    port.addEventListener('floor-message', sendAsMessage);
    port.dispatchEvent(new Event('floor-connected'));
  }
  document.addEventListener('floor-page-port', connect);
  document.dispatchEvent(new Event('floor-bridge-ready'));
})();
