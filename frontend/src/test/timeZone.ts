import { afterEach, beforeEach, vi } from 'vitest';

/** Runs each test of the calling suite with the process's local time zone set to `zone`. */
export function inTimeZone(zone: string) {
  beforeEach(() => {
    vi.stubEnv('TZ', zone);
  });
  afterEach(() => {
    vi.unstubAllEnvs();
  });
}
