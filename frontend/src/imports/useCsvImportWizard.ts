// The wizard's state: the chosen type and file, the column matches, the
// preview recomputed from them, the dry run of the rows at validation, the
// ticks and the one run. Reading and checking the file happen on the
// workbench (a worker, or slices on the page), which keeps the rows; a newer
// load, a removal or a change of matches makes any older result void.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { matchColumns, type ColumnMatch } from './columnMatching';
import { withDryRunFindings, withDryRunIssues } from './dryRunIssues';
import type { ImportCheck, ImportProvider } from './importProviders';
import type { ExistingRecords, HeldRecordRow, LastImport } from '../repository/records';
import { missingRequiredFields } from './importPreview';
import {
  buildReport,
  rolledBackExecution,
  type HeldRowsChoice,
  type ImportExecution,
  type ImportReport,
  type PreImportBackup,
} from './importReport';
import type { ImportType } from '../importRules/importTypes';
import type { ImportIssue } from '../importRules/recordChecks';
import type { PreviewSummary, SourceSummary } from './importSession';
import { pageImportWorkbench, type ImportWorkbench } from './importWorkbench';
import { RunCancelled } from './slices';
import { failureSentence } from '../helpers/failureSentence';

export type WizardStep = 'select' | 'map' | 'validate' | 'review' | 'complete';
export type OperationPhase = 'idle' | 'creating-backup' | 'importing';

export interface LoadedSource extends SourceSummary {
  name: string;
  size: number;
  lastModified: number;
}

const fallbackSentence = 'Tolvane could not complete this import operation.';
const dryRunFallbackSentence = 'Tolvane could not check the rows against the shop’s records.';

/** The dry run of one check of the rows with one choice for the clients the shop holds: under way, its findings, or why it could not run. */
export type DryRunState = { checkId: number; choice: HeldRowsChoice } & (
  | { status: 'running' }
  | { status: 'done'; check: ImportCheck }
  | { status: 'failed'; message: string }
);

/** The rows whose records the shop already holds, as the last dry run of a check of the rows found them. */
interface HeldOfCheck {
  checkId: number;
  rows: HeldRecordRow[];
}

const noHeldRecords: HeldRecordRow[] = [];
const noRows: readonly number[] = [];

const sameChoice = (one: HeldRowsChoice, other: HeldRowsChoice) =>
  one.existingRecords === other.existingRecords && one.heldRowsToAdd.join() === other.heldRowsToAdd.join();
