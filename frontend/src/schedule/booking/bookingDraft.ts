// What the desk has filled in on the booking panel, and how choosing a pet
// changes it. The panel starts from a fresh draft each time it opens.
import type { AppointmentSource, Id, Pet, Staff } from '../../repository/records';

export const durationChoices = [30, 45, 60, 75, 90, 120, 150, 180, 240] as const;
/** Weeks between visits of a repeat; 0 is "Does not repeat". */
export const repeatChoices = [2, 3, 4, 5, 6, 8] as const;
export const futureAppointmentLimits = { min: 1, max: 24 } as const;

export type BookingSource = Extract<AppointmentSource, 'scheduled' | 'walk_in'>;
export type OfferedGroomer = Pick<Staff, 'id' | 'displayName'>;

export interface BookingDraft {
  pet?: Pet | undefined;
  selectedServiceIds: readonly Id[];
  /** Empty until the desk or the pet picks one: `groomerFor` then answers the panel's default. */
  groomerId: Id;
  durationMinutes: number;
  useLastGroom: boolean;
  /** Typed prices and adjustment reasons, by service id. */
  priceTexts: Readonly<Record<Id, string>>;
  adjustmentReasons: Readonly<Record<Id, string>>;
  source: BookingSource;
  repeatWeeks: number;
  /** As typed in its number box (1 to 24). */
  futureAppointments: string;
  allowOverlap: boolean;
  notes: string;
}

export function initialBookingDraft(): BookingDraft {
  return {
    selectedServiceIds: [],
    groomerId: '',
    durationMinutes: 120,
    useLastGroom: false,
    priceTexts: {},
    adjustmentReasons: {},
    source: 'scheduled',
    repeatWeeks: 0,
    futureAppointments: '4',
    allowOverlap: false,
    notes: '',
  };
}

const isOffered = (groomers: readonly OfferedGroomer[], id: Id | null | undefined): id is Id =>
  id != null && groomers.some((groomer) => groomer.id === id);

/**
 * The groomer the visit is booked with: the one picked, else the proposed lane's,
 * else the first offered, else none (empty). The schedule may open the panel
 * before its groomers have loaded, so the default follows the list as it arrives.
 */
export function groomerFor(draft: BookingDraft, proposedGroomerId: Id | undefined, groomers: readonly OfferedGroomer[]): Id {
  if (isOffered(groomers, draft.groomerId)) return draft.groomerId;
  if (isOffered(groomers, proposedGroomerId)) return proposedGroomerId;
  return groomers[0]?.id ?? '';
}

/**
 * The pet's preferred groomer and typical service replace the current choices
 * when it has them. A preferred groomer who is not among the offered lanes is
 * not taken: the select could not show it.
 */
export function withChosenPet(draft: BookingDraft, pet: Pet, groomers: readonly OfferedGroomer[]): BookingDraft {
  return {
    ...draft,
    pet,
    groomerId: isOffered(groomers, pet.preferredGroomerId) ? pet.preferredGroomerId : draft.groomerId,
    selectedServiceIds: pet.typicalServiceId != null ? [pet.typicalServiceId] : draft.selectedServiceIds,
    useLastGroom: false,
  };
}
