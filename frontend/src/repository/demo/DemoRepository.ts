// The repository of the page in a plain browser: the same 85 operations as
// the desktop's `RepositoryClient`, answered from a fictional shop in memory.
// Nothing is written anywhere; reloading the page starts a fresh shop.
import type * as R from '../records';
import type { TolvaneRepository } from '../RepositoryClient';
import { generateDemoDataSet } from './dataSet/generateDemoDataSet';
import { duplicate } from './failures';
import { deepCopy } from './objects';
import { checkRecordTexts } from './recordText';
import { appointmentOperations } from './operations/appointments';
import { checkInOperations } from './operations/checkIn';
import { checkoutOperations } from './operations/checkout';
import { clientOperations } from './operations/clients';
import { clientPhoneOperations, refreshPhonesFromRecord } from './operations/clientPhones';
import { dataExchangeOperations } from './operations/dataExchange';
import { demoDataOperations } from './operations/demoData';
import { globalSearchOperations } from './operations/globalSearch';
import { groomingOperations } from './operations/grooming';
import { messagingOperations } from './operations/messaging';
import { petCareOperations } from './operations/petCare';
import { petOperations } from './operations/pets';
import { pricingOperations } from './operations/pricing';
import { recurrenceOperations } from './operations/recurrences';
import { reportOperations } from './operations/reports';
import { scheduleBlockOperations } from './operations/scheduleBlocks';
import { serviceOperations } from './operations/services';
import { shopOperations } from './operations/shopSettings';
import { staffOperations } from './operations/staff';
import { statusMoveOperations } from './operations/statusMoves';
import { waitlistOperations } from './operations/waitlist';
import { demoRunner, type DemoRunner } from './runner';
import { validateSeed } from './seedValidation';
import { DemoStore, type DemoOptions } from './store';

/** The shop a demo repository starts from; every list may be left out. */
export type DemoSeed = { settings: R.ShopSettings } & Partial<Omit<R.DataSnapshot, 'settings'>>;

function load<T extends { id: string }>(table: Map<string, T>, records: readonly T[] | undefined, label: string): void {
  for (const record of records ?? []) {
    if (table.has(record.id)) throw duplicate(`Duplicate ${label} identifier: ${record.id}.`);
    table.set(record.id, deepCopy(record));
  }
}

function storeOf(seed: DemoSeed, options: DemoOptions): DemoStore {
  const store = new DemoStore(deepCopy(seed.settings), options);
  load(store.clients, seed.clients, 'client');
  load(store.pets, seed.pets, 'pet');
  load(store.staff, seed.staff, 'staff member');
  load(store.services, seed.services, 'service');
  load(store.appointments, seed.appointments, 'appointment');
  load(store.groomingRecords, seed.groomingRecords, 'grooming record');
  load(store.transactions, seed.transactions, 'transaction');
  load(store.recurrences, seed.recurrences, 'recurrence rule');
  load(store.auditLog, seed.auditLog, 'audit entry');
  validateSeed(store);
  for (const client of store.clients.values()) refreshPhonesFromRecord(store, client);
  return store;
}

/**
 * Each operation works on copies of its arguments, so a caller that later
 * changes what it passed cannot change the store, and the text fields of the
 * records among them meet the desktop's text rule first.
 */
function withCheckedArguments(operations: TolvaneRepository): TolvaneRepository {
  const entries = Object.entries(operations) as Array<[string, (...args: unknown[]) => Promise<unknown>]>;
  const checked = (operation: (...args: unknown[]) => Promise<unknown>) => (...args: unknown[]) => {
    const copies = deepCopy(args);
    try {
      for (const argument of copies) {
        if (typeof argument === 'object' && argument !== null && !Array.isArray(argument)) checkRecordTexts(argument);
      }
    } catch (failure) {
      return Promise.reject(failure);
    }
    return operation(...copies);
  };
  return Object.fromEntries(entries.map(([name, operation]) => [name, checked(operation)])) as TolvaneRepository;
}

function operationsOf(runner: DemoRunner): TolvaneRepository {
  return {
    ...shopOperations(runner),
    ...globalSearchOperations(runner),
    ...reportOperations(runner),
    ...clientOperations(runner),
    ...clientPhoneOperations(runner),
    ...petOperations(runner),
    ...petCareOperations(runner),
    ...serviceOperations(runner),
    ...pricingOperations(runner),
    ...staffOperations(runner),
    ...appointmentOperations(runner),
    ...statusMoveOperations(runner),
    ...recurrenceOperations(runner),
    ...scheduleBlockOperations(runner),
    ...waitlistOperations(runner),
    ...checkInOperations(runner),
    ...groomingOperations(runner),
    ...checkoutOperations(runner),
    ...messagingOperations(runner),
    ...dataExchangeOperations(runner),
    ...demoDataOperations(runner),
  };
}

export interface DemoRepository extends TolvaneRepository {}

/**
 * Built from a seed, which is checked whole (a breach fails construction with
 * its sentence), or with `DemoRepository.demo()` from the generated demo shop.
 *
 *   const repository = DemoRepository.demo();
 *   const clients = await repository.searchClients('hartwell');
 */
export class DemoRepository {
  constructor(seed: DemoSeed, options: DemoOptions = {}) {
    Object.assign(this, withCheckedArguments(operationsOf(demoRunner(storeOf(seed, options)))));
  }

  /** A repository over the demo shop generated for `reference` (default: now). */
  static demo(reference: Date = new Date(), options: DemoOptions = {}): DemoRepository {
    return new DemoRepository(generateDemoDataSet(reference), options);
  }
}
