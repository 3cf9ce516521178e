import type { FirstRunAdapter, FirstRunSetupRequest } from './firstRunTypes';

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
      return {
        completed: true,
        durable: false,
        launchMode: request.launchMode,
        completedAt: clock().toISOString(),
        staffCreated: request.initialStaff.length,
        servicesCreated: request.initialServices.length,
        message:
          request.launchMode === 'demo' ? 'Demo shop prepared for this session.' : 'Setup preview completed for this session.',
      };
    },
  };
}
