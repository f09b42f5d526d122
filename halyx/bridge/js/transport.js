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
(function () {
  'use strict';
  const apply = Reflect.apply;
  const createObject = Object.create;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const NativeHeaders = Headers;
  const nativeFetch = window.fetch;
  const NativeCustomEvent = CustomEvent;
  const NativeFocusEvent = FocusEvent;
  const NativeMap = Map;
  const mapGet = Map.prototype.get;
  const mapSet = Map.prototype.set;
  const mapDelete = Map.prototype.delete;
  const arrayPush = Array.prototype.push;
  const promiseThen = Promise.prototype.then;
  const createElement = Document.prototype.createElement;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const unlisten = EventTarget.prototype.removeEventListener;
  const detailOf = Object.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get;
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
  }]);
  introduce();

  function send(type, detail) {
    if (!connected) throw new Error('the bridge is not available in this document');
    apply(dispatch, port, [new NativeCustomEvent(type, { detail: detail })]);
  }

  // Set once the scheme transport has failed in this document.
  let customProtocolIpcBlocked = false;
  // Whether the page's content policy lets the page reach the scheme: undecided (null), being asked
  // (the calls made meanwhile wait in `waiting`), or decided (true).
  let policy = null;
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

  // A reply from the bridge world: [callback id, whether it succeeded, body kind, body].
  apply(listen, port, ['halyx-reply', function (event) {
    const reply = apply(detailOf, event, []);
    const id = reply[0];
    const message = apply(mapGet, open, [id]);
    if (message === undefined) return;
    apply(mapDelete, open, [id]);
    const kind = reply[2];
    if (kind === 'failed') return fallBack(message, reply[3]);
    let body = reply[3];
    if (kind === 'json') {
      try {
        body = parse(body);
      } catch (e) {
        return fallBack(message, e);
      }
    }
    runCallback(reply[1] ? message.callback : message.error, body);
  }]);

  // The call's own headers as name, value pairs (names in lower case, as headers compare).
  function headerPairs(options) {
    const pairs = [];
    if (options && options.headers) {
      for (const [name, value] of new NativeHeaders(options.headers)) apply(arrayPush, pairs, [name, value]);
    }
    return pairs;
  }

  function sendOverScheme(message, call) {
    apply(mapSet, open, [message.callback, message]);
    send('halyx-fetch', call);
  }

  function sendAsMessage(message) {
    const sentOptions = Object.assign({}, message.options || {}, { customProtocolIpcBlocked: customProtocolIpcBlocked });
    const call = createObject(null);
    call.cmd = message.cmd;
    call.callback = message.callback;
    call.error = message.error;
    call.options = processIpcMessage(sentOptions, true).data;
    call.payload = processIpcMessage(message.payload, true).data;
    send('halyx-message', call);
  }

  function decidePolicy() {
    policy = apply(promiseThen, apply(nativeFetch, window, [internals.convertFileSrc('', 'ipc'), { method: 'OPTIONS' }]), [
      function () {
        return true;
      },
      function (e) {
        return e;
      },
    ]);
    apply(promiseThen, policy, [function (outcome) {
      policy = true;
      const calls = waiting.splice(0);
      for (let i = 0; i < calls.length; i += 2) {
        if (outcome === true && !customProtocolIpcBlocked) sendOverScheme(calls[i], calls[i + 1]);
        else if (customProtocolIpcBlocked) sendAsMessageOrReject(calls[i]);
        else fallBack(calls[i], outcome);
      }
    }]);
  }

  function sendIpcMessage(message) {
    if (customProtocolIpcBlocked) return sendAsMessage(message);
    // Encoded now, so that a call that cannot be encoded is refused at once.
    const { contentType, data } = processIpcMessage(message.payload);
    const call = createObject(null);
    call.url = internals.convertFileSrc(message.cmd, 'ipc');
    call.callback = message.callback;
    call.error = message.error;
    call.contentType = contentType;
    call.body = Array.isArray(data) ? String(data) : data;
    call.headers = headerPairs(message.options);
    if (policy === true) return sendOverScheme(message, call);
    if (!connected) throw new Error('the bridge is not available in this document');
    apply(arrayPush, waiting, [message, call]);
    if (policy === null) decidePolicy();
  }

  Object.defineProperty(internals, 'postMessage', { value: sendIpcMessage });
  // window.ipc: a message text straight to the "ipc" message channel, through the bridge's world.
  if (!Object.prototype.hasOwnProperty.call(window, 'ipc')) {
    Object.defineProperty(window, 'ipc', {
      value: Object.freeze({
        postMessage: function (s) {
          send('halyx-post', s);
        },
      }),
    });
  }
})();
