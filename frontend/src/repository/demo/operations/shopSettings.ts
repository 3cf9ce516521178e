// The shop's settings, its audit log and the whole-data snapshot.
import type { AppearanceMode, DataSnapshot, PageRequest, ShopSettings, ShopSettingsUpdateInput } from '../../records';
import { pageOf } from '../paging';
import type { DemoOperations, DemoRunner } from '../runner';
import { newestFirst, type DemoStore } from '../store';
import { checkEmail, checkPhoneDigits, requireOneOf, requireText, requireWholeNumber } from '../validation';

const appearances: readonly AppearanceMode[] = ['system', 'light', 'dark'];
const backupSchedules = ['daily', 'on_exit', 'daily_and_on_exit', 'disabled'];

function updateShopSettings(store: DemoStore, changes: ShopSettingsUpdateInput): ShopSettings {
  const settings: ShopSettings = { ...store.settings };
  if (changes.shopName != null) settings.shopName = requireText(changes.shopName, 'Shop name');
  if (changes.address != null) settings.address = changes.address;
  if (changes.phone != null) {
    checkPhoneDigits(changes.phone, 'Shop phone');
    settings.phone = changes.phone.trim();
  }
  if (changes.email != null) {
    checkEmail(changes.email.trim());
    settings.email = changes.email.trim();
  }
  if (changes.businessHours != null) settings.businessHours = changes.businessHours;
  if (changes.appearance != null) settings.appearance = requireOneOf(changes.appearance, appearances, 'Appearance');
  if (changes.loginEnabled != null) settings.loginEnabled = changes.loginEnabled === true;
  if (changes.backupSchedule != null)
    settings.backupSchedule = requireOneOf(changes.backupSchedule, backupSchedules, 'Backup schedule');
  if (changes.backupRetention != null)
    settings.backupRetention = requireWholeNumber(changes.backupRetention, 'Backup retention', 1, 365);
  if (changes.taxRateBasisPoints != null) {
    settings.taxRateBasisPoints = requireWholeNumber(changes.taxRateBasisPoints, 'Tax rate', 0, 10_000);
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
