import { typedInstant } from '../helpers/localDateTime';
import type { CheckInFormValues } from './checkInForm';

/** The sentence for the first field a check-in needs that is empty or does not read (or whose time happens twice, unchosen); none when both are there. */
export function missingCheckInField(form: Pick<CheckInFormValues, 'expectedPickupAt' | 'expectedPickupShowing' | 'primaryPhone'>): string | undefined {
  const pickup = typedInstant(form.expectedPickupAt, form.expectedPickupShowing, 'Enter the expected pickup date and time.');
  if ('error' in pickup) return pickup.error;
  if (form.primaryPhone.trim() === '') return 'Enter the client’s primary phone number.';
  return undefined;
}
