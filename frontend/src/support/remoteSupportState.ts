const stateLabels: Record<string, string> = {
  ready: 'Ready',
  not_configured: 'Not Configured',
  not_installed: 'Not Installed',
  service_stopped: 'Service Stopped',
  unsupported: 'Unsupported',
};

/** The label of a remote-support state; "—" when there is none. */
export function remoteSupportStateLabel(state: string | null | undefined): string {
  if (state === null || state === undefined || state === '') return '—';
  return stateLabels[state] ?? state;
}
