import { afterEach } from 'vitest';

// Pure-logic files run without a DOM; only the page's files load Testing Library.
if (typeof window !== 'undefined') {
  const { cleanup, configure } = await import('@testing-library/react');

  // Screens fetch their code and generate the demo shop before they show; a
  // busy or two-core machine needs far more than the one-second default for
  // that (every core busy twice over: ten seconds were not always enough).
  // A wait still ends as soon as what it waits for is there.
  configure({ asyncUtilTimeout: 30_000 });

  // jsdom lays nothing out, so no box ever changes size: an observer that never
  // reports stands in for the browser's.
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
  // Nor does it scroll: bringing an element into sight does nothing there.
  Element.prototype.scrollIntoView ??= () => undefined;

  afterEach(() => {
    cleanup();
    delete window.__TOLVANE_BRIDGE__;
  });
}
