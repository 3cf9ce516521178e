import { type FirstRunAdapter, type FirstRunSetupRequest, setupResult } from './firstRunTypes';

export interface DemoFirstRunAdapterOptions {
  /** Receives a copy of each launched setup. */
  onRequest?: (request: FirstRunSetupRequest) => void;
  clock?: () => Date;
}

/** A preview of the setup: it records what was chosen and writes nothing. */
export function createDemoFirstRunAdapter({
  onRequest,
  clock = () => new Date(),
}: DemoFirstRunAdapterOptions = {}): FirstRunAdapter {
  return {
    environment: 'demo',
    label: 'Demo setup adapter — no shop database is changed',
    async completeSetup(request) {
      onRequest?.(structuredClone(request));
      return setupResult(request, {
        durable: false,
        completedAt: clock().toISOString(),
        message:
          request.launchMode === 'demo' ? 'Demo shop prepared for this session.' : 'Setup preview completed for this session.',
      });
    },
  };
}
