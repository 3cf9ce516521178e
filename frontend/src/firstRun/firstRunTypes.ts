import type { ServiceWriteInput, ShopSettings, StaffWriteInput } from '../repository/records';

export type LaunchMode = 'fresh' | 'import' | 'demo';

/** The shop settings a finished setup stores; a new shop has no logo yet. */
export type FirstRunSettings = Omit<ShopSettings, 'logoPath' | 'firstRunComplete'> & { firstRunComplete: true };

/** A staff member as created: every field given. */
export type FirstRunStaff = { [K in keyof StaffWriteInput]-?: NonNullable<StaffWriteInput[K]> };

/** A service as created; new services are active. */
export type FirstRunService = Omit<ServiceWriteInput, 'active'>;

export interface FirstRunSetupRequest {
  settings: FirstRunSettings;
  initialStaff: FirstRunStaff[];
  initialServices: FirstRunService[];
  launchMode: LaunchMode;
}

export interface FirstRunSetupResult {
  completed: true;
  /** True when the setup was written to the shop database. */
  durable: boolean;
  launchMode: LaunchMode;
  completedAt: string;
  staffCreated: number;
  servicesCreated: number;
  message: string;
}

/** Writes (or, in a preview, only records) the collected setup when the owner launches. */
export interface FirstRunAdapter {
  environment: 'native' | 'demo';
  /** A short sentence shown in the header. */
  label: string;
  completeSetup(request: FirstRunSetupRequest): Promise<FirstRunSetupResult>;
}

/** The answer of a launch, with the counts of what the wizard sent. */
export function setupResult(
  request: FirstRunSetupRequest,
  { durable, completedAt, message }: Pick<FirstRunSetupResult, 'durable' | 'completedAt' | 'message'>,
): FirstRunSetupResult {
  return {
    completed: true,
    durable,
    launchMode: request.launchMode,
    completedAt,
    staffCreated: request.initialStaff.length,
    servicesCreated: request.initialServices.length,
    message,
  };
}