const nothingFound: ImportCheck = { errors: [], warnings: [], heldRecords: [], skipped: 0, previousImport: null };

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
  const [pagePreview, setPagePreview] = useState<PreviewSummary | null>(null);
  const [dryRun, setDryRun] = useState<DryRunState | null>(null);
  const dryRunRef = useRef<DryRunState | null>(null);
  dryRunRef.current = dryRun;
  const [dryRunAttempt, setDryRunAttempt] = useState(0);
  // Skipping is what taking back the shop's own export comes to.
  const [existingRecords, setExistingRecords] = useState<ExistingRecords>('skip');
  // Rows whose records the shop holds added one by one, in file order.
  const [heldRowsToAdd, setHeldRowsToAdd] = useState<readonly number[]>(noRows);
  const heldChoice = useMemo<HeldRowsChoice>(() => ({ existingRecords, heldRowsToAdd }), [existingRecords, heldRowsToAdd]);
  // Kept while the rows are checked again for another choice, so the choice stays on screen.
  const [heldOfCheck, setHeldOfCheck] = useState<HeldOfCheck | null>(null);
  const [importAgain, setImportAgain] = useState(false);
  const [lastImport, setLastImport] = useState<LastImport | null>(null);
  const loadCounter = useRef(0);
  const checkCounter = useRef(0);
  // Made on first use and closed with the wizard, so a closed one is never reused.
  const workbenchRef = useRef<ImportWorkbench | null>(null);
  const workbench = useCallback(() => (workbenchRef.current ??= pageImportWorkbench()), []);
  useEffect(
    () => () => {
      workbenchRef.current?.close();
      workbenchRef.current = null;
    },
    [],
  );
  const entityRef = useRef(entity);
  entityRef.current = entity;

  // What the last import brought, told on opening: a reload during an import leaves no other trace.
  useEffect(() => {
    let current = true;
    provider.lastImport().then(
      (run) => current && setLastImport(run),
      // Only a line of information: without it the wizard works as before.
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [provider]);

  // The preview follows the type, the file and the matches.
  useEffect(() => {
    setPagePreview(null);
    if (source === null) return;
    let current = true;
    checkCounter.current += 1;
    workbench().check(checkCounter.current, entity, matches, () => !current).then(
      (built) => current && setPagePreview(built),
      (failure: unknown) => {
        if (!(failure instanceof RunCancelled)) throw failure;
      },
    );
    return () => {
      current = false;
    };
  }, [entity, source, matches, workbench]);

  // At validation the rows the page's checks passed go through the back end's
  // dry run, once per check of the rows (and again on request after a failure).
  useEffect(() => {
    if (step !== 'validate' || pagePreview === null || source === null) return;
    const { checkId } = pagePreview;
    // A run cut short (by a step back) or failed runs again; a finished one stands.
    const earlier = dryRunRef.current;
    if (earlier?.checkId === checkId && sameChoice(earlier.choice, heldChoice) && earlier.status === 'done') return;
    let current = true;
    setDryRun({ checkId, choice: heldChoice, status: 'running' });
    const ask = async (): Promise<ImportCheck> => {
      const checked = await workbench().collect(checkId);
      const refusedRows = new Set(checked.issues.filter((issue) => issue.severity === 'error').map((issue) => issue.row));
      if (refusedRows.size === checked.records.length) return nothingFound;
      return provider.checkImport({
        entity: pagePreview.entity,
        sourceFileName: source.name,
        document: checked.document,
        mappings: pagePreview.mappings,
        records: checked.records,
        refusedRows,
        ...heldChoice,
      });
    };
    ask().then(
      (check) => {
        if (!current) return;
        setDryRun({ checkId, choice: heldChoice, status: 'done', check });
        setHeldOfCheck({ checkId, rows: check.heldRecords });
      },
      (failure: unknown) => {
        if (current)
          setDryRun({ checkId, choice: heldChoice, status: 'failed', message: failureSentence(failure, dryRunFallbackSentence) });
      },
    );
    return () => {
      current = false;
    };
  }, [step, pagePreview, source, provider, workbench, dryRunAttempt, heldChoice]);

  const dryRunOfPreview = dryRun !== null && dryRun.checkId === pagePreview?.checkId ? dryRun : null;
  const heldRecords = heldOfCheck !== null && heldOfCheck.checkId === pagePreview?.checkId ? heldOfCheck.rows : noHeldRecords;
  const dryRunCheck = dryRunOfPreview?.status === 'done' ? dryRunOfPreview.check : null;
  const preview = useMemo(
    () => (pagePreview === null || dryRunCheck === null ? pagePreview : withDryRunFindings(pagePreview, dryRunCheck)),
    [pagePreview, dryRunCheck],
  );
  const previousImport = dryRunCheck?.previousImport ?? null;
  const checkAgain = useCallback(() => setDryRunAttempt((attempt) => attempt + 1), []);

  const clearOutcome = useCallback(() => {
    setAcknowledgedUnmapped(false);
    setConfirmed(false);
    setExistingRecords('skip');
    setHeldRowsToAdd(noRows);
    setImportAgain(false);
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
        const summary = await workbench().read(file, () => !stillWanted());
        if (!stillWanted()) return;
        setSource({ name: file.name, size: file.size, lastModified: file.lastModified, ...summary });
        setMatches(matchColumns(entityRef.current, summary.headers));
        setStep('select');
      } catch (failure) {
        if (!stillWanted() || failure instanceof RunCancelled) return;
        setSource(null);
        setMatches([]);
        setFileError(failureSentence(failure, fallbackSentence));
      } finally {
        if (stillWanted()) setReading(false);
      }
    },
    [clearOutcome, workbench],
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
      setMatches(source === null ? [] : matchColumns(next, source.headers));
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

  /** Skips or adds every row whose record the shop already holds; the rows are checked again for it. */
  const chooseExistingRecords = useCallback((choice: ExistingRecords) => {
    setExistingRecords(choice);
    setConfirmed(false);
  }, []);

  /** Adds one such row although the others are skipped, or skips it again; the rows are checked again for it. */
  const chooseHeldRow = useCallback((sourceRow: number, add: boolean) => {
    setHeldRowsToAdd((rows) =>
      add ? [...new Set([...rows, sourceRow])].sort((one, other) => one - other) : rows.filter((row) => row !== sourceRow),
    );
    setConfirmed(false);
  }, []);

  const missingRequired = useMemo(() => missingRequiredFields(entity, matches), [entity, matches]);
  const unmappedColumns = useMemo(
    () => matches.filter((match) => match.targetField === null).map((match) => match.sourceColumn),
    [matches],
  );
  const idle = phase === 'idle';
  const canMap = source !== null && !reading;
  const canValidate = missingRequired.length === 0;
  const canReview = preview !== null && dryRunCheck !== null && preview.invalidRows === 0;
  const canRun =
    source !== null &&
    canReview &&
    missingRequired.length === 0 &&
    confirmed &&
    (unmappedColumns.length === 0 || acknowledgedUnmapped) &&
    (previousImport === null || importAgain) &&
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
        sourceRowCount: preview.recordCount,
      });
    } catch (failure) {
      setOperationError(failureSentence(failure, fallbackSentence));
      setPhase('idle');
      return;
    }
    setBackup(created);
    setPhase('importing');
    let execution: ImportExecution;
    let issues: ImportIssue[] = [];
    try {
      const checked = await workbench().collect(preview.checkId);
      // The report keeps the dry run's warnings beside the page's own.
      issues = dryRunCheck === null ? checked.issues : withDryRunIssues(checked.issues, dryRunCheck);
      execution = await provider.executeImport({
        entity,
        sourceFileName: source.name,
        document: checked.document,
        mappings: matches,
        records: checked.records,
        ...heldChoice,
        backupId: created.backupId,
        transactionMode: 'all-or-nothing',
      });
    } catch (failure) {
      execution = rolledBackExecution(preview.recordCount, failureSentence(failure, fallbackSentence));
    }
    setReport(
      buildReport(execution, {
        entity,
        sourceFileName: source.name,
        rowCount: preview.recordCount,
        mappings: matches,
        issues,
        backup: created,
      }),
    );
    setStep('complete');
    setPhase('idle');
  }, [canRun, source, preview, provider, entity, matches, workbench, dryRunCheck, heldChoice]);

  return {
    entity,
    step,
    source,
    matches,
    preview,
    dryRun: dryRunOfPreview,
    heldRecords,
    existingRecords,
    heldRowsToAdd,
    previousImport,
    importAgain,
    lastImport,
    fileError,
    reading,
    acknowledgedUnmapped,
    confirmed,
    phase,
    operationError,
    backup,
    report,
    /** Tells how far the safety backup is while the phase is creating-backup. */
    backupStatusSource: provider,
    missingRequired,
    unmappedColumns,
    canMap,
    canValidate,
    canReview,
    canRun,
    setAcknowledgedUnmapped,
    setConfirmed,
    setImportAgain,
    chooseExistingRecords,
    chooseHeldRow,
    checkAgain,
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
