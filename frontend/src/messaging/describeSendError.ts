import { describeSaveError } from '../components/describeSaveError';
import { MessagingRefusal } from './pageMessage';

/** The sentence for a failed send: the messaging service names its own reasons; otherwise as for any save. */
export function describeSendError(failure: unknown): string {
  return failure instanceof MessagingRefusal ? failure.message : describeSaveError(failure);
}
