// The payload encoder: one value in, { contentType, data } out. Binary values go as they are (unless
// `asJson`: inside a message everything is JSON); anything else is JSON, with Maps, byte arrays and
// objects that choose their own wire form rewritten. It runs in the transport's scope and uses what
// was captured there, so a page that replaces these globals later still encodes as before.
function (message, asJson) {
  'use strict';
  if (!asJson && (message instanceof NativeArrayBuffer || isView(message) || isArray(message))) {
    return { contentType: 'application/octet-stream', data: message };
  }
  const data = stringify(message, function (_key, value) {
    if (value instanceof NativeMap) {
      return fromEntries(apply(mapEntries, value, []));
    }
    if (value instanceof NativeUint8Array) {
      return arrayFrom(value);
    }
    if (value instanceof NativeArrayBuffer) {
      return arrayFrom(new NativeUint8Array(value));
    }
    if (typeof value === 'object' && value !== null && '__HALYX_TO_IPC_KEY__' in value) {
      return value['__HALYX_TO_IPC_KEY__']();
    }
    return value;
  });
  return { contentType: 'application/json', data: data };
}
