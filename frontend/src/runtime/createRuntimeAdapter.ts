import { isDesktopShell } from './bridge';
import { DemoRuntimeAdapter } from './demoRuntimeAdapter';
import { DesktopRuntimeAdapter } from './desktopRuntimeAdapter';
import type { RuntimeAdapter } from './runtimeAdapter';

export function createRuntimeAdapter(): RuntimeAdapter {
  return isDesktopShell() ? new DesktopRuntimeAdapter() : new DemoRuntimeAdapter();
}
