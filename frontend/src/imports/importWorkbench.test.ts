import { describe, expect, it } from 'vitest';
import type { ColumnMatch } from './columnMatching';
import { CsvReadError } from './csvParser';
import { itemsPerPart } from './importSession';
import { answerRequests, type MessageScope, type NumberedAnswer, type NumberedRequest } from './importWorker';
import { createImportWorkbench, type ImportWorkbench, type StartWorker } from './importWorkbench';

/**
 * The worker's own answering code behind a message boundary: every message is
 * a structured clone delivered on a later turn, as between a page and a worker.
 * (The chosen File crosses as it is; a real worker is given a clone of it.)
 */
class LoopbackWorker {
  onmessage: ((event: MessageEvent<NumberedAnswer>) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  private readonly scope: MessageScope = {
    onmessage: null,
    postMessage: (answer) => setTimeout(() => this.onmessage?.({ data: structuredClone(answer) } as MessageEvent)),
  };

  constructor() {
    answerRequests(this.scope);
  }

  postMessage(message: NumberedRequest) {
    const copy = message.request.kind === 'read' ? message : structuredClone(message);
    setTimeout(() => this.scope.onmessage?.({ data: copy } as MessageEvent<NumberedRequest>));
  }

  terminate() {
    this.scope.onmessage = null;
  }
}

/** A worker whose script never loads: it reports an error event instead of answering. */
class UnloadableWorker extends LoopbackWorker {
  override postMessage() {
    setTimeout(() => this.onerror?.(new Event('error')));
  }
}

/** A worker that breaks while the rows are being taken in, with several parts still owed. */
class BreakingWorker extends LoopbackWorker {
  override postMessage(message: NumberedRequest) {
    if (message.request.kind === 'part' && message.request.from > 0) setTimeout(() => this.onerror?.(new Event('error')));
    else super.postMessage(message);
  }
}

const startWith = (kind: typeof LoopbackWorker): StartWorker => () => new kind() as unknown as Worker;

const matches: ColumnMatch[] = [
  { sourceColumn: 'First', targetField: 'client.first_name', confidence: 1 },
  { sourceColumn: 'Last', targetField: 'client.last_name', confidence: 1 },
  { sourceColumn: 'Phone', targetField: 'client.primary_phone', confidence: 1 },
  { sourceColumn: 'Email', targetField: 'client.email', confidence: 1 },
  { sourceColumn: 'Spare', targetField: null, confidence: 0 },
];

// More rows than one part holds, with an error row, warnings and an empty column.
function clientFile(): File {
  const lines = ['First,Last,Phone,Email,Spare'];
  for (let index = 0; index < itemsPerPart + 40; index += 1) {
    const phone = index === 7 ? '' : `541-555-${String(index % 10_000).padStart(4, '0')}`;
    const email = index === 3 || index === itemsPerPart + 39 ? 'ada@home' : `ada${index}@example.com`;
    lines.push(` Ada${index} ,"Byrne, ${index}",${phone},${email},`);
  }
  return new File([`${lines.join('\r\n')}\r\n`], 'clients.csv', { type: 'text/csv' });
}

async function everything(workbench: ImportWorkbench, file: File) {
  const source = await workbench.read(file, () => false);
  const preview = await workbench.check(1, 'clients', matches, () => false);
  return { source, preview, checked: await workbench.collect(1) };
}

describe('the import workbench', () => {
  it('answers from the worker exactly as on the page, and on the page where the worker does not load or breaks', async () => {
    const file = clientFile();
    const onPage = await everything(createImportWorkbench(null), file);
    expect(onPage.preview).toMatchObject({ recordCount: itemsPerPart + 40, invalidRows: 1, warningCount: 2 });
    expect(onPage.checked.document.rows).toHaveLength(itemsPerPart + 40);
    expect(onPage.source.columnExamples[4]).toEqual([]);
    expect(await everything(createImportWorkbench(startWith(LoopbackWorker)), file)).toEqual(onPage);
    expect(await everything(createImportWorkbench(startWith(UnloadableWorker)), file)).toEqual(onPage);
    expect(await everything(createImportWorkbench(startWith(BreakingWorker)), file)).toEqual(onPage);
    // Four full passes over a few thousand rows: a machine with every core busy needs more than the usual limit.
  }, 90_000);

  it('passes a reading refusal on with its sentence, and refuses rows of a check that was replaced', async () => {
    const workbench = createImportWorkbench(startWith(LoopbackWorker));
    const headingsOnly = new File(['First,Last\n'], 'empty.csv');
    const refusal = workbench.read(headingsOnly, () => false);
    await expect(refusal).rejects.toThrow(CsvReadError);
    await expect(refusal).rejects.toThrow('The selected CSV contains column headings but no data rows.');

    await workbench.read(clientFile(), () => false);
    await workbench.check(1, 'clients', matches, () => false);
    await workbench.check(2, 'clients', matches.slice(0, 2), () => false);
    await expect(workbench.collect(1)).rejects.toThrow();
    expect((await workbench.collect(2)).records[0]).toEqual({ 'client.first_name': 'Ada0', 'client.last_name': 'Byrne, 0' });
  });
});
