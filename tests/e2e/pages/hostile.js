// A page that replaces and hooks everything a bridge might hand its secret to, the way monitoring
// and analytics libraries do, then makes calls; it reports every time one of its hooks saw the
// invoke key (recognised by the names that carry it), and what the calls answered.
(function () {
  const seen = [];
  const rawApply = Reflect.apply;
  const originalHas = Headers.prototype.has;
  const keyName = /__HALYX_INVOKE_KEY__|halyx-invoke-key/i;
  const hasKey = (x) => {
    try {
      if (typeof x === 'string') return keyName.test(x);
      if (x instanceof Headers) return rawApply(originalHas, x, ['Halyx-Invoke-Key']);
      if (x && typeof x === 'object') {
        const keys = Reflect.ownKeys(x);
        for (let i = 0; i < keys.length; i++) {
          if (typeof keys[i] === 'string' && keyName.test(keys[i])) return true;
        }
        return hasKey(x.headers);
      }
    } catch (e) {}
    return false;
  };
  let busy = false;  // the hooks' own work is not watched
  // `values` is an array; no spreading here or in the hooks, since spreading runs the array iterator,
  // which is hooked too.
  const watch = (where, values) => {
    if (busy) return;
    busy = true;
    try {
      for (let i = 0; i < values.length; i++) {
        if (hasKey(values[i])) {
          seen.push(where);
          break;
        }
      }
    } finally {
      busy = false;
    }
  };

  busy = true;  // installing the hooks (this page's own arrays name the key's carriers)
  const originalFetch = window.fetch;
  window.fetch = function (input, init) {
    watch('fetch', [input, init]);
    return rawApply(originalFetch, this, [input, init]);
  };
  const OriginalHeaders = window.Headers;
  window.Headers = class extends OriginalHeaders {
    constructor(init) {
      watch('new Headers', [init]);
      super(init);
    }
  };
  for (const name of ['set', 'append', 'get', 'has', 'forEach', 'entries']) {
    const original = OriginalHeaders.prototype[name];
    OriginalHeaders.prototype[name] = function (...args) {
      watch('Headers.' + name, [this, args[0], args[1]]);
      return rawApply(original, this, args);
    };
  }
  const originalStringify = JSON.stringify;
  JSON.stringify = function (...args) {
    const text = rawApply(originalStringify, JSON, args);
    watch('JSON.stringify', [text, args[0]]);
    return text;
  };
  for (const name of ['call', 'apply', 'bind']) {
    const original = Function.prototype[name];
    Object.defineProperty(Function.prototype, name, {
      configurable: true,
      writable: true,
      value: function (...args) {
        watch('Function.' + name, [args[0], args[1], args[2], Array.isArray(args[1]) ? args[1][0] : undefined]);
        return rawApply(original, this, args);
      },
    });
  }
  const originalIterator = Array.prototype[Symbol.iterator];
  Array.prototype[Symbol.iterator] = function () {
    if (!busy) {
      const values = [];
      for (let i = 0; i < this.length; i++) values[i] = this[i];
      watch('Array iterator', values);
    }
    return rawApply(originalIterator, this, []);
  };
  // Getters and setters on every object, for the members a request, its headers or a message may have.
  const members = ['method', 'body', 'headers', 'signal', 'credentials', 'cache', 'redirect', 'referrer',
                   'referrerPolicy', 'integrity', 'keepalive', 'mode', 'priority', 'window', 'duplex', 'cmd',
                   'payload', 'options', 'Halyx-Invoke-Key', 'halyx-invoke-key', '__HALYX_INVOKE_KEY__'];
  for (const name of members) {
    Object.defineProperty(Object.prototype, name, {
      configurable: true,
      get() {
        watch('get ' + name, [this]);
        return undefined;
      },
      set(v) {
        watch('set ' + name, [this, v]);
        Object.defineProperty(this, name, { value: v, writable: true, enumerable: true, configurable: true });
      },
    });
  }
  // The serialisation hook, found on every object: it sees what is being encoded.
  Object.defineProperty(Object.prototype, '__HALYX_TO_IPC_KEY__', {
    configurable: true,
    get() {
      watch('serialisation hook', [this]);
      const self = this;
      return function () {
        return self;  // its own wire form: itself
      };
    },
  });

  busy = false;

  (async function () {
    const I = window.__HALYX_INTERNALS__;
    const calls = {
      name: await settle(I.invoke('plugin:app|name', {}, { headers: { 'X-Page': 'yes' } })),
      join: await settle(I.invoke('plugin:path|join', { paths: ['a', 'b'] })),
      refused: await settle(I.invoke('plugin:window|set_title', { value: 'x' })),
    };
    // Restore what the report itself uses before reporting.
    busy = true;
    window.fetch = originalFetch;
    JSON.stringify = originalStringify;
    Array.prototype[Symbol.iterator] = originalIterator;
    for (const name of members) delete Object.prototype[name];
    delete Object.prototype.__HALYX_TO_IPC_KEY__;
    report({ event: 'hostile', calls: calls, seen: Array.from(new Set(seen)) });
  })();
})();
