// The records and names the commands read and answer, as a page writes and gets them.

import type { PhysicalSize, PhysicalPosition, Channel } from './index.js';

// ---- names --------------------------------------------------------------------------------------

// BaseDirectory, a folder's code, is declared beside its values in index.d.ts.

/** A light or dark appearance. The app reads "dark" in any case as dark and any other text as light. */
export type Theme = 'light' | 'dark';

/**
 * The title bar: the usual one, or one drawn over the content (transparent or overlay). Read in any
 * case; any other text is the usual bar.
 */
export type TitleBarStyle = 'visible' | 'transparent' | 'overlay';

/** Whether a hidden web view keeps running: not slowed at all, suspended, or slowed down. */
export type BackgroundThrottling = 'disabled' | 'suspend' | 'throttle';

/** How the web view draws its scroll bars. */
export type ScrollBarStyle = 'default' | 'fluentOverlay';

/**
 * The pointer's shape over a window. Read in any case ("notAllowed", "NotAllowed" and "NOTALLOWED" are
 * the same); a name not listed here gives the default arrow rather than an error. "arrow" is the
 * default arrow, "hand" the pointing hand.
 */
export type CursorIcon =
  | 'default' | 'crosshair' | 'hand' | 'arrow' | 'move' | 'text' | 'wait' | 'help' | 'progress'
  | 'notAllowed' | 'contextMenu' | 'cell' | 'verticalText' | 'alias' | 'copy' | 'noDrop' | 'grab'
  | 'grabbing' | 'allScroll' | 'zoomIn' | 'zoomOut'
  | 'eResize' | 'nResize' | 'neResize' | 'nwResize' | 'sResize' | 'seResize' | 'swResize' | 'wResize'
  | 'ewResize' | 'nsResize' | 'neswResize' | 'nwseResize' | 'colResize' | 'rowResize';

/** The edge or corner a resize drag moves (exact case). */
export type ResizeDirection =
  | 'East' | 'North' | 'NorthEast' | 'NorthWest' | 'South' | 'SouthEast' | 'SouthWest' | 'West';

/** How strongly a window asks for the user's attention. */
export interface UserAttention {
  type: 'Critical' | 'Informational';
}

/** What the progress bar of a window's task bar entry shows. */
export type ProgressStatus = 'none' | 'normal' | 'indeterminate' | 'paused' | 'error';

/**
 * The progress bar of a window's task bar entry: a null or absent field leaves that part as it is;
 * `progress` is a whole number of percent (above 100 counts as 100). Also read as
 * `[status, progress]`.
 */
export type ProgressBarState =
  | { status?: ProgressStatus | null; progress?: number | null }
  | [status?: ProgressStatus | null, progress?: number | null];

/** A web view's data store: the 16 bytes of its identifier. */
export type DataStoreId = [
  number, number, number, number, number, number, number, number,
  number, number, number, number, number, number, number, number,
];

/** How the app was packaged ("app" also when it was not packaged at all). */
export type BundleType = 'deb' | 'rpm' | 'appimage' | 'msi' | 'nsis' | 'app';

// ---- colours, places and sizes ------------------------------------------------------------------

/**
 * A colour: hex text ("#fff", "#ffffff" or "#ffffffff", the "#" optional), `[r, g, b]` or
 * `[r, g, b, a]`, or `{ red, green, blue, alpha? }`. Each part is a whole number from 0 to 255;
 * alpha is 255 when left out.
 */
export type Color =
  | string
  | [red: number, green: number, blue: number]
  | [red: number, green: number, blue: number, alpha: number]
  | { red: number; green: number; blue: number; alpha?: number | null };

/** A point in logical pixels (physical pixels divided by the scale factor); also read as `[x, y]`. */
export type LogicalPosition = { x: number; y: number } | [x: number, y: number];

/**
 * A point on the screen, in one unit: `{ Physical: { x, y } }` (whole pixels) or
 * `{ Logical: { x, y } }`. The inner record may also be `[x, y]`.
 */
export type Position =
  | { Physical: PhysicalPosition | [x: number, y: number]; Logical?: never }
  | { Logical: LogicalPosition; Physical?: never };

