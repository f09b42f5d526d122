// What the page received, against what went in (handed over as values, never as script text): the
// callback's value, the event's name, payload and listener ids, the listener's registration. Answers
// the list of what differs ('' when nothing does).
(() => {
  'use strict';
  const problems = [];
  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
  const payload = JSON.parse(__expected.payload);
  const seen = __seen;
  const callbacks = seen.filter((s) => s[0] === 'callback');
  const events = seen.filter((s) => s[0] === 'event');
  if (seen.some((s) => s[0] === 'error')) problems.push('a part threw: ' + JSON.stringify(seen));
  if (callbacks.length !== 1 || callbacks[0][1] !== __expected.id || !same(callbacks[0][2], payload)) {
    problems.push('callback: ' + JSON.stringify(callbacks));
  }
  if (__expected.event !== null) {
    if (events.length !== 1 || events[0][1] !== __expected.event || !same(events[0][2], payload) ||
        !same(events[0][3], [1, 4294967295])) {
      problems.push('event: ' + JSON.stringify(events));
    }
    const table = window.__internal_unstable_listeners_object_id__;
    const entry = table && table[__expected.event] && table[__expected.event][String(__expected.id)];
    if (!entry || !same(entry.target, JSON.parse(__expected.target)) || entry.handlerId !== __expected.handler) {
      problems.push('registration: ' + JSON.stringify(entry));
    }
  } else if (events.length !== 0) {
    problems.push('event without a name: ' + JSON.stringify(events));
  }
  // Each delivered value is the page's own: changing it changes nothing of the others.
  if (callbacks.length === 1 && events.length === 1 && payload !== null && typeof payload === 'object' &&
      callbacks[0][2] === events[0][2]) {
    problems.push('one object delivered twice');
  }
  return problems.join('; ');
})()
