// The pickup text of a visit: who hears it, and the message drafted from the
// shop's pickup template for every pet of the household that is ready today.
import { isSameDay } from 'date-fns';
import { pickupNotificationPhones } from '../helpers/phones';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { Appointment, ClientPhone, Pet } from '../repository/records';
import { messageFieldValues, type MessageCandidate } from './messageFieldValues';
import { defaultMessageTemplates, fillMessageTemplate } from './messageTemplates';

const pickedUpToday = new Set(['ready_for_pickup', 'completed']);

/**
 * The candidate's pet first, then the client's other pets whose visits on the
 * same local day are ready for pickup or completed, each name once.
 */
export function pickupPetNames(
  candidate: MessageCandidate,
  appointments: readonly Appointment[],
  pets: readonly Pet[],
): string[] {
  const day = new Date(candidate.appointment.startsAt);
  const names = [candidate.pet.name];
  const petNames = new Map(pets.map((pet) => [pet.id, pet.name]));
  for (const appointment of appointments) {
    if (appointment.id === candidate.appointment.id || appointment.clientId !== candidate.client.id) continue;
    if (!pickedUpToday.has(appointment.status) || !isSameDay(new Date(appointment.startsAt), day)) continue;
    const name = petNames.get(appointment.petId);
    if (name !== undefined && !names.includes(name)) names.push(name);
  }
  return names;
}

export interface PickupMessageOptions {
  template?: string;
  appointments?: readonly Appointment[];
  pets?: readonly Pet[];
}

export interface PreparedPickupMessage {
  petNames: string[];
  phones: ClientPhone[];
  /** Phones that may be texted: not opted out, texts on. */
  eligible: ClientPhone[];
  preselected: ClientPhone[];
  body: string;
}

async function activePickupTemplate(repository: TolvaneRepository): Promise<string | undefined> {
  try {
    const templates = await repository.listMessageTemplates();
    return templates.find(
      (template) => template.messageType === 'ready_for_pickup' && template.isActive && template.bodyTemplate.trim() !== '',
    )?.bodyTemplate;
  } catch {
    return undefined; // The shop's default wording serves.
  }
}

export async function preparePickupMessage(
  repository: TolvaneRepository,
  candidate: MessageCandidate,
  options: PickupMessageOptions = {},
): Promise<PreparedPickupMessage> {
  const [phones, settings, template] = await Promise.all([
    repository.listClientPhones(candidate.client.id),
    repository.getShopSettings(),
    options.template !== undefined ? Promise.resolve(options.template) : activePickupTemplate(repository),
  ]);
  const petNames =
    options.appointments !== undefined && options.pets !== undefined
      ? pickupPetNames(candidate, options.appointments, options.pets)
      : [candidate.pet.name];
  const values = messageFieldValues(
    { ...candidate, groomer: undefined },
    { shopName: settings.shopName, shopPhone: settings.phone },
    petNames,
  );
  return {
    petNames,
    phones,
    eligible: phones.filter((phone) => !phone.optedOut && phone.smsEnabled),
    preselected: pickupNotificationPhones(phones),
    body: fillMessageTemplate(template ?? defaultMessageTemplates.ready_for_pickup, values),
  };
}
