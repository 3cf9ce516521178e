// The import worker's side of the conversation: requests are answered one at
// a time, in order, against the one session the worker holds. A refusal
// travels as its sentence (none for an error that is not told in one) and
// whether it is a reading refusal.
import { SentenceError } from '../helpers/failureSentence';
import { CsvReadError } from './csvParser';
import { ImportSession, serveRequest, type SessionRequest } from './importSession';
import { runToEnd } from './slices';

export interface NumberedRequest {
  id: number;
  request: SessionRequest;
}

export type NumberedAnswer =
  | { id: number; ok: true; value: unknown }
  | { id: number; ok: false; readError: boolean; message: string };

/** The part of a worker's global scope (or a port) the conversation uses. */
export interface MessageScope {
  onmessage: ((event: MessageEvent<NumberedRequest>) => void) | null;
  postMessage(message: NumberedAnswer): void;
}

export function answerRequests(scope: MessageScope): void {
  const session = new ImportSession();
  let queue = Promise.resolve();
  const answer = async ({ id, request }: NumberedRequest): Promise<NumberedAnswer> => {
    try {
      // Nothing else runs in the worker, so the steps need no slices.
      return { id, ok: true, value: await serveRequest(session, request, async (steps) => runToEnd(steps)) };
    } catch (failure) {
      const message = failure instanceof SentenceError ? failure.message : '';
      return { id, ok: false, readError: failure instanceof CsvReadError, message };
    }
  };
  scope.onmessage = ({ data }) => {
    queue = queue.then(async () => scope.postMessage(await answer(data)));
  };
}
