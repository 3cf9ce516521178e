import { describe, expect, it } from 'vitest';
import { buildReport, reportFileName, rolledBackExecution, type ImportExecution } from './importReport';

const context = {
  entity: 'clients' as const,
  sourceFileName: 'clients.csv',
  rowCount: 3,
  mappings: [
    { sourceColumn: 'First', targetField: 'client.first_name', confidence: 1 },
    { sourceColumn: 'Colour', targetField: null, confidence: 0 },
  ],
  issues: [],
  backup: { backupId: '7', archiveName: 'pre.tolvane-backup', createdAt: '2026-03-05T15:00:00.000Z' },
};

const execution = (overrides: Partial<ImportExecution>): ImportExecution => ({
  importId: 'run-1',
  committed: true,
  completedAt: '2026-03-05T15:01:00.000Z',
  rowOutcomes: [],
  messages: [],
  ...overrides,
});

describe('buildReport', () => {
  it('fills a row the provider left out and calls the report incomplete', () => {
    const report = buildReport(
      execution({
        rowOutcomes: [
          { sourceRow: 2, status: 'imported', message: 'ok' },
          { sourceRow: 3, status: 'skipped', message: 'duplicate' },
        ],
      }),
      context,
    );
    expect(report.status).toBe('incomplete-report');
    expect(report.rowOutcomes[2]).toEqual({
      sourceRow: 4,
      status: 'failed',
      message: 'The import provider did not return an outcome for this source row.',
    });
    expect([report.importedRows, report.skippedRows, report.failedRows]).toEqual([1, 1, 1]);
    expect([report.mappedColumnCount, report.unmappedColumns]).toEqual([1, ['Colour']]);
  });

  it('fails every row of an execution that did not commit, with its message', () => {
    const report = buildReport(
      execution({
        committed: false,
        rowOutcomes: [2, 3, 4].map((sourceRow) => ({ sourceRow, status: 'imported' as const, message: 'ok' })),
        messages: ['Disk full.'],
      }),
      context,
    );
    expect(report.status).toBe('rolled-back');
    expect(new Set(report.rowOutcomes.map((outcome) => outcome.message))).toEqual(
      new Set(['Transaction rolled back; this row was not committed. Disk full.']),
    );
    expect(report.importedRows).toBe(0);
  });

  it('reports a rejected call as rolled back with the sentence on every row', () => {
    const sentence =
      'The import was stopped and rolled back because one or more rows failed validation. No records were imported. Row 3: Enter a valid price.';
    const report = buildReport(rolledBackExecution(3, sentence, new Date(1_772_000_000_000)), context);
    expect(report).toMatchObject({ importId: 'rolled-back-1772000000000', status: 'rolled-back', failedRows: 3, messages: [sentence] });
    expect(report.rowOutcomes[1]?.message).toBe(`Transaction failed and was rolled back: ${sentence}`);
    expect(reportFileName(report)).toBe('Tolvane-import-report-rolled-back-1772000000000.json');
    expect(reportFileName({ ...report, importId: 'demo import/1:a_b' })).toBe('Tolvane-import-report-demo-import-1-a_b.json');
  });
});
