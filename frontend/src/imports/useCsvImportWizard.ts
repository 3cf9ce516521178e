// The wizard's state: the chosen type and file, the column matches, the
// preview recomputed from them, the two ticks and the one run. Reading and
// checking a large file happen in short slices; a newer load, a removal or a
// change of matches makes any older result void.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { describeCommandError } from '../runtime/commandError';
import { matchColumns, type ColumnMatch } from './columnMatching';
import { CsvReadError, parseCsvSteps, type CsvDocument } from './csvParser';
import type { ImportProvider } from './importProviders';
import { buildPreviewSteps, missingRequiredFields, type ImportPreview } from './importPreview';
import { buildReport, rolledBackExecution, type ImportExecution, type ImportReport, type PreImportBackup } from './importReport';
import type { ImportType } from './importTypes';
import { RunCancelled, runInSlices } from './slices';

export type WizardStep = 'select' | 'map' | 'validate' | 'review' | 'complete';
export type OperationPhase = 'idle' | 'creating-backup' | 'importing';

export interface LoadedSource {
  name: string;
  size: number;
  lastModified: number;
  document: CsvDocument;
}

const fileLimitBytes = 25_000_000;
const bytesPerRead = 1 << 20;

// A megabyte at a time, so decoding a large file never holds the page in one long task.
async function readText(file: File): Promise<string> {
  const decoder = new TextDecoder('utf-8');
  const parts: string[] = [];
  for (let start = 0; start < file.size; start += bytesPerRead) {
    const bytes = await file.slice(start, start + bytesPerRead).arrayBuffer();
    parts.push(decoder.decode(bytes, { stream: true }));
  }
  parts.push(decoder.decode());
  return parts.join('');
}
const fallbackSentence = 'Tolvane could not complete this import operation.';

async function readSource(file: File, stillWanted: () => boolean): Promise<LoadedSource> {
  if (file.size > fileLimitBytes) {
    throw new CsvReadError('The selected CSV is larger than the 25 MB import preview limit.');
  }
  let text: string;
  try {
    text = await readText(file);
  } catch {
    throw new CsvReadError('Tolvane could not read the selected file.');
  }
  const document = await runInSlices(parseCsvSteps(text), () => !stillWanted());
  if (document.rows.length === 0) {
    throw new CsvReadError('The selected CSV contains column headings but no data rows.');
  }
  return { name: file.name, size: file.size, lastModified: file.lastModified, document };
}

