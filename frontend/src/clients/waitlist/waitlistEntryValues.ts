import { presentFields } from '../../helpers/presentFields';
import type { Id, WaitlistEntryInput } from '../../repository/records';

export const weekdayNames = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'] as const;

export interface WaitlistEntryValues {
  petId: Id;
  serviceIds: Id[];
  preferredGroomerId: Id;
  /** 0 is Sunday. */
  weekdays: number[];
  startTime: string;
  endTime: string;
  desiredFrom: string;
  desiredUntil: string;
  priority: string;
  notes: string;
}

export const newWaitlistValues = (petId: Id): WaitlistEntryValues => ({
  petId,
  serviceIds: [],
  preferredGroomerId: '',
  weekdays: [],
  startTime: '',
  endTime: '',
  desiredFrom: '',
  desiredUntil: '',
  priority: '0',
  notes: '',
});

const present = (text: string) => (text.trim() === '' ? undefined : text.trim());

/** The entry sent: unchosen wishes are left out; the repository checks what is sent. */
export function waitlistEntryInput(clientId: Id, values: WaitlistEntryValues): WaitlistEntryInput {
  const priority = present(values.priority);
  const wishes = presentFields({
    preferredGroomerId: present(values.preferredGroomerId),
    preferredWeekdays: [...values.weekdays].sort((left, right) => left - right),
    preferredStartTime: present(values.startTime),
    preferredEndTime: present(values.endTime),
    desiredFrom: present(values.desiredFrom),
    desiredUntil: present(values.desiredUntil),
    priority: priority === undefined ? undefined : Number(priority),
    notes: present(values.notes),
  });
  return { clientId, petId: values.petId, serviceIds: values.serviceIds, ...wishes };
}

/** `list` with `item` added or taken out. */
export const toggled = <T,>(list: readonly T[], item: T, on: boolean): T[] =>
  on ? (list.includes(item) ? [...list] : [...list, item]) : list.filter((each) => each !== item);
