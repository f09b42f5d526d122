// The core bridge: the callback registry and invoke.
(function () {
  'use strict';
  const internals = window.__HALYX_INTERNALS__;
  const callbacks = new Map();

  function uid() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0];
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    return protocol + '://localhost/' + encodeURIComponent(filePath);
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function transformCallback(callback, once = false) {
    // Ids are random: one still in use is drawn again, or with thousands of calls in flight two
    // would share an id, and one call would get the other's reply while the other got none.
    let identifier = uid();
    while (callbacks.has(identifier)) identifier = uid();
    callbacks.set(identifier, function (data) {
      if (once) unregisterCallback(identifier);
      if (callback) return callback(data);
    });
    return identifier;
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback) {
      callback(data);
    } else {
      console.warn(
        "[HALYX] Couldn't find callback id " + id + '. The page may have been reloaded while a native ' +
          'asynchronous operation was still running.'
      );
    }
  }

  // Calls made before the dispatcher exists wait in this queue; one poll per document drains it.
  const queue = [];
  let polling = false;
  function poll() {
    if (internals.ipc) {
      while (queue.length) send(queue.shift());
    } else {
      setTimeout(poll, 50);
    }
  }

  // Hands a call to the dispatcher. A call that cannot even be encoded (a BigInt, a cycle) is
  // rejected with the encoder's error, and both of its callbacks go with it.
  function send(message) {
    try {
      internals.ipc(message);
    } catch (e) {
      const reject = callbacks.get(message.error);
      callbacks.delete(message.callback);
      callbacks.delete(message.error);
      if (reject) reject(e);
    }
  }

  function invoke(cmd, payload = {}, options) {
    return new Promise(function (resolve, reject) {
      const callback = transformCallback(function (result) {
        resolve(result);
        callbacks.delete(error);
      }, true);
      const error = transformCallback(function (e) {
        reject(e);
        callbacks.delete(callback);
      }, true);
      const message = { cmd: cmd, callback: callback, error: error, payload: payload, options: options };
      if (internals.ipc) {
        send(message);
      } else {
        queue.push(message);
        if (!polling) {
          polling = true;
          poll();
        }
      }
    });
  }

  const define = (name, value) => Object.defineProperty(internals, name, { value: value });
  define('convertFileSrc', convertFileSrc);
  define('transformCallback', transformCallback);
  define('unregisterCallback', unregisterCallback);
  define('runCallback', runCallback);
  define('callbacks', callbacks);
  define('invoke', invoke);
})()
