import type { DemoSeedPayload, DemoSeedSettings, Service, ShopRecordLists, ShopSettings } from '../../records';
import { withoutAbsent } from '../objects';
import { demoClock } from './demoClock';
import { demoServices, demoSettings } from './demoMenu';
import { demoClients, demoPets, demoStaff } from './demoPeople';
import { demoAppointments, demoRecurrences, demoVisitRecords } from './demoVisits';

/** A whole fictional shop in the page's own record shapes. */
export type DemoDataSet = { settings: ShopSettings } & ShopRecordLists;

/**
 * Builds the demo shop around `reference` (default: now). It holds no state:
 * two calls on different days differ in their dates and in nothing else.
 */
export function generateDemoDataSet(reference: Date = new Date()): DemoDataSet {
  const clock = demoClock(reference);
  const staff = demoStaff(clock);
  const services = demoServices(clock);
  const [fullGroom, bathAndBrush, nailTrim] = services as [Service, Service, Service];
  const clients = demoClients(clock);
  const pets = demoPets(clock, staff, { fullGroom: fullGroom.id, bathAndBrush: bathAndBrush.id });
  const appointments = demoAppointments({ clock, pets, staff, fullGroom, bathAndBrush, nailTrim });
  return {
    settings: demoSettings(),
    clients,
    pets,
    staff,
    services,
    appointments,
    ...demoVisitRecords(appointments),
    recurrences: demoRecurrences(clock, pets, staff),
  };
}

/**
 * The argument of `seedDemoShop`: the shop's own profile and settings (from
 * the real shop, never the data set's) with the generated lists as they stand.
 * Demo mode, sign-in and setup completion are never sent.
 */
export function buildDemoSeedPayload(shop: DemoSeedSettings, dataSet: DemoDataSet): DemoSeedPayload {
  const {
    shopName,
    address,
    phone,
    email,
    businessHours,
    appearance,
    backupSchedule,
    backupRetention,
    taxRateBasisPoints,
  } = shop;
  return {
    settings: {
      shopName,
      address,
      phone,
      email,
      businessHours,
      ...withoutAbsent({ appearance, backupSchedule, backupRetention }),
      taxRateBasisPoints,
    },
    clients: dataSet.clients,
    pets: dataSet.pets,
    staff: dataSet.staff,
    services: dataSet.services,
    appointments: dataSet.appointments,
    groomingRecords: dataSet.groomingRecords,
    transactions: dataSet.transactions,
    recurrences: dataSet.recurrences,
  };
}
