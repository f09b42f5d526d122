// Elements marked data-halyx-drag-region move the window; a double click there toggles maximise.
'use strict';
const osName = __TEMPLATE_os_name__;
void osName;
const ATTRIBUTE = 'data-halyx-drag-region';
const CLICKABLE_TAGS = new Set(['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY']);
const INTERACTIVE_ROLES = new Set(['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option']);

function isClickable(element) {
  if (CLICKABLE_TAGS.has(element.tagName)) return true;
  const editable = element.getAttribute('contenteditable');
  if (editable !== null && editable !== 'false') return true;
  const tabindex = element.getAttribute('tabindex');
  if (tabindex !== null && tabindex !== '-1') return true;
  const role = element.getAttribute('role');
  return role !== null && INTERACTIVE_ROLES.has(role);
}

function isDragRegion(event) {
  const path = event.composedPath();
  for (let i = 0; i < path.length; i++) {
    const element = path[i];
    if (!(element instanceof HTMLElement)) continue;
    const value = element.getAttribute(ATTRIBUTE);
    if (value === null) {
      if (isClickable(element)) return false;
      continue;
    }
    if (value === 'false') return false;
    if (value === 'deep') return true;
    if (value === '' || value === 'true') return i === 0;
  }
  return false;
}

function invokeIgnoringResult(cmd) {
  window.__HALYX_INTERNALS__.invoke(cmd).catch(function () {});
}

let pressX = null;
let pressY = null;

document.addEventListener('mousedown', function (event) {
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2) || !isDragRegion(event)) return;
  if (event.detail === 2) {
    pressX = event.clientX;
    pressY = event.clientY;
    return;
  }
  event.preventDefault();
  event.stopImmediatePropagation();
  invokeIgnoringResult('plugin:window|start_dragging');
});

document.addEventListener('mouseup', function (event) {
  if (event.button !== 0 || event.detail !== 2) return;
  if (event.clientX === pressX && event.clientY === pressY && isDragRegion(event)) {
    invokeIgnoringResult('plugin:window|internal_toggle_maximize');
  }
});
