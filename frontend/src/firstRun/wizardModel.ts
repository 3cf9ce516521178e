// What the setup collects before anything is written. Every field holds the
// text as typed; the checks and the setup request read it.
import type { StaffRole, WeeklyBusinessHours } from '../repository/records';
import { demoClock } from '../repository/demo/dataSet/demoClock';
import { demoServices, demoSettings } from '../repository/demo/dataSet/demoMenu';
import type { FirstRunStaff } from './firstRunTypes';

export { takesAppointments } from '../helpers/staffRoles';
export { weekdayNames } from '../helpers/weekdays';

export interface ShopDraft {
  shopName: string;
  street: string;
  city: string;
  state: string;
  postalCode: string;
  phone: string;
  email: string;
  taxRate: string;
}

/** A staff row as typed; the groomer lane follows the role. */
export type StaffDraft = Omit<FirstRunStaff, 'canTakeAppointments'> & {
  /** Identifies the row on screen only; never sent. */
  key: string;
};

export interface ServiceDraft {
  key: string;
  name: string;
  category: string;
  description: string;
  durationMinutes: string;
  priceDollars: string;
  taxable: boolean;
  selected: boolean;
}

export type BackupSchedule = 'daily' | 'on_exit' | 'daily_and_on_exit' | 'disabled';

export interface WizardDraft {
  shop: ShopDraft;
  businessHours: WeeklyBusinessHours;
  staff: StaffDraft[];
  services: ServiceDraft[];
  backupSchedule: BackupSchedule;
  backupRetention: string;
}


export function newRowKey(prefix: string): string {
  const unique =
    typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function'
      ? crypto.randomUUID()
      : `${Date.now()}-${Math.floor(Math.random() * 1_000_000)}`;
  return `${prefix}-${unique}`;
}

function staffDraft(role: StaffRole, color: string): StaffDraft {
  return {
    key: newRowKey('staff'),
    firstName: '',
    lastName: '',
    displayName: '',
    role,
    phone: '',
    email: '',
    color,
  };
}

export const ownerDraft = () => staffDraft('owner_admin', '#2e726c');
export const addedStaffDraft = () => staffDraft('groomer', '#3c6792');

export function addedServiceDraft(): ServiceDraft {
  return {
    key: newRowKey('service'),
    name: '',
    category: 'Grooming',
    description: '',
    durationMinutes: '60',
    priceDollars: '0.00',
    taxable: true,
    selected: true,
  };
}

/** The demo shop's fifteen services, the first six chosen. */
function defaultServiceDrafts(): ServiceDraft[] {
  return demoServices(demoClock(new Date())).map((service, index) => ({
    key: newRowKey('service'),
    name: service.name,
    category: service.category,
    description: '',
    durationMinutes: String(service.defaultDurationMinutes),
    priceDollars: (service.defaultPriceCents / 100).toFixed(2),
    taxable: true,
    selected: index < 6,
  }));
}

export function initialDraft(): WizardDraft {
  return {
    shop: { shopName: '', street: '', city: '', state: '', postalCode: '', phone: '', email: '', taxRate: '0.00' },
    // The demo shop keeps the usual week of a grooming shop: Sunday closed,
    // weekdays 08:00-17:30, Saturday 08:00-15:00.
    businessHours: demoSettings().businessHours,
    staff: [ownerDraft()],
    services: defaultServiceDrafts(),
    backupSchedule: 'daily_and_on_exit',
    backupRetention: '14',
  };
}