export function useCsvImportWizard(initialEntity: ImportType, provider: ImportProvider) {
  const [entity, setEntity] = useState<ImportType>(initialEntity);
  const [step, setStep] = useState<WizardStep>('select');
  const [source, setSource] = useState<LoadedSource | null>(null);
  const [matches, setMatches] = useState<ColumnMatch[]>([]);
  const [fileError, setFileError] = useState<string | null>(null);
  const [reading, setReading] = useState(false);
  const [acknowledgedUnmapped, setAcknowledgedUnmapped] = useState(false);
  const [confirmed, setConfirmed] = useState(false);
  const [phase, setPhase] = useState<OperationPhase>('idle');
  const [operationError, setOperationError] = useState<string | null>(null);
  const [backup, setBackup] = useState<PreImportBackup | null>(null);
  const [report, setReport] = useState<ImportReport | null>(null);
  const [preview, setPreview] = useState<ImportPreview | null>(null);
  const loadCounter = useRef(0);
  const entityRef = useRef(entity);
  entityRef.current = entity;

  // The preview follows the type, the file and the matches.
  useEffect(() => {
    setPreview(null);
    if (source === null) return;
    let current = true;
    runInSlices(buildPreviewSteps(entity, source.document, matches), () => !current).then(
      (built) => current && setPreview(built),
      (failure: unknown) => {
        if (!(failure instanceof RunCancelled)) throw failure;
      },
    );
    return () => {
      current = false;
    };
  }, [entity, source, matches]);

  const clearOutcome = useCallback(() => {
    setAcknowledgedUnmapped(false);
    setConfirmed(false);
    setBackup(null);
    setReport(null);
    setOperationError(null);
  }, []);

  const loadFile = useCallback(
    async (file: File) => {
      loadCounter.current += 1;
      const load = loadCounter.current;
      const stillWanted = () => load === loadCounter.current;
      setReading(true);
      setFileError(null);
      clearOutcome();
      try {
        const loaded = await readSource(file, stillWanted);
        if (!stillWanted()) return;
        setSource(loaded);
        setMatches(matchColumns(entityRef.current, loaded.document.headers));
        setStep('select');
      } catch (failure) {
        if (!stillWanted() || failure instanceof RunCancelled) return;
        setSource(null);
        setMatches([]);
        setFileError(describeCommandError(failure, fallbackSentence));
      } finally {
        if (stillWanted()) setReading(false);
      }
    },
    [clearOutcome],
  );

  const removeFile = useCallback(() => {
    loadCounter.current += 1;
    setReading(false);
    setSource(null);
    setMatches([]);
    setFileError(null);
    clearOutcome();
    setStep('select');
  }, [clearOutcome]);

  const chooseEntity = useCallback(
    (next: ImportType) => {
      setEntity(next);
      setMatches(source === null ? [] : matchColumns(next, source.document.headers));
      setStep('select');
      clearOutcome();
    },
    [source, clearOutcome],
  );

  const chooseTarget = useCallback(
    (column: number, targetField: string | null) => {
      setMatches((current) =>
        current.map((match, index) => (index === column ? { ...match, targetField, confidence: 0 } : match)),
      );
      clearOutcome();
    },
    [clearOutcome],
  );

  const missingRequired = useMemo(() => missingRequiredFields(entity, matches), [entity, matches]);
  const unmappedColumns = useMemo(
    () => matches.filter((match) => match.targetField === null).map((match) => match.sourceColumn),
    [matches],
  );
  const idle = phase === 'idle';
  const canMap = source !== null && !reading;
  const canValidate = missingRequired.length === 0;
  const canReview = preview !== null && preview.invalidRows === 0;
  const canRun =
    source !== null &&
    preview !== null &&
    preview.invalidRows === 0 &&
    missingRequired.length === 0 &&
    confirmed &&
    (unmappedColumns.length === 0 || acknowledgedUnmapped) &&
    idle;

  const goBack = useCallback(() => {
    if (!idle) return;
    setOperationError(null);
    setStep((current) => (current === 'map' ? 'select' : current === 'validate' ? 'map' : current === 'review' ? 'validate' : current));
  }, [idle]);

  const goForward = useCallback(() => {
    if (step === 'select' && canMap) setStep('map');
    else if (step === 'map' && canValidate) setStep('validate');
    else if (step === 'validate' && canReview) setStep('review');
  }, [step, canMap, canValidate, canReview]);

  const run = useCallback(async () => {
    if (!canRun || source === null || preview === null) return;
    setOperationError(null);
    setPhase('creating-backup');
    let created: PreImportBackup;
    try {
      created = await provider.createBackup({
        reason: 'pre-import',
        entity,
        sourceFileName: source.name,
        sourceRowCount: preview.records.length,
      });
    } catch (failure) {
      setOperationError(describeCommandError(failure, fallbackSentence));
      setPhase('idle');
      return;
    }
    setBackup(created);
    setPhase('importing');
    let execution: ImportExecution;
    try {
      execution = await provider.executeImport({
        entity,
        sourceFileName: source.name,
        document: source.document,
        mappings: matches,
        records: preview.records,
        backupId: created.backupId,
        transactionMode: 'all-or-nothing',
      });
    } catch (failure) {
      execution = rolledBackExecution(preview.records.length, describeCommandError(failure, fallbackSentence));
    }
    setReport(
      buildReport(execution, {
        entity,
        sourceFileName: source.name,
        rowCount: preview.records.length,
        mappings: matches,
        issues: preview.issues,
        backup: created,
      }),
    );
    setStep('complete');
    setPhase('idle');
  }, [canRun, source, preview, provider, entity, matches]);

  return {
    entity,
    step,
    source,
    matches,
    preview,
    fileError,
    reading,
    acknowledgedUnmapped,
    confirmed,
    phase,
    operationError,
    backup,
    report,
    missingRequired,
    unmappedColumns,
    canMap,
    canValidate,
    canReview,
    canRun,
    setAcknowledgedUnmapped,
    setConfirmed,
    loadFile,
    removeFile,
    chooseEntity,
    chooseTarget,
    goBack,
    goForward,
    run,
  };
}

export type CsvImportWizardState = ReturnType<typeof useCsvImportWizard>;
