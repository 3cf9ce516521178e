import { describe, expect, it } from 'vitest';
import { MessagingRefusal } from '../messaging/pageMessage';
import { RepositoryError } from '../repository/RepositoryError';
import { failureSentence, SentenceError, withFailureSentence } from './failureSentence';

describe('failureSentence', () => {
  it.each([
    ['a command’s sentence', new SentenceError('The data folder is not writable.'), 'The data folder is not writable.'],
    ['a repository refusal', new RepositoryError('Please sign in before making changes.'), 'Please sign in before making changes.'],
    ['a refusal of the page’s own', new MessagingRefusal('Write a message before sending.'), 'Write a message before sending.'],
    ['a sentence with its spaces', new SentenceError(' Enter a valid date and time. '), ' Enter a valid date and time. '],
    ['a blank sentence', new SentenceError('   '), 'Fallback.'],
    ['a JavaScript error', new TypeError("Cannot read properties of undefined (reading 'id')"), 'Fallback.'],
    ['an error object with a sentence-like text', new Error('Tolvane received an odd answer.'), 'Fallback.'],
    ['a bare text never wrapped by the bridge', 'Please sign in before making changes.', 'Fallback.'],
    ['an object with a message', { message: 'not an error' }, 'Fallback.'],
    ['nothing', undefined, 'Fallback.'],
  ])('shows %s as "%s"', (_case, failure, shown) => {
    expect(failureSentence(failure, 'Fallback.')).toBe(shown);
  });

  it('re-tells a failed load with the sentence it shows', async () => {
    const told = await withFailureSentence(Promise.reject(new TypeError('x is undefined')), 'Fallback.').catch((error: unknown) => error);
    expect(told).toBeInstanceOf(SentenceError);
    expect((told as SentenceError).message).toBe('Fallback.');
    await expect(withFailureSentence(Promise.resolve(7), 'Fallback.')).resolves.toBe(7);
  });
});
