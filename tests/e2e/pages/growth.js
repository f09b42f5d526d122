// A page that makes the app hold things and never lets go of them, reloading between rounds:
// everything it made must go with each document. Parameters from /__rows: { rounds, clicks, only },
// `only` naming one pattern ("menus", "resources" or "images") to measure it alone.
//   round { round, held }   at each document's start, what the app holds for pages (test build)
//   clicks { held }         after menus built and closed at every click in one document
//   done { held, answer }   the last document: what is held, and that the page still answers
(async function () {
  'use strict';
  const I = window.__HALYX_INTERNALS__;
  const params = await (await fetch('/__rows', { cache: 'no-store' })).json();
  const round = Number(sessionStorage.getItem('round') || 0);
  const menu = (cmd, args) => I.invoke('plugin:menu|' + cmd, args);
  const handler = () => '__CHANNEL__:' + I.transformCallback(() => {});
  const held = async () => (await settle(I.invoke('held'), 10000)).ok || null;

  await report({ event: 'round', round: round, held: await held() });

  if (round === 0) {
    // One long-lived document: a context menu built at every right-click and closed after it, as
    // a well-behaved page does; its channels must not pile up.
    for (let i = 0; i < params.clicks; i++) {
      const [rid] = await menu('new', {
        kind: 'Menu',
        options: { items: [{ text: 'Open', handler: handler() }, { text: 'Copy', handler: handler() }] },
        handler: handler(),
      });
      await I.invoke('plugin:resources|close', { rid: rid });
    }
    await report({ event: 'clicks', held: await held() });
  }

  if (round < params.rounds) {
    const work = [];
    const runs = (pattern) => !params.only || params.only === pattern;
    // Context menus built at every simulated right-click, never closed, each item with a channel.
    for (let i = 0; runs('menus') && i < 30; i++) {
      const items = [];
      for (let k = 0; k < 6; k++) items.push({ text: 'Item ' + k, handler: handler() });
      items.push({ text: 'More', items: [{ text: 'Deeper', handler: handler() }] });
      const made = menu('new', { kind: 'Menu', options: { items: items }, handler: handler() });
      work.push(made.then(([rid]) => menu('items', { rid: rid, kind: 'Menu' })));
    }
    // Resources asked for and never closed: small images, the default icon, and larger images.
    for (let i = 0; runs('resources') && i < 50; i++) {
      work.push(I.invoke('plugin:image|new', { rgba: Array(64).fill(i), width: 4, height: 4 }));
    }
    for (let i = 0; runs('resources') && i < 20; i++) work.push(I.invoke('plugin:app|default_window_icon'));
    const big = Array(256 * 256 * 4).fill(7);
    for (let i = 0; runs('images') && i < 8; i++) work.push(I.invoke('plugin:image|new', { rgba: big, width: 256, height: 256 }));
    await Promise.all(work.map((p) => settle(p, 30000)));
    sessionStorage.setItem('round', String(round + 1));
    location.reload();
    return;
  }

  const answer = await settle(I.invoke('plugin:app|version'), 10000);
  report({ event: 'done', held: await held(), answer: answer });
})();
