// The key a keyboard event names, read the same way in every browser the page
// runs in. WebKitGTK names some keys "Unidentified" and gives only their
// physical code: Shift+Tab arrives as GTK's ISO_Left_Tab, key "Unidentified",
// code "Tab". Every screen reads keys through this, never through `key` alone.
//
//   if (pressedKey(event) === 'Tab') …

/** The keys the page answers, by the physical code a browser may send alone. */
const keyByCode: Readonly<Record<string, string>> = {
  Tab: 'Tab',
  Enter: 'Enter',
  NumpadEnter: 'Enter',
  Escape: 'Escape',
  Space: ' ',
  ArrowUp: 'ArrowUp',
  ArrowDown: 'ArrowDown',
  ArrowLeft: 'ArrowLeft',
  ArrowRight: 'ArrowRight',
};

/** `key`, or, when the browser could not name the key, the key its code stands for. */
export function pressedKey(event: Pick<KeyboardEvent, 'key' | 'code'>): string {
  if (event.key !== 'Unidentified' && event.key !== '') return event.key;
  return keyByCode[event.code] ?? event.key;
}

/** Whether the event is Ctrl (or the command key) with `letter`, in either case and on any keyboard layout. */
export function isShortcut(event: Pick<KeyboardEvent, 'key' | 'code' | 'ctrlKey' | 'metaKey'>, letter: string): boolean {
  if (!event.ctrlKey && !event.metaKey) return false;
  return event.key.toLowerCase() === letter || event.code === `Key${letter.toUpperCase()}`;
}
