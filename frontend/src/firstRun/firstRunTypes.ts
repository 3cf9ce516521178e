import type { Address, AppearanceMode, StaffRole, WeeklyBusinessHours } from '../repository/records';

export type LaunchMode = 'fresh' | 'import' | 'demo';

export interface FirstRunSettings {
  shopName: string;
  address: Address;
  phone: string;
  email: string;
  businessHours: WeeklyBusinessHours;
  appearance: AppearanceMode;
  loginEnabled: boolean;
  demoMode: boolean;
  backupSchedule: string;
  backupRetention: number;
  taxRateBasisPoints: number;
  firstRunComplete: true;
}

export interface FirstRunStaff {
  firstName: string;
  lastName: string;
  displayName: string;
  role: StaffRole;
  phone: string;
  email: string;
  color: string;
  canTakeAppointments: boolean;
}

export interface FirstRunService {
  name: string;
  category: string;
  description: string;
  defaultDurationMinutes: number;
  defaultPriceCents: number;
  taxable: boolean;
}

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