/**
 * A size, in one unit: `{ Physical: { width, height } }` (whole pixels, not negative) or
 * `{ Logical: { width, height } }`. The inner record may also be `[width, height]`.
 */
export type Size =
  | { Physical: PhysicalSize | [width: number, height: number]; Logical?: never }
  | { Logical: { width: number; height: number } | [width: number, height: number]; Physical?: never };

/** A length in one unit: whole physical pixels or logical pixels. */
export type PixelValue = { Physical: number; Logical?: never } | { Logical: number; Physical?: never };

/**
 * The smallest and largest size a window may take: a null or absent bound is no bound. Also read
 * as `[minWidth, minHeight, maxWidth, maxHeight]`.
 */
export type SizeConstraints =
  | {
      minWidth?: PixelValue | null;
      minHeight?: PixelValue | null;
      maxWidth?: PixelValue | null;
      maxHeight?: PixelValue | null;
    }
  | [
      minWidth?: PixelValue | null,
      minHeight?: PixelValue | null,
      maxWidth?: PixelValue | null,
      maxHeight?: PixelValue | null,
    ];

/**
 * Keeps a new window inside its monitor's work area: `true` (`false` is off), or `{ width, height }`,
 * a margin in whole physical pixels the window also keeps from the area's right and bottom edges.
 */
export type PreventOverflow = boolean | { width: number; height: number };

/** A display, as the monitor commands answer it (physical pixels). */
export interface Monitor {
  name: string | null;
  size: PhysicalSize;
  position: PhysicalPosition;
  /** The part left to windows (without panels and docks). */
  workArea: { position: PhysicalPosition; size: PhysicalSize };
  scaleFactor: number;
}

/** A web view, and the window it is in. */
export interface WebviewInfo {
  window_label: string;
  label: string;
}

// ---- window effects -----------------------------------------------------------------------------

/** A material drawn behind a window's content (exact case). */
export type EffectName =
  | 'appearanceBased' | 'light' | 'dark' | 'mediumLight' | 'ultraDark' | 'titlebar' | 'selection'
  | 'menu' | 'popover' | 'sidebar' | 'headerView' | 'sheet' | 'windowBackground' | 'hudWindow'
  | 'fullScreenUI' | 'tooltip' | 'contentBackground' | 'underWindowBackground' | 'underPageBackground'
  | 'mica' | 'micaDark' | 'micaLight' | 'tabbed' | 'tabbedDark' | 'tabbedLight' | 'blur' | 'acrylic';

/** How the effect is drawn: following the window's active state, always as active, or always as inactive. */
export type EffectState = 'followsWindowActiveState' | 'active' | 'inactive';

/**
 * The effects behind a window's content, with their state, corner radius and tint. Also read as
 * `[effects, state, radius, color]` (the last three may be left out).
 */
export type Effects =
  | { effects: EffectName[]; state?: EffectState | null; radius?: number | null; color?: Color | null }
  | [effects: EffectName[], state?: EffectState | null, radius?: number | null, color?: Color | null];

// ---- the window record --------------------------------------------------------------------------

/**
 * A window and its web view, as the creation commands read it. Every key may be left out; an unknown
 * key, or a key given twice, refuses the whole record. A field typed with null takes null as "not
 * set"; the others refuse null. Declared here in camelCase, the spelling pages use: the app also
 * reads every camelCase key but `windowClassname` written with dashes ("user-agent",
 * "skip-taskbar", …), and `disableInputAccessoryView` also as "disable_input_accessory_view" (one
 * spelling per key).
 */
