// The page's half of the invoke transport. It holds no secret: the invoke key and everything that
// carries it live in the bridge's own script world (transport_world.js), which shares no global,
// prototype or function with the page. A call crosses to that world as an event on a node that only
// the two worlds hold (never attached to the document); what crosses is data, copied for the other
// world, so nothing the page made runs there.
//
// Calls go over the ipc scheme first. The bridge's world is not bound by the page's content policy,
// so before the document's first call this half asks the page's own fetch whether the policy lets it
// reach the scheme; where it does not, or a call over the scheme fails, the document falls back for
// good to the script-message channel, as a page's own transport would.
//
// This half encodes each call completely (payload, headers, and over messages every member as JSON
// text), so what crosses is strings and bytes only: a call is a message event whose origin field is
// the address, whose event id holds the other fields a line each, and whose data is the body.
// What it captures at document start keeps the built-ins a call's path relies on from the page's
// later replacements (a page that replaces others, such as Array.prototype.splice or Object.assign,
// may break its own calls); it guards no secret.
(function () {
  'use strict';
  const apply = Reflect.apply;
  const createObject = Object.create;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const NativeHeaders = Headers;
  const nativeFetch = window.fetch;
  const NativeMessageEvent = MessageEvent;
  const NativeFocusEvent = FocusEvent;
  const NativeMap = Map;
  const mapGet = Map.prototype.get;
  const mapSet = Map.prototype.set;
  const mapDelete = Map.prototype.delete;
  const arrayPush = Array.prototype.push;
  const isArray = Array.isArray;
  const sliceBuffer = ArrayBuffer.prototype.slice;
  const isView = ArrayBuffer.isView;
  const NativeUint8Array = Uint8Array;
  const NativeArrayBuffer = ArrayBuffer;
  const mapEntries = Map.prototype.entries;
  const fromEntries = Object.fromEntries;
  const arrayFrom = Array.from;
  const promiseThen = Promise.prototype.then;
  const createElement = Document.prototype.createElement;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const unlisten = EventTarget.prototype.removeEventListener;
  const dataOf = Object.getOwnPropertyDescriptor(MessageEvent.prototype, 'data').get;
  const eventIdOf = Object.getOwnPropertyDescriptor(MessageEvent.prototype, 'lastEventId').get;
  const originOf = Object.getOwnPropertyDescriptor(MessageEvent.prototype, 'origin').get;
  const stringSlice = String.prototype.slice;
  const stringIncludes = String.prototype.includes;
  const arrayJoin = Array.prototype.join;
  const internals = window.__HALYX_INTERNALS__;

  const processIpcMessage = __RAW_process_ipc_message_fn__;

  // The node the two worlds share. Whichever world starts second makes the introduction: the bridge
  // world announces itself when it starts, and this half hands it the node then and at once.
  const port = apply(createElement, document, ['halyx-port']);
  let connected = false;
  function introduce() {
    apply(dispatch, document, [new NativeFocusEvent('halyx-page-port', { relatedTarget: port })]);
  }
  apply(listen, document, ['halyx-bridge-ready', introduce]);
  apply(listen, port, ['halyx-connected', function () {
    connected = true;
    apply(unlisten, document, ['halyx-bridge-ready', introduce]);
    drain();
  }]);
  introduce();

  // `fields`: texts without line breaks; `data`: the body (text or bytes), if any.
  function send(type, fields, data, address) {
    const init = createObject(null);
    init.lastEventId = apply(arrayJoin, fields, ['\n']);
    init.data = data;
    init.origin = address || '';
    apply(dispatch, port, [new NativeMessageEvent(type, init)]);
  }
  function oneLine(text) {
    if (apply(stringIncludes, text, ['\n'])) throw new TypeError('a call field holds a line break');
    return text;
  }

  // Set once the scheme transport has failed in this document.
  let customProtocolIpcBlocked = false;
  // Whether the page's content policy lets the page reach the scheme: not asked yet (null), being
  // asked (false), allowed (true), or the failure that says it does not.
  let policy = null;
  // What waits for the bridge's world (the other world's scripts may start after the page's
  // document-start scripts) or for the policy's answer, in order: [kind, message, encoded call].
  const waiting = [];
  // Scheme calls awaiting their reply, by result callback id: a failed one is sent again as a message.
  const open = new NativeMap();

  function runCallback(id, data) {
    internals.runCallback(id, data);
  }

  // For a call already accepted: one that cannot be encoded as a message (its options hold a BigInt
  // or a cycle) is rejected with the encoder's error.
  function sendAsMessageOrReject(message) {
    try {
      sendAsMessage(message);
    } catch (failure) {
      runCallback(message.error, failure);
    }
  }

  function fallBack(message, why) {
    try {
      console.warn('IPC custom protocol failed, Halyx will now use the postMessage interface instead', why);
    } catch (_) {
      // A page's console that throws does not cost it the call.
    }
    customProtocolIpcBlocked = true;
    sendAsMessageOrReject(message);
  }

  // A reply from the bridge world: the call's id as the event id, "ok <kind>" or "error <kind>" as
  // the origin field, the body (JSON text, text, bytes, or why the request failed) as data.
  apply(listen, port, ['halyx-reply', function (event) {
    const id = apply(eventIdOf, event, []);
    const message = apply(mapGet, open, [id]);
    if (message === undefined) return;
    apply(mapDelete, open, [id]);
    const status = apply(originOf, event, []);
    const ok = apply(stringSlice, status, [0, 3]) === 'ok ';
    const kind = apply(stringSlice, status, [ok ? 3 : 6]);
    const body = apply(dataOf, event, []);
    const target = ok ? message.callback : message.error;
    if (kind === 'failed') return fallBack(message, body);
    if (kind !== 'json') return runCallback(target, body);
    let value;
    try {
      value = parse(body);
    } catch (e) {
      return fallBack(message, e);
    }
    runCallback(target, value);
  }]);

  // The call's own headers as JSON text of name, value pairs (names in lower case, as headers compare).
  function headerPairs(options) {
    const pairs = [];
    if (options && options.headers) {
      for (const [name, value] of new NativeHeaders(options.headers)) apply(arrayPush, pairs, [name, value]);
    }
    return stringify(pairs);
  }

  // The bytes as they are now: a call that waits must not send what the page writes into them later.
  function copyBytes(data) {
    if (data instanceof NativeArrayBuffer) return apply(sliceBuffer, data, [0]);
    if (isView(data)) return new NativeUint8Array(new NativeUint8Array(data.buffer, data.byteOffset, data.byteLength));
    return data;
  }

  // A scheme call: [callback, error, content type, headers] with the address and the body.
  function schemeCall(message) {
    const { contentType, data } = processIpcMessage(message.payload);
    const call = createObject(null);
    call.url = oneLine(internals.convertFileSrc(message.cmd, 'ipc'));
    call.callback = oneLine(String(message.callback));
    call.fields = [call.callback, oneLine(String(message.error)), oneLine(String(contentType)), headerPairs(message.options)];
    call.body = isArray(data) ? String(data) : data;
    return call;
  }

  // A message call: [cmd, callback, error, options], each JSON text or empty when left out, with
  // the payload's JSON text as the body.
  function messageCall(message) {
    const sentOptions = Object.assign({}, message.options || {}, { customProtocolIpcBlocked: customProtocolIpcBlocked });
    const member = (text) => (text === undefined ? '' : oneLine(text));
    const call = createObject(null);
    call.fields = [member(stringify(message.cmd)), member(stringify(message.callback)), member(stringify(message.error)),
                   member(processIpcMessage(sentOptions, true).data)];
    call.body = processIpcMessage(message.payload, true).data;
    return call;
  }

  function sendOverScheme(message, call) {
    apply(mapSet, open, [call.callback, message]);  // the id as text, as the reply names it
    send('halyx-fetch', call.fields, call.body, call.url);
  }

  function sendAsMessage(message) {
    const call = messageCall(message);
    if (connected) send('halyx-message', call.fields, call.body);
    else apply(arrayPush, waiting, [['message', message, call]]);
  }

  // Runs what waits, in order, once the bridge's world is there and the policy has answered.
  function drain() {
    if (!connected || policy === false) return;
    const entries = waiting.splice(0);
    for (let i = 0; i < entries.length; i++) {
      const kind = entries[i][0];
      const message = entries[i][1];
      const call = entries[i][2];
      try {
        if (kind === 'post') send('halyx-post', [], message);
        else if (kind === 'message') send('halyx-message', call.fields, call.body);
        else if (policy === true && !customProtocolIpcBlocked) sendOverScheme(message, call);
        else if (customProtocolIpcBlocked) sendAsMessageOrReject(message);
        else fallBack(message, policy);
      } catch (_) {
        // One entry's failure does not hold up the others.
      }
    }
  }

  function askPolicy() {
    policy = false;
    const init = createObject(null);
    init.method = 'HEAD';
    apply(promiseThen, apply(nativeFetch, window, [internals.convertFileSrc('', 'ipc'), init]), [
      function () {
        policy = true;
        drain();
      },
      function (e) {
        policy = e;
        drain();
      },
    ]);
  }

  function sendIpcMessage(message) {
    if (customProtocolIpcBlocked) return sendAsMessage(message);
    // Encoded now, so that a call that cannot be encoded is refused at once.
    const call = schemeCall(message);
    if (connected && policy === true) return sendOverScheme(message, call);
    call.body = copyBytes(call.body);
    apply(arrayPush, waiting, [['scheme', message, call]]);
    if (policy === null) askPolicy();
  }

  Object.defineProperty(internals, 'postMessage', { value: sendIpcMessage });
  // window.ipc: a message text straight to the "ipc" message channel, through the bridge's world.
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: function (s) {
        // The channel takes strings only; anything else would be ignored there.
        if (typeof s !== 'string') return;
        if (connected) send('halyx-post', [], s);
        else apply(arrayPush, waiting, [['post', s]]);
      },
    }),
  });
})();
