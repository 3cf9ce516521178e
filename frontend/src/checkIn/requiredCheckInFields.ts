import { localDateTimeToInstant } from '../helpers/localDateTime';
import type { CheckInFormValues } from './checkInForm';

/** The sentence for the first field a check-in needs that is empty or does not read; none when both are there. */
export function missingCheckInField(form: Pick<CheckInFormValues, 'expectedPickupAt' | 'primaryPhone'>): string | undefined {
  if (localDateTimeToInstant(form.expectedPickupAt) === undefined) return 'Enter the expected pickup date and time.';
  if (form.primaryPhone.trim() === '') return 'Enter the client’s primary phone number.';
  return undefined;
}
