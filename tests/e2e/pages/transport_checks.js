// Transport checks against the bridge test app's commands; run over the scheme transport, or over
// the message transport when the page's content policy blocks the ipc scheme.
(async function () {
  const I = window.__HALYX_INTERNALS__;
  const warnings = captureConsole('warn');
  let bigParses = 0;
  const parse = JSON.parse;
  JSON.parse = function (text, reviver) {
    if (typeof text === 'string' && text.length > 10000) bigParses += 1;
    return parse.call(JSON, text, reviver);
  };
  // How many channel messages were fetched, as the test build reports it.
  const channelFetches = async () => (await I.invoke('channel_stats')).taken;
  const call = async (cmd, payload) => {
    const r = await settle(I.invoke(cmd, payload), 10000);
    return r.ok !== undefined ? { ok: describe(r.ok) } : r;
  };
  const counted = async (cmd, payload) => {
    const before = bigParses;
    const r = await call(cmd, payload);
    return { parses: bigParses - before, length: r.ok !== undefined ? JSON.stringify(r.ok).length : -1, r: r.err };
  };
  const r = {};
  r.echo = await call('echo', { value: { a: [1, 'two', null] } });
  r.nullPayload = await call('echo', null);
  r.noPayload = await call('args');
  r.array = await call('echo_bytes', [1, 2, 3]);
  r.u8 = await call('echo_bytes', new Uint8Array([1, 2, 3]));
  r.rawReply = await call('bytes', { value: [1, 2, 3] });
  // A body larger than what is read in one go comes back byte for byte.
  {
    const sent = new Uint8Array(3 * 1024 * 1024 + 5);
    for (let i = 0; i < sent.length; i++) sent[i] = (i * 7 + (i >> 16)) & 255;
    const back = await settle(I.invoke('echo_bytes', sent), 15000);
    const got = back.ok instanceof ArrayBuffer ? new Uint8Array(back.ok) : null;
    let same = got !== null && got.length === sent.length;
    for (let i = 0; same && i < sent.length; i++) same = got[i] === sent[i];
    r.bigEcho = { same: same, length: got ? got.length : -1, err: back.err };
  }
  r.argsOk = await call('args', { text: 'a', flag: false });
  r.argsType = await call('args', { text: 5, flag: true });
  r.argsCount = await call('args', { text: 'a', count: -1, flag: true });
  r.argsBytes = await call('args', new Uint8Array([1]));
  r.map = await call('echo', { value: new Map([['k', new Uint8Array([9])]]) });
  r.hook = await call('echo', { value: { __HALYX_TO_IPC_KEY__: () => 'own form' } });
  r.object10240 = await counted('sized', { size: 10240, object: true });
  r.object10241 = await counted('sized', { size: 10241, object: true });
  r.string20000 = await counted('sized', { size: 20000, object: false });

  async function channel(sizes, binary) {
    const messages = [];
    let done;
    const ended = new Promise((resolve) => (done = resolve));
    const id = I.transformCallback((m) => {
      messages.push(m.end ? m : { index: m.index, size: m.message instanceof ArrayBuffer ? -m.message.byteLength : m.message.length + 2 });
      if (m.end) done();
    });
    const before = await channelFetches();
    const reply = await call('channel', { channel: '__CHANNEL__:' + id, sizes: sizes, binary: binary });
    await settle(ended, 5000);
    await new Promise((ok) => setTimeout(ok, 300));
    return { reply: reply, messages: messages.sort((a, b) => a.index - b.index), fetches: (await channelFetches()) - before };
  }
  r.jsonChannel = await channel([8191, 8192], false);
  r.bytesChannel = await channel([1023, 1024], true);
  r.fetchAgain = await call('plugin:__HALYX_CHANNEL__|fetch', null);
  r.fetchFirstAgain = await settle(I.invoke('plugin:__HALYX_CHANNEL__|fetch', null, { headers: { 'Halyx-Channel-Id': '0' } }));
  r.badChannel = await call('channel', { channel: '__CHANNEL__:x', sizes: [], binary: false });
  r.warnings = warnings;
  r.held = window.__held || null;
  report({ event: 'transport', results: r });
})();
