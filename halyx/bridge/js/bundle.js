// The bridge bundle: pattern, dispatcher, core bridge and event dispatch, in one function scope.
(function () {
  'use strict';
  __RAW_freeze_prototype__;
  __RAW_pattern_script__;
  __RAW_ipc_script__;
  __RAW_core_script__;
  __RAW_event_initialization_script__;
})();