export interface WindowOptions {
  /** The window's name among the app's windows (default "main"). */
  label?: string;
  /** Whether to open it at start, for windows of the app's configuration (default true). */
  create?: boolean;
  /**
   * What the web view loads: an http(s) address or one of another scheme as is, else a path of
   * the app's own pages (default "index.html").
   */
  url?: string;
  userAgent?: string | null;
  /** Files dropped on the window become drag events (default true). */
  dragDropEnabled?: boolean;
  center?: boolean;
  /** Logical pixels. */
  x?: number | null;
  y?: number | null;
  /** Logical pixels (default 800 by 600). */
  width?: number;
  height?: number;
  minWidth?: number | null;
  minHeight?: number | null;
  maxWidth?: number | null;
  maxHeight?: number | null;
  preventOverflow?: PreventOverflow | null;
  resizable?: boolean;
  maximizable?: boolean;
  minimizable?: boolean;
  closable?: boolean;
  /** Default "Halyx App". */
  title?: string;
  fullscreen?: boolean;
  /** Takes the focus when shown (default true). */
  focus?: boolean;
  focusable?: boolean;
  transparent?: boolean;
  maximized?: boolean;
  visible?: boolean;
  decorations?: boolean;
  alwaysOnBottom?: boolean;
  alwaysOnTop?: boolean;
  visibleOnAllWorkspaces?: boolean;
  contentProtected?: boolean;
  skipTaskbar?: boolean;
  windowClassname?: string | null;
  /** Null follows the system. */
  theme?: Theme | null;
  titleBarStyle?: TitleBarStyle;
  trafficLightPosition?: LogicalPosition | null;
  hiddenTitle?: boolean;
  acceptFirstMouse?: boolean;
  tabbingIdentifier?: string | null;
  additionalBrowserArgs?: string | null;
  /** Default true. */
  shadow?: boolean;
  windowEffects?: Effects | null;
  incognito?: boolean;
  /** The label of the window this one belongs to. */
  parent?: string | null;
  /** An absolute address. */
  proxyUrl?: string | null;
  zoomHotkeysEnabled?: boolean;
  browserExtensionsEnabled?: boolean;
  useHttpsScheme?: boolean;
  devtools?: boolean | null;
  backgroundColor?: Color | null;
  backgroundThrottling?: BackgroundThrottling | null;
  javascriptDisabled?: boolean;
  /** Default true. */
  allowLinkPreview?: boolean;
  disableInputAccessoryView?: boolean;
  dataDirectory?: string | null;
  dataStoreIdentifier?: DataStoreId | null;
  scrollBarStyle?: ScrollBarStyle;
  activityName?: string | null;
  createdByActivityName?: string | null;
  requestedBySceneIdentifier?: string | null;
  /** Default true. */
  generalAutofillEnabled?: boolean;
}

// ---- images -------------------------------------------------------------------------------------

/**
 * An image: the resource id of one the image commands made, or its pixels as `{ rgba, width, height }`
 * (four bytes, 0 to 255, per pixel, row by row). A file path (text) or a file's bytes (an array of
 * numbers) are read too, but every command that takes an image refuses them: the app decodes no
 * image files.
 */
export type ImageValue = number | { rgba: number[]; width: number; height: number };

// ---- menus --------------------------------------------------------------------------------------

/**
 * What a menu object is: a whole menu, a plain item, a system item, a submenu, a check item, an
 * item with an icon.
 */
export type MenuItemKind = 'Menu' | 'MenuItem' | 'Predefined' | 'Submenu' | 'Check' | 'Icon';

/** A menu as `new`, `create_default` and the menu installing commands answer it: [resource id, id]. */
export type MenuRef = [rid: number, id: string];

/** An item found in a menu: [resource id, id, kind]. */
export type MenuItemRef = [rid: number, id: string, kind: MenuItemKind];

/** One of the system's named images, as a menu icon (exact case). */
export type NativeIconName =
  | 'Add' | 'Advanced' | 'Bluetooth' | 'Bookmarks' | 'Caution' | 'ColorPanel' | 'ColumnView' | 'Computer'
  | 'EnterFullScreen' | 'Everyone' | 'ExitFullScreen' | 'FlowView' | 'Folder' | 'FolderBurnable'
  | 'FolderSmart' | 'FollowLinkFreestanding' | 'FontPanel' | 'GoLeft' | 'GoRight' | 'Home' | 'IChatTheater'
  | 'IconView' | 'Info' | 'InvalidDataFreestanding' | 'LeftFacingTriangle' | 'ListView' | 'LockLocked'
  | 'LockUnlocked' | 'MenuMixedState' | 'MenuOnState' | 'MobileMe' | 'MultipleDocuments' | 'Network'
  | 'Path' | 'PreferencesGeneral' | 'QuickLook' | 'RefreshFreestanding' | 'Refresh' | 'Remove'
  | 'RevealFreestanding' | 'RightFacingTriangle' | 'Share' | 'Slideshow' | 'SmartBadge' | 'StatusAvailable'
  | 'StatusNone' | 'StatusPartiallyAvailable' | 'StatusUnavailable' | 'StopProgressFreestanding'
  | 'StopProgress' | 'TrashEmpty' | 'TrashFull' | 'User' | 'UserAccounts' | 'UserGroup' | 'UserGuest';

