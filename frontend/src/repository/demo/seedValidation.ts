// The whole-seed check made when a demo repository is built: each record must
// hold sensible numbers and refer to records of the same seed.
import { duplicate, invalid } from './failures';
import type { DemoStore } from './store';
import { requireWholeNumber } from './validation';

function validatePets(store: DemoStore): void {
  for (const pet of store.pets.values()) {
    const id = pet.id;
    if (!store.clients.has(pet.clientId)) throw invalid(`Pet ${id} refers to a missing client.`);
    if (pet.preferredGroomerId != null && !store.staff.has(pet.preferredGroomerId))
      throw invalid(`Pet ${id} refers to a missing preferred groomer.`);
    if (pet.typicalServiceId != null && !store.services.has(pet.typicalServiceId))
      throw invalid(`Pet ${id} refers to a missing typical service.`);
    if (pet.warnings.some((warning) => warning.petId !== id))
      throw invalid(`Pet ${id} contains a warning belonging to another pet.`);
    if (pet.photos.some((photo) => photo.petId !== id))
      throw invalid(`Pet ${id} contains a photo belonging to another pet.`);
    if (pet.photos.filter((photo) => photo.isPrimary).length > 1)
      throw invalid(`Pet ${id} has more than one primary photo.`);
  }
}

function validateAppointments(store: DemoStore): void {
  for (const visit of store.appointments.values()) {
    const id = visit.id;
    const pet = store.pets.get(visit.petId);
    if (!store.clients.has(visit.clientId) || pet?.clientId !== visit.clientId) {
      throw invalid(`Appointment ${id} has inconsistent client or pet data.`);
    }
    if (!(Date.parse(visit.startsAt) < Date.parse(visit.endsAt)))
      throw invalid(`Appointment ${id} must end after it starts.`);
    if (visit.groomerId != null && !store.staff.has(visit.groomerId))
      throw invalid(`Appointment ${id} refers to a missing groomer.`);
    for (const line of visit.services) {
      if (line.appointmentId !== id)
        throw invalid(`Appointment ${id} contains a service line belonging to another appointment.`);
      if (line.serviceId != null && !store.services.has(line.serviceId))
        throw invalid(`Appointment ${id} refers to a missing service.`);
      requireWholeNumber(line.originalPriceCents, 'Original service price');
      requireWholeNumber(line.adjustedPriceCents, 'Adjusted service price');
      requireWholeNumber(line.quantity, 'Service quantity', 1, 100);
    }
  }
}

function validateGroomingRecords(store: DemoStore): void {
  const groomed = new Set<string>();
  for (const record of store.groomingRecords.values()) {
    const visit = store.appointments.get(record.appointmentId);
    if (visit === undefined || !store.pets.has(record.petId))
      throw invalid(`Grooming record ${record.id} has a missing appointment or pet.`);
    if (visit.petId !== record.petId)
      throw invalid(`Grooming record ${record.id} does not match its appointment's pet.`);
    if (groomed.has(visit.id)) throw duplicate(`Appointment ${visit.id} has more than one grooming record.`);
    groomed.add(visit.id);
    requireWholeNumber(record.priceCents, 'Grooming record price');
  }
}

function validateTransactions(store: DemoStore): void {
  for (const sale of store.transactions.values()) {
    const id = sale.id;
    if (!store.clients.has(sale.clientId) || (sale.petId != null && !store.pets.has(sale.petId))) {
      throw invalid(`Transaction ${id} has a missing client or pet.`);
    }
    if (sale.appointmentId != null) {
      const visit = store.appointments.get(sale.appointmentId);
      if (visit === undefined) throw invalid(`Transaction ${id} refers to a missing appointment.`);
      if (visit.clientId !== sale.clientId || (sale.petId != null && visit.petId !== sale.petId)) {
        throw invalid(`Transaction ${id} does not match its appointment.`);
      }
    }
    if ([...sale.items, ...sale.payments].some((part) => part.transactionId !== id)) {
      throw invalid(`Transaction ${id} contains an item or payment belonging to another transaction.`);
    }
    const subtotal = requireWholeNumber(sale.subtotalCents, 'Transaction subtotal');
    const discount = requireWholeNumber(sale.discountCents, 'Transaction discount');
    const tax = requireWholeNumber(sale.taxCents, 'Transaction tax');
    const tip = requireWholeNumber(sale.tipCents, 'Transaction tip');
    const total = requireWholeNumber(sale.totalCents, 'Transaction total');
    if (subtotal - discount + tax + tip !== total) throw invalid(`Transaction ${id} has inconsistent totals.`);
    for (const item of sale.items) {
      requireWholeNumber(item.quantity, 'Transaction item quantity', 1, 100);
      if (!Number.isSafeInteger(item.unitPriceCents)) throw invalid(`Transaction ${id} has an invalid item price.`);
      if (!Number.isSafeInteger(item.totalCents)) throw invalid(`Transaction ${id} has an invalid item total.`);
    }
    if (sale.status === 'completed') {
      const standing = sale.payments.filter((payment) => payment.voidedAt == null);
      const paid = standing.reduce(
        (sum, payment) => sum + requireWholeNumber(payment.amountCents, 'Payment amount'),
        0,
      );
      if (paid !== total) throw invalid(`Completed transaction ${id} is not paid in full.`);
    }
  }
}

function validateRecurrences(store: DemoStore): void {
  for (const rule of store.recurrences.values()) {
    const pet = store.pets.get(rule.petId);
    if (pet === undefined || !store.clients.has(rule.clientId))
      throw invalid(`Recurrence ${rule.id} has a missing client or pet.`);
    if (pet.clientId !== rule.clientId) throw invalid(`Recurrence ${rule.id} has inconsistent ownership.`);
    if (rule.groomerId != null && !store.staff.has(rule.groomerId))
      throw invalid(`Recurrence ${rule.id} refers to a missing groomer.`);
    requireWholeNumber(rule.intervalWeeks, 'Recurrence interval', 1, 104);
    requireWholeNumber(rule.occurrenceCount, 'Recurrence occurrence count', 1, 10_000);
  }
}

/** Fails with the first breach, in the order settings, clients, pets, appointments, grooming records, transactions, recurrences. */
export function validateSeed(store: DemoStore): void {
  requireWholeNumber(store.settings.taxRateBasisPoints, 'Tax rate', 0, 100_000);
  requireWholeNumber(store.settings.backupRetention, 'Backup retention', 1, 10_000);
  for (const client of store.clients.values()) {
    requireWholeNumber(client.totalVisits, 'Client visit count');
    requireWholeNumber(client.lifetimeSpendCents, 'Client lifetime spending');
  }
  validatePets(store);
  validateAppointments(store);
  validateGroomingRecords(store);
  validateTransactions(store);
  validateRecurrences(store);
}
