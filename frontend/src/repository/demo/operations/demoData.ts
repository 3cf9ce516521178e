// Loading and clearing the demo shop itself.
import type { DemoSeedPayload, ShopSettings } from '../../records';
import { conflict } from '../failures';
import type { DemoOperations, DemoRunner } from '../runner';
import type { DemoStore } from '../store';
import { refreshPhonesFromRecord } from './clientPhones';

/** The records a seed brings, cleared before a seed replaces them. */
function businessTables(store: DemoStore) {
  return [
    store.clients,
    store.pets,
    store.staff,
    store.services,
    store.appointments,
    store.groomingRecords,
    store.transactions,
    store.recurrences,
    store.auditLog,
    store.clientExternalIds,
    store.petExternalIds,
  ];
}

function fill<T extends { id: string }>(table: Map<string, T>, records: readonly T[]): void {
  for (const record of records) table.set(record.id, record);
}

/**
 * Allowed on a store without clients and appointments, whose staff and
 * services then stay beside the seeded ones, or in demo mode, which clears the
 * shop's records first.
 */
function seedDemoShop(store: DemoStore, payload: DemoSeedPayload): ShopSettings {
  if (store.clients.size > 0 || store.appointments.size > 0) {
    if (!store.settings.demoMode) throw conflict('Demo data can only be loaded into a fresh or Demo Mode database.');
    for (const table of businessTables(store)) table.clear();
  }
  fill(store.staff, payload.staff);
  fill(store.services, payload.services);
  fill(store.clients, payload.clients);
  fill(store.pets, payload.pets);
  fill(store.appointments, payload.appointments);
  fill(store.groomingRecords, payload.groomingRecords);
  fill(store.transactions, payload.transactions);
  fill(store.recurrences, payload.recurrences);
  // Texting needs the seeded clients' numbers in their phone lists.
  for (const client of store.clients.values()) refreshPhonesFromRecord(store, client);
  const shop = payload.settings;
  store.settings = {
    shopName: shop.shopName,
    address: shop.address,
    phone: shop.phone,
    email: shop.email,
    businessHours: shop.businessHours,
    appearance: shop.appearance ?? 'system',
    loginEnabled: false,
    demoMode: true,
    backupSchedule: shop.backupSchedule ?? 'daily_and_on_exit',
    backupRetention: shop.backupRetention ?? 14,
    taxRateBasisPoints: shop.taxRateBasisPoints,
    firstRunComplete: true,
  };
  store.audit('demo.seeded', 'shop_profile', 'shop', 'Demo shop data loaded');
  return store.settings;
}

/** Clears the shop's records; templates, phones, drafts and availability stay, and so does demo mode. */
function resetDemoData(store: DemoStore): null {
  if (!store.settings.demoMode) throw conflict('Reset Demo Data only applies to Demo Mode.');
  for (const table of [
    ...businessTables(store),
    store.scheduleBlocks,
    store.waitlistEntries,
    store.pricingRules,
    store.messages,
  ]) {
    table.clear();
  }
  store.audit('demo.reset', 'shop_profile', 'shop', 'Demo shop data cleared');
  return null;
}

export function demoDataOperations({ write }: DemoRunner): DemoOperations<'seedDemoShop' | 'resetDemoData'> {
  return {
    seedDemoShop: (payload) => write((store) => seedDemoShop(store, payload)),
    resetDemoData: () => write(resetDemoData),
  };
}