/** A menu item's icon: a system image by name, or an image. */
export type MenuIcon = NativeIconName | ImageValue;

/** What the About item shows; every field may be left out or null. */
export interface AboutRecord {
  name?: string | null;
  version?: string | null;
  shortVersion?: string | null;
  comments?: string | null;
  copyright?: string | null;
  license?: string | null;
  website?: string | null;
  websiteLabel?: string | null;
  credits?: string | null;
  authors?: string[] | null;
  icon?: ImageValue | null;
}

/**
 * A system item with its own text, shortcut and action, by name; the About item comes as
 * `{ About: record }` (or `{ About: null }`), never as a bare name.
 */
export type PredefinedMenuItem =
  | 'Separator' | 'Copy' | 'Cut' | 'Paste' | 'SelectAll' | 'Undo' | 'Redo' | 'Minimize' | 'Maximize'
  | 'Fullscreen' | 'Hide' | 'HideOthers' | 'ShowAll' | 'CloseWindow' | 'Quit' | 'Services' | 'BringAllToFront'
  | { About: AboutRecord | null };

/** What a new item has besides its text. */
export interface MenuItemCommon {
  /** Made up when left out. */
  id?: string | null;
  /** Whether it can be chosen (default true). */
  enabled?: boolean | null;
  /** Its keyboard shortcut, e.g. "CmdOrCtrl+B". */
  accelerator?: string | null;
  /** Hears the item's id each time it is chosen. */
  handler?: Channel<string> | null;
}

/**
 * An item already made (by `new`, or found in a menu): [resource id, kind]. A `MenuItemRef` is
 * passed as `[ref[0], ref[2]]`.
 */
export type MenuItemReference = [rid: number, kind: MenuItemKind];

/** A system item; `text` replaces its own. */
export interface PredefinedItemOptions {
  item: PredefinedMenuItem;
  text?: string | null;
}

/** An item with a check mark. */
export interface CheckItemOptions extends MenuItemCommon {
  text: string;
  checked: boolean;
}

/** An item with an icon. */
export interface IconItemOptions extends MenuItemCommon {
  text: string;
  icon: MenuIcon;
}

/** A submenu and its items. */
export interface SubmenuOptions {
  text: string;
  items: MenuItemOptions[];
  id?: string | null;
  enabled?: boolean | null;
  icon?: MenuIcon | null;
}

/** A plain item. */
export interface PlainItemOptions extends MenuItemCommon {
  text: string;
}

/**
 * An item to put into a menu. The forms are tried in this order and the first that fits is taken: a
 * reference, a system item (`item`), a check item (`checked`), an icon item (`icon`), a submenu
 * (`items`), a plain item. A record whose `checked`, `icon` or `items` does not read falls through to
 * the next form, so it may end up a plain item rather than be refused.
 */
export type MenuItemOptions =
  | MenuItemReference
  | PredefinedItemOptions
  | CheckItemOptions
  | IconItemOptions
  | SubmenuOptions
  | PlainItemOptions;

/**
 * The options of `new`; which keys are read depends on the kind made: `item` (needed) for a system
 * item, `icon` (needed for an icon item, optional for a submenu), `checked` for a check item,
 * `accelerator` for plain, check and icon items, `items` for menus and submenus. A null key counts
 * as left out.
 */
export interface NewMenuItemOptions {
  id?: string | null;
  text?: string | null;
  enabled?: boolean | null;
  accelerator?: string | null;
  checked?: boolean | null;
  icon?: MenuIcon | null;
  item?: PredefinedMenuItem | null;
  items?: MenuItemOptions[] | null;
}
