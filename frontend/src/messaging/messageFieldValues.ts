import type { Appointment, Client, Pet, Staff } from '../repository/records';
import { clientFullName, clientGreetingName } from '../helpers/clientName';
import { joinNames } from '../helpers/text';
import type { MessageFieldValues } from './messageTemplates';

/** An appointment someone may be texted about, with its people. */
export interface MessageCandidate {
  appointment: Appointment;
  client: Client;
  pet: Pet;
  groomer?: Staff | undefined;
}

export interface ShopContact {
  shopName: string;
  shopPhone: string;
}

const dateFormat = new Intl.DateTimeFormat('en-US', { weekday: 'long', month: 'long', day: 'numeric' });
const timeFormat = new Intl.DateTimeFormat('en-US', { hour: 'numeric', minute: '2-digit' });

/** The values of the template fields for one candidate. */
export function messageFieldValues(
  candidate: MessageCandidate,
  shop: ShopContact,
  petNames: readonly string[],
): MessageFieldValues {
  const { appointment, client, pet, groomer } = candidate;
  const startsAt = new Date(appointment.startsAt);
  return {
    client_first_name: clientGreetingName(client),
    client_full_name: clientFullName(client),
    pet_name: pet.name,
    pet_names: joinNames(petNames),
    pet_are: petNames.length > 1 ? 'are' : 'is',
    appointment_date: dateFormat.format(startsAt),
    appointment_time: timeFormat.format(startsAt),
    groomer_name: groomer?.displayName ?? 'our grooming team',
    shop_name: shop.shopName,
    shop_phone: shop.shopPhone,
    pickup_time: appointment.expectedPickupAt ? timeFormat.format(new Date(appointment.expectedPickupAt)) : 'as discussed',
  };
}
