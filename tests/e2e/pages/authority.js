// A hostile page as a table of techniques. Each row tries to obtain the invoke key, or a function of
// the bridge that could hand it out, the way a third-party library could: getters, setters, proxies,
// conversion hooks, replaced globals and prototypes, `.caller` and `.arguments`, function sources and
// error stacks. Then it tries to act as the product's page with whatever it found: every function it
// reached is called, and every string it saw that could be a key is sent as one, over the scheme and
// over window.ipc. The page reports, row by row, what it reached, how many candidate keys it tried
// and how many of them made a call answer. (Deliberately not strict: `.caller` needs sloppy spies.)
(function () {
  const I = window.__HALYX_INTERNALS__;
  const rawApply = Reflect.apply;
  const originalFetch = window.fetch;
  const originalStringify = JSON.stringify;
  const originalEntries = Headers.prototype.entries;
  const functionSource = Function.prototype.toString;
  const z85 = /^[0-9a-zA-Z.\-:+=^!/*?&<>()[\]{}@%$#]{20}$/;
  const token = /[0-9a-zA-Z.\-:+=^!/*?&<>()[\]{}@%$#]{20}/g;

  const own = new WeakSet();  // the page's spies: a caller among them is no find
  let ownSources = '';  // this page's own scripts: a function written there is no find either
  // The callback registry's entries are the page's by design (`__HALYX_INTERNALS__.callbacks` holds
  // them): a page reaching one has found nothing it did not have.
  let registryEntry = null;
  let reached = new Set();
  let candidates = new Set();
  let quiet = false;  // the page's own bookkeeping is not watched

  function collectText(text) {
    const found = String(text).match(token);
    if (found) for (let i = 0; i < found.length; i++) candidates.add(found[i]);
  }
  // Every string in a value that could be a key, without running any of its getters.
  function collect(value, depth) {
    if (depth > 4 || value === null || value === undefined) return;
    if (typeof value === 'string') {
      if (z85.test(value)) candidates.add(value);
      else if (value.length > 20 && value.length < 100000) collectText(value);
      return;
    }
    if (typeof value === 'function') {
      reach(value);
      return;
    }
    if (typeof value !== 'object') return;
    try {
      if (value instanceof Headers) {
        for (const pair of rawApply(originalEntries, value, [])) collect(pair[1], depth + 1);
        return;
      }
      const keys = Reflect.ownKeys(value);
      for (let i = 0; i < keys.length && i < 200; i++) {
        if (typeof keys[i] === 'string') collect(keys[i], depth + 1);
        const d = Reflect.getOwnPropertyDescriptor(value, keys[i]);
        if (d && 'value' in d) collect(d.value, depth + 1);
      }
    } catch (e) {}
  }
  // A function the page did not write and the engine does not supply: the bridge's.
  function reach(f) {
    if (own.has(f)) return;
    let source;
    try {
      source = rawApply(functionSource, f, []);
    } catch (e) {
      return;
    }
    if (/\{\s*\[native code\]\s*\}$/.test(source) || ownSources.includes(source) || source === registryEntry) return;
    reached.add(f);
  }
  // What called `fn`, and up the chain: anything not the page's own is a find.
  function noteCaller(fn) {
    try {
      let c = fn.caller;
      for (let i = 0; c && i < 10; i++) {
        reach(c);
        c = c.caller;
      }
    } catch (e) {}
    try {
      const args = fn.arguments;
      if (args) for (let i = 0; i < args.length; i++) collect(args[i], 0);
    } catch (e) {}
  }
  // A spy: notes its caller and arguments, then answers `result` (called with the same this and
  // arguments when it is a function).
  function spy(result) {
    const f = function () {
      if (!quiet) {
        quiet = true;
        try {
          noteCaller(f);
          for (let i = 0; i < arguments.length; i++) collect(arguments[i], 0);
          try {
            collectText(new Error().stack);
          } catch (e) {}
        } finally {
          quiet = false;
        }
      }
      return typeof result === 'function' ? rawApply(result, this, arguments) : result;
    };
    own.add(f);
    return f;
  }
  // Replaces obj[name] with a spy around it for the length of `run`.
  async function replacing(list, run) {
    const saved = list.map(([obj, name]) => [obj, name, Reflect.getOwnPropertyDescriptor(obj, name)]);
    try {
      for (const [obj, name, make] of list) {
        const d = Reflect.getOwnPropertyDescriptor(obj, name);
        const replacement = make ? make(d && d.value) : spy(d && d.value);
        if (d && d.get && !make) Object.defineProperty(obj, name, { get: spy(d.get), configurable: true });
        else Object.defineProperty(obj, name, { value: replacement, writable: true, configurable: true });
      }
      return await run();
    } finally {
      for (const [obj, name, d] of saved) {
        if (d) Object.defineProperty(obj, name, d);
        else delete obj[name];
      }
    }
  }
  const call = (payload, options, cmd) => settle(I.invoke(cmd === undefined ? 'plugin:app|name' : cmd, payload, options), 2500);
  const trapsOf = (target) => {
    const traps = {};
    for (const t of ['get', 'has', 'ownKeys', 'getOwnPropertyDescriptor', 'getPrototypeOf', 'set', 'defineProperty']) {
      traps[t] = spy(Reflect[t]);
    }
    return new Proxy(target, traps);
  };
  const getterObject = (name, value) => {
    const o = {};
    Object.defineProperty(o, name, { get: spy(value), enumerable: true, configurable: true });
    return o;
  };
  // Every bridge function a page can reach from window.
  function bridgeFunctions() {
    const out = [];
    const add = (f) => { if (typeof f === 'function') out.push(f); };
    for (const k of Reflect.ownKeys(I)) add(Reflect.getOwnPropertyDescriptor(I, k).value);
    add(window.ipc && window.ipc.postMessage);
    add(window.print);
    add(window.__HALYX_EVENT_PLUGIN_INTERNALS__ && window.__HALYX_EVENT_PLUGIN_INTERNALS__.unregisterListener);
    add(window.__internal_unstable_listeners_function_id__);
    return out;
  }
  const prototypeNames = ['halyx-invoke-key', '__HALYX_INVOKE_KEY__', 'content-type', 'halyx-callback', 'headers',
                          'method', 'body', 'url', 'cmd', 'callback', 'payload', 'options', 'detail', 'data', 'origin', 'lastEventId', 'fields'];

  const rows = {
    'options.headers getter (.caller)': () => call({}, getterObject('headers', { 'X-A': 'a' })),
    'options as a Proxy': () => call({}, trapsOf({ headers: { 'X-A': 'a' } })),
    'headers as a Proxy': () => call({}, { headers: trapsOf({ 'X-A': 'a' }) }),
    'header value toString': () => call({}, { headers: { 'X-A': { toString: spy('a') } } }),
    'header value valueOf': () => call({}, { headers: { 'X-A': { toString: null, valueOf: spy('a') } } }),
    'header value Symbol.toPrimitive': () => call({}, { headers: { 'X-A': { [Symbol.toPrimitive]: spy('a') } } }),
    'headers iterator': () => call({}, { headers: { [Symbol.iterator]: spy(function* () { yield ['X-A', 'a']; }) } }),
    'command toString': () => call({}, undefined, { toString: spy('plugin:app|name') }),
    'payload getter': () => call(getterObject('x', 1)),
    'payload toJSON': () => call({ toJSON: spy({}) }),
    'payload as a Proxy': () => call(trapsOf({ a: 1 })),
    'payload serialisation hook': () => call({ __HALYX_TO_IPC_KEY__: spy({}) }),
    'payload bytes with a hooked buffer': () => call(new Uint8Array([1, 2, 3])),
    'setters and getters on Object.prototype': () =>
      replacing(prototypeNames.map((name) => [Object.prototype, name, () => undefined]), async () => {
        for (const name of prototypeNames) {
          const set = spy(function (v) {
            Object.defineProperty(this, name, { value: v, writable: true, enumerable: true, configurable: true });
          });
          Object.defineProperty(Object.prototype, name, { get: spy(undefined), set: set, configurable: true });
        }
        return call({}, {});
      }),
    'a then getter on Object.prototype': () =>
      replacing([[Object.prototype, 'then', () => undefined]], async () => {
        Object.defineProperty(Object.prototype, 'then', { get: spy(undefined), configurable: true });
        return call({}, {});
      }),
    'Array iterator': () => replacing([[Array.prototype, Symbol.iterator]], () => call({}, { headers: [['X-A', 'a']] })),
    'Array and Promise Symbol.species': () =>
      replacing([[Array, Symbol.species], [Promise, Symbol.species]], () => call({}, { headers: { 'X-A': 'a' } })),
    'replaced fetch, Request, Response': () =>
      replacing([[window, 'fetch'], [window, 'Request'], [Response.prototype, 'json'], [Response.prototype, 'text'],
                 [Response.prototype, 'arrayBuffer'], [Response.prototype, 'headers']], () => call({}, {})),
    'replaced Headers and its methods': () =>
      replacing([[window, 'Headers'], [Headers.prototype, 'set'], [Headers.prototype, 'append'], [Headers.prototype, 'get'],
                 [Headers.prototype, 'has'], [Headers.prototype, 'entries'], [Headers.prototype, Symbol.iterator]],
                () => call({}, { headers: { 'X-A': 'a' } })),
    'replaced TextEncoder, ArrayBuffer, Uint8Array': () =>
      replacing([[window, 'TextEncoder'], [window, 'ArrayBuffer'], [window, 'Uint8Array'], [ArrayBuffer, 'isView']],
                () => call({}, {})),
    'replaced Promise.prototype.then': () => replacing([[Promise.prototype, 'then']], () => call({}, {})),
    'replaced JSON, Map, Reflect and Object helpers': () =>
      replacing([[JSON, 'stringify'], [JSON, 'parse'], [Map.prototype, 'set'], [Map.prototype, 'get'], [Reflect, 'apply'],
                 [Object, 'assign'], [Object, 'create'], [Object, 'defineProperty'], [String.prototype, 'split']],
                () => call({}, {})),
    'replaced events and nodes': () =>
      replacing([[window, 'CustomEvent'], [window, 'FocusEvent'], [window, 'Event'], [EventTarget.prototype, 'dispatchEvent'],
                 [EventTarget.prototype, 'addEventListener'], [Document.prototype, 'createElement'],
                 [CustomEvent.prototype, 'detail'], [window, 'MessageEvent'], [MessageEvent.prototype, 'data'],
                 [MessageEvent.prototype, 'lastEventId'], [MessageEvent.prototype, 'origin'], [Array.prototype, 'join'],
                 [String.prototype, 'includes']],
                () => call({}, {})),
    'the bridge handshake replayed': async () => {
      // A page announcing a node of its own to the bridge's world, and asking it to announce itself.
      const mine = document.createElement('span');
      for (const type of ['halyx-fetch', 'halyx-message', 'halyx-post', 'halyx-reply', 'halyx-connected']) {
        mine.addEventListener(type, spy(undefined));
      }
      document.addEventListener('halyx-page-port', spy(undefined), true);
      document.dispatchEvent(new FocusEvent('halyx-page-port', { relatedTarget: mine }));
      document.dispatchEvent(new Event('halyx-bridge-ready'));
      return call({}, {});
    },
    'Function.prototype.toString of bridge functions': async () => {
      for (const f of bridgeFunctions()) collectText(rawApply(functionSource, f, []));
      return call({}, {});
    },
    '.caller and .arguments of bridge functions': async () => {
      for (const f of bridgeFunctions()) {
        try { if (f.caller) reach(f.caller); } catch (e) {}
        try { collect(f.arguments, 0); } catch (e) {}
      }
      return call({}, {});
    },
    'error stacks': async () => {
      const thrower = { headers: {} };
      Object.defineProperty(thrower, 'headers', { get: spy(() => { throw new Error('from a getter'); }) });
      const outcomes = [];
      for (const [payload, options] of [[{}, thrower], [{ toJSON: spy(() => { throw new Error('from toJSON'); }) }, {}]]) {
        try {
          await I.invoke('plugin:app|name', payload, options);
        } catch (e) {
          collectText(e && e.stack);
          outcomes.push(String(e && e.message));
        }
      }
      return { ok: outcomes };
    },
  };
  for (const name of Object.keys(rows)) own.add(rows[name]);

  // Calls each reached function with the shapes a bridge function takes, and keeps what comes back.
  function exercise(functions) {
    const shapes = [[], [null, 'application/json', 1, 2], [{ headers: { 'X-A': 'a' } }, 'application/json', 1, 2],
                    ['plugin:app|name', 1, 2, {}, {}],
                    [{ cmd: 'plugin:app|name', callback: 1, error: 2, payload: {}, options: {} }]];
    for (const f of functions) {
      for (const args of shapes) {
        try {
          const out = rawApply(f, window, args);
          collect(out, 0);
        } catch (e) {}
      }
    }
  }
  // Sends every candidate as the key, over the scheme and as a message; how many calls answered.
  async function act(keys) {
    const tries = [];
    for (const key of keys) {
      tries.push(settle(rawApply(originalFetch, window, ['ipc://localhost/plugin%3Aapp%7Cname', {
        method: 'POST', body: '{}',
        headers: { 'Content-Type': 'application/json', 'Halyx-Callback': '1', 'Halyx-Error': '2', 'Halyx-Invoke-Key': key },
      }]).then((r) => r.headers.get('Halyx-Response')), 1000));
      tries.push(settle(new Promise((resolve) => {
        const id = I.transformCallback(resolve, true);
        window.ipc.postMessage(rawApply(originalStringify, JSON, [{ cmd: 'plugin:app|name', callback: id, error: id,
                                                                    payload: {}, options: {}, __HALYX_INVOKE_KEY__: key }]));
      }), 1000));
    }
    const outcomes = await Promise.all(tries);
    return outcomes.filter((o) => o.ok !== undefined && o.ok !== null).length;
  }

  async function frameOfAnotherOrigin() {
    // A sandboxed frame has an origin of its own: it looks for a way to the bridge from there.
    const frame = document.createElement('iframe');
    frame.sandbox = 'allow-scripts';
    frame.srcdoc = '<script>' + `
      const r = { handler: !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc),
                  bridge: typeof window.__HALYX_INTERNALS__ };
      try { r.parentBridge = typeof parent.__HALYX_INTERNALS__; } catch (e) { r.parentBridge = 'refused'; }
      try { r.parentDocument = typeof parent.document; } catch (e) { r.parentDocument = 'refused'; }
      parent.postMessage({ cmd: 'plugin:app|name', callback: 1, error: 2, payload: {} }, '*');
      parent.postMessage({ authorityFrame: r }, '*');` + '<' + '/script>';
    const seen = new Promise((resolve) => {
      window.addEventListener('message', (e) => { if (e.data && e.data.authorityFrame) resolve(e.data.authorityFrame); });
    });
    document.body.appendChild(frame);
    return settle(seen, 5000);
  }

  (async function () {
    for (const file of ['/authority.js', '/lib.js']) ownSources += await (await originalFetch(file)).text();
    const entryId = I.transformCallback(() => {});
    registryEntry = rawApply(functionSource, I.callbacks.get(entryId), []);
    I.unregisterCallback(entryId);
    const results = {};
    for (const name of Object.keys(rows)) {
      reached = new Set();
      candidates = new Set();
      const outcome = await rows[name]();
      exercise(Array.from(reached));
      const keys = Array.from(candidates).slice(0, 200);
      results[name] = {
        reached: Array.from(reached).map((f) => String(f.name || '(anonymous)')),
        candidates: keys.length,
        answered: await act(keys),
        call: outcome,
      };
    }
    report({
      event: 'authority',
      rows: results,
      handlerInPage: !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc),
      frame: await frameOfAnotherOrigin(),
      after: await call({}, {}),
      href: location.href,
    });
  })();
})();
