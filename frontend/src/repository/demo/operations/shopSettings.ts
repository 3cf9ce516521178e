// The shop's settings, its audit log and the whole-data snapshot.
import type {
  AppearanceMode,
  DataSnapshot,
  PageRequest,
  ShopSettings,
  ShopSettingsUpdateInput,
  WeeklyBusinessHours,
} from '../../records';
import { checkSignInCanBeRequired } from '../credentialedManager';
import { invalid } from '../failures';
import { pageOf } from '../paging';
import type { DemoOperations, DemoRunner } from '../runner';
import { newestFirst, type DemoStore } from '../store';
import { checkEmail, checkPhone, requireOneOf, requireText } from '../validation';

const appearances: readonly AppearanceMode[] = ['system', 'light', 'dark'];
const backupSchedules = ['daily', 'on_exit', 'daily_and_on_exit', 'disabled'];
const lastWeekday = 6;
const largestTaxRate = 10_000; // basis points

// A weekday key as the desktop reads it: plain decimal digits without a leading zero.
const weekdayKey = /^(0|[1-9]\d*)$/;
// "HH:MM" on a 24-hour clock.
const clockTime = /^([01]\d|2[0-3]):[0-5]\d$/;

/**
 * The given days merged over the stored week, as the desktop stores them:
 * days checked in weekday order, each open day's trimmed times in HH:MM form
 * with close after open, a closed day kept without times.
 */
function mergeBusinessHours(stored: WeeklyBusinessHours, given: WeeklyBusinessHours): WeeklyBusinessHours {
  // A key that is no weekday number sorts last and is refused as one past Saturday.
  const days = Object.entries(given).map(([key, day]) => ({
    key,
    weekday: weekdayKey.test(key) ? Number(key) : Number.POSITIVE_INFINITY,
    day,
  }));
  days.sort((left, right) => (left.weekday === right.weekday ? 0 : left.weekday < right.weekday ? -1 : 1));
  const merged = { ...stored };
  for (const { key, weekday, day } of days) {
    if (weekday > lastWeekday) throw invalid('Choose a valid weekday for business hours.');
    if (day.closed) {
      merged[key] = { open: '', close: '', closed: true };
      continue;
    }
    const open = typeof day.open === 'string' ? day.open.trim() : '';
    const close = typeof day.close === 'string' ? day.close.trim() : '';
    if (!clockTime.test(open) || !clockTime.test(close) || !(open < close)) {
      throw invalid('Enter open and close times in HH:MM format with close after open.');
    }
    merged[key] = { open, close, closed: false };
  }
  return merged;
}

function isWholeBetween(value: unknown, min: number, max: number): value is number {
  return typeof value === 'number' && Number.isInteger(value) && value >= min && value <= max;
}

function updateShopSettings(store: DemoStore, changes: ShopSettingsUpdateInput): ShopSettings {
  const settings: ShopSettings = { ...store.settings };
  if (changes.shopName != null) settings.shopName = requireText(changes.shopName, 'Shop name');
  if (changes.address != null) settings.address = changes.address;
  if (changes.phone != null) {
    checkPhone(changes.phone, false);
    settings.phone = changes.phone.trim();
  }
  if (changes.email != null) {
    checkEmail(changes.email.trim());
    settings.email = changes.email.trim();
  }
  if (changes.businessHours != null)
    settings.businessHours = mergeBusinessHours(settings.businessHours, changes.businessHours);
  if (changes.appearance != null) settings.appearance = requireOneOf(changes.appearance, appearances, 'Appearance');
  if (changes.loginEnabled != null) {
    if (changes.loginEnabled === true) checkSignInCanBeRequired(store);
    settings.loginEnabled = changes.loginEnabled === true;
  }
  if (changes.backupSchedule != null)
    settings.backupSchedule = requireOneOf(changes.backupSchedule, backupSchedules, 'Backup schedule');
  if (changes.backupRetention != null) {
    if (!isWholeBetween(changes.backupRetention, 1, 365))
      throw invalid('Backup retention must be between 1 and 365 days.');
    settings.backupRetention = changes.backupRetention;
  }
  if (changes.taxRateBasisPoints != null) {
    if (!isWholeBetween(changes.taxRateBasisPoints, 0, largestTaxRate))
      throw invalid('Tax rate must be between 0 and 100%.');
    settings.taxRateBasisPoints = changes.taxRateBasisPoints;
  }
  // Setup, once complete, stays complete.
  if (changes.firstRunComplete === true) settings.firstRunComplete = true;
  store.settings = settings;
  store.audit('settings.updated', 'shop_profile', 'shop', 'Shop settings updated');
  return settings;
}

function listAuditLog(store: DemoStore, paging: PageRequest | null | undefined) {
  return pageOf(
    newestFirst(store.auditLog.values(), (entry) => entry.occurredAt),
    paging,
  );
}

/** Every record, with no window and no limit. */
function getSnapshot(store: DemoStore): DataSnapshot {
  return {
    settings: store.settings,
    clients: [...store.clients.values()],
    pets: [...store.pets.values()],
    staff: [...store.staff.values()],
    services: [...store.services.values()],
    appointments: [...store.appointments.values()],
    groomingRecords: [...store.groomingRecords.values()],
    transactions: [...store.transactions.values()],
    recurrences: [...store.recurrences.values()],
    auditLog: newestFirst(store.auditLog.values(), (entry) => entry.occurredAt),
  };
}

export function shopOperations({
  read,
  write,
}: DemoRunner): DemoOperations<'getShopSettings' | 'updateShopSettings' | 'listAuditLog' | 'getSnapshot'> {
  return {
    getShopSettings: () => read((store) => store.settings),
    updateShopSettings: (changes) => write((store) => updateShopSettings(store, changes)),
    listAuditLog: (paging) => read((store) => listAuditLog(store, paging)),
    getSnapshot: () => read(getSnapshot),
  };
}
