import type { Address, AuditEntry } from './common';
import type { Client } from './clients';
import type { GroomingRecord, Transaction } from './checkout';
import type { Pet } from './pets';
import type { Appointment, RecurrenceRule, Service } from './scheduling';
import type { Staff } from './staff';

export interface BusinessHours {
  open: string;
  close: string;
  closed: boolean;
}

/** Keyed by the weekday number as text, "0" (Sunday) to "6" (Saturday); never a list. */
export type WeeklyBusinessHours = Record<string, BusinessHours>;

export type AppearanceMode = 'system' | 'light' | 'dark';

export interface ShopSettings {
  shopName: string;
  address: Address;
  phone: string;
  email: string;
  businessHours: WeeklyBusinessHours;
  logoPath?: string | null;
  appearance: AppearanceMode;
  loginEnabled: boolean;
  demoMode: boolean;
  backupSchedule: string;
  backupRetention: number;
  taxRateBasisPoints: number;
  firstRunComplete: boolean;
}

/** Every key optional: only the given keys change. */
export interface ShopSettingsUpdateInput {
  shopName?: string;
  address?: Address;
  phone?: string;
  email?: string;
  businessHours?: WeeklyBusinessHours;
  appearance?: AppearanceMode;
  loginEnabled?: boolean;
  backupSchedule?: string;
  backupRetention?: number;
  taxRateBasisPoints?: number;
  firstRunComplete?: boolean;
}

export interface DataSnapshot {
  settings: ShopSettings;
  clients: Client[];
  pets: Pet[];
  staff: Staff[];
  services: Service[];
  appointments: Appointment[];
  groomingRecords: GroomingRecord[];
  transactions: Transaction[];
  recurrences: RecurrenceRule[];
  auditLog: AuditEntry[];
}
