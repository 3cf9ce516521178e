// The demo repository's `search` of listAppointments, as the native one reads
// it: every word in the pet's name or breed or the client's name, phones or
// e-mail (a phone's digits too), or three or more digits of the text in one of
// the client's phones however either is written.
import { normalizeSearchText, searchWords } from '../../helpers/text';
import { nationalDigits, phoneDigits } from '../../helpers/phones';
import type { Client, Pet } from '../records';
import { invalid } from './failures';

const longestSearch = 160;
const fewestPhoneDigits = 3;

/** Whether a visit of this client and pet is found; undefined when the text has no words and finds every visit. */
export function visitSearch(text: string): ((client: Client | undefined, pet: Pet | undefined) => boolean) | undefined {
  if ([...text].length > longestSearch) throw invalid('Search text must be 160 characters or fewer.');
  const words = searchWords(text);
  if (words.length === 0) return undefined;
  const digits = phoneDigits(text).length >= fewestPhoneDigits ? nationalDigits(text) : '';
  return (client, pet) => {
    const phones = [client?.primaryPhone, client?.alternatePhone].flatMap((phone) => (phone ? [nationalDigits(phone)] : []));
    if (digits !== '' && phones.some((phone) => phone.includes(digits))) return true;
    const texts = [pet?.name, pet?.breed, client?.firstName, client?.lastName, client?.primaryPhone, client?.alternatePhone, client?.email]
      .flatMap((text) => (text ? [normalizeSearchText(text)] : []))
      .concat(phones);
    return words.every((word) => texts.some((text) => text.includes(word)));
  };
}
