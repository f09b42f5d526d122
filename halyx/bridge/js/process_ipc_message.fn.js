// The payload encoder: one value in, { contentType, data } out. Binary values go as they are (unless
// `asJson`: inside a message everything is JSON); anything else is JSON, with Maps, byte arrays and
// objects that choose their own wire form rewritten. It runs in the transport's scope and uses the
// JSON.stringify captured there.
function (message, asJson) {
  'use strict';
  if (!asJson && (message instanceof ArrayBuffer || ArrayBuffer.isView(message) || Array.isArray(message))) {
    return { contentType: 'application/octet-stream', data: message };
  }
  const data = stringify(message, function (_key, value) {
    if (value instanceof Map) {
      return Object.fromEntries(value.entries());
    }
    if (value instanceof Uint8Array) {
      return Array.from(value);
    }
    if (value instanceof ArrayBuffer) {
      return Array.from(new Uint8Array(value));
    }
    if (typeof value === 'object' && value !== null && '__HALYX_TO_IPC_KEY__' in value) {
      return value['__HALYX_TO_IPC_KEY__']();
    }
    return value;
  });
  return { contentType: 'application/json', data: data };
}
