import { afterEach, beforeEach, vi } from 'vitest';
import { demoNow } from './demoRepository';
import { inTimeZone } from './timeZone';

/** Runs each test of the calling suite at `demoNow` in the demo shop's time zone; only the date is faked, timers run. */
export function onDemoDay() {
  inTimeZone('America/Chicago');
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(demoNow));
  });
  afterEach(() => vi.useRealTimers());
}
