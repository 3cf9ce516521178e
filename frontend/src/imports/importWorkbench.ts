// Where the wizard's file is read and checked: in a module worker of the
// page's own origin, so 300,000 rows never hold the page; where no worker can
// start (or it fails to load), on the page itself in short slices. Either way
// the answers are the same.
import type { ColumnMatch } from './columnMatching';
import { SentenceError } from '../helpers/failureSentence';
import { CsvReadError } from './csvParser';
import {
  ImportSession,
  itemsPerPart,
  serveRequest,
  type CheckedRows,
  type ListPart,
  type PreviewSummary,
  type RowList,
  type SessionRequest,
  type SourceSummary,
} from './importSession';
import type { NumberedAnswer, NumberedRequest } from './importWorker';
import type { ImportType } from '../importRules/importTypes';
import { RunCancelled, runInSlices } from './slices';

export interface ImportWorkbench {
  read(file: File, cancelled: () => boolean): Promise<SourceSummary>;
  check(checkId: number, entity: ImportType, mappings: ColumnMatch[], cancelled: () => boolean): Promise<PreviewSummary>;
  collect(checkId: number): Promise<CheckedRows>;
  close(): void;
}

type Send = (request: SessionRequest, cancelled: () => boolean) => Promise<unknown>;

class WorkerUnavailable extends Error {}

/**
 * The session on the page: every step runs in slices that yield to input and
 * painting, one request after another as in the worker, so an older file's
 * read can never finish after a newer one's.
 */
function onPageSender(): Send {
  const session = new ImportSession();
  let queue: Promise<unknown> = Promise.resolve();
  return (request, cancelled) => {
    const served = queue.then(() => serveRequest(session, request, (steps) => runInSlices(steps, cancelled)));
    queue = served.catch(() => undefined);
    return served;
  };
}

export type StartWorker = () => Worker;

const startImportWorker: StartWorker = () =>
  new Worker(new URL('./importSession.worker.ts', import.meta.url), { type: 'module', name: 'import' });

/** Requests to one worker; `drop` ends it and the answers it still owes, and the next request starts a fresh one. */
function workerSender(start: StartWorker) {
  let worker: Worker | null = null;
  let nextId = 0;
  const owed = new Map<number, { resolve: (value: unknown) => void; reject: (reason: unknown) => void }>();
  const failAll = (reason: Error) => {
    for (const { reject } of owed.values()) reject(reason);
    owed.clear();
  };
  const stop = (reason: Error) => {
    worker?.terminate();
    worker = null;
    failAll(reason);
  };
  const connect = (): Worker => {
    let started: Worker;
    try {
      started = start();
    } catch {
      throw new WorkerUnavailable();
    }
    started.onmessage = ({ data }: MessageEvent<NumberedAnswer>) => {
      const waiting = owed.get(data.id);
      if (waiting === undefined) return;
      owed.delete(data.id);
      if (data.ok) waiting.resolve(data.value);
      else waiting.reject(data.readError ? new CsvReadError(data.message) : new SentenceError(data.message));
    };
    // Only a worker that did not load, or broke, reports here: its own failures come back as answers.
    started.onerror = (event) => {
      event.preventDefault();
      stop(new WorkerUnavailable());
    };
    started.onmessageerror = () => stop(new WorkerUnavailable());
    return started;
  };
  const send: Send = (request) =>
    new Promise((resolve, reject) => {
      worker ??= connect();
      nextId += 1;
      owed.set(nextId, { resolve, reject });
      worker.postMessage({ id: nextId, request } satisfies NumberedRequest);
    });
  return { send, drop: () => stop(new RunCancelled()) };
}

/**
 * The wizard's workbench. A worker that cannot start, or fails, hands the
 * work to the page for good: the last file is read again and checked again
 * there before the request that found the worker gone.
 */
export function createImportWorkbench(start: StartWorker | null = startImportWorker): ImportWorkbench {
  const onPage = onPageSender();
  let worker = start === null ? null : workerSender(start);
  let lastRead: SessionRequest | null = null;
  let lastCheck: SessionRequest | null = null;
  let headers: string[] = [];

  // The page's session starts empty: it is given the file, and the check, the worker had.
  const handOver = async (request: SessionRequest) => {
    const toTheEnd = () => false;
    if (request !== lastRead && lastRead !== null) await onPage(lastRead, toTheEnd);
    if (request.kind === 'part' && lastCheck !== null) await onPage(lastCheck, toTheEnd);
  };
  let handedOver: Promise<void> = Promise.resolve();

  const send: Send = async (request, cancelled) => {
    const asked = worker;
    if (asked !== null) {
      try {
        return await asked.send(request, cancelled);
      } catch (failure) {
        if (!(failure instanceof WorkerUnavailable)) throw failure;
        // Every request the worker still owed lands here; the first hands the work over once.
        if (worker === asked) {
          worker = null;
          handedOver = handOver(request);
        }
        await handedOver;
      }
    }
    return onPage(request, cancelled);
  };

  // One part at a time, so only one part's copy is ever in flight.
  const wholeList = async <T>(checkId: number, list: RowList): Promise<T[]> => {
    const items: T[] = [];
    for (let from = 0, total = 1; from < total; from += itemsPerPart) {
      const part = (await send({ kind: 'part', checkId, list, from }, () => false)) as ListPart;
      total = part.total;
      for (const item of part.items) items.push(item as T);
    }
    return items;
  };

  return {
    async read(file, cancelled) {
      // A new file replaces the old one: whatever the worker still does for it is void.
      worker?.drop();
      const request: SessionRequest = { kind: 'read', file };
      lastRead = request;
      lastCheck = null;
      const summary = (await send(request, cancelled)) as SourceSummary;
      headers = summary.headers;
      return summary;
    },
    async check(checkId, entity, mappings, cancelled) {
      const request: SessionRequest = { kind: 'check', checkId, entity, mappings };
      lastCheck = request;
      return (await send(request, cancelled)) as PreviewSummary;
    },
    async collect(checkId) {
      const rows = await wholeList<string[]>(checkId, 'rows');
      const records = await wholeList<CheckedRows['records'][number]>(checkId, 'records');
      const issues = await wholeList<CheckedRows['issues'][number]>(checkId, 'issues');
      return { document: { headers, rows }, records, issues };
    },
    close() {
      worker?.drop();
    },
  };
}

/** The workbench this page can have: with a worker where the page knows workers. */
export function pageImportWorkbench(): ImportWorkbench {
  return createImportWorkbench(typeof Worker === 'function' ? startImportWorker : null);
}
